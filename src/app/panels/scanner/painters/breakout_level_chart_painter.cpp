/*
 * Paints the replay chart from one set of inputs and keeps no state between calls beyond those
 * inputs and the rising colour choice. Each layer first asks frameOf() for the scales, which also
 * checks the inputs, so the helpers after it use the rows and positions without testing them
 * again. The base then goes down in order: grid, lines, row marks, trade entries and value labels.
 * The selection computes the same frame anew, so it fits a stored base only if both were painted
 * at the same size.
 */
#include "panels/scanner/painters/breakout_level_chart_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include "chart/base/chart_font.h"
#include "chart/base/chart_theme.h"
#include "chart/base/device_snap.h"
#include "chart/base/mark_renderer.h"
#include "chart/base/polyline_renderer.h"
#include "chart/base/render_data.h"
#include "chart/base/rule_renderer.h"
#include "chart/base/text_metrics_cache.h"
#include "foundation/settings/market_colors.h"
#include "foundation/values/date_parsing.h"
#include "foundation/values/number_text.h"
#include "panels/scanner/painters/breakout_dot_style.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// In a box 200 high the prices take the upper 144 and leave 56. The confidence gap comes off that
// remainder, so the dots have 48 to move in.
constexpr double kPriceShare = 0.72;
constexpr double kPadShare = 0.06;
// Keeps the divisor in yOf() above zero when all values are equal.
constexpr double kSmallestRange = 0.0000001;
constexpr int kGridLines = 5;
constexpr double kConfidenceGap = 8.0;
const QColor kPriceColor = QColor::fromRgba(0xFF38BDF8);
const QColor kConfidenceColor = QColor::fromRgba(0xFFA78BFA);

// Decides which values may set the scale. Zero, negative and non-finite values would stretch or
// break it for all the others.
bool usable(const std::optional<double> &v)
{
    return v && std::isfinite(*v) && *v > 0;
}

// The box's scales: prices in the upper plot, from bottom over span.
struct Frame
{
    double width = 0;
    double height = 0;
    double plot = 0;
    double bottom = 0;
    double top = 0;
    double span = 0;

    // y grows downwards, so top lands on 0 and bottom on plot. For values from 100 to 200 the
    // padding is 6, bottom is 94 and span is 112; with a plot of 144, the value 100 lies at 144 -
    // 6 / 112 * 144, about 136.3.
    double yOf(double v) const { return plot - (v - bottom) / span * plot; }
};

// A returned frame guarantees that rows and positions exist, have equal length and hold at least
// two usable prices. The painting helpers depend on this, also when they call front() and back().
std::optional<Frame> frameOf(const BreakoutChartInputs &in, QSizeF size)
{
    if (!in.rows || !in.positions || in.positions->size() != in.rows->size())
        return std::nullopt;
    // Written as a negated comparison so that a NaN size is refused too.
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    int prices = 0;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    const auto take = [&](const std::optional<double> &v) {
        if (!usable(v))
            return false;
        low = std::min(low, *v);
        high = std::max(high, *v);
        return true;
    };
    // Support and resistance widen the range so that their lines fit, but only prices count
    // towards the two that a chart needs.
    for (const ReplayRow &row : *in.rows) {
        prices += take(row.price) ? 1 : 0;
        take(row.supportLevel);
        take(row.resistanceLevel);
    }
    if (prices < 2)
        return std::nullopt;
    const double range = std::max(high - low, kSmallestRange);
    const double pad = kPadShare * range;
    Frame frame;
    frame.width = size.width();
    frame.height = size.height();
    frame.plot = kPriceShare * size.height();
    frame.bottom = low - pad;
    frame.top = high + pad;
    // For a flat series the padded range is smaller than kSmallestRange, so span is raised to it.
    // The line then lies near the bottom of the plot, at about 94 % of its height.
    frame.span = std::max(frame.top - frame.bottom, kSmallestRange);
    return frame;
}

// A painter without a device, or a device reporting no positive ratio, counts as ratio 1.
double ratioOf(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const double dpr = device ? device->devicePixelRatioF() : 1.0;
    return dpr > 0 ? dpr : 1.0;
}

// Leaves its pen, brush and antialiasing set on the painter; the restore() in paintBase() undoes
// them.
void fillTriangle(QPainter &painter, const QPolygonF &triangle, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
}

void paintGrid(QPainter &painter, const Frame &frame, const QColor &colour, const QRectF &box, double dpr)
{
    RuleRenderData grid;
    // Aliased, so each line lies on one row of pixels.
    grid.antialias = false;
    grid.clip = box;
    for (int k = 0; k < kGridLines; ++k) {
        // Five lines make four equal bands: a plot of 144 gives 0, 36, 72, 108 and 144, so both
        // edges have a line.
        const double y = k * frame.plot / (kGridLines - 1);
        grid.lines.push_back(RuleLine{QLineF(0, y, frame.width, y), colour, 1.0, {}});
    }
    RuleRenderer().draw(painter, grid, dpr);
}

