/*
 * Reads candles into columns through the result cache and hands out single fields from them. A
 * field request that misses the cache asks for the columns through the same cache, so several
 * fields share one reading.
 */
#include "chart/indicators/input_series.h"

#include "chart/indicators/indicator_result_cache.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QString inputSeriesKey(CandleField field)
{
    switch (field) {
    case CandleField::Open:
        return u"input-open"_s;
    case CandleField::High:
        return u"input-high"_s;
    case CandleField::Low:
        return u"input-low"_s;
    case CandleField::Close:
        return u"input-close"_s;
    case CandleField::Volume:
        return u"input-volume"_s;
    }
    return u"input-close"_s;
}
} // namespace

std::shared_ptr<const CandleColumns> candleColumns(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    // The key does not tell one candle list from another; that is left to the cache and its
    // caller.
    return cache.cachedIndicator<CandleColumns>(u"candle-columns"_s, [&] { return readCandleColumns(candles); });
}

std::shared_ptr<const std::vector<double>> inputSeries(IndicatorResultCache &cache, const QList<QJsonObject> &candles,
                                                       CandleField field)
{
    return cache.cachedIndicator<std::vector<double>>(inputSeriesKey(field), [&] {
        const std::shared_ptr<const CandleColumns> columns = candleColumns(cache, candles);
        // This pointer aims at one column but shares ownership of the whole set, so nothing is
        // copied and holding a single field keeps all the columns alive.
        return std::shared_ptr<const std::vector<double>>(columns, &columns->column(field));
    });
}

} // namespace vantorel
