/*
 * Turns a buffer of values and a line style into polylines, dashes, fills and point marks in pane
 * coordinates, then paints them. The setters store their input and request an update;
 * PaneView::prepare later calls rebuild, which asks the mark function for marks, and convert,
 * which maps values to pixels. convert builds either full runs or runs reduced to a few points per
 * device column. Dashes and fills are made from those runs, so the runs must be finished first.
 * convert also saves the frame's mapping, from which hitSeries works out its points on demand.
 */
#include "chart/base/line_pane_view.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>

#include "chart/base/chart_theme.h"

namespace vantorel {

namespace {

// Qt keeps one of two stops at the same position; a hard colour change needs both.
constexpr double kStopNudge = 1e-9;

} // namespace

LinePaneView::LinePaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

LinePaneView::~LinePaneView() = default;

void LinePaneView::setValues(SeriesBuffer values)
{
    // The index waits for its first query; until then the values it was built over stay alive,
    // so that new values agreeing with them up to their newest (a live refresh) keep it up to
    // there.
    if (!values) {
        m_extremes.reset();
        m_indexedValues.reset();
    }
    m_values = std::move(values);
    update(UpdateKind::Data);
}

void LinePaneView::setStyle(const LineStyle &style)
{
    m_style = style;
    update(UpdateKind::Options);
}

void LinePaneView::setMarks(PointMarkFunction marks)
{
    m_markFunction = std::move(marks);
    update(UpdateKind::Options);
}

// Prepares first, so the data matches the context passed in. The reference is to a member that the
// next conversion overwrites.
const PolylineRenderData &LinePaneView::lineData(const PaneContext &context)
{
    prepare(context);
    return m_line;
}

const AreaRenderData &LinePaneView::fillData(const PaneContext &context)
{
    prepare(context);
    return m_fill;
}

const MarkRenderData &LinePaneView::markData(const PaneContext &context)
{
    prepare(context);
    return m_markData;
}

std::vector<HitSeries> LinePaneView::hitSeries() const
{
    // Worked out when a pointer asks, not on every frame: a line of every candle at full zoom-out
    // would otherwise map all its points each frame for nothing.
    if (!m_hitFrame || m_hitFrame->range.isEmpty())
        return {};
    const HitFrame &frame = *m_hitFrame;
    HitSeries hits{m_style.key, {}, {}, frame.range.first};
    hits.xs.reserve(static_cast<std::size_t>(frame.range.last - frame.range.first + 1));
    hits.ys.reserve(hits.xs.capacity());
    // Entry k of both lists belongs to index range.first + k, so a gap is stored as NaN instead of
    // being skipped: for a range of 10 to 14, entry 2 is index 12.
    for (int i = frame.range.first; i <= frame.range.last; ++i) {
        const double v = valueAt(i);
        hits.xs.push_back(frame.origin.x() + frame.time.toPixel(BarIndex(i)).value);
        hits.ys.push_back(isGap(v) ? std::nan("") : frame.origin.y() + frame.value.toPixel(Price(v)).value);
    }
    return {hits};
}

RangeExtremes LinePaneView::extremes(IndexRange range) const
{
    const SeriesExtremes *extremes = indexed();
    return extremes ? extremes->query(range) : RangeExtremes{};
}

const SeriesExtremes *LinePaneView::indexed() const
{
    if (!m_values)
        return nullptr;
    if (m_extremes && m_indexedValues == m_values)
        return m_extremes.get();
    const std::span<const double> values(*m_values);
    // The new index is built from the old one where there is one, and the old one still reads
    // m_indexedValues meanwhile. That buffer may therefore be replaced only after this statement.
    m_extremes = m_extremes && m_indexedValues ? std::make_unique<SeriesExtremes>(values, *m_extremes)
                                               : std::make_unique<SeriesExtremes>(values);
    m_indexedValues = m_values;
    return m_extremes.get();
}

// NaN stands for no value, also when no buffer is set or i lies outside it, so hitSeries can walk
// the range of an earlier frame after a shorter buffer has been set.
double LinePaneView::valueAt(int i) const
{
    if (!m_values || i < 0 || i >= static_cast<int>(m_values->size()))
        return std::nan("");
    return (*m_values)[static_cast<std::size_t>(i)];
}

void LinePaneView::rebuild(const PaneContext &, UpdateKind)
{
    // The index waits for a query or a reduced paint (see setValues).
    m_marks.clear();
    if (!m_markFunction || !m_values)
        return;
    for (int i = 0; i < static_cast<int>(m_values->size()); ++i) {
        const double v = valueAt(i);
        if (isGap(v))
            continue;
        if (auto mark = m_markFunction(i, v))
            m_marks.emplace_back(i, *mark);
    }
}

IndexRange LinePaneView::extendedRange(const PaneContext &context) const
{
    const int size = m_values ? static_cast<int>(m_values->size()) : 0;
    // With 100 values a visible range of -5 to 120 becomes 0 to 99. Without values the last index
    // is at most -1, so the range is empty and convert stops before anything queries the index.
    IndexRange range{std::max(context.visible.first, 0), std::min(context.visible.last, size - 1)};
    if (range.isEmpty())
        return range;
    // A joined line reaches the plot edge from the nearest points beyond the window.
    if (m_style.gaps == GapMode::Join) {
        // Only an edge that is itself a gap moves outwards: if 9 and 10 are gaps and the window
        // starts at 10, the range starts at 8.
        while (range.first > 0 && isGap(valueAt(range.first)))
            --range.first;
        while (range.last < size - 1 && isGap(valueAt(range.last)))
            ++range.last;
    }
    return range;
}

void LinePaneView::convert(const PaneContext &context)
{
    m_line.runs.clear();
    m_line.dashes.clear();
    m_line.colour = m_style.colour;
    m_line.width = m_style.width;
    m_line.cap = m_style.cap;
    m_line.key = m_style.key;
    m_line.clip = context.plotRect;
    m_line.brush = m_style.gradient.empty() ? QBrush() : gradientBrush(context, 1.0);
    m_line.dashed = m_style.dash && !m_style.dash->isSolid();
    m_fill.areas.clear();
    m_markData.marks.clear();
    m_markData.clip = context.plotRect;
    // Reset before the early return below, so that a frame without a line offers no points to the
    // pointer.
    m_hitFrame.reset();

    const IndexRange range = extendedRange(context);
    if (range.isEmpty() || !context.value.isValid())
        return;
    if (context.reduces())
        convertReduced(context, range);
    else
        convertRuns(context, range);
    if (m_line.dashed) {
        for (const auto &run : m_line.runs)
            appendDashes(m_line.dashes, run, *m_style.dash, &context.plotRect);
    }
    convertFills(context);

    // Marks keep to the visible range, while the line may reach beyond it to join over a gap at
    // the edge.
    for (const auto &[index, mark] : m_marks) {
        if (index < context.visible.first || index > context.visible.last)
            continue;
        m_markData.marks.push_back(MarkItem{QPointF(context.xOf(index), context.yOf(valueAt(index))), mark, {}});
    }
    m_hitFrame = HitFrame{context.time, context.value, context.plotRect.topLeft(), range};
}

void LinePaneView::convertRuns(const PaneContext &context, IndexRange range)
{
    QPolygonF run;
    const auto endRun = [&] {
        if (!run.isEmpty())
            m_line.runs.push_back(std::move(run));
        run = QPolygonF();
    };
    for (int i = range.first; i <= range.last; ++i) {
        const double v = valueAt(i);
        if (isGap(v)) {
            // With Join the gap is just skipped and the run goes on, so its neighbours are
            // connected directly.
            if (m_style.gaps == GapMode::Break)
                endRun();
            continue;
        }
        const QPointF point(context.xOf(i), context.yOf(v));
        // Two extra points make the step half-way: from (10, 5) to (20, 8) the run gains (15, 5)
        // and (15, 8) before the point itself.
        if (m_style.step && !run.isEmpty()) {
            const double middle = (run.back().x() + point.x()) / 2;
            run.append(QPointF(middle, run.back().y()));
            run.append(QPointF(middle, point.y()));
        }
        run.append(point);
    }
    endRun();
}

void LinePaneView::convertReduced(const PaneContext &context, IndexRange range)
{
    const double dpr = context.dpr;
    const double left = context.plotRect.left();
    QPolygonF run;
    const auto endRun = [&] {
        if (!run.isEmpty())
            m_line.runs.push_back(std::move(run));
        run = QPolygonF();
    };
    const auto add = [&](int i) {
        const QPointF point(context.xOf(i), context.yOf(valueAt(i)));
        if (run.isEmpty() || run.back() != point)
            run.append(point);
    };
    int column = static_cast<int>(std::floor(context.xOf(range.first) * dpr));
    int next = range.first;
    while (next <= range.last) {
        // The first index at or beyond the column's right edge. toIndex takes plot coordinates,
        // hence the subtraction of left: for column 9 at a dpr of 2 with left at 1, the edge is 5
        // in the pane and 4 in the plot.
        const int boundary = static_cast<int>(std::ceil(context.time.toIndex(PixelX((column + 1) / dpr - left)).value));
        // At least the index at next is taken, even if rounding puts the boundary at or before it;
        // otherwise the loop would not advance.
        const int end = std::min(range.last, std::max(next, boundary - 1));
        const RangeExtremes e = indexed()->query(IndexRange{next, end});
        const bool breaks = m_style.gaps == GapMode::Break;
        // Gaps inside a column are not seen; a column that starts, ends or is all gap breaks.
        if (breaks && (!e.any || isGap(valueAt(next))))
            endRun();
        if (e.any) {
            if (!isGap(valueAt(next)))
                add(next);
            // The extremes go in by index, not by value, so the run never turns back in time: a
            // column of 40 to 47 with its low at 45 and high at 42 gives 40, 42, 45, 47. A point
            // that is both first and extreme is dropped by add the second time.
            add(std::min(e.minIndex, e.maxIndex));
            add(std::max(e.minIndex, e.maxIndex));
            if (!isGap(valueAt(end)))
                add(end);
            else if (breaks)
                endRun();
        }
        next = end + 1;
        // Always moves at least one column on, as rounding may place the next index in the column
        // just finished.
        if (next <= range.last)
            column = std::max(column + 1, static_cast<int>(std::floor(context.xOf(next) * dpr)));
    }
    endRun();
}

void LinePaneView::convertFills(const PaneContext &context)
{
    if (m_style.fill == LineFill::None)
        return;
    const QRectF plot = context.plotRect;
    // Clamped because it divides the plot into the two clip rectangles. With a plot from 0 to 100
    // and zero at 130, the upper one covers the whole plot and the lower one has no height.
    const double zeroY = std::clamp(context.yOf(0.0), plot.top(), plot.bottom());
    const double baseY = m_style.fill == LineFill::ToZero ? context.yOf(0.0) : plot.bottom();
    for (const auto &run : m_line.runs) {
        if (run.size() < 2)
            continue;
        // A copy, since the two closing corners on the base line must not become part of the
        // stroked line.
        QPolygonF polygon = run;
        polygon.append(QPointF(run.back().x(), baseY));
        polygon.append(QPointF(run.front().x(), baseY));
        if (m_style.fill == LineFill::ToZero) {
            m_fill.areas.push_back(AreaItem{polygon, QBrush(m_style.fillAbove), QRectF(QPointF(plot.left(), plot.top()), QPointF(plot.right(), zeroY))});
            m_fill.areas.push_back(AreaItem{polygon, QBrush(m_style.fillBelow), QRectF(QPointF(plot.left(), zeroY), QPointF(plot.right(), plot.bottom()))});
        } else {
            const QBrush brush = m_style.gradient.empty() ? QBrush(m_style.fillAbove)
                                                          : gradientBrush(context, m_style.gradientFillOpacity);
            m_fill.areas.push_back(AreaItem{polygon, brush, plot});
        }
    }
}

QBrush LinePaneView::gradientBrush(const PaneContext &context, double opacity) const
{
    QLinearGradient gradient(context.xOf(context.time.xMin()), 0, context.xOf(context.time.xMax()), 0);
    QGradientStops stops;
    double previous = -1.0;
    for (const auto &stop : m_style.gradient) {
        double position = std::clamp(stop.position, 0.0, 1.0);
        // Keeps positions ascending: stops at 0.5 and 0.5 become 0.5 and 0.500000001, and one that
        // lies before its predecessor is moved just past it. Starting previous at -1 leaves a
        // first stop at 0 untouched.
        if (position <= previous)
            position = std::min(1.0, previous + kStopNudge);
        previous = position;
        stops.append({position, withOpacity(stop.colour, stop.colour.alphaF() * opacity)});
    }
    gradient.setStops(stops);
    return QBrush(gradient);
}

void LinePaneView::draw(QPainter &painter, const PaneContext &context) const
{
    // Fills go first so that the line covers their edge, and marks last so that they lie on top.
    // The text cache is dereferenced even without marks, so context.texts must be set.
    m_areaRenderer.draw(painter, m_fill, context.dpr);
    m_lineRenderer.draw(painter, m_line, context.dpr);
    m_markRenderer.draw(painter, m_markData, context.dpr, *context.texts);
}

} // namespace vantorel
