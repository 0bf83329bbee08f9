#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

// How a region server misbehaves, switched by the control listener.
struct RegionState
{
    int slowMs = 0;            // every answer waits this long
    bool unhealthy = false;    // "/health" answers 503
    bool refuseTokens = false; // every request with a bearer token answers 401
};

class RegionControls final
{
public:
    RegionState state(const QString &code) const;
    // Applies the members present in the JSON and keeps the others; false with the reason in
    // error when one is of the wrong kind.
    bool update(const QString &code, const QJsonObject &json, QString &error);
    void reset();
    QJsonObject toJson(const QString &code) const;

private:
    QHash<QString, RegionState> m_states;
};

} // namespace vantorel::standin
