#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct PriceOiState;

// POST "/control/price-oi" with any of {"collection": "STALE" | "CURRENT",
// "historical_repair": {...} | null, "outcomes": "BY_ACTION" | "NEUTRAL" | "INSUFFICIENT_HISTORY",
// "has_more_history": bool | null}: the answers' collection health, their repair notice, the
// form of their outcomes and whether older history remains (null: until the listing).
void registerPriceOiControlRoutes(RouteTable &routes, std::shared_ptr<PriceOiState> state);

} // namespace vantorel::standin
