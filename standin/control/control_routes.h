#pragma once

#include <functional>

namespace vantorel::standin {

class FaultPlan;
class RegionCatalogue;
class RegionControls;
class RequestRateLimit;
class RequestLog;
class RouteTable;
class SessionTable;
class UserTable;

struct ControlContext
{
    FaultPlan &faults;
    RegionControls &regionControls;
    const RegionCatalogue &regions;
    const RequestLog &log;
    const UserTable &users;
    SessionTable &sessions;
    RequestRateLimit &resetRequests;
    std::function<void()> resetOthers; // the controls that live elsewhere: exchange limits, stream format
};

// The test-only control API: faults, region states, minted sessions and the request log.
// "/control/reset" clears the faults, the region states, the request limits and, through
// resetOthers, the exchange's limits and the streams' format.
void registerControlRoutes(RouteTable &routes, const ControlContext &context);

} // namespace vantorel::standin
