#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;

// POST "/control/device-events" {"email", "installation_id", "ip_address", "event_type"
// ("ACCOUNT_REGISTERED" or "LOGIN_SUCCEEDED"), "minutes_ago" (0 when absent) and any device
// fields of a `device_context`}: stores the event as if it came from that address at that time,
// with the flags it earns; answers {"risk_level", "risk_score", "risk_flags"}.
void registerDeviceEventControlRoutes(RouteTable &routes, const Database &database);

} // namespace vantorel::standin
