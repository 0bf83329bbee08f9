/*
 * Turns four price buffers into items for the candle renderer, one per candle or, for dense views,
 * one per device column. The setters store their input and request an update, and convert builds
 * the items for the visible range. Range queries run on four SeriesExtremes that ensureIndexed
 * builds on first need, so code that reads them has to call it first. When candles are replaced,
 * the indexed ones are kept until the next indices have been built from the old.
 */
#include "chart/base/candle_pane_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantorel {

namespace {

// A missing buffer or an index outside it reads as NaN, so callers need no checks of their own.
double valueAt(const SeriesBuffer &buffer, int i)
{
    return buffer && i >= 0 && i < static_cast<int>(buffer->size()) ? (*buffer)[static_cast<std::size_t>(i)]
                                                                      : std::nan("");
}

} // namespace

CandlePaneView::CandlePaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

CandlePaneView::~CandlePaneView() = default;

void CandlePaneView::setCandles(const CandleSeries &candles)
{
    // Only indexed candles are saved. If candles are set twice with no indexing in between, the
    // second call leaves m_indexedCandles alone, because the old indices still read the values
    // held there and not those of the first call.
    if (m_indexed)
        m_indexedCandles = m_candles;
    m_candles = candles;
    m_indexed = false;
    update(UpdateKind::Data);
}

void CandlePaneView::setWidths(double bodyWidth, double wickWidth)
{
    if (m_bodyWidth == bodyWidth && m_wickWidth == wickWidth)
        return;
    m_bodyWidth = bodyWidth;
    m_wickWidth = wickWidth;
    update(UpdateKind::Options);
}

void CandlePaneView::setColours(std::optional<QColor> rising, std::optional<QColor> falling)
{
    m_rising = rising;
    m_falling = falling;
    update(UpdateKind::Options);
}

void CandlePaneView::setReduction(bool allowed)
{
    if (m_reduction == allowed)
        return;
    m_reduction = allowed;
    update(UpdateKind::View);
}

const CandleRenderData &CandlePaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_data;
}

// The minimum comes from the lows and the maximum from the highs, each with its own index, and the
// result counts only if both found a value. With no candles both indices are null and the default
// result is returned.
RangeExtremes CandlePaneView::extremes(IndexRange range) const
{
    ensureIndexed();
    if (!m_lows || !m_highs)
        return {};
    const RangeExtremes low = m_lows->query(range);
    const RangeExtremes high = m_highs->query(range);
    RangeExtremes result;
    result.any = low.any && high.any;
    result.min = low.min;
    result.minIndex = low.minIndex;
    result.max = high.max;
    result.maxIndex = high.maxIndex;
    return result;
}

void CandlePaneView::rebuild(const PaneContext &, UpdateKind)
{
    // The indices wait for a query or a reduced paint: a zoomed-in chart needs neither, and a
    // live refresh of many candles would build four of them every time.
}

// The shortest buffer decides, so an index below the count is valid in all four. One missing
// buffer makes the count 0.
int CandlePaneView::candleCount() const
{
    const auto sizeOf = [](const SeriesBuffer &b) { return b ? static_cast<int>(b->size()) : 0; };
    return std::min({sizeOf(m_candles.open), sizeOf(m_candles.high), sizeOf(m_candles.low), sizeOf(m_candles.close)});
}

void CandlePaneView::ensureIndexed() const
{
    if (m_indexed)
        return;
    m_indexed = true;
    m_count = candleCount();
    // The old indices read the old values (held in m_indexedCandles and these locals) while the
    // new ones are built from them.
    const std::vector<double> oldBodyLow = std::exchange(m_bodyLow, std::vector<double>(std::size_t(m_count)));
    const std::vector<double> oldBodyHigh = std::exchange(m_bodyHigh, std::vector<double>(std::size_t(m_count)));
    for (int i = 0; i < m_count; ++i) {
        const double o = valueAt(m_candles.open, i);
        const double c = valueAt(m_candles.close, i);
        m_bodyLow[static_cast<std::size_t>(i)] = std::min(o, c);
        m_bodyHigh[static_cast<std::size_t>(i)] = std::max(o, c);
    }
    const auto extremesOf = [this](const std::vector<double> &values, const std::unique_ptr<SeriesExtremes> &old) {
        // A buffer may be longer than the count; the span cuts it there, so all four indices cover
        // the same candles.
        const std::span<const double> span(values.data(), static_cast<std::size_t>(m_count));
        return old ? std::make_unique<SeriesExtremes>(span, *old) : std::make_unique<SeriesExtremes>(span);
    };
    // The new index is complete before the assignment frees the old one it was built from. The
    // count check also guards the dereference, since a missing buffer means a count of 0.
    m_lows = m_count > 0 ? extremesOf(*m_candles.low, m_lows) : nullptr;
    m_highs = m_count > 0 ? extremesOf(*m_candles.high, m_highs) : nullptr;
    m_bodyLows = extremesOf(m_bodyLow, m_bodyLows);
    m_bodyHighs = extremesOf(m_bodyHigh, m_bodyHighs);
    // Released last, since the old indices were read up to this point.
    m_indexedCandles = {};
}

