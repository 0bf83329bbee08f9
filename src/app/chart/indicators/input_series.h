#pragma once

#include <memory>
#include <vector>

#include <QJsonObject>
#include <QList>

#include "chart/indicators/candle_columns.h"

namespace vantorel {

class IndicatorResultCache;

// The candle maps read into columns once per candle list, under "candle-columns".
std::shared_ptr<const CandleColumns> candleColumns(IndicatorResultCache &cache, const QList<QJsonObject> &candles);

// One field of every candle, under "input-" and the field's name ("input-close" ...); it shares
// the storage of the candle columns.
std::shared_ptr<const std::vector<double>> inputSeries(IndicatorResultCache &cache, const QList<QJsonObject> &candles,
                                                       CandleField field);

} // namespace vantorel
