#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct BackendContext;
struct ScannerIntelligenceState;

// "/dashboard/scanner-intelligence/alert-rules", signed in only (401 otherwise), each account its
// own rules:
// - GET: {"data": [rule...]} in the order made;
// - POST: a rule {"symbol" (a listed futures symbol), "timeframe" (text or null), "condition_type"
//   (early_warning, breakout, confirmed_breakout, failed_breakout or confidence), "direction"
//   (null, LONG or SHORT), "min_confidence" (0 to 100), "cooldown_minutes" (5 to 240), "enabled"};
//   422 {"detail"} naming the first member refused; the stored rule with its "id". The raw body
//   is kept in the state for GET /control/scanner/requests;
// - DELETE "/{id}": {} or 404 for an id the account has no rule under (0 included).
void registerScannerAlertRuleRoutes(RouteTable &routes, const BackendContext &context,
                                    std::shared_ptr<ScannerIntelligenceState> state);

} // namespace vantorel::standin
