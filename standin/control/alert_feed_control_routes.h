#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct AlertFeedState;

// "/control/alert-feed/...", for tests:
// - POST "/control/alert-feed/reset": the default switches, display settings and market items, no
//   added items;
// - POST "/control/alert-feed/items" {"items": [...], "minutes_ago": n}: appends the items as given,
//   stamped n minutes before now (0 by default); "market_items": false in the same body turns the
//   market's own items off (true on again);
// - POST "/control/alert-feed/tenant" {"drop": key} removes a switch; {"set": {...}} stores the
//   values as they are (also texts and numbers);
// - POST "/control/alert-feed/display" {...}: stores the display settings' values as they are.
void registerAlertFeedControlRoutes(RouteTable &routes, std::shared_ptr<AlertFeedState> state);

} // namespace vantorel::standin
