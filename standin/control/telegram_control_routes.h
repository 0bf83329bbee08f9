#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;

// POST /control/telegram/services {email, service, status}: sets a service's state for an
// account ("ACTIVE" is what joining through the invite does). POST /control/telegram/invites
// {"enabled": bool}: hands out invite links or not ("not configured yet").
void registerTelegramControlRoutes(RouteTable &routes, const Database &database);

} // namespace vantorel::standin
