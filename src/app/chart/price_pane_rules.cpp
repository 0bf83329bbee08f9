/*
 * Computes the price pane's heights, shared price range, candle widths and time label texts from
 * the arguments alone; the only outside state is the extremes cache that computePriceRange
 * queries. The heights build on each other: cardChartHeight falls back on pricePaneHeight, which
 * adds to pricePaneBaseHeight, and panelLayout stacks slots that visiblePanelSet then filters by
 * scroll position. Missing or non-finite measurements lead to a fallback in the layout-dependent
 * rules, so they can be called before the pane has been laid out.
 */
#include "chart/price_pane_rules.h"

#include <algorithm>
#include <cmath>

#include "chart/base/series_extremes_cache.h"

using namespace Qt::StringLiterals;

namespace vantorel {

double pricePaneBaseHeight(bool wide, const QSet<QString> &enabled)
{
    // Overlays that crowd the candles get a little more height; the others add nothing.
    static const QStringList tall{u"ema"_s, u"bbi"_s, u"sar"_s, u"dc"_s, u"kc"_s, u"ichimoku"_s};
    double height = wide ? 372 : 304;
    for (const QString &id : tall) {
        if (enabled.contains(id))
            height += 14;
    }
    return height;
}

double pricePaneHeight(bool wide, const QSet<QString> &enabled)
{
    // The compact layout adds more here although its base is lower: without overlays 372 + 120 =
    // 492 wide against 304 + 150 = 454.
    return pricePaneBaseHeight(wide, enabled) + (wide ? 120 : 150);
}

double indicatorPanelHeight(const QString &id, bool wide)
{
    if (id == u"volume"_s)
        return wide ? 132 : 104;
    if (id == u"macd"_s)
        return wide ? 156 : 112;
    // Any other id, an unknown one included, ends up here.
    return wide ? 148 : 108;
}

double cardChartHeight(std::optional<double> cardHeight, bool wide, const QSet<QString> &enabled)
{
    // Without a card height h starts at -58, so the least height below wins.
    double h = cardHeight.value_or(0) - 58;
    // On a narrow window a card of 450 leaves 392 and keeps it, though the least height is 454; a
    // card of 400 leaves 342 and is raised to 454.
    if (wide || h < 360)
        h = std::max(h, pricePaneHeight(wide, enabled));
    return h;
}

QList<PanelSlotLayout> panelLayout(const QStringList &panels, double pricePane, bool wide,
                                   const std::optional<QString> &focused, double focusedHeight)
{
    QList<PanelSlotLayout> layout;
    // A focused id that is not among the panels is ignored and the normal stack is built.
    if (focused && panels.contains(*focused)) {
        layout.append(PanelSlotLayout{*focused, 0, focusedHeight});
        return layout;
    }
    // With a price pane of 492 on a wide window, volume starts at 492 and macd below it at 492 +
    // 132 = 624.
    double top = pricePane;
    for (const QString &id : panels) {
        const double height = indicatorPanelHeight(id, wide);
        layout.append(PanelSlotLayout{id, top, height});
        top += height;
    }
    return layout;
}

QSet<QString> visiblePanelSet(const QList<PanelSlotLayout> &layout, std::optional<double> offset,
                              std::optional<double> viewport)
{
    QSet<QString> visible;
    // NaN or infinity counts as unknown, just like an empty optional.
    const bool known = offset && viewport && std::isfinite(*offset) && std::isfinite(*viewport);
    for (const PanelSlotLayout &slot : layout) {
        if (!known) {
            visible.insert(slot.id);
            continue;
        }
        const double p = *offset;
        const double v = *viewport;
        // Offset 1000 and viewport 600 keep the slots that touch 700 to 1900, both edges included.
        if (slot.top + slot.height >= p - v / 2 && slot.top <= p + v + v / 2)
            visible.insert(slot.id);
    }
    return visible;
}

std::optional<PriceRange> computePriceRange(const PriceRangeInputs &in, SeriesExtremesCache &extremes)
{
    const RangeExtremes lows = extremes.query(in.lows, in.window);
    const RangeExtremes highs = extremes.query(in.highs, in.window);
    if (!lows.any || !highs.any)
        return std::nullopt;
    PriceRange range;
    range.low = lows.min;
    range.lowIndex = lows.minIndex;
    range.high = highs.max;
    range.highIndex = highs.maxIndex;
    const double low = range.low;
    const double high = range.high;

    // Lines may widen the range, but by at most pad on each side.
    const double pad = std::max((high - low) * 0.25, std::abs(high) * 0.001);
    double lo = low;
    double hi = high;
    for (const SeriesBuffer &line : in.lines) {
        const RangeExtremes e = extremes.query(line, in.window);
        if (!e.any)
            continue;
        lo = std::min(lo, e.min);
        hi = std::max(hi, e.max);
    }
    // Candles from 100 to 120 give a pad of 5, so a line down at 90 pulls lo only to 95. The share
    // of high in pad leaves lines some room even when all candles are equally high.
    lo = std::max(lo, low - pad);
    hi = std::min(hi, high + pad);

    // A flat range would have no height, so it gets 1% of the price plus 1: at 50 the margin is
    // 1.5, and at 0 it is still 1.
    const double margin = std::max((hi - lo) * 0.08, hi == lo ? std::abs(hi) * 0.01 + 1 : 0.0);
    double bottom = lo - margin;
    double top = hi + margin;

    // Room above and below for the TD counts' bubbles.
    const double plotHeight = in.paneHeight - 22 - 52 - in.bottomAxisHeight;
    if (plotHeight >= 120 && in.tdCounts) {
        const double g = std::min((1.5 * in.captionFontSize + 24) / plotHeight, 0.3);
        // Each pass widens the range, which makes the same share of the plot worth more in price,
        // so the room is worked out again. With g capped at 0.3 both sides together ask for at
        // most 0.67 of the span, so the passes settle instead of growing without end.
        for (int i = 0; i < 6 && g > 0; ++i) {
            const double e = (top - bottom) * (g + 0.035);
            bottom = std::min(bottom, low - e);
            top = std::max(top, high + e);
        }
    }
    // Held bounds come last and replace margin and bubble room alike; either side can be held
    // alone. The low and high fields still report the candles.
    if (in.heldMin)
        bottom = *in.heldMin;
    if (in.heldMax)
        top = *in.heldMax;
    range.bottom = bottom;
    range.top = top;
    return range;
}

int timeLabelStep(IndexRange visible)
{
    const int count = visible.last - visible.first + 1;
    return std::max(1, static_cast<int>(std::ceil(count / 5.0)));
}

double candleBodyWidth(int count, bool wideBodies, bool wide, std::optional<double> paneWidth, double committedZoom)
{
    const double ratio = wideBodies ? (wide ? 0.8 : 0.72) : (wide ? 0.7 : 0.66);
    // Before layout the width follows the zoom alone.
    if (!paneWidth || !std::isfinite(*paneWidth) || *paneWidth <= 0)
        return std::clamp(committedZoom * 6, 2.0, 120.0);
    // 100 candles at ratio 0.7 in a pane of 800 give 800 * 0.7 / 100.2, about 5.6, at zoom 1. The
    // lower limit of 1 keeps a zero count from inflating the result.
    const double width = *paneWidth * ratio / std::max(count + 0.2, 1.0) * committedZoom;
    return std::clamp(std::isfinite(width) ? width : 2.0, 2.0, 120.0);
}

double candleWickWidth(double bodyWidth, bool wide)
{
    return std::clamp(bodyWidth * 0.3, 0.7, wide ? 1.4 : 1.15);
}

bool showAllTdCounts(const TdCountsRule &rule)
{
    double z = 1;
    // z is the zoom relative to the default one; an unusable default leaves the committed zoom as
    // it is.
    if (!std::isfinite(rule.committedZoom) || rule.committedZoom <= 0)
        z = 1;
    else if (!std::isfinite(rule.defaultZoom) || rule.defaultZoom <= 0)
        z = rule.committedZoom;
    else
        z = rule.committedZoom / rule.defaultZoom;
    if (rule.publicLive || rule.windowWidth >= 900)
        return z >= 3;
    if (z < 1.1 || rule.count <= 0 || !rule.paneWidth || !std::isfinite(*rule.paneWidth))
        return false;
    const double w = *rule.paneWidth;
    // The clamp needs w above 0 for its bounds to be in order, and it keeps the plot from going
    // negative.
    const double plot = w > 0 ? w - std::clamp(rule.axisAndPadding, 0.0, w) : 0.0;
    const double slot = plot * rule.zoom / (rule.count + 0.2);
    // A pane of 400 less 60, with 50 candles at zoom 2, has slots of about 13.55, just enough for
    // a font size of 10, which needs 13.5.
    return slot >= 1.35 * rule.captionFontSize;
}

double chartStrokeScale(bool wide)
{
    return wide ? 1.8 : 1.15;
}

double captionFontSize(bool compactLayout, double textScale)
{
    return (compactLayout ? 10.0 : 11.0) * textScale;
}

IndexRange visibleCandleRange(int count, int visibleStart, int visibleEnd)
{
    if (count < 1)
        return IndexRange{0, -1};
    const int start = std::clamp(visibleStart, 0, count - 1);
    // An end before the start means up to the last candle: 40 and 20 in a list of 100 give 40 to
    // 99.
    const int end = visibleEnd >= start ? std::clamp(visibleEnd, start, count - 1) : count - 1;
    return IndexRange{start, end};
}

int readoutCandleIndex(int count, std::optional<qsizetype> selected, int visibleStart, int visibleEnd)
{
    if (count < 1)
        return -1;
    if (selected && *selected >= 0 && *selected < count)
        return static_cast<int>(*selected);
    return std::clamp(visibleCandleRange(count, visibleStart, visibleEnd).last, 0, count - 1);
}

QString shortCandleTime(const QString &timestamp, bool withYear)
{
    QString text = timestamp;
    text.replace(u'T', u' ');
    if (text.size() < 16)
        return text;
    return withYear ? text.left(16) : text.mid(5, 11);
}

QString timeAxisText(const QString &timestamp, const QString &previous)
{
    QString text = timestamp;
    text.replace(u'T', u' ');
    // Anything but "yyyy-MM-dd HH:mm..." is shown as the short time always was.
    if (text.size() < 16 || text.at(4) != u'-' || text.at(10) != u' ')
        return shortCandleTime(timestamp);
    QString before = previous;
    before.replace(u'T', u' ');
    // Both views point into text, so text must stay unchanged while they are in use.
    const QStringView date = QStringView(text).left(10);
    const QStringView time = QStringView(text).mid(11, 5);
    if (before.size() < 16)
        return text.mid(5, 11);
    // From "2023-12-31 23:00" to "2024-01-01 00:00" the label is "2024-01-01", without the time.
    if (QStringView(before).left(4) != date.left(4))
        return date.toString();
    if (QStringView(before).left(10) != date)
        return time == u"00:00" ? date.mid(5).toString() : text.mid(5, 11);
    return time.toString();
}

bool timeLabelFits(double labelWidth, int count, int index, std::optional<double> plotWidth, double zoom, double tx)
{
    if (!plotWidth || count == 0)
        return true;
    const double w = *plotWidth;
    // The candle's centre: the first of 10 in a plot of 1020 at zoom 1 and no shift lies at 60, so
    // a label 100 wide fits and one 130 wide does not.
    const double x = (index + 0.6) / (count + 0.2) * w * zoom + tx;
    return x - labelWidth / 2 >= 0 && x + labelWidth / 2 <= w;
}

} // namespace vantorel
