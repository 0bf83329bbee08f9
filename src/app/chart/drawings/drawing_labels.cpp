/*
 * Turns the geometry of a drawing into label texts and into positions for the boxes that hold
 * them. Figures for a two-point span are worked out once into a RangeStats, and the range, angle
 * and measure labels are then put together from the same small text pieces, so they agree with one
 * another. Position and Fibonacci labels take prices or ratios directly. The placement functions
 * choose a preferred spot near an anchor and pass it through one clamp that keeps the box on the
 * pane. Nothing is kept between calls.
 */
#include "chart/drawings/drawing_labels.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "chart/drawings/chart_coordinate_mapper.h"
#include "foundation/settings/app_language.h"
#include "foundation/values/compact_number.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QString kDash = u"\u2014"_s;

// Two fixed decimals. QString::number uses the C locale, so the decimal sign is a point whatever
// the user's locale.
QString fixed2(double value)
{
    return QString::number(value, 'f', 2);
}

QString numberText(double value)
{
    return formatNumberText(QVariant(value));
}

QPointF clampInto(QPointF topLeft, QSizeF box, QSizeF pane, bool *pushedSideways)
{
    // The inner max keeps the upper bound from going below zero, which std::clamp needs. A box
    // larger than the pane therefore starts at 0 and runs over the right or bottom edge.
    const QPointF inside(std::clamp(topLeft.x(), 0.0, std::max(pane.width() - box.width(), 0.0)),
                         std::clamp(topLeft.y(), 0.0, std::max(pane.height() - box.height(), 0.0)));
    // Only a sideways shift is reported; a box moved just up or down leaves the flag false.
    if (pushedSideways)
        *pushedSideways = inside.x() != topLeft.x();
    return inside;
}

} // namespace

// Prices 200 to 210 give a change of 10 and 5 percent. Times are rounded to the nearest candle
// index, so indices 3 and 7 give 4 bars, while the volume adds up the five candles 3 to 7, both
// ends included.
RangeStats computeRangeStats(const DrawingPoint &p0, const DrawingPoint &p1, const ChartCoordinateMapper &mapper,
                             const QList<std::optional<double>> &volumes)
{
    RangeStats stats;
    stats.priceChange = p1.price - p0.price;
    // A start price of zero skips the division and leaves the percentage at its default.
    if (p0.price != 0)
        stats.percentChange = stats.priceChange / p0.price * 100;
    const double i0 = std::round(mapper.timeToIndex(p0.time));
    const double i1 = std::round(mapper.timeToIndex(p1.time));
    stats.bars = std::isfinite(i0) && std::isfinite(i1) ? static_cast<int>(std::fabs(i1 - i0)) : 0;
    stats.elapsedMs = static_cast<qint64>(std::llround(std::fabs(p1.time - p0.time)));
    const double lo = std::min(i0, i1);
    const double hi = std::max(i0, i1);
    const double candles = static_cast<double>(mapper.candleTimes().size());
    // The figures set above are still returned; only the volume is left out. The default empty
    // list of volumes also ends here, as no index is below its size of 0.
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo < 0 || hi >= candles
        || hi >= static_cast<double>(volumes.size()))
        return stats;
    double sum = 0;
    for (qsizetype i = static_cast<qsizetype>(lo); i <= static_cast<qsizetype>(hi); ++i) {
        const std::optional<double> &v = volumes[i];
        if (!v || !std::isfinite(*v) || *v < 0)
            return stats;
        sum += *v;
    }
    // Finite volumes can still add up to infinity, and then no sum is given.
    if (std::isfinite(sum))
        stats.volumeSum = sum;
    return stats;
}

QString rangeChangeText(double change)
{
    return (change > 0 ? u"+"_s : QString()) + numberText(change);
}

QString rangePercentText(const std::optional<double> &percent)
{
    if (!percent)
        return kDash;
    return (*percent > 0 ? u"+"_s : QString()) + fixed2(*percent) + u"%"_s;
}

// Each unit is rounded down and the larger units are then taken off: 93784000 ms is 93784 s, 1563
// min, 26 h and 1 day, shown as 1d 2h 3m 4s in English.
QString rangeElapsedText(qint64 elapsedMs)
{
    const qint64 seconds = elapsedMs / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    const QString d = pickText(u"d", u"h", u"天", u"天");
    const QString h = pickText(u"h", u"j", u"小时", u"小時");
    const QString m = pickText(u"m", u"min", u"分", u"分");
    const QString s = pickText(u"s", u"s", u"秒", u"秒");
    return QString::number(days) + d + u' ' + QString::number(hours - 24 * days) + h + u' '
        + QString::number(minutes - 60 * hours) + m + u' ' + QString::number(seconds - 60 * minutes) + s;
}

QString rangeBarsText(int bars)
{
    return QString::number(bars) + u' ' + pickText(u"bars", u"lilin", u"根蜡烛", u"根蠟燭");
}