void CandlePaneView::convert(const PaneContext &context)
{
    m_data.items.clear();
    // A colour set on the view wins over the theme's, and plain green and red serve when there is
    // no theme.
    m_data.rising = m_rising.value_or(context.theme ? context.theme->rising : QColor(Qt::green));
    m_data.falling = m_falling.value_or(context.theme ? context.theme->falling : QColor(Qt::red));
    m_data.clip = context.plotRect;
    m_data.bodyWidth = m_bodyWidth;
    m_data.wickWidth = m_wickWidth;
    m_data.reduced = false;
    const int first = std::max(context.visible.first, 0);
    // Without candles last is -1, below any first, so the check that follows returns with an empty
    // item list.
    const int last = std::min(context.visible.last, candleCount() - 1);
    if (last < first || !context.value.isValid())
        return;
    // At this point there is at least one candle, so ensureIndexed leaves the low and high indices
    // non-null, which convertReduced relies on.
    if (m_reduction && context.reduces()) {
        ensureIndexed();
        convertReduced(context, first, last);
        return;
    }
    m_data.items.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        const double o = valueAt(m_candles.open, i);
        const double h = valueAt(m_candles.high, i);
        const double l = valueAt(m_candles.low, i);
        const double c = valueAt(m_candles.close, i);
        // A gap in any one of the four values drops the whole candle; its slot on the x axis stays
        // empty.
        if (isGap(o) || isGap(h) || isGap(l) || isGap(c))
            continue;
        m_data.items.push_back(CandleItem{context.xOf(i), context.yOf(std::max(o, c)), context.yOf(std::min(o, c)),
                                          context.yOf(h), context.yOf(l), c > o});
    }
}

// Steps through device columns rather than candles: the time scale is inverted to find the last
// candle of a column, and four range queries give its extremes. If candle i lies at x = 0.25 * i
// with the plot's left at 0 and a dpr of 1, column 0 takes candles 0 to 3 and column 1 starts at
// candle 4.
void CandlePaneView::convertReduced(const PaneContext &context, int first, int last)
{
    const double dpr = context.dpr;
    m_data.reduced = true;
    // One device pixel in logical units, 0.5 at a dpr of 2; the configured widths are not used
    // here.
    m_data.bodyWidth = 1.0 / dpr;
    m_data.wickWidth = 1.0 / dpr;
    const double left = context.plotRect.left();
    // The candles of device column k are those whose x lies in [k, k + 1) device pixels.
    const auto firstIndexAtOrRightOf = [&](double paneX) {
        return static_cast<int>(std::ceil(context.time.toIndex(PixelX(paneX - left)).value));
    };
    int column = static_cast<int>(std::floor(context.xOf(first) * dpr));
    int next = first;
    while (next <= last) {
        // The inner max gives each pass at least one candle, so rounding in the inverted scale can
        // neither stall the loop nor produce a reversed range.
        const int end = std::min(last, std::max(next, firstIndexAtOrRightOf((column + 1) / dpr) - 1));
        const IndexRange range{next, end};
        const RangeExtremes low = m_lows->query(range);
        const RangeExtremes high = m_highs->query(range);
        const RangeExtremes bodyLow = m_bodyLows->query(range);
        const RangeExtremes bodyHigh = m_bodyHighs->query(range);
        if (low.any && high.any && bodyLow.any && bodyHigh.any) {
            const bool rising = valueAt(m_candles.close, end) > valueAt(m_candles.open, end);
            // Centres the item in its column: column 3 at a dpr of 2 gives x = 1.75, and with a
            // width of 0.5 it spans 1.5 to 2.0, exactly that device pixel.
            m_data.items.push_back(CandleItem{(column + 0.5) / dpr, context.yOf(bodyHigh.max), context.yOf(bodyLow.min),
                                              context.yOf(high.max), context.yOf(low.min), rising});
        }
        next = end + 1;
        // Jumps over columns that hold no candle. The max moves on by at least one column even if
        // rounding places the next candle in the one just finished, so no column gets two items.
        if (next <= last)
            column = std::max(column + 1, static_cast<int>(std::floor(context.xOf(next) * dpr)));
    }
}

void CandlePaneView::draw(QPainter &painter, const PaneContext &context) const
{
    m_renderer.draw(painter, m_data, context.dpr);
}

} // namespace vantorel
