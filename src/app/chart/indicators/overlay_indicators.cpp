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
IndicatorLine midline(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count)
{
    IndicatorLine result(count, kNoValue);
    slideExtremes(highs, lows, n, count,
                  [&result](std::size_t j, double highest, double lowest) { result[j] = (highest + lowest) / 2; });
    return result;
}

} // namespace

IndicatorRibbon computeMaRibbon(const IndicatorLine &closes)
{
    return {computeSma(closes, kRibbonPeriods[0]), computeSma(closes, kRibbonPeriods[1]),
            computeSma(closes, kRibbonPeriods[2])};
}

IndicatorRibbon computeEmaRibbon(const IndicatorLine &closes)
{
    return {computeEma(closes, kRibbonPeriods[0]), computeEma(closes, kRibbonPeriods[1]),
            computeEma(closes, kRibbonPeriods[2])};
}

IndicatorLine computeBbi(const IndicatorLine &closes)
{
    RunningBbi bbi;
    IndicatorLine result(closes.size());
    for (std::size_t j = 0; j < closes.size(); ++j)
        result[j] = bbi.step(closes, j);
    return result;
}

BollingerSeries computeBollinger(const IndicatorLine &closes, int period)
{
    BollingerSeries result{.upper = IndicatorLine(closes.size(), kNoValue),
                           .middle = computeSma(closes, period),
                           .lower = IndicatorLine(closes.size(), kNoValue)};
    // A middle value means a full window of closes without a missing one.
    const std::size_t count = closes.size();
    std::size_t j = 0;
    while (j < count) {
        const double *middles = result.middle.data() + j;
        if (j + 4 <= count && hasValue(middles[0]) && hasValue(middles[1]) && hasValue(middles[2]) &&
            hasValue(middles[3])) {
            bollingerBandsAt4(closes, j, period, middles, result.upper.data() + j, result.lower.data() + j);
            j += 4;
        } else {
            std::tie(result.upper[j], result.lower[j]) = bollingerBandsAt(closes, j, period, result.middle[j]);
            ++j;
        }
    }
    return result;
}

ParabolicSarSeries computeParabolicSar(const IndicatorLine &highs, const IndicatorLine &lows,
                                       const IndicatorLine &closes, ParabolicSarSettings settings)
{
    const std::size_t count = shortestLength(highs, lows, closes);
    ParabolicSarSeries result{.values = IndicatorLine(count, kNoValue),
                              .uptrend = std::vector<std::optional<bool>>(count)};
    RunningSar sar(settings.start, settings.step, settings.maximum);
    for (std::size_t j = 0; j < count; ++j) {
        if (const auto point = sar.step(highs, lows, closes, j)) {
            result.values[j] = point->value;
            result.uptrend[j] = point->up;
        }
    }
    return result;
}

DonchianSeries computeDonchian(const IndicatorLine &highs, const IndicatorLine &lows, int period)
{
    const std::size_t count = shortestLength(highs, lows);
    DonchianSeries result{.upper = IndicatorLine(count, kNoValue),
                          .middle = IndicatorLine(count, kNoValue),
                          .lower = IndicatorLine(count, kNoValue)};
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
    IndicatorLine middle = computeEma(closes, emaPeriod);
    const IndicatorLine atr = computeWilderAtr(highs, lows, closes, atrPeriod);
    const std::size_t count = shortestLength(middle, atr);
    middle.resize(count);
    KeltnerSeries result{.upper = IndicatorLine(count, kNoValue),
                         .middle = std::move(middle),
                         .lower = IndicatorLine(count, kNoValue)};
    for (std::size_t j = 0; j < count; ++j) {
        const double mid = result.middle[j];
        if (hasValue(mid) && hasValue(atr[j])) {
            result.upper[j] = mid + width * atr[j];
            result.lower[j] = mid - width * atr[j];
        }
    }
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
    const IndicatorLine base = midline(highs, lows, settings.base, count);
    const auto shift = std::size_t(std::max(0, settings.displacement));
    for (std::size_t j = 0; j < count; ++j) {
        if (j >= shift) {
            const double tenkan = result.tenkan[j - shift];
            const double kijun = result.kijun[j - shift];
            if (hasValue(tenkan) && hasValue(kijun))
                result.spanA[j] = (tenkan + kijun) / 2;
            result.spanB[j] = base[j - shift];
        }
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
    for (std::size_t j = 0; j < count; ++j)
        std::tie(result.buyCounts[j], result.sellCounts[j]) = td.step(closes, j);
    return result;
}

int tdCountShown(int count)
{
    return (count >= 1 && count <= 9) || count == 13 ? count : 0;
}

std::vector<TdLabelBox> buildTdMarks(const std::vector<int> &buyCounts, const std::vector<int> &sellCounts,
                                     const IndicatorLine &highs, const IndicatorLine &lows, bool showAll, int first,
                                     int last, double captionFontSize, double top, double bottom)
{
    std::vector<TdLabelBox> boxes;
    const std::size_t count = std::min({buyCounts.size(), sellCounts.size(), highs.size(), lows.size()});
    if (count == 0 || last < first || last < 0)
        return boxes;
    const auto from = std::size_t(std::max(first, 0));
    const std::size_t to = std::min(std::size_t(last) + 1, count);
    const double size = 1.35 * captionFontSize;
    const double pad = (top - bottom) * 0.035;
    const auto shown = [showAll](int n) { return n > 0 && (showAll || n == 9 || n == 13); };
    const auto width = [size](int n) { return n == 13 ? 1.55 * size : size; };
    for (std::size_t j = from; j < to; ++j) {
        const int buy = buyCounts[j];
        const int sell = sellCounts[j];
        if (shown(buy))
            boxes.push_back({int(j), lows[j] - pad, 0, 0.6 * size, width(buy), size});
        if (shown(sell))
            boxes.push_back({int(j), highs[j] + pad, 0, -0.6 * size, width(sell), size});
    }
    return boxes;
}

} // namespace vantorel
