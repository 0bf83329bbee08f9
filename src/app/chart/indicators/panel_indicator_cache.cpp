/*
 * Connects the indicator computations to the chart's result cache. Each function asks the cache
 * for its key and passes a lambda that fetches the needed candle columns through field() and runs
 * the matching compute function. The columns come from the same cache, so a lambda calls back into
 * the cache while its own entry is being computed. The lambdas capture by reference and must
 * therefore run before the cached function returns.
 */
#include "chart/indicators/panel_indicator_cache.h"

#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/panel_indicators.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Fetches one candle column and returns a plain reference to it. The caller's holder takes the
// shared ownership that keeps the reference valid, so it must outlive the use of the result. Each
// column needs a holder of its own: filling the same one twice would release the first column
// while it is still being read.
const IndicatorLine &field(IndicatorResultCache &cache, const QList<QJsonObject> &candles, CandleField which,
                           std::shared_ptr<const std::vector<double>> &holder)
{
    holder = inputSeries(cache, candles, which);
    return *holder;
}

// One holder per column for computations over several series. The order in which C++ evaluates the
// arguments of a call is unspecified, which does no harm here because each field() call writes a
// different member. Columns that are not asked for stay null.
struct Inputs
{
    std::shared_ptr<const std::vector<double>> open;
    std::shared_ptr<const std::vector<double>> high;
    std::shared_ptr<const std::vector<double>> low;
    std::shared_ptr<const std::vector<double>> close;
    std::shared_ptr<const std::vector<double>> volume;
};
} // namespace

std::shared_ptr<const IndicatorRibbon> cachedRsi(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    // The key names no periods, so a ribbon with periods other than 6, 12 and 24 would need a key
    // of its own.
    return cache.cachedIndicator<IndicatorRibbon>(u"rsi"_s, [&] {
        std::shared_ptr<const std::vector<double>> closes;
        const IndicatorLine &c = field(cache, candles, CandleField::Close, closes);
        return computeRsiRibbon(c, {6, 12, 24});
    });
}

std::shared_ptr<const StochRsiSeries> cachedStochRsi(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cache.cachedIndicator<StochRsiSeries>(u"stochrsi"_s, [&] {
        std::shared_ptr<const std::vector<double>> closes;
        return computeStochRsi(field(cache, candles, CandleField::Close, closes));
    });
}

std::shared_ptr<const KdjSeries> cachedKdj(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cache.cachedIndicator<KdjSeries>(u"kdj"_s, [&] {
        Inputs in;
        return computeKdj(field(cache, candles, CandleField::High, in.high),
                          field(cache, candles, CandleField::Low, in.low),
                          field(cache, candles, CandleField::Close, in.close));
    });
}

std::shared_ptr<const DmiSeries> cachedDmi(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cache.cachedIndicator<DmiSeries>(u"dmi"_s, [&] {
        Inputs in;
        return computeDmi(field(cache, candles, CandleField::High, in.high),
                          field(cache, candles, CandleField::Low, in.low),
                          field(cache, candles, CandleField::Close, in.close));
    });
}

std::shared_ptr<const IndicatorLine> cachedObv(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cache.cachedIndicator<IndicatorLine>(u"obv"_s, [&] {
        Inputs in;
        return computeObv(field(cache, candles, CandleField::Close, in.close),
                          field(cache, candles, CandleField::Volume, in.volume));
    });
}

std::shared_ptr<const IndicatorLine> cachedMaObv(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    // Reuses the "obv" entry, computing it first if needed. The temporary shared pointer lives
    // until the full expression ends, so the line stays valid throughout computeMaObv.
    return cache.cachedIndicator<IndicatorLine>(u"maobv"_s, [&] { return computeMaObv(*cachedObv(cache, candles)); });
}

std::shared_ptr<const BrarSeries> cachedBrar(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cache.cachedIndicator<BrarSeries>(u"brar"_s, [&] {
        Inputs in;
        return computeBrar(field(cache, candles, CandleField::Open, in.open),
                           field(cache, candles, CandleField::High, in.high),
                           field(cache, candles, CandleField::Low, in.low),
                           field(cache, candles, CandleField::Close, in.close));
    });
}

std::shared_ptr<const IndicatorLine> cachedAo(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cache.cachedIndicator<IndicatorLine>(u"ao"_s, [&] {
        Inputs in;
        return computeAo(field(cache, candles, CandleField::High, in.high),
                         field(cache, candles, CandleField::Low, in.low));
    });
}

std::shared_ptr<const MacdSeries> cachedMacd(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cache.cachedIndicator<MacdSeries>(u"macd"_s, [&] {
        std::shared_ptr<const std::vector<double>> closes;
        return computeMacd(field(cache, candles, CandleField::Close, closes));
    });
}

} // namespace vantorel
