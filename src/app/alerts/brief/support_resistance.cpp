/*
 * Turns candle series into support and resistance zones, recent swing points and the few levels a
 * coin card reads. computeBriefLevels() parses the payload into three parallel lists, runs both
 * searches on them and keeps what lies nearest to the last close. Zones come from a chain: pivots
 * that later closes did not break, grouped by distance, padded, split by side and ranked.
 * Distances in that chain are multiples of the average true range, so the same constants fit cheap
 * and expensive coins.
 */
#include "alerts/brief/support_resistance.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qsizetype kMinZoneCandles = 30;
constexpr double kAtrDivisor = 14;
constexpr qsizetype kEarliestPivot = 5;
constexpr qsizetype kPivotLookback = 301;
constexpr qsizetype kPivotWindow = 5;
constexpr double kBreakAtr = 0.5;
constexpr double kClusterGapAtr = 0.5;
constexpr double kClusterSpanAtr = 1.5;
constexpr qsizetype kMinClusterLevels = 2;
constexpr double kZoneMarginAtr = 0.1;
constexpr int kZonesPerSide = 3;
constexpr qsizetype kMinSwingCandles = 8;
constexpr qsizetype kSwingWindow = 3;

// A level that later closes left by more than half an ATR on its far side no longer holds.
bool levelBroken(double level, BarSeries closes, qsizetype pivot, double atr)
{
    const auto n = qsizetype(closes.size());
    // The close four bars after the pivot picks the side to defend: at or above the level it must
    // hold as a floor, otherwise as a ceiling. With level 100, ATR 4 and a reference of 103, a
    // later close of 97 breaks it, while 98 sits on the limit and does not.
    const double reference = closes[pivot + 4];
    // Ends at n - 2, so the newest bar cannot break a level.
    for (qsizetype j = pivot + 5; j <= n - 2; ++j) {
        if (reference >= level ? closes[j] < level - kBreakAtr * atr : closes[j] > level + kBreakAtr * atr)
            return true;
    }
    return false;
}

QList<double> unbrokenPivotLevels(BarSeries highs, BarSeries lows, BarSeries closes, double atr)
{
    const auto n = qsizetype(closes.size());
    QList<double> levels;
    // Both ends keep the window i - 5 .. i + 5 inside the series and off the newest bar. With n =
    // 30 pivots run from 5 to 23, and bar 23 reads up to 28; with n = 500 the lookback starts them
    // at 199.
    for (qsizetype i = std::max(kEarliestPivot, n - kPivotLookback); i <= n - 7; ++i) {
        bool pivotHigh = true;
        bool pivotLow = true;
        for (qsizetype j = i - kPivotWindow; j <= i + kPivotWindow && (pivotHigh || pivotLow); ++j) {
            // Only a strictly higher bar disqualifies, so two equal tops close together can both
            // count and later give two touches.
            if (highs[j] > highs[i])
                pivotHigh = false;
            if (lows[j] < lows[i])
                pivotLow = false;
        }
        if (pivotHigh && !levelBroken(highs[i], closes, i, atr))
            levels.append(highs[i]);
        if (pivotLow && !levelBroken(lows[i], closes, i, atr))
            levels.append(lows[i]);
    }
    return levels;
}

QList<QList<double>> clusterLevels(QList<double> levels, double atr)
{
    // Sorting makes first() the lowest and last() the highest member of a cluster, which both
    // distance tests rely on.
    std::sort(levels.begin(), levels.end());
    QList<QList<double>> clusters;
    for (double level : levels) {
        // The gap test alone would let a chain of close levels grow into one wide band, so the
        // span from the lowest member is capped too. With ATR 4 the limits are 2 and 6: 100, 102,
        // 104 and 106 join, and 107 starts a new cluster although it is only 1 above.
        if (clusters.isEmpty() || level - clusters.last().last() > kClusterGapAtr * atr
            || level - clusters.last().first() > kClusterSpanAtr * atr)
            clusters.append(QList<double>{level});
        else
            clusters.last().append(level);
    }
    return clusters;
}

