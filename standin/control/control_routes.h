#pragma once

namespace vantorel::standin {

class FaultPlan;
class RegionCatalogue;
class RegionControls;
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
};

// The test-only control API: faults, region states, minted sessions and the request log.
void registerControlRoutes(RouteTable &routes, const ControlContext &context);

} // namespace vantorel::standin
