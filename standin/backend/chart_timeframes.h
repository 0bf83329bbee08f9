#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "exchange/kline_interval.h"

namespace vantorel::standin {

// The timeframes whose candles the backend serves and lists, "15m" to "1w"; the chart adds the
// exchange's own "1m", "3m" and "5m".
const QStringList &backendCandleTimeframes();

// Where the candles of a chart timeframe open, as the exchange's klines of that interval: the
// backend's timeframes and the exchange-only minutes; none for any other text.
std::optional<KlineInterval> chartTimeframeInterval(const QString &timeframe);

} // namespace vantorel::standin
