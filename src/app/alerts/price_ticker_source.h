#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QHash>
#include <QString>

namespace vantorel {

// One read of the exchange's all-symbol price ticker, keyed by futures symbol ("BTCUSDT"). No
// prices means the read failed; a rate limit also names the wait the exchange asked for.
struct TickerRead
{
    std::optional<QHash<QString, double>> prices;
    std::optional<std::chrono::seconds> rateLimitedFor;
};

// Where the monitor reads prices. The exchange client lives in the chart feature, which builds on
// alerts, so the root hands the reader down.
using TickerSource = std::function<QCoro::Task<TickerRead>()>;

} // namespace vantorel
