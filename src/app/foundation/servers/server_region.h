#pragma once

#include <optional>

#include <QJsonObject>
#include <QMap>
#include <QString>

namespace vantorel {

struct LocaleTag;

// One backend region as the backend lists it. Immutable; only parseServerRegion makes one.
class ServerRegion final
{
public:
    static constexpr int kDefaultSortOrder = 100;

    const QString &regionCode() const { return m_regionCode; }
    const QString &displayName() const { return m_displayName; }
    // Keys "en", "ms", "zh" and "zh_Hant" only; "en" is always present.
    const QMap<QString, QString> &displayNames() const { return m_displayNames; }
    const QString &baseUrl() const { return m_baseUrl; }
    bool isDefault() const { return m_isDefault; }
    int sortOrder() const { return m_sortOrder; }

    bool operator==(const ServerRegion &other) const = default;

private:
    ServerRegion() = default;
    friend std::optional<ServerRegion> parseServerRegion(const QJsonObject &object);

    QString m_regionCode;
    QString m_displayName;
    QMap<QString, QString> m_displayNames;
    QString m_baseUrl;
    bool m_isDefault = false;
    int m_sortOrder = kDefaultSortOrder;
};

// The region an entry describes, or none when a rule is broken (code pattern, empty name, an
// address that is not a bare https origin). A sort_order that is present but not a number
// raises GeneralFailure, which fails the whole list it came with.
std::optional<ServerRegion> parseServerRegion(const QJsonObject &object);

// The cached JSON form: region_code, display_name, display_names, base_url, is_default,
// sort_order, in that order.
QString regionToJson(const ServerRegion &region);

// The region's name for a locale: Chinese with the script Hant or the region HK, MO or TW
// reads "zh_Hant", other Chinese "zh"; then the locale's own language, "en", display_name.
QString localizedRegionName(const ServerRegion &region, const LocaleTag &locale);

} // namespace vantorel
