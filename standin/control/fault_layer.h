#pragma once

#include <QString>

#include "http/http_outcome.h"

namespace vantorel::standin {

class FaultPlan;
class RegionControls;
class RequestLog;
class RouteTable;

// Stands between a listener and its routes: applies the injected faults and, on a region
// server, the region's state, then logs what was answered.
class FaultLayer final
{
public:
    // regionCode is empty for servers that are not a region.
    FaultLayer(QString serverName, QString regionCode, const RouteTable &routes, FaultPlan &faults,
               const RegionControls &regions, RequestLog &log);

    HttpOutcome handle(const HttpRequest &request) const;

private:
    HttpOutcome decide(const HttpRequest &request) const;

    QString m_serverName;
    QString m_regionCode;
    const RouteTable &m_routes;
    FaultPlan &m_faults;
    const RegionControls &m_regions;
    RequestLog &m_log;
};

} // namespace vantorel::standin