std::optional<double> numberOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}
} // namespace

double wilderAtrLast(const QList<double> &highs, const QList<double> &lows, const QList<double> &closes,
                     qsizetype lastIndex)
{
    return wilderAtrFrom(highs, lows, closes, 0, highs[0] - lows[0], lastIndex);
}

double wilderAtrFrom(BarSeries highs, BarSeries lows, BarSeries closes, qsizetype from, double atrAtFrom, qsizetype lastIndex)
{
    double atr = atrAtFrom;
    if (std::isnan(atr))
        return atr;
    for (qsizetype j = from + 1; j <= lastIndex; ++j) {
        // Measuring from the previous close as well counts a jump between bars: after a close of
        // 10, a bar from 12 to 13 spans 1 but has a true range of 3.
        const double trueRange = std::max({highs[j] - lows[j], std::abs(highs[j] - closes[j - 1]),
                                           std::abs(lows[j] - closes[j - 1])});
        // std::max drops a NaN that is not its first argument; the range must carry it.
        if (std::isnan(trueRange) || std::isnan(highs[j]) || std::isnan(lows[j]) || std::isnan(closes[j - 1]))
            return std::nan("");
        // Each bar moves the average a fourteenth of the way to its true range: from 2, a range of
        // 9 gives 2 + 7 / 14 = 2.5.
        atr += (trueRange - atr) / kAtrDivisor;
    }
    return atr;
}

QList<SupportResistanceZone> computeSupportResistanceZones(const QList<double> &highs, const QList<double> &lows,
                                                           const QList<double> &closes)
{
    const qsizetype n = closes.size();
    // Checked before the ATR is worked out, as that reads bar 0 and indexes all three lists alike.
    if (n < kMinZoneCandles || highs.size() != n || lows.size() != n)
        return {};
    return computeSupportResistanceZones(highs, lows, closes, wilderAtrLast(highs, lows, closes, n - 1));
}

QList<SupportResistanceZone> computeSupportResistanceZones(BarSeries highs, BarSeries lows, BarSeries closes, double atr)
{
    const auto n = qsizetype(closes.size());
    if (n < kMinZoneCandles || qsizetype(highs.size()) != n || qsizetype(lows.size()) != n)
        return {};
    // A flat series gives an ATR of 0, which would shrink the tolerances to nothing.
    if (!std::isfinite(atr) || atr <= 0)
        return {};
    const double price = closes[std::size_t(n - 1)];

    QList<SupportResistanceZone> resistance;
    QList<SupportResistanceZone> support;
    for (const QList<double> &cluster : clusterLevels(unbrokenPivotLevels(highs, lows, closes, atr), atr)) {
        if (cluster.size() < kMinClusterLevels)
            continue;
        SupportResistanceZone zone{.low = cluster.first() - kZoneMarginAtr * atr,
                                   .high = cluster.last() + kZoneMarginAtr * atr,
                                   .touches = static_cast<int>(cluster.size())};
        // The padded band's middle decides the side, and a price exactly on it means support. A
        // cluster from 100 to 106 with ATR 4 becomes 99.6 to 106.4 with its middle at 103, so a
        // close of 102 makes it resistance and 104 support.
        const double mid = (zone.low + zone.high) / 2;
        zone.isResistance = price < mid;
        (zone.isResistance ? resistance : support).append(zone);
    }
    // The edge facing the price sets the order: lowest bottom first for resistance, highest top
    // first for support.
    std::stable_sort(resistance.begin(), resistance.end(),
                     [](const auto &a, const auto &b) { return a.low < b.low; });
    std::stable_sort(support.begin(), support.end(), [](const auto &a, const auto &b) { return a.high > b.high; });

    QList<SupportResistanceZone> zones;
    for (const QList<SupportResistanceZone> *side : {&resistance, &support}) {
        for (int k = 0; k < std::min<qsizetype>(kZonesPerSide, side->size()); ++k) {
            SupportResistanceZone zone = side->at(k);
            zone.rank = k + 1;
            zones.append(zone);
        }
    }
    return zones;
}

