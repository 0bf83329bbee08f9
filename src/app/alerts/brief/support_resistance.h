#pragma once

#include <optional>
#include <span>
#include <utility>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// A band of clustered pivot levels. A zone may straddle the price; its side is where its middle
// lies against the newest close.
struct SupportResistanceZone
{
    double low = 0;
    double high = 0;
    int touches = 0; // pivot levels merged into it, at least 2
    bool isResistance = false;
    int rank = 0; // 1 nearest to the price on its side .. 3

    bool operator==(const SupportResistanceZone &) const = default;
};

struct SwingPoint
{
    int index = 0; // bar index into the series
    double price = 0;

    bool operator==(const SwingPoint &) const = default;
};

// The levels of one coin as the Market Brief's coin card reads them.
struct BriefLevels
{
    double lastClose = 0;
    std::optional<SupportResistanceZone> nearestResistance;
    std::optional<SupportResistanceZone> nearestSupport;
    std::optional<double> swingHigh; // only above lastClose
    std::optional<double> swingLow;  // only below lastClose

    bool operator==(const BriefLevels &) const = default;
};

// Series are oldest first; the newest bar may still be forming and never makes a pivot or swing.

using BarSeries = std::span<const double>;

// Wilder's smoothed true range at lastIndex, seeded with the first bar's range; NaN in, NaN out.
double wilderAtrLast(const QList<double> &highs, const QList<double> &lows, const QList<double> &closes,
                     qsizetype lastIndex);
// The same carried on from its value at bar from (NaN stays NaN): the same steps, so the same bits
// as a run from the first bar.
double wilderAtrFrom(BarSeries highs, BarSeries lows, BarSeries closes, qsizetype from, double atrAtFrom, qsizetype lastIndex);

// Resistance zones by rank 1..3, then support zones by rank 1..3; empty below 30 candles, on
// unequal lengths or when the ATR is not a positive finite number.
QList<SupportResistanceZone> computeSupportResistanceZones(const QList<double> &highs, const QList<double> &lows,
                                                           const QList<double> &closes);
// The same with the ATR of the newest bar already worked out (wilderAtrLast).
QList<SupportResistanceZone> computeSupportResistanceZones(BarSeries highs, BarSeries lows, BarSeries closes, double atr);

// The most recent swing high and swing low (3 bars each side); none below 8 candles.
std::pair<std::optional<SwingPoint>, std::optional<SwingPoint>> findRecentSwings(const QList<double> &highs,
                                                                                 const QList<double> &lows);
std::pair<std::optional<SwingPoint>, std::optional<SwingPoint>> findRecentSwings(BarSeries highs, BarSeries lows);

// From a decoded candle answer for the coin asked for; none when the answer is for another
// symbol or holds no numeric candle.
std::optional<BriefLevels> computeBriefLevels(const QJsonObject &candlePayload, const QString &coin);

} // namespace vantorel
