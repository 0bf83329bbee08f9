#pragma once

#include <vector>

#include <QJsonArray>
#include <QString>

namespace vantorel::standin {

struct RegionInfo
{
    QString code;
    QString nameEn;
    QString nameMs;
    QString nameZh;
    QString nameZhHant;
    int sortOrder = 100;
    bool isDefault = false;
    quint16 port = 0; // set once its listener is up
};

// The region servers this stand-in runs, in their sort order.
class RegionCatalogue final
{
public:
    explicit RegionCatalogue(int count);

    const std::vector<RegionInfo> &regions() const { return m_regions; }
    const RegionInfo *find(const QString &code) const;
    void setPort(std::size_t index, quint16 port);

    // The answer of "/app-regions".
    QJsonArray toJson() const;

private:
    std::vector<RegionInfo> m_regions;
};

} // namespace vantorel::standin