std::pair<std::optional<SwingPoint>, std::optional<SwingPoint>> findRecentSwings(const QList<double> &highs,
                                                                                 const QList<double> &lows)
{
    return findRecentSwings(BarSeries(highs), BarSeries(lows));
}

std::pair<std::optional<SwingPoint>, std::optional<SwingPoint>> findRecentSwings(BarSeries highs, BarSeries lows)
{
    const auto n = qsizetype(highs.size());
    if (qsizetype(lows.size()) != n || n < kMinSwingCandles)
        return {};
    std::optional<SwingPoint> swingHigh;
    std::optional<SwingPoint> swingLow;
    // Walks back from the newest bar that has three right-hand neighbours before the last bar.
    // With 8 candles only bar 3 is tried, with the window 0 to 6.
    for (qsizetype i = n - 5; i >= kSwingWindow && (!swingHigh || !swingLow); --i) {
        // A side already found starts out false, so an older bar cannot replace the more recent
        // swing.
        bool isHigh = !swingHigh;
        bool isLow = !swingLow;
        for (qsizetype k = i - kSwingWindow; k <= i + kSwingWindow && (isHigh || isLow); ++k) {
            if (highs[k] > highs[i])
                isHigh = false;
            if (lows[k] < lows[i])
                isLow = false;
        }
        if (isHigh)
            swingHigh = SwingPoint{static_cast<int>(i), highs[i]};
        if (isLow)
            swingLow = SwingPoint{static_cast<int>(i), lows[i]};
    }
    return {swingHigh, swingLow};
}

std::optional<BriefLevels> computeBriefLevels(const QJsonObject &candlePayload, const QString &coin)
{
    const QJsonValue symbol = candlePayload.value(u"symbol"_s);
    if (!symbol.isString() || symbol.toString() != coin)
        return std::nullopt;
    QList<double> highs;
    QList<double> lows;
    QList<double> closes;
    const QJsonArray data = candlePayload.value(u"data"_s).toArray();
    highs.reserve(data.size());
    lows.reserve(data.size());
    closes.reserve(data.size());
    for (const QJsonValue &entry : data) {
        if (!entry.isObject())
            continue;
        const QJsonObject candle = entry.toObject();
        // Latin-1 keys: the lookups are most of the cost of a 300-candle answer.
        const std::optional<double> high = numberOf(candle.value("high"_L1));
        const std::optional<double> low = numberOf(candle.value("low"_L1));
        const std::optional<double> close = numberOf(candle.value("close"_L1));
        // One missing number drops the whole candle, which keeps the three lists aligned by index.
        if (!high || !low || !close)
            continue;
        highs.append(*high);
        lows.append(*low);
        closes.append(*close);
    }
    if (closes.isEmpty())
        return std::nullopt;

    // Either search may come back empty, below 30 candles for zones or below 8 for swings; the
    // result then still carries the last close.
    const QList<SupportResistanceZone> zones = computeSupportResistanceZones(highs, lows, closes);
    const auto [swingHigh, swingLow] = findRecentSwings(highs, lows);
    BriefLevels levels{.lastClose = closes.last()};
    for (const SupportResistanceZone &zone : zones) {
        if (zone.rank != 1)
            continue;
        if (zone.isResistance && !levels.nearestResistance)
            levels.nearestResistance = zone;
        if (!zone.isResistance && !levels.nearestSupport)
            levels.nearestSupport = zone;
    }
    // A swing the price has already reached or passed is left out, since it no longer lies ahead.
    if (swingHigh && swingHigh->price > levels.lastClose)
        levels.swingHigh = swingHigh->price;
    if (swingLow && swingLow->price < levels.lastClose)
        levels.swingLow = swingLow->price;
    return levels;
}

} // namespace vantorel