void paintLevelLines(QPainter &painter, const BreakoutChartInputs &in, const Frame &frame, const QRectF &box, double dpr)
{
    QPolygonF price;
    QPolygonF support;
    QPolygonF resistance;
    // A missing value adds no point and does not split the line: its neighbours on either side are
    // joined straight across the gap.
    const auto add = [&](QPolygonF &line, double x, const std::optional<double> &v) {
        if (!v)
            return;
        const double y = frame.yOf(*v);
        // A parsed NaN or infinity has no place on the chart.
        if (std::isfinite(y))
            line.append(QPointF(x, y));
    };
    const auto &rows = *in.rows;
    const auto &positions = *in.positions;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double x = frame.width * positions[i];
        add(price, x, rows[i].price);
        add(support, x, rows[i].supportLevel);
        add(resistance, x, rows[i].resistanceLevel);
    }
    const PolylineRenderer renderer;
    const auto stroke = [&](QPolygonF &&line, const QColor &colour, double width) {
        // One point makes no line, so a level known in a single row is not drawn.
        if (line.size() < 2)
            return;
        PolylineRenderData data;
        data.runs.push_back(std::move(line));
        data.colour = colour;
        data.width = width;
        data.clip = box;
        renderer.draw(painter, data, dpr);
    };
    // The polygons are moved out and must not be read after this. The levels are stroked after the
    // price and so lie over it where they meet.
    stroke(std::move(price), kPriceColor, 2.2);
    stroke(std::move(support), markerRisingColor(), 1.2);
    stroke(std::move(resistance), markerFallingColor(), 1.2);
}

void paintRowMarks(QPainter &painter, const BreakoutChartInputs &in, const Frame &frame, const QRectF &box, double dpr,
                   TextMetricsCache &texts)
{
    const QColor rising = markerRisingColor();
    const QColor falling = markerFallingColor();
    MarkRenderData marks;
    marks.clip = box;
    PointMark plainMarker;
    plainMarker.size = 6.0;
    PointMark confidence;
    confidence.colour = kConfidenceColor;
    confidence.size = 3.0;
    const double strip = frame.height - frame.plot - kConfidenceGap;
    const auto &rows = *in.rows;
    const auto &positions = *in.positions;
    // Room for one confidence dot per row and an event marker for every eighth row; more markers
    // only make the list grow.
    marks.marks.reserve(rows.size() + rows.size() / 8);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReplayRow &row = rows[i];
        // Without a price there is no height for a marker, and the row's confidence dot is left
        // out as well.
        if (!row.price)
            continue;
        const double x = frame.width * positions[i];
        const double y = frame.yOf(*row.price);
        if (!std::isfinite(y))
            continue;
        // A run of rows with one status and directions shows one marker, at its first row.
        const bool hasEvent = row.earlyWarningDirection || row.breakoutStatus;
        if (hasEvent && (i == 0 || breakoutMarkerKey(row) != breakoutMarkerKey(rows[i - 1]))) {
            // The breakout's own direction wins over the early warning's. Any text other than
            // SHORT, in any case, takes the rising colour, and so does an empty one.
            const QString direction = row.breakoutDirection ? *row.breakoutDirection
                                                            : row.earlyWarningDirection.value_or(QString());
            const QColor colour = direction.toUpper() == u"SHORT"_s ? falling : rising;
            const auto style = breakoutDotStyle(row.breakoutStatus.value_or(QString()), colour, in.colorScheme);
            // A status without a style, such as that of a row with only an early warning, gets the
            // plain marker of size 6 in the direction's colour. Styled marks keep the colours
            // breakoutDotStyle() gave them.
            PointMark mark = style ? pointMarkOf(*style) : plainMarker;
            if (!style)
                mark.colour = colour;
            marks.marks.push_back(MarkItem{QPointF(x, y), std::move(mark), {}});
        }
        // A missing score counts as 0 and puts its dot on the bottom edge; 50 in a box 200 high
        // gives 200 - 0.5 * 48 = 176. Scores beyond the limits are held at 0 or 100, and NaN draws
        // no dot.
        const double c = std::clamp(row.confidenceScore.value_or(0.0), 0.0, 100.0);
        if (!std::isnan(c))
            marks.marks.push_back(MarkItem{QPointF(x, frame.height - c / 100.0 * strip), confidence, {}});
    }
    MarkRenderer().draw(painter, marks, dpr, texts);
}

