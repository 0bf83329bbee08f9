#pragma once

#include <memory>
#include <optional>

#include <QJsonObject>
#include <QStringList>

namespace vantorel::standin {

class RouteTable;
class SyntheticMarket;
struct BackendContext;

// What the control listener may change about the strategy signals' answer.
struct StrategySignalState
{
    std::optional<QJsonObject> answer; // replaces the computed answer whole
    QJsonObject members;               // replace these members of the answer
    QStringList removed;               // then leave these members out
};

// GET "/dashboard/strategy-signals" (bearer required, no query): {"mega", "super", "upcoming":
// arrays of signal objects, "min_confirmations": 2, "last_updated"}. About 25 signals over the
// listed futures symbols; price, direction and "rsi_value" come from the market's closed 15m
// candles (RSI(14)), "rsi_cross_candles_ago" from where that RSI last crossed 50. The signals
// carry every form the client reads: flags as booleans, numbers and texts, timeframes as lists
// and comma text, symbols as "BTC/USDT", "btc" and " ETH ", scores as numbers, texts or absent.
void registerStrategySignalRoutes(RouteTable &routes, const BackendContext &context, SyntheticMarket &market,
                                  std::shared_ptr<const StrategySignalState> state);

} // namespace vantorel::standin