QString fibRatioDecimalText(double ratio)
{
    QString text = QString::number(ratio, 'g', QLocale::FloatingPointShortest);
    // Whole numbers come out bare, so 1 becomes "1.0". Exponent forms, infinity and NaN are left
    // as they are, since a suffix would spoil them.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf"_s) && !text.contains(u"nan"_s))
        text += u".0"_s;
    return text;
}

QString datePriceRangeLabel(const RangeStats &stats)
{
    return rangeChangeText(stats.priceChange) + u" ("_s + rangePercentText(stats.percentChange) + u") · "_s
        + rangeBarsText(stats.bars) + u" · "_s + rangeElapsedText(stats.elapsedMs);
}

QString priceRangeLabel(const RangeStats &stats)
{
    return rangeChangeText(stats.priceChange) + u" ("_s + rangePercentText(stats.percentChange) + u")"_s;
}

QString dateRangeLabel(const RangeStats &stats)
{
    return rangeBarsText(stats.bars) + u" · "_s + rangeElapsedText(stats.elapsedMs);
}

QString angleRulerLabel(double angleDegrees, const RangeStats &stats)
{
    return QString::number(angleDegrees, 'f', 1) + u"° · "_s + priceRangeLabel(stats);
}

QStringList measureLabelLines(const RangeStats &stats)
{
    const QString volume = stats.volumeSum ? formatCompactNumber(QVariant(*stats.volumeSum)) : kDash;
    return {priceRangeLabel(stats), dateRangeLabel(stats),
            pickText(u"Candle volume", u"Volum lilin", u"K线成交量", u"K線成交量") + u": "_s + volume};
}

// The distance is absolute, so a target below the entry also shows a positive percentage: entry
// 100 with target 88 or 112 gives 12.00%.
QString positionTargetLabel(double entry, double target)
{
    return pickText(u"Target", u"Sasaran", u"目标", u"目標") + u": "_s + numberText(target) + u" ("_s
        + fixed2(std::fabs(target - entry) / entry * 100) + u"%)"_s;
}

QString positionEntryLabel(bool isShort, double entry, double target, double stop)
{
    // Reward over risk. The short form swaps the signs so that both sides are positive there too:
    // long 100, target 120, stop 90 gives 20 / 10 = 2.00, and so does short 100, target 80, stop
    // 110.
    const double ratio = isShort ? (entry - target) / (stop - entry) : (target - entry) / (entry - stop);
    return pickText(u"Entry", u"Kemasukan", u"入场", u"進場") + u": "_s + numberText(entry) + u"  ·  R/R: "_s
        + fixed2(ratio);
}

QString positionStopLabel(double entry, double stop)
{
    return pickText(u"Stop", u"Henti", u"止损", u"停損") + u": "_s + numberText(stop) + u" ("_s
        + fixed2(std::fabs(stop - entry) / entry * 100) + u"%)"_s;
}

// Parts are collected before joining, so a setting that is off leaves no stray separator. With all
// three on, 0.618 starts as "61.80% · 0.618".
QString fibLevelLabel(double ratio, double price, bool percent, bool decimal, bool showPrice)
{
    QStringList parts;
    if (percent)
        parts.append(fixed2(ratio * 100) + u"%"_s);
    if (decimal)
        parts.append(fibRatioDecimalText(ratio));
    if (showPrice)
        parts.append(numberText(price));
    return parts.join(u" · "_s);
}

// The box is centred on the anchor with a gap of 3. An 80 wide box at x 30 would start at -10, so
// it moves to 0 and pushedSideways becomes true.
QPointF pillTopLeft(QSizeF box, QPointF anchor, bool above, QSizeF pane, bool *pushedSideways)
{
    const double top = above ? anchor.y() - box.height() - 3 : anchor.y() + 3;
    return clampInto({anchor.x() - box.width() / 2, top}, box, pane, pushedSideways);
}

QPointF textBoxTopLeft(QSizeF text, QPointF anchor, QSizeF pane, bool *pushedSideways)
{
    return clampInto(anchor, text, pane, pushedSideways);
}

QPointF fibLabelTopLeft(QSizeF box, QPointF anchor, bool atRight, QSizeF pane, bool *pushedSideways)
{
    const double left = atRight ? anchor.x() - box.width() : anchor.x();
    double top = anchor.y() - box.height() - 3;
    // With no room above the line the label goes below it: anchor y 15 and height 20 give -8, so
    // the top becomes 18.
    if (top < 0)
        top = anchor.y() + 3;
    return clampInto({left, top}, box, pane, pushedSideways);
}

QPointF measureBoxTopLeft(QSizeF box, double secondPointX, const QRectF &measured, QSizeF pane,
                          bool *pushedSideways)
{
    double top = measured.bottom() + 8;
    // Below the measured area is preferred, above it is the fallback. On a pane 300 high, an area
    // from 200 to 280 and a box of 40 would end at 328, so the top becomes 200 - 40 - 8 = 152.
    if (top + box.height() > pane.height())
        top = measured.top() - box.height() - 8;
    return clampInto({secondPointX - box.width() / 2, top}, box, pane, pushedSideways);
}

} // namespace vantorel
