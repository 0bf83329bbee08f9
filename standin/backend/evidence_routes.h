#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct AlertFeedState;
struct BackendContext;

// What the control listener may change about the evidence answers.
struct EvidenceState
{
    bool stale = false;     // every confirmation row reads "STALE"
    bool stripData = false; // the answer comes without its "data" list
    bool emptyChoices = false; // Source Agreement offers empty window and sort lists
    bool dropSources = false;  // Source Agreement's answer comes without its "sources" list
};

// The evidence panels' reads over the market, for the caller's own coins (the coin table):
// - GET "/dashboard/market-confirmation-summary?min_confirmations=&limit=&timezone=": 401 without
//   a token; 422 for a minimum below 0 or a limit outside 1..1000. One row per coin and timeframe
//   (15m, 1h, 4h) from the closed candles: the direction is the Market Brief's rule (last close
//   against SMA20 ± 0.2 %), the sources momentum (RSI14), trend (EMA20 against EMA50),
//   participation (volume over its 20-candle mean while open interest rises) and structure (a
//   close beyond the prior 20-candle range), higher timeframes those of larger timeframes that
//   agree. Rows below the minimum are left out; a few rows come in odd forms (a score as text, no
//   direction, an unknown status) and a non-map item ends the list.
// - GET "/dashboard/multi-source-confirmation" (see source_agreement_routes.h).
void registerEvidenceRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                            std::shared_ptr<const AlertFeedState> alertFeed, std::shared_ptr<const EvidenceState> state);

} // namespace vantorel::standin
