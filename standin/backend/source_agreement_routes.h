#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;
struct EvidenceState;

// GET "/dashboard/multi-source-confirmation?window_hours=&sort=&timezone=": 401 without a token.
// Per coin of the caller, over the asked window of 15m candles: "trend_states" EMA20 against
// EMA50 at the window's end, "scanner_signals" the heat map's scanner trend across the window,
// "macd_states" a 12/26/9 histogram sign held the last two candles, "reversal_states" RSI14 beyond
// 70 (SHORT) or 30 (LONG) inside the window; a coin listed after the window began reads NO_DATA
// everywhere. The consensus is the side with more sources (SPLIT on a tie, NO_DATA with none),
// agree and disagree count the sources with and against it; the counts are rows in conflict
// (SPLIT or any against), aligned (a side, none against) and quiet (NO_DATA). A window that is
// not offered is answered with the nearest offered one, an unknown sort with "conflicts".
void registerSourceAgreementRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                   std::shared_ptr<const EvidenceState> state);

} // namespace vantorel::standin
