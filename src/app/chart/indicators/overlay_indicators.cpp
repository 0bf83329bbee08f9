#include "chart/indicators/overlay_indicators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "chart/indicators/indicator_primitives.h"

namespace vantorel {
namespace {
IndicatorLine midline(const IndicatorLine &highs, const IndicatorLine &lows, int n, std::size_t count)
{
    const WindowExtremes range = slidingExtremes(highs, lows, n, count);
    IndicatorLine result(count, kNoValue);
    for (std::size_t j = 0; j < count; ++j)
        result[j] = (range.highest[j] + range.lowest[j]) / 2;
    return result;
}

// Comparisons of the TD counts: a missing close is neither above nor below anything.
bool below(double a, double b)
{
    return hasValue(a) && hasValue(b) && a < b;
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
    const std::array<IndicatorLine, 4> averages{computeSma(closes, 3), computeSma(closes, 6), computeSma(closes, 12),
                                                computeSma(closes, 24)};
    IndicatorLine result(closes.size(), kNoValue);
    for (std::size_t j = 0; j < closes.size(); ++j) {
        double sum = 0;
        bool complete = true;
        for (const IndicatorLine &average : averages) {
            complete = complete && hasValue(average[j]);
            sum += average[j];
        }
        if (complete)
            result[j] = sum / 4;
    }
    return result;
}

BollingerSeries computeBollinger(const IndicatorLine &closes, int period)
{
    BollingerSeries result{.upper = IndicatorLine(closes.size(), kNoValue),
                           .middle = computeSma(closes, period),
                           .lower = IndicatorLine(closes.size(), kNoValue)};
    for (std::size_t j = 0; j < closes.size(); ++j) {
        const double middle = result.middle[j];
        // A middle value means a full window of closes without a missing one.
        if (!hasValue(middle))
            continue;
        double squares = 0;
        for (std::size_t k = j + 1 - std::size_t(period); k <= j; ++k)
            squares += (closes[k] - middle) * (closes[k] - middle);
        const double variance = squares / period;
        const double sigma = variance > 0 ? std::sqrt(variance) : 0;
        result.upper[j] = middle + 2 * sigma;
        result.lower[j] = middle - 2 * sigma;
    }
    return result;
}

ParabolicSarSeries computeParabolicSar(const IndicatorLine &highs, const IndicatorLine &lows,
                                       const IndicatorLine &closes, ParabolicSarSettings settings)
{
    const std::size_t count = shortestLength(highs, lows, closes);
    ParabolicSarSeries result{.values = IndicatorLine(count, kNoValue),
                              .uptrend = std::vector<std::optional<bool>>(count)};
    std::vector<std::size_t> usable;
    usable.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (hasValue(highs[i]) && hasValue(lows[i]) && hasValue(closes[i]))
            usable.push_back(i);
    }
    if (usable.size() < 2)
        return result;
    const auto high = [&](std::size_t p) { return highs[usable[p]]; };
    const auto low = [&](std::size_t p) { return lows[usable[p]]; };

    bool up = closes[usable[1]] >= closes[usable[0]];
    double sar = up ? std::min(low(0), low(1)) : std::max(high(0), high(1));
    double extreme = up ? std::max(high(0), high(1)) : std::min(low(0), low(1));
    double acceleration = settings.start;
    result.values[usable[1]] = sar;
    result.uptrend[usable[1]] = up;
    for (std::size_t p = 2; p < usable.size(); ++p) {
        double candidate = sar + (extreme - sar) * acceleration;
        if (up) {
            candidate = std::min({candidate, low(p - 1), low(p - 2)});
            if (low(p) < candidate) {
                sar = extreme;
                up = false;
                extreme = low(p);
                acceleration = settings.start;
            } else {
                sar = candidate;
                if (high(p) > extreme) {
                    extreme = high(p);
                    acceleration = std::min(acceleration + settings.step, settings.maximum);
                }
            }
        } else {
            candidate = std::max({candidate, high(p - 1), high(p - 2)});
            if (high(p) > candidate) {
                sar = extreme;
                up = true;
                extreme = high(p);
                acceleration = settings.start;
            } else {
                sar = candidate;
                if (low(p) < extreme) {
                    extreme = low(p);
                    acceleration = std::min(acceleration + settings.step, settings.maximum);
                }
            }
        }
        result.values[usable[p]] = sar;
        result.uptrend[usable[p]] = up;
    }
    return result;
}

DonchianSeries computeDonchian(const IndicatorLine &highs, const IndicatorLine &lows, int period)
{
    const std::size_t count = shortestLength(highs, lows);
    DonchianSeries result{.upper = IndicatorLine(count, kNoValue),
                          .middle = IndicatorLine(count, kNoValue),
                          .lower = IndicatorLine(count, kNoValue)};
    const WindowExtremes range = slidingExtremes(highs, lows, period, count);
    for (std::size_t j = 0; j < count; ++j) {
        result.upper[j] = range.highest[j];
        result.lower[j] = range.lowest[j];
        result.middle[j] = (range.highest[j] + range.lowest[j]) / 2;
    }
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
    std::vector<int> &buy = result.buyCounts;
    std::vector<int> &sell = result.sellCounts;
    for (std::size_t j = 4; j < count; ++j) {
        if (below(closes[j], closes[j - 4])) {
            if (buy[j - 1] > 0)
                buy[j] = buy[j - 1] + 1;
            else if (j == 4 || below(closes[j - 5], closes[j - 1]))
                buy[j] = 1;
        } else if (below(closes[j - 4], closes[j])) {
            if (sell[j - 1] > 0)
                sell[j] = sell[j - 1] + 1;
            else if (j == 4 || below(closes[j - 1], closes[j - 5]))
                sell[j] = 1;
        }
    }
    return result;
}

int tdCountShown(int count)
{
    return (count >= 1 && count <= 9) || count == 13 ? count : 0;
}

} // namespace vantorel
