#pragma once

#include <memory>
#include <optional>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// What the control listener may change about the Price / OI answers.
struct PriceOiState
{
    bool stale = false;             // collection_health reads STALE
    QJsonObject historicalRepair;   // empty: none in collection_health
    QString outcomesForm;           // empty: by action; "NEUTRAL" or "INSUFFICIENT_HISTORY": the single form
    std::optional<bool> hasMoreHistory; // none: false only at the listing
};

// GET "/dashboard/price-oi-analysis?window_hours=&symbol=&timeframe=&before_time_ms=&timezone=":
// 401 without a token; 422 for an unknown symbol or timeframe (5m, 15m, 1h, 4h) or a window other
// than 6, 24 or 168. The symbol in display or exchange form, empty for the caller's first coin;
// the answer names it in exchange form. One row per closed candle of the window, oldest first,
// ending before before_time_ms when given: the price change from the closes, the OI change from
// the market's open interest, the market action by their signs (moves under 0.05 % NEUTRAL), CVD
// from the taker trades. latest, insights and outcomes (forward moves at 15, 60 and 240 minutes
// after each action of the last 14 days) come from the same candles; summary_rankings rank the
// caller's coins over the 12 candles to their latest closed one, the composite score signed by
// the 12-candle change.
void registerPriceOiRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                           std::shared_ptr<const PriceOiState> state);

} // namespace vantorel::standin
