/*
 * Computes the overlay lines drawn over the candles, plus the TD counts and their label boxes.
 * Results are indexed like the input candles, and a place without enough data holds kNoValue, an
 * empty optional or a zero count. Where several inputs are taken, the shortest sets the length.
 * The running calculations start with checked steps and move to a faster gap-free loop once their
 * state is steady, carrying on with the same state, so candles must be fed in order.
 */
#include "chart/indicators/overlay_indicators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "chart/indicators/indicator_primitives.h"
#include "chart/indicators/running_averages.h"

namespace vantorel {
namespace {
// Halfway between the highest high and the lowest low that slideExtremes reports for n candles: a
// highest of 12 and a lowest of 7 give 9.5. Indexes it does not report keep kNoValue.
IndicatorLine midline(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count)
{
    IndicatorLine result(count, kNoValue);
    slideExtremes(highs, lows, n, count,
                  [&result](std::size_t j, double highest, double lowest) { result[j] = (highest + lowest) / 2; });
    return result;
}

} // namespace

// All three averages come from one call, in the order of kRibbonPeriods, and are then moved out.
IndicatorRibbon computeMaRibbon(const IndicatorLine &closes)
{
    std::vector<IndicatorLine> lines = computeSmas(closes, kRibbonPeriods);
    return {std::move(lines[0]), std::move(lines[1]), std::move(lines[2])};
}

IndicatorRibbon computeEmaRibbon(const IndicatorLine &closes)
{
    return {computeEma(closes, kRibbonPeriods[0]), computeEma(closes, kRibbonPeriods[1]),
            computeEma(closes, kRibbonPeriods[2])};
}

IndicatorLine computeBbi(const IndicatorLine &closes)
{
    RunningBbi bbi;
    const std::size_t count = closes.size();
    // No kNoValue fill is needed, as the two phases below write every index between them.
    IndicatorLine result(count);
    const std::optional<std::size_t> first = gapFreeFrom(closes);
    std::size_t j = 0;
    // The checked phase lasts until the rest of the closes has no gap and the running state is
    // steady. If there is no gap-free tail, first is empty, this loop covers everything and the
    // next call gets an empty range.
    for (; j < count && !(first && j >= *first && bbi.steadyAt(j)); ++j)
        result[j] = bbi.step(closes, j);
    bbi.stepGapFree(closes, j, count, result.data());
    return result;
}

BollingerSeries computeBollinger(const IndicatorLine &closes, int period)
{
    // The middle line has to be computed first, because the bands are derived from it.
    BollingerSeries result{.upper = IndicatorLine(closes.size(), kNoValue),
                           .middle = computeSma(closes, period),
                           .lower = IndicatorLine(closes.size(), kNoValue)};
    // A middle value means a full window of closes without a missing one.
    bollingerBandsInto(closes, 0, closes.size(), period, result.middle.data(), result.upper.data(),
                       result.lower.data());
    return result;
}

ParabolicSarSeries computeParabolicSar(const IndicatorLine &highs, const IndicatorLine &lows,
                                       const IndicatorLine &closes, ParabolicSarSettings settings)
{
    const std::size_t count = shortestLength(highs, lows, closes);
    ParabolicSarSeries result{.values = IndicatorLine(count, kNoValue),
                              .uptrend = std::vector<std::optional<bool>>(count)};
    RunningSar sar(settings.start, settings.step, settings.maximum);
    // A single missing value anywhere in the three inputs keeps the whole run in the checked loop.
    const bool gapFree = allValues(highs, count) && allValues(lows, count) && allValues(closes, count);
    std::size_t j = 0;
    for (; j < count && !(gapFree && sar.steadyAt(j)); ++j) {
        // A step without a point leaves kNoValue and an empty trend, so "no trend yet" stays
        // distinct from a downtrend.
        if (const auto point = sar.step(highs, lows, closes, j)) {
            result.values[j] = point->value;
            result.uptrend[j] = point->up;
        }
    }
    sar.stepGapFree(highs.data(), lows.data(), j, count, result.values.data(), result.uptrend.data());
    return result;
}

DonchianSeries computeDonchian(const IndicatorLine &highs, const IndicatorLine &lows, int period)
{
    const std::size_t count = shortestLength(highs, lows);
    DonchianSeries result{.upper = IndicatorLine(count, kNoValue),
                          .middle = IndicatorLine(count, kNoValue),
                          .lower = IndicatorLine(count, kNoValue)};
    // One callback fills the three lines together, so they have values at the same indexes.
    slideExtremes(highs, lows, period, count, [&result](std::size_t j, double highest, double lowest) {
        result.upper[j] = highest;
        result.lower[j] = lowest;
        result.middle[j] = (highest + lowest) / 2;
    });
    return result;
}

KeltnerSeries computeKeltner(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                             int emaPeriod, int atrPeriod, double width)
{
    const std::size_t count = std::min(closes.size(), shortestLength(highs, lows, closes));
    KeltnerSeries result{.upper = IndicatorLine(count, kNoValue),
                         .middle = IndicatorLine(count, kNoValue),
                         .lower = IndicatorLine(count, kNoValue)};
    auto middle = runningEma(emaPeriod);
    auto atr = runningWilder(atrPeriod);
    // The middle is stored even while the range is still missing; the bands need both. A middle of
    // 100, a width of 2 and a range of 1.5 give 103 and 97.
    const auto bands = [&](std::size_t j, double mid, double range) {
        result.middle[j] = mid;
        if (hasValue(mid) && hasValue(range)) {
            result.upper[j] = mid + width * range;
            result.lower[j] = mid - width * range;
        }
    };
    // The middle's EMA and the band's ATR side by side, neither kept as a line of its own.
    const bool gapFree = allValues(highs, count) && allValues(lows, count) && allValues(closes, count);
    std::size_t j = 0;
    // Both averages must be seeded before the checks are dropped, and j must be at least 1 because
    // the fast loop reads the previous close.
    for (; j < count && !(gapFree && j >= 1 && middle.seeded() && atr.seeded()); ++j)
        bands(j, middle.push(closes[j]), atr.push(trueRangeAt(highs, lows, closes, j)));
    for (; j < count; ++j)
        bands(j, middle.pushGapFree(closes[j]), atr.pushGapFree(trueRangeOf(highs[j], lows[j], closes[j - 1])));
    return result;
}

IndicatorLine ichimokuMidline(const IndicatorLine &highs, const IndicatorLine &lows, int n)
{
    return midline(highs, lows, n, shortestLength(highs, lows));
}

IchimokuSeries computeIchimoku(const IndicatorLine &highs, const IndicatorLine &lows, const IndicatorLine &closes,
                               IchimokuSettings settings)
{
    const std::size_t count = shortestLength(highs, lows, closes);
    IchimokuSeries result{.tenkan = midline(highs, lows, settings.tenkan, count),
                          .kijun = midline(highs, lows, settings.kijun, count),
                          .spanA = IndicatorLine(count, kNoValue),
                          .spanB = IndicatorLine(count, kNoValue),
                          .chikou = IndicatorLine(count, kNoValue)};
    // Not returned as a line of its own; it is the source of spanB.
    const IndicatorLine base = midline(highs, lows, settings.base, count);
    // A negative displacement counts as zero, which also keeps the conversion to an unsigned type
    // from wrapping.
    const auto shift = std::size_t(std::max(0, settings.displacement));
    for (std::size_t j = 0; j < count; ++j) {
        // The spans take values from shift candles earlier: with a displacement of 26, index 30
        // shows what was computed at index 4. The check keeps j - shift from wrapping below zero,
        // and the first shift places stay empty.
        if (j >= shift) {
            const double tenkan = result.tenkan[j - shift];
            const double kijun = result.kijun[j - shift];
            if (hasValue(tenkan) && hasValue(kijun))
                result.spanA[j] = (tenkan + kijun) / 2;
            result.spanB[j] = base[j - shift];
        }
        // This line looks the other way and takes the close from shift candles later. With 100
        // candles and a shift of 26, index 73 is the last one filled, from close 99.
        if (j + shift < count && hasValue(closes[j + shift]))
            result.chikou[j] = closes[j + shift];
    }
    return result;
}

TdSetupCounts computeTdSetup(const IndicatorLine &closes)
{
    const std::size_t count = closes.size();
    TdSetupCounts result{.buyCounts = std::vector<int>(count, 0), .sellCounts = std::vector<int>(count, 0)};
    RunningTd td;
    // Each step returns the buy and sell counts as a pair, and std::tie writes them straight into
    // the two lists.
    for (std::size_t j = 0; j < count; ++j)
        std::tie(result.buyCounts[j], result.sellCounts[j]) = td.step(closes, j);
    return result;
}

// Keeps 1 to 9 and 13 and turns the rest into 0: 9 stays 9, while 10, 12 and 14 become 0.
int tdCountShown(int count)
{
    return (count >= 1 && count <= 9) || count == 13 ? count : 0;
}

// Makes label boxes for the candles from first to last, both included. Counts are used as given,
// without going through tdCountShown, so showAll lets any positive count through.
std::vector<TdLabelBox> buildTdMarks(const std::vector<int> &buyCounts, const std::vector<int> &sellCounts,
                                     const IndicatorLine &highs, const IndicatorLine &lows, bool showAll, int first,
                                     int last, double captionFontSize, double top, double bottom)
{
    std::vector<TdLabelBox> boxes;
    const std::size_t count = std::min({buyCounts.size(), sellCounts.size(), highs.size(), lows.size()});
    // A negative last must be turned away here, before it is converted to an unsigned index.
    if (count == 0 || last < first || last < 0)
        return boxes;
    const auto from = std::size_t(std::max(first, 0));
    // The range is cut to the data: with 5 candles, first -3 and last 9 become indexes 0 to 4.
    const std::size_t to = std::min(std::size_t(last) + 1, count);
    const double size = 1.35 * captionFontSize;
    // The gap is 3.5% of the distance from bottom to top, in the units of the highs and lows: 120
    // and 100 give 0.7.
    const double pad = (top - bottom) * 0.035;
    const auto shown = [showAll](int n) { return n > 0 && (showAll || n == 9 || n == 13); };
    // The two-digit 13 gets a wider box. With a caption size of 10 the height is 13.5 and the
    // width for 13 is about 20.9.
    const auto width = [size](int n) { return n == 13 ? 1.55 * size : size; };
    for (std::size_t j = from; j < to; ++j) {
        const int buy = buyCounts[j];
        const int sell = sellCounts[j];
        // Buy marks sit below the low and sell marks above the high, with offsets of opposite
        // sign: 8.1 and -8.1 for a size of 13.5. A candle with both counts showing gets two boxes.
        if (shown(buy))
            boxes.push_back({int(j), lows[j] - pad, 0, 0.6 * size, width(buy), size});
        if (shown(sell))
            boxes.push_back({int(j), highs[j] + pad, 0, -0.6 * size, width(sell), size});
    }
    return boxes;
}

} // namespace vantorel
