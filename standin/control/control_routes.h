#pragma once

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
};

// The test-only control API: faults, region states, minted sessions and the request log.
// "/control/reset" clears the faults, the region states and the request limits.
void registerControlRoutes(RouteTable &routes, const ControlContext &context);

} // namespace vantorel::standin
