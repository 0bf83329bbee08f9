#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;
struct BackendContext;

// GET and POST "/telegram-trend-subscription", DELETE "/telegram-trend-subscription/{service}":
// the account's Telegram trend request, one-time invite links for the services not yet active,
// and leaving a service.
void registerTelegramRoutes(RouteTable &routes, const BackendContext &context, const Database &database);

} // namespace vantorel::standin