void paintTradeEntries(QPainter &painter, const BreakoutChartInputs &in, const Frame &frame)
{
    if (!in.trades || in.trades->empty())
        return;
    const std::optional<QDateTime> first = tryParseDateTime(in.rows->front().timestamp);
    const std::optional<QDateTime> last = tryParseDateTime(in.rows->back().timestamp);
    // Equal or reversed times would make the divisor below zero or negative, so no entries are
    // drawn then.
    if (!first || !last || !(*last > *first))
        return;
    const double whole = double(first->msecsTo(*last));
    const QColor rising = markerRisingColor();
    const QColor falling = markerFallingColor();
    for (const TradeOutcomeRow &trade : *in.trades) {
        // Entries outside the rows' time span are skipped, not pushed to an edge; one exactly at
        // the first or last time is drawn.
        if (!trade.entryTime || !trade.entryPrice || *trade.entryTime < *first || *trade.entryTime > *last)
            continue;
        // Placed by elapsed time between the first and last row, not by in.positions. With rows
        // from 10:00 to 12:00, an entry at 10:30 lies at a quarter of the width.
        const double x = frame.width * double(first->msecsTo(*trade.entryTime)) / whole;
        const double y = frame.yOf(*trade.entryPrice);
        if (!std::isfinite(y))
            continue;
        // Only the exact text LONG points up; any other direction gets the downward triangle. The
        // tip lies 7 from the entry price and the base 3 beyond it on the other side.
        if (trade.direction == u"LONG"_s)
            fillTriangle(painter, {QPointF(x, y - 7), QPointF(x - 5, y + 3), QPointF(x + 5, y + 3)}, rising);
        else
            fillTriangle(painter, {QPointF(x, y + 7), QPointF(x - 5, y - 3), QPointF(x + 5, y - 3)}, falling);
    }
}

void paintValueLabels(QPainter &painter, const BreakoutChartInputs &in, const Frame &frame, TextMetricsCache &texts)
{
    const QFont font = chartFont(in.textSize);
    // The labels name the padded ends of the scale and not the extreme prices: values from 100 to
    // 200 are labelled 206 and 94.
    const auto &high = texts.get(font, formatNumberText(frame.top));
    const auto &low = texts.get(font, formatNumberText(frame.bottom));
    painter.setFont(font);
    painter.setPen(in.labelColor);
    painter.drawStaticText(QPointF(2, 2), high.text);
    painter.drawStaticText(QPointF(2, frame.plot - low.size.height() - 2), low.text);
}

} // namespace

BreakoutLevelChartPainter::BreakoutLevelChartPainter(BreakoutChartInputs inputs)
    : m_inputs(std::move(inputs))
    , m_rising(MarketColors().choice())
{
}

void BreakoutLevelChartPainter::paint(QPainter &painter, QSizeF size, TextMetricsCache &texts) const
{
    paintBase(painter, size, texts);
    paintSelection(painter, size);
}

void BreakoutLevelChartPainter::paintBase(QPainter &painter, QSizeF size, TextMetricsCache &texts) const
{
    const std::optional<Frame> frame = frameOf(m_inputs, size);
    if (!frame)
        return;
    const double dpr = ratioOf(painter);
    const QRectF box(QPointF(0, 0), size);
    painter.save();
    // Prices outside the scale and marks near an edge would otherwise paint beyond the box.
    painter.setClipRect(box);
    paintGrid(painter, *frame, m_inputs.gridColor, box, dpr);
    paintLevelLines(painter, m_inputs, *frame, box, dpr);
    paintRowMarks(painter, m_inputs, *frame, box, dpr, texts);
    paintTradeEntries(painter, m_inputs, *frame);
    paintValueLabels(painter, m_inputs, *frame, texts);
    painter.restore();
}

void BreakoutLevelChartPainter::paintSelection(QPainter &painter, QSizeF size) const
{
    const std::optional<Frame> frame = frameOf(m_inputs, size);
    const int selected = m_inputs.selectedIndex;
    // The frame is tested first because it proves that rows is not null before its size is read.
    if (!frame || selected < 0 || std::size_t(selected) >= m_inputs.rows->size())
        return;
    const double dpr = ratioOf(painter);
    const double x = frame->width * (*m_inputs.positions)[std::size_t(selected)];
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    // One pixel column on the device grid; the last row's line stays inside the right edge.
    const double left = std::clamp(snapToDevice(x - 0.5, dpr), 0.0, std::max(0.0, frame->width - 1.0));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(left, 0, 1.0, frame->height), withOpacity(m_inputs.labelColor, 0.75));
    const std::optional<double> &price = (*m_inputs.rows)[std::size_t(selected)].price;
    // A selected row without a drawable price still has its vertical line, only without the ring.
    if (price && std::isfinite(frame->yOf(*price))) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor::fromRgba(0xFFFFFFFF), 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(x, frame->yOf(*price)), 5.0, 5.0);
    }
    painter.restore();
}

// The size is not among the inputs, so a view that keeps the base image must notice a resize
// itself.
bool BreakoutLevelChartPainter::shouldRepaintBase(const BreakoutLevelChartPainter &old) const
{
    const BreakoutChartInputs &was = old.m_inputs;
    return m_inputs.rows != was.rows || m_inputs.positions != was.positions || m_inputs.trades != was.trades
           || m_inputs.gridColor != was.gridColor || m_inputs.textSize != was.textSize || m_rising != old.m_rising;
}

bool BreakoutLevelChartPainter::shouldRepaint(const BreakoutLevelChartPainter &old) const
{
    return shouldRepaintBase(old) || m_inputs.selectedIndex != old.m_inputs.selectedIndex;
}

} // namespace vantorel
