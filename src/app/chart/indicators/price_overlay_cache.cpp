/*
 * Gives access to the price-pane overlays through the result cache, computing each one on its
 * first request. Every accessor passes its key and compute function to cachedOverlay(), which
 * fetches the input series and calls the function with either the closes alone or highs, lows and
 * closes. The key does not depend on the candles passed in, so a hit returns the stored result
 * whatever list is given; that is why the cache must be bound to the list first.
 */
#include "chart/indicators/price_overlay_cache.h"

#include <algorithm>
#include <type_traits>

#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/input_series.h"
#include "chart/indicators/overlay_indicators.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// compute(closes) for the close-only overlays, compute(highs, lows, closes) for the others.
template<class T, class Compute>
std::shared_ptr<const T> cachedOverlay(IndicatorResultCache &cache, const QList<QJsonObject> &candles,
                                       const QString &key, Compute compute)
{
    // The inputs are fetched inside the callback, so a hit costs no input lookup. It also means
    // the same cache is used again while it is computing an entry.
    return cache.cachedIndicator<T>(key, [&] {
        const auto closes = inputSeries(cache, candles, CandleField::Close);
        // The choice is made at compile time from what the callable accepts, and only the matching
        // call is compiled. computeBbi takes one line and gets the closes; the lambda around
        // computeParabolicSar takes three and gets highs, lows and closes, in that order.
        if constexpr (std::is_invocable_v<Compute, const IndicatorLine &>) {
            return compute(*closes);
        } else {
            const auto highs = inputSeries(cache, candles, CandleField::High);
            const auto lows = inputSeries(cache, candles, CandleField::Low);
            return compute(*highs, *lows, *closes);
        }
    });
}

void showOnlyDrawnCounts(std::vector<int> &counts)
{
    // Overwrites each count in place with what tdCountShown returns for it, so the raw counts are
    // gone afterwards.
    std::transform(counts.begin(), counts.end(), counts.begin(), tdCountShown);
}
} // namespace

std::shared_ptr<const IndicatorRibbon> cachedMaRibbon(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cachedOverlay<IndicatorRibbon>(cache, candles, u"ma"_s, computeMaRibbon);
}

std::shared_ptr<const IndicatorRibbon> cachedEmaRibbon(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cachedOverlay<IndicatorRibbon>(cache, candles, u"ema"_s, computeEmaRibbon);
}

std::shared_ptr<const IndicatorLine> cachedBbi(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cachedOverlay<IndicatorLine>(cache, candles, u"bbi"_s, computeBbi);
}

std::shared_ptr<const BollingerSeries> cachedBollinger(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    // The lambda makes this a one-argument callable. A function passed directly loses its default
    // arguments, so any further parameters would count in the test in cachedOverlay().
    return cachedOverlay<BollingerSeries>(cache, candles, u"boll"_s,
                                          [](const IndicatorLine &closes) { return computeBollinger(closes); });
}

std::shared_ptr<const ParabolicSarSeries> cachedParabolicSar(IndicatorResultCache &cache,
                                                             const QList<QJsonObject> &candles)
{
    // All three parameters have the same type, so swapping two of them would still compile; the
    // order has to match the call in cachedOverlay().
    return cachedOverlay<ParabolicSarSeries>(
        cache, candles, u"sar"_s,
        [](const IndicatorLine &h, const IndicatorLine &l, const IndicatorLine &c) { return computeParabolicSar(h, l, c); });
}

std::shared_ptr<const DonchianSeries> cachedDonchian(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    // Only highs and lows are needed, but cachedOverlay() knows just the one-line and three-line
    // forms. The unnamed third parameter takes the closes and leaves them unused; a two-parameter
    // lambda would not compile.
    return cachedOverlay<DonchianSeries>(
        cache, candles, u"dc"_s,
        [](const IndicatorLine &h, const IndicatorLine &l, const IndicatorLine &) { return computeDonchian(h, l); });
}

std::shared_ptr<const KeltnerSeries> cachedKeltner(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    // The closes are used here, unlike in the Donchian overlay.
    return cachedOverlay<KeltnerSeries>(
        cache, candles, u"kc"_s,
        [](const IndicatorLine &h, const IndicatorLine &l, const IndicatorLine &c) { return computeKeltner(h, l, c); });
}

std::shared_ptr<const IchimokuSeries> cachedIchimoku(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    return cachedOverlay<IchimokuSeries>(
        cache, candles, u"ichimoku"_s,
        [](const IndicatorLine &h, const IndicatorLine &l, const IndicatorLine &c) { return computeIchimoku(h, l, c); });
}

std::shared_ptr<const TdSetupCounts> cachedTdSetup(IndicatorResultCache &cache, const QList<QJsonObject> &candles)
{
    // The counts are converted before they are stored, so each later reader gets the shown form
    // without converting again. Code that needs to continue a raw count cannot start from this
    // entry.
    return cachedOverlay<TdSetupCounts>(cache, candles, u"td"_s, [](const IndicatorLine &closes) {
        TdSetupCounts counts = computeTdSetup(closes);
        showOnlyDrawnCounts(counts.buyCounts);
        showOnlyDrawnCounts(counts.sellCounts);
        return counts;
    });
}

} // namespace vantorel
