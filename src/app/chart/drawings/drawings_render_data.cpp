/*
 * Turns drawings into a flat list of strokes, fills, circles, arcs and labels in pane coordinates,
 * then paints that list. buildDrawingsRenderData runs a Builder, which maps each drawing's points
 * to the pane, lays out its labels and appends items in paint order. Painting no longer needs the
 * drawings or the mapper: it walks the items, with the held labels in a second pass. Long pens and
 * tall fills can be cut to a clip, and labels are blitted from kept sprites. The font and sprite
 * caches are unguarded statics shared by every chart, so both stages belong on one thread.
 */
#include "chart/drawings/drawings_render_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "chart/base/chart_font.h"
#include "chart/base/dash_pattern.h"
#include "chart/base/text_metrics_cache.h"
#include "chart/drawings/chart_coordinate_mapper.h"
#include "chart/drawings/drawing_geometry.h"
#include "chart/drawings/drawing_labels.h"
#include "chart/drawings/shape_clipping.h"
#include "foundation/values/number_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

const QString kRangePreviewId = u"range-preview"_s;
const QString kEllipsis = u"\u2026"_s;
const QColor kLabelSurface(27, 35, 39);
const QColor kHandleInk(16, 20, 24);

QColor argb(qint64 color)
{
    // The colour is packed as 0xAARRGGBB in a wider integer; the mask drops what lies above the
    // low 32 bits.
    return QColor::fromRgba(static_cast<QRgb>(color & 0xffffffffLL));
}

// Replaces the alpha the colour had, while scaledAlpha below multiplies it: for 0.1, a colour at
// alpha 0.5 becomes 0.1 here and 0.05 there.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QColor scaledAlpha(QColor color, double factor)
{
    color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

// Fonts and their metrics by size and weight: looking a font up costs more than a frame allows.
struct LabelFont
{
    QFont font;
    QFontMetricsF metrics;
    // Kept because it is part of the text lookups and the sprite keys, and QFont::key builds a new
    // string on every call.
    QString key;
};

const LabelFont &labelFont(double pixelSize, int weight)
{
    // A std::map does not move its nodes, so the references handed out stay good while later sizes
    // are added. Entries are not removed.
    static std::map<std::pair<double, int>, LabelFont> fonts;
    auto it = fonts.find({pixelSize, weight});
    if (it == fonts.end()) {
        QFont font = chartFont(pixelSize, weight);
        it = fonts.emplace(std::pair{pixelSize, weight}, LabelFont{font, QFontMetricsF(font), font.key()}).first;
    }
    return it->second;
}

QPolygonF rectPolygon(const QRectF &r)
{
    // Normalized first, so corners may come in either order, as with a target above or below its
    // entry. The polygon is closed, with its first corner repeated as a fifth point.
    return QPolygonF(r.normalized());
}

// Lays out one frame's items. It keeps references to the input, the mapper and the output, so it
// must not outlive them; buildDrawingsRenderData uses it as a temporary for a single run.
class Builder
{
public:
    Builder(const DrawingsPainterInput &input, const ChartCoordinateMapper &mapper, DrawingsRenderData &out,
            TextMetricsCache *texts)
        : in(input), mapper(mapper), out(out), pane(mapper.size()), texts(texts)
    {
    }

    void run()
    {
        QList<ChartDrawing> list = in.drawings;
        // About what the tools paint each; growing the list by copies costs more than the spare room.
        out.items.reserve(static_cast<std::size_t>(list.size()) * 8 + 8);
        out.paintedIds.reserve(list.size() + 1);
        // A range tool with both points placed is painted as a real drawing, with its band and
        // label. It goes last and so lies over the finished ones. With one point placed,
        // paintPlacementOutline takes over instead.
        const bool rangePreview = isRangeTool(in.activeTool) && in.placementPoints.size() == 2;
        if (rangePreview) {
            list.append(newChartDrawing({.id = kRangePreviewId,
                                         .tool = in.activeTool,
                                         .points = in.placementPoints,
                                         .color = in.newDrawingColor}));
        }
        for (const ChartDrawing &drawing : list)
            paintDrawing(drawing);
        if (!in.placementPoints.isEmpty() && !rangePreview)
            paintPlacementOutline();
    }

private:
    double fontSize(double base) const { return in.fontSize ? in.fontSize(base) : base; }

    bool outsideOrOnEdge(QPointF p) const
    {
        // Lines run out to the edge can miss it by a rounding error, so nearly on the edge counts
        // as on it.
        constexpr double kEdge = 1e-6;
        return p.x() <= kEdge || p.y() <= kEdge || p.x() >= pane.width() - kEdge || p.y() >= pane.height() - kEdge;
    }

    void stroke(QPolygonF points, QColor color, double width, bool closed = false, bool roundCaps = true)
    {
        // A line run out to the pane's edges shows none of its caps, and a round cap costs the
        // raster engine a curved outline over the line's whole height.
        if (roundCaps && !closed && points.size() == 2 && outsideOrOnEdge(points[0]) && outsideOrOnEdge(points[1]))
            roundCaps = false;
        out.items.push_back(DrawingStroke{std::move(points), closed, color, width, roundCaps});
    }
    void line(QPointF a, QPointF b, QColor color, double width, bool roundCaps = true)
    {
        stroke(QPolygonF({a, b}), color, width, false, roundCaps);
    }
    void fill(QPolygonF polygon, QColor color) { out.items.push_back(DrawingFill{std::move(polygon), color}); }
    // A solid line stays one stroke. A broken one becomes its dashes in a single item, already cut
    // to the pane, and adds no item when no dash is left.
    void styledLine(QPointF a, QPointF b, QColor color, double width, FibLineStyle style, bool roundCaps = false)
    {
        if (style == FibLineStyle::Solid) {
            line(a, b, color, width, roundCaps);
            return;
        }
        QList<QLineF> pieces = styledLinePieces(a, b, style, pane);
        if (!pieces.isEmpty())
            out.items.push_back(DrawingLines{std::move(pieces), color, width, roundCaps});
    }
    void dot(QPointF centre, double radius, QColor fillColor)
    {
        out.items.push_back(DrawingCircle{centre, radius, fillColor, std::nullopt, 0});
    }
    void ring(QPointF centre, double radius, QColor color, double width)
    {
        // A width of 0 becomes a cosmetic pen when painted, one device pixel wide at any scale.
        out.items.push_back(DrawingCircle{centre, radius, std::nullopt, color, width});
    }

    // One line, cut with an ellipsis to maxWidth.
    QString elided(const QFontMetricsF &metrics, const QString &text, double maxWidth) const
    {
        return metrics.elidedText(text, Qt::ElideRight, maxWidth);
    }

    double widthOf(const LabelFont &f, const QString &text) const
    {
        return texts ? texts->get(f.font, f.key, text).size.width() : f.metrics.horizontalAdvance(text);
    }

    // The text as it fits in one line of maxWidth.
    QString fitted(const LabelFont &f, const QString &text, double maxWidth) const
    {
        return widthOf(f, text) > maxWidth ? elided(f.metrics, text, maxWidth) : text;
    }

    void shape(DrawingLabel &label, const LabelFont &f) const
    {
        if (!texts)
            return;
        // One prepared text per line, in the same order as lines: the painter pairs them by index
        // and draws plain text for a line without one.
        label.staticLines.reserve(label.lines.size());
        for (const QString &line : label.lines)
            label.staticLines.append(texts->get(f.font, f.key, line).text);
    }

    void push(DrawingLabel label, const LabelFont &f)
    {
        shape(label, f);
        out.items.push_back(std::move(label));
    }

    void pill(const QString &id, const QString &text, QColor color, QPointF anchor, bool above)
    {
        const LabelFont &f = labelFont(fontSize(10), 500);
        const QFont &font = f.font;
        const QFontMetricsF &metrics = f.metrics;
        // The text gets the pane's width less 8, at most 260: a pane 200 wide gives 192, one 400
        // wide gives 260.
        const double maxWidth = std::clamp(pane.width() - 8, 1.0, 260.0);
        const QString shown = fitted(f, text, maxWidth);
        const QSizeF textSize(std::min(widthOf(f, shown), maxWidth), metrics.height());
        // Padding of 5 at the sides and 3 above and below. textTopLeft repeats the same two
        // numbers, so they must change together.
        const QSizeF box(textSize.width() + 10, textSize.height() + 6);
        bool pushed = false;
        // pushed comes back from the placement and marks the label as held, which moves it to the
        // last painting pass.
        const QPointF topLeft = pillTopLeft(box, anchor, above, pane, &pushed);
        push(DrawingLabel{.kind = u"pill"_s,
                                         .drawingId = id,
                                         .lines = {shown},
                                         .box = QRectF(topLeft, box),
                                         .fill = withAlpha(color, 0.96),
                                         .radius = 2,
                                         .textTopLeft = topLeft + QPointF(5, 3),
                                         .lineHeight = metrics.height(),
                                         .font = font,
                                         .textColor = Qt::white,
                                         .held = pushed}, f);
    }

    // anchorHeld: the anchor is a place on the pane, not on the drawing.
    void textBox(const QString &id, const QString &text, QColor color, QPointF anchor, bool anchorHeld = false)
    {
        const LabelFont &f = labelFont(fontSize(11), 400);
        const QFont &font = f.font;
        const QFontMetricsF &metrics = f.metrics;
        const double maxWidth = std::clamp(pane.width(), 30.0, 220.0);
        QStringList lines;
        double width = 0;
        // Word wrap by hand, so the six-line cap and the box agree with what is painted.
        for (const QString &paragraph : text.split(u'\n')) {
            if (widthOf(f, paragraph) <= maxWidth) {
                lines.append(paragraph);
                continue;
            }
            QString current;
            for (const QString &word : paragraph.split(u' ')) {
                const QString candidate = current.isEmpty() ? word : current + u' ' + word;
                // Greedy wrap: a word starts a new line when adding it would pass maxWidth. A
                // single word wider than that is not split; it gets a line of its own and is cut
                // with an ellipsis below.
                if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > maxWidth) {
                    lines.append(current);
                    current = word;
                } else {
                    current = candidate;
                }
            }
            lines.append(current);
        }
        if (lines.size() > 6)
            lines = lines.mid(0, 6);
        for (QString &l : lines) {
            l = fitted(f, l, maxWidth);
            width = std::max(width, widthOf(f, l));
        }
        const QSizeF size(std::min(width, maxWidth), metrics.height() * static_cast<double>(lines.size()));
        bool pushed = false;
        const QPointF topLeft = textBoxTopLeft(size, anchor, pane, &pushed);
        push(DrawingLabel{.kind = u"text"_s,
                                         .drawingId = id,
                                         .lines = lines,
                                         .box = QRectF(topLeft, size),
                                         .fill = QColor(27, 35, 39, 217),
                                         .textTopLeft = topLeft,
                                         .lineHeight = metrics.height(),
                                         .font = font,
                                         .textColor = color,
                                         .held = anchorHeld || pushed}, f);
    }

    void fibLabel(const QString &id, const QString &text, QColor levelColor, QPointF anchor, bool atRight,
                  bool anchorHeld)
    {
        const LabelFont &f = labelFont(fontSize(11), 600);
        const QFont &font = f.font;
        const QFontMetricsF &metrics = f.metrics;
        const double maxWidth = std::clamp(pane.width() - 16, 1.0, 240.0);
        const QString shown = fitted(f, text, maxWidth);
        // The line is as tall as the font's pixel size, not its full metrics height, and the
        // painter centres the text in it. pixelSize is -1 for a font set in points, and then the
        // metrics decide.
        const double lineHeight = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
        const QSizeF textSize(std::min(widthOf(f, shown), maxWidth), lineHeight);
        const QSizeF box(textSize.width() + 8, textSize.height() + 4);
        bool pushed = false;
        const QPointF topLeft = fibLabelTopLeft(box, anchor, atRight, pane, &pushed);
        push(DrawingLabel{.kind = u"fib"_s,
                                         .drawingId = id,
                                         .lines = {shown},
                                         .box = QRectF(topLeft, box),
                                         .fill = QColor(27, 35, 39, 242),
                                         .outline = levelColor,
                                         .outlineWidth = 1,
                                         .radius = 3,
                                         .textTopLeft = topLeft + QPointF(4, 2),
                                         .lineHeight = lineHeight,
                                         .font = font,
                                         .textColor = Qt::white,
                                         .held = anchorHeld || pushed}, f);
    }

    void measureBox(const ChartDrawing &d, const QList<QPointF> &p, const QRectF &measured)
    {
        const RangeStats stats = computeRangeStats(d.points()[0], d.points()[1], mapper, in.candleVolumes);
        const LabelFont &f = labelFont(fontSize(11), 400);
        const QFont &font = f.font;
        const QFontMetricsF &metrics = f.metrics;
        const double maxWidth = std::clamp(pane.width() - 16, 1.0, 260.0);
        QStringList lines = measureLabelLines(stats);
        double width = 0;
        for (QString &l : lines) {
            l = fitted(f, l, maxWidth);
            width = std::max(width, widthOf(f, l));
        }
        // Lines are spaced at 1.4 times the font size: at 11 pixels that is 15.4, so three lines
        // with the padding of 5 above and below make a box 56.2 high.
        const double lineHeight = (font.pixelSize() > 0 ? font.pixelSize() : metrics.height()) * 1.4;
        const QSizeF box(std::min(width, maxWidth) + 12, lineHeight * static_cast<double>(lines.size()) + 10);
        bool pushed = false;
        const QPointF topLeft = measureBoxTopLeft(box, p[1].x(), measured, pane, &pushed);
        const QColor base = argb(d.color());
        // 55 % of the way to opaque black, every channel (alpha included).
        const auto toBlack = [](int c, int target) { return static_cast<int>(std::lround(c + (target - c) * 0.55)); };
        const QColor fillColor(toBlack(base.red(), 0), toBlack(base.green(), 0), toBlack(base.blue(), 0),
                               toBlack(base.alpha(), 255));
        push(DrawingLabel{.kind = u"measure"_s,
                                         .drawingId = d.id(),
                                         .lines = lines,
                                         .box = QRectF(topLeft, box),
                                         .fill = fillColor,
                                         .radius = 4,
                                         .textTopLeft = topLeft + QPointF(6, 5),
                                         .lineHeight = lineHeight,
                                         .font = font,
                                         .textColor = Qt::white,
                                         .held = pushed}, f);
    }

    // A horizontal line, a Fibonacci and a channel can reach into the pane while their points lie
    // outside it, so they are dropped only when they have no points. For the others x alone is
    // compared, since a date range fills the pane's height wherever its points lie in price.
    // Points at -20 and 130 on a pane 100 wide keep the drawing, as it spans the view.
    bool culled(const ChartDrawing &d, const QList<QPointF> &p) const
    {
        if (d.tool() == DrawingTool::Horizontal || d.tool() == DrawingTool::Fibonacci || d.tool() == DrawingTool::Channel)
            return p.isEmpty();
        if (p.isEmpty())
            return true;
        const bool allLeft = std::all_of(p.begin(), p.end(), [](QPointF q) { return q.x() < 0; });
        const bool allRight = std::all_of(p.begin(), p.end(), [this](QPointF q) { return q.x() > pane.width(); });
        return allLeft || allRight;
    }

    // Adds the area first, then lines, then handles, so each lies over the one before. The helpers
    // for measures, ranges and positions index p without checking and rely on the size tests made
    // here.
    void paintDrawing(const ChartDrawing &d)
    {
        const QList<QPointF> p = screenPoints(mapper, d);
        if (culled(d, p))
            return;
        out.paintedIds.append(d.id());
        // Parallel to paintedIds: a drawing's items run from its start to the next one's. Culled
        // drawings have no entry, and a placement outline may follow the last drawing's items.
        out.paintedStarts.push_back(out.items.size());
        const QColor color = argb(d.color());
        const QColor fillColor = scaledAlpha(color, 0.1);
        const DrawingTool tool = d.tool();
        switch (tool) {
        case DrawingTool::Fibonacci:
            paintFibonacci(d, p, color);
            break;
        case DrawingTool::Measure:
            if (p.size() >= 2)
                paintMeasure(d, p, color);
            break;
        case DrawingTool::DatePriceRange:
        case DrawingTool::PriceRange:
        case DrawingTool::DateRange:
        case DrawingTool::AngleRuler:
            if (p.size() >= 2)
                paintRange(d, p, color);
            break;
        case DrawingTool::Text:
            textBox(d.id(), d.text(), color, p[0]);
            break;
        case DrawingTool::Triangle:
            fill(QPolygonF(p), fillColor);
            break;
        case DrawingTool::Channel: {
            const QList<QLineF> lines = drawingSegments(mapper, d);
            // The second line is walked backwards, so with both lines running the same way the
            // corners go round the channel and the fill does not cross itself.
            if (lines.size() >= 2)
                fill(QPolygonF({lines[0].p1(), lines[0].p2(), lines[1].p2(), lines[1].p1()}), fillColor);
            break;
        }
        case DrawingTool::LongPosition:
        case DrawingTool::ShortPosition:
            if (p.size() >= 3)
                paintPosition(d, p, color);
            break;
        default:
            break;
        }
        const bool ownLines = tool != DrawingTool::Fibonacci && !isRangeTool(tool) && !isPositionTool(tool)
            && tool != DrawingTool::Text;
        if (ownLines) {
            const QList<QLineF> segments = drawingSegments(mapper, d);
            if (tool == DrawingTool::Pen) {
                stroke(QPolygonF(p), color, 1.25);
            } else {
                for (const QLineF &s : segments)
                    line(s.p1(), s.p2(), color, 1.25);
            }
        }
        // The price label sits 4 in from the pane's left side and 16 above the line. That x
        // belongs to the pane and does not move with a pan, so the label is held.
        if (tool == DrawingTool::Horizontal)
            textBox(d.id(), formatNumberText(QVariant(d.points()[0].price)), color, QPointF(4, p[0].y() - 16), true);
        if (in.selectedDrawingId == d.id() && !isPositionTool(tool)) {
            // A pen can have a great many points, so only its first gets a handle; other tools get
            // up to three. Position tools add their own in paintPosition.
            const qsizetype handles = tool == DrawingTool::Pen ? 1 : std::min<qsizetype>(3, p.size());
            for (qsizetype i = 0; i < handles; ++i) {
                dot(p[i], 5, color);
                ring(p[i], 6, Qt::white, 0);
            }
        }
    }

    // Levels and lines are paired by index, so drawingSegments must give one line per enabled
    // level, in the settings' order. When the counts differ nothing is painted, rather than a
    // level under another's colour and price.
    void paintFibonacci(const ChartDrawing &d, const QList<QPointF> &p, QColor color)
    {
        const FibonacciSettings settings = d.fib().value_or(FibonacciSettings());
        const QList<QLineF> lines = drawingSegments(mapper, d);
        QList<FibonacciLevel> enabled;
        for (const FibonacciLevel &level : settings.levels()) {
            if (level.enabled())
                enabled.append(level);
        }
        if (lines.isEmpty() || lines.size() != enabled.size() || p.size() < 2)
            return;
        if (settings.background() && lines.size() >= 2) {
            QList<double> ys;
            for (const QLineF &l : lines)
                ys.append(l.y1());
            // Levels need not be in order on the screen, so the heights are sorted and each band
            // fills the gap between two neighbours: seven levels give six bands, which do not
            // overlap and darken one another.
            std::sort(ys.begin(), ys.end());
            const QColor band = scaledAlpha(argb(settings.backgroundColor()), settings.backgroundOpacity());
            for (qsizetype i = 0; i + 1 < ys.size(); ++i)
                fill(rectPolygon(QRectF(QPointF(lines[0].x1(), ys[i]), QPointF(lines[0].x2(), ys[i + 1]))), band);
        }
        // A setting of 1 gives 0.65 and is raised to 0.7; 3 gives 1.95; 4 gives 2.6 and is cut to
        // 2.5.
        const double width = std::clamp(0.65 * settings.width(), 0.7, 2.5);
        const double price0 = d.points()[0].price;
        const double price1 = d.points()[1].price;
        // The levels start and end at the drawing's points unless extended or cut at a side edge;
        // a label anchored at such an end stays by the edge while the chart pans.
        const bool anchorHeld = settings.right()
                                    ? settings.extendRight() || std::max(p[0].x(), p[1].x()) > pane.width()
                                    : settings.extendLeft() || std::min(p[0].x(), p[1].x()) < 0;
        // The level lines go in before the labels, so no level's line runs across another level's
        // label.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QColor levelColor = scaledAlpha(settings.oneColor() ? color : argb(enabled[i].color()), settings.opacity());
            styledLine(lines[i].p1(), lines[i].p2(), levelColor, width, settings.style(), true);
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double y = lines[i].y1();
            if (y < 0 || y > pane.height())
                continue;
            // Ratio 0 is the second point's price and 1 the first's: with points at 100 and 200, a
            // ratio of 0.25 reads 200 + (100 - 200) * 0.25 = 175.
            const double ratio = enabled[i].ratio();
            const QString text = fibLevelLabel(ratio, price1 + (price0 - price1) * ratio, settings.percent(),
                                               settings.decimal(), settings.price());
            if (text.isEmpty())
                continue;
            const QColor levelColor = settings.oneColor() ? color : argb(enabled[i].color());
            const QPointF anchor = settings.right() ? QPointF(lines[i].x2() - 4, y) : QPointF(lines[i].x1() + 4, y);
            fibLabel(d.id(), text, levelColor, anchor, settings.right(), anchorHeld);
        }
        if (settings.trend())
            styledLine(p[0], p[1], scaledAlpha(color, settings.opacity()), width, FibLineStyle::Dashed);
    }

    // Expects three points: entry, target, stop. The sides come from the entry and the target; of
    // the stop only the height is used. The zones are normalized rectangles, so targets above and
    // below the entry go through the same code.
    void paintPosition(const ChartDrawing &d, const QList<QPointF> &p, QColor color)
    {
        const QPointF entry = p[0];
        const QPointF target = p[1];
        const QPointF stopPoint = p[2];
        const double left = std::min(entry.x(), target.x());
        const double right = std::max(entry.x(), target.x());
        fill(rectPolygon(QRectF(QPointF(left, entry.y()), QPointF(right, target.y()))), withAlpha(in.rising, 0.2));
        fill(rectPolygon(QRectF(QPointF(left, entry.y()), QPointF(right, stopPoint.y()))), withAlpha(in.falling, 0.22));
        line({left, target.y()}, {right, target.y()}, in.rising, 0.9);
        line({left, entry.y()}, {right, entry.y()}, color, 1.1);
        line({left, stopPoint.y()}, {right, stopPoint.y()}, in.falling, 0.9);
        const QColor edge = withAlpha(color, 0.65);
        line({left, target.y()}, {left, stopPoint.y()}, edge, 0.75);
        line({right, target.y()}, {right, stopPoint.y()}, edge, 0.75);
        const double mid = (left + right) / 2;
        const double e = d.points()[0].price;
        const double t = d.points()[1].price;
        const double s = d.points()[2].price;
        pill(d.id(), positionTargetLabel(e, t), in.rising, {mid, target.y()}, true);
        pill(d.id(), positionEntryLabel(d.tool() == DrawingTool::ShortPosition, e, t, s), color, {mid, entry.y()}, true);
        pill(d.id(), positionStopLabel(e, s), in.falling, {mid, stopPoint.y()}, false);
        if (in.selectedDrawingId == d.id()) {
            for (int i = 0; i < 4; ++i) {
                const QPointF h = handlePosition(mapper, d, i);
                dot(h, 6, Qt::white);
                ring(h, 6, kHandleInk, 2);
            }
        }
    }

    void paintRange(const ChartDrawing &d, const QList<QPointF> &p, QColor color)
    {
        const QPointF p0 = p[0];
        const QPointF p1 = p[1];
        const QRectF r = QRectF(p0, p1).normalized();
        const QColor band = withAlpha(color, 0.14);
        const RangeStats stats = computeRangeStats(d.points()[0], d.points()[1], mapper);
        switch (d.tool()) {
        case DrawingTool::DatePriceRange:
        case DrawingTool::PriceRange:
            fill(rectPolygon(r), band);
            stroke(rectPolygon(r), color, 0.9, true, false);
            if (d.tool() == DrawingTool::DatePriceRange)
                pill(d.id(), datePriceRangeLabel(stats), color, r.center(), true);
            else
                pill(d.id(), priceRangeLabel(stats), color, {r.center().x(), r.top()}, true);
            break;
        case DrawingTool::DateRange:
            // The points' prices play no part here: band and side lines cover the pane from top to
            // bottom, and the pill is anchored 28 above the bottom, at 372 on a pane 400 high.
            fill(rectPolygon(QRectF(QPointF(r.left(), 0), QPointF(r.right(), pane.height()))), band);
            line({p0.x(), 0}, {p0.x(), pane.height()}, color, 0.9, false);
            line({p1.x(), 0}, {p1.x(), pane.height()}, color, 0.9, false);
            pill(d.id(), dateRangeLabel(stats), color, {(p0.x() + p1.x()) / 2, pane.height() - 28}, true);
            break;
        case DrawingTool::AngleRuler: {
            line(p0, p1, color, 0.9, false);
            styledLine(p0, QPointF(p1.x(), p0.y()), withAlpha(color, 0.65), 0.75, FibLineStyle::Dashed);
            // Screen y grows downwards, so first minus second makes a rising line positive: from
            // (0, 100) to (100, 0) it is atan2(100, 100), or 45 degrees. The angle is measured on
            // the screen and so changes with zoom and price scale.
            const double a = std::atan2(p0.y() - p1.y(), p1.x() - p0.x());
            // A third of the line's length, at most 28: a line of 60 gets a radius of 20, one of
            // 90 would get 30 and gets 28. The arc starts at three o'clock, and a negative span
            // turns clockwise.
            const double radius = std::min(QLineF(p0, p1).length() / 3, 28.0);
            out.items.push_back(DrawingArc{QRectF(p0.x() - radius, p0.y() - radius, 2 * radius, 2 * radius), 0,
                                           a * 180 / std::numbers::pi, color, 0.9});
            pill(d.id(), angleRulerLabel(a * 180 / std::numbers::pi, stats), color, r.center(), true);
            break;
        }
        default:
            break;
        }
    }

    // Adds a double-headed arrow. A shaft under 12 is left out, since its two heads of 5 would
    // nearly meet; this also keeps the division by its length away from zero.
    void arrow(QPointF from, QPointF to, QColor color)
    {
        const QLineF shaft(from, to);
        if (shaft.length() < 12)
            return;
        QList<QLineF> lines{shaft};
        // u points along the shaft and n across it. For a shaft from (0, 0) to (100, 0) the head
        // at the far end runs from (100, 0) to (95, 3) and (95, -3).
        const QPointF u = (to - from) / shaft.length();
        const QPointF n(-u.y(), u.x());
        for (const auto &[tip, dir] : {std::pair{to, -u}, std::pair{from, u}}) {
            lines.append(QLineF(tip, tip + dir * 5 + n * 3));
            lines.append(QLineF(tip, tip + dir * 5 - n * 3));
        }
        out.items.push_back(DrawingLines{lines, color, 0.8, false});
    }

    void paintMeasure(const ChartDrawing &d, const QList<QPointF> &p, QColor color)
    {
        const QRectF r = QRectF(p[0], p[1]).normalized();
        fill(rectPolygon(r), withAlpha(color, 0.18));
        stroke(rectPolygon(r), color, 0.8, true, false);
        const QColor guide = withAlpha(color, 0.7);
        for (const QPointF &q : {p[0], p[1]}) {
            // Across the pane from the point both ways, so the dashes keep to the point while the
            // chart pans sideways and the kept frame can be shifted under them.
            QList<QLineF> across = styledLinePieces(q, {0, q.y()}, FibLineStyle::Dashed, pane);
            across += styledLinePieces(q, {pane.width(), q.y()}, FibLineStyle::Dashed, pane);
            if (!across.isEmpty())
                out.items.push_back(DrawingLines{std::move(across), guide, 0.8, false});
            // The upright guide moves as a whole in a sideways pan, so it can start at the pane's
            // top instead of at the point.
            styledLine({q.x(), 0}, {q.x(), pane.height()}, guide, 0.8, FibLineStyle::Dashed);
            dot(q, 4, color);
            ring(q, 4, Qt::white, 0);
        }
        arrow({r.left(), r.center().y()}, {r.right(), r.center().y()}, guide);
        arrow({r.center().x(), r.top()}, {r.center().x(), r.bottom()}, guide);
        measureBox(d, p, r);
    }

    // Shows the points placed so far, joined by a line that runs on to the pointer. The hover
    // point joins a copy of the list, only while the tool still needs points, and not for position
    // tools or the pen.
    void paintPlacementOutline()
    {
        QList<DrawingPoint> points = in.placementPoints;
        const DrawingTool tool = in.activeTool;
        if (in.hoverPoint && points.size() < pointsNeeded(tool) && !isPositionTool(tool) && tool != DrawingTool::Pen)
            points.append(*in.hoverPoint);
        const QList<QPointF> offsets = mapper.pointsToOffsets(points);
        const QColor color = argb(in.newDrawingColor);
        if (offsets.size() >= 2) {
            if (tool == DrawingTool::Channel && offsets.size() == 2) {
                // Two points fix the channel's first line, so it is shown extended rather than
                // ending at them. When extendedLineInView gives nothing, only the dots are added.
                if (const std::optional<QLineF> l = extendedLineInView(offsets[0], offsets[1], pane))
                    line(l->p1(), l->p2(), color, 1.25);
            } else {
                stroke(QPolygonF(offsets), color, 1.25);
            }
        }
        for (qsizetype i = 0; i < std::min<qsizetype>(3, offsets.size()); ++i)
            dot(offsets[i], 4, color);
    }

    const DrawingsPainterInput &in;
    const ChartCoordinateMapper &mapper;
    DrawingsRenderData &out;
    QSizeF pane;
    // May be null: text is then measured with the font's own metrics and labels carry no prepared
    // lines.
    TextMetricsCache *texts = nullptr;
};

} // namespace

bool isPositionTool(DrawingTool tool)
{
    return tool == DrawingTool::LongPosition || tool == DrawingTool::ShortPosition;
}

// Measure counts as a range tool as well, so its preview with two points takes the full painting
// path, and paintDrawing leaves its lines to paintMeasure.
bool isRangeTool(DrawingTool tool)
{
    switch (tool) {
    case DrawingTool::Measure:
    case DrawingTool::DatePriceRange:
    case DrawingTool::PriceRange:
    case DrawingTool::DateRange:
    case DrawingTool::AngleRuler:
        return true;
    default:
        return false;
    }
}

// An empty drawingId matches any drawing. The pointer leads into items, so it lasts only as long
// as the data lives and its list stays unchanged; without a match it is null.
const DrawingLabel *DrawingsRenderData::firstLabel(const QString &kind, const QString &drawingId) const
{
    for (const DrawingPaintItem &item : items) {
        if (const auto *label = std::get_if<DrawingLabel>(&item)) {
            if (label->kind == kind && (drawingId.isEmpty() || label->drawingId == drawingId))
                return label;
        }
    }
    return nullptr;
}

QList<const DrawingLabel *> DrawingsRenderData::labels(const QString &kind) const
{
    QList<const DrawingLabel *> found;
    for (const DrawingPaintItem &item : items) {
        if (const auto *label = std::get_if<DrawingLabel>(&item)) {
            if (kind.isEmpty() || label->kind == kind)
                found.append(label);
        }
    }
    return found;
}

DrawingsRenderData buildDrawingsRenderData(const DrawingsPainterInput &input, const ChartCoordinateMapper &mapper,
                                           TextMetricsCache *texts)
{
    DrawingsRenderData data;
    data.pane = mapper.size();
    Builder(input, mapper, data, texts).run();
    return data;
}

QList<QLineF> styledLinePieces(QPointF from, QPointF to, FibLineStyle style, QSizeF pane)
{
    QList<QLineF> pieces;
    const double length = QLineF(from, to).length();
    // A zero, NaN or infinite length gives no pieces; the negated test is what catches NaN.
    if (!(length > 0) || !std::isfinite(length))
        return pieces;
    DashPattern pattern;
    pattern.on = style == FibLineStyle::Dotted ? 1 : 7;
    pattern.off = style == FibLineStyle::Dotted ? 4 : 5;
    pattern.phase = DashPattern::Phase::ClippedStart;
    const QRectF clip(QPointF(0, 0), pane);
    appendDashes(pieces, from, to, pattern, &clip);
    return pieces;
}

namespace {

QPen penOf(QColor color, double width, bool roundCaps)
{
    QPen pen(color, width);
    // Flat caps end a line exactly at its points, and the mitre join keeps a rectangle's corners
    // sharp. Round caps reach half the width past each end.
    pen.setCapStyle(roundCaps ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(roundCaps ? Qt::RoundJoin : Qt::MiterJoin);
    return pen;
}

// Paints box and text afresh. Both the sprites and the fallback go through here, so whatever it
// reads from the label must also be in LabelSprites::keyOf, or labels that differ would share an
// image.
void paintLabelDirectly(QPainter &painter, const DrawingLabel &t)
{
    painter.setPen(t.outlineWidth > 0 ? QPen(t.outline, t.outlineWidth) : QPen(Qt::NoPen));
    painter.setBrush(t.fill);
    if (t.radius > 0)
        painter.drawRoundedRect(t.box, t.radius, t.radius);
    else
        painter.drawRect(t.box);
    painter.setFont(t.font);
    painter.setPen(t.textColor);
    const QFontMetricsF &metrics = labelFont(t.font.pixelSize(), t.font.weight()).metrics;
    // The line height may be smaller or larger than the font's own. With metrics 13 high, a line
    // of 15.4 moves the text down by 1.2 and one of 11 moves it up by 1.
    const double offset = (t.lineHeight - metrics.height()) / 2;
    double top = t.textTopLeft.y() + offset;
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        // drawStaticText takes the top left corner of the text and drawText its baseline, hence
        // the ascent in the second alone.
        if (i < t.staticLines.size())
            painter.drawStaticText(QPointF(t.textTopLeft.x(), top), t.staticLines[i]);
        else
            painter.drawText(QPointF(t.textTopLeft.x(), top + metrics.ascent()), t.lines[i]);
        top += t.lineHeight;
    }
}

// Labels painted once into small images and blitted after: a rounded box and its text cost the
// raster engine tens of microseconds, a blit a few. A sprite is reused only at the same offset
// within the device pixel, so it lands on exactly the pixels a direct paint would. Painting
// happens on the GUI thread only, so one set serves every chart.
class LabelSprites
{
public:
    static LabelSprites &instance()
    {
        static LabelSprites sprites;
        return sprites;
    }

    // False when the painter maps labels other than by a whole-pixel shift and a scale.
    bool paint(QPainter &painter, const DrawingLabel &label)
    {
        const QTransform device = painter.deviceTransform();
        const double scale = device.m11();
        if (device.type() > QTransform::TxScale || scale <= 0 || device.m22() != scale || !label.box.isValid())
            return false;
        // Room around the box for the outer half of its outline and for antialiased edges.
        constexpr double kMargin = 3;
        const QRectF area = label.box.adjusted(-kMargin, -kMargin, kMargin, kMargin);
        const QPointF corner = device.map(area.topLeft());
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
            return false;
        // floor keeps the phase at 0 or above and below 1 on both sides of zero: a corner at 10.25
        // gives origin 10 and phase 0.25, one at -0.25 gives -1 and 0.75.
        const QPoint origin(static_cast<int>(std::floor(corner.x())), static_cast<int>(std::floor(corner.y())));
        const QPointF phase = corner - QPointF(origin);
        const QByteArray key = keyOf(label, scale, phase);
        auto found = m_sprites.constFind(key);
        if (found == m_sprites.constEnd()) {
            // The whole set is dropped when full; labels still in use are rendered again on their
            // next paint.
            if (m_sprites.size() >= kBound)
                m_sprites.clear();
            found = m_sprites.insert(key, render(label, area, scale, phase));
        }
        // The world point that lands on the sprite's first device pixel.
        const QPointF at = device.inverted().map(QPointF(origin));
        // The sprite's device pixel ratio equals the scale, so each of its pixels covers one
        // device pixel and nothing is resampled.
        painter.drawImage(at, found.value());
        return true;
    }

private:
    static constexpr int kBound = 1024;

    // The label's position is left out and only offsets within the box and the device pixel go in,
    // so a label that moves by whole device pixels finds its sprite again. Values are compared
    // byte for byte.
    static QByteArray keyOf(const DrawingLabel &label, double scale, QPointF phase)
    {
        const QString &fontKey = labelFont(label.font.pixelSize(), label.font.weight()).key;
        qsizetype size = 10 * sizeof(double) + 3 * sizeof(QRgb) + 2 * fontKey.size() + 1;
        for (const QString &line : label.lines)
            size += 1 + 2 * line.size();
        QByteArray key;
        key.reserve(size);
        const auto put = [&key](double v) { key.append(reinterpret_cast<const char *>(&v), sizeof v); };
        put(scale);
        put(phase.x());
        put(phase.y());
        put(label.box.width());
        put(label.box.height());
        put(label.textTopLeft.x() - label.box.x());
        put(label.textTopLeft.y() - label.box.y());
        put(label.outlineWidth);
        put(label.radius);
        put(label.lineHeight);
        for (QRgb c : {label.fill.rgba(), label.outline.rgba(), label.textColor.rgba()})
            key.append(reinterpret_cast<const char *>(&c), sizeof c);
        key.append(reinterpret_cast<const char *>(fontKey.constData()), fontKey.size() * 2);
        for (const QString &line : label.lines) {
            key.append('\n');
            key.append(reinterpret_cast<const char *>(line.constData()), line.size() * 2);
        }
        // Prepared and plain text may differ in their pixels, so the two do not share a sprite.
        key.append(label.staticLines.isEmpty() ? '0' : '1');
        return key;
    }

    static QImage render(const DrawingLabel &label, const QRectF &area, double scale, QPointF phase)
    {
        // Sized to hold the area at its offset, with a spare pixel: 60 wide at scale 2 with phase
        // 0.25 is 120.25, rounded up to 121, and one more makes 122.
        const QSize pixels(static_cast<int>(std::ceil(area.width() * scale + phase.x())) + 1,
                           static_cast<int>(std::ceil(area.height() * scale + phase.y())) + 1);
        QImage sprite(pixels, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The label's own coordinates, at the same offset within the first pixel as on the target.
        painter.translate(phase);
        // A point p lands at (p - area corner) * scale + phase; the three calls stand in reverse
        // of the order in which they act on it.
        painter.scale(scale, scale);
        painter.translate(-area.topLeft());
        paintLabelDirectly(painter, label);
        painter.end();
        // Set after painting: with the ratio in place earlier, the painter would have scaled by it
        // a second time.
        sprite.setDevicePixelRatio(scale);
        return sprite;
    }

    QHash<QByteArray, QImage> m_sprites;
};

void paintLabel(QPainter &painter, const DrawingLabel &label)
{
    if (!LabelSprites::instance().paint(painter, label))
        paintLabelDirectly(painter, label);
}

// Antialiased fills cost the raster engine far more than their area once they are tall (it
// starts over with a larger buffer each time a shape's cells overflow it), so a tall polygon is
// filled in bands of whole device rows: each pixel row lies in one band and gets the same cover.
// The bands lie on fixed device rows, so a shape moved sideways is cut where it was before, and
// with a clip only the bands that reach it are filled.
void paintBanded(QPainter &painter, const QPolygonF &polygon, const QRectF *clip)
{
    constexpr int kBandRows = 16;
    // Expects the caller to have turned the pen off, or the edge of each band would be outlined.
    const QRectF bounds = polygon.boundingRect();
    const QTransform device = painter.deviceTransform();
    const bool axisAligned = device.type() <= QTransform::TxScale && device.m22() > 0;
    // Up to 48 device rows a single fill is used. A non-finite height goes the same way, since the
    // loop below needs finite ends.
    if (!axisAligned || bounds.height() * device.m22() <= 3 * kBandRows || !std::isfinite(bounds.height())) {
        painter.drawPolygon(polygon);
        return;
    }
    const double scale = device.m22();
    // Rounded down to a multiple of 16: a shape from device row 37 to 100 gets bands starting at
    // 32, 48, 64, 80 and 96, five in all.
    double top = std::floor(device.map(bounds.topLeft()).y() / kBandRows) * kBandRows;
    double bottom = device.map(bounds.bottomLeft()).y();
    if (clip) {
        top = std::max(top, std::floor(device.map(clip->topLeft()).y() / kBandRows) * kBandRows);
        bottom = std::min(bottom, device.map(clip->bottomLeft()).y());
    }
    for (double row = top; row < bottom; row += kBandRows) {
        const double y0 = (row - device.dy()) / scale;
        const double y1 = (row + kBandRows - device.dy()) / scale;
        // The band's rectangle is one unit wider than the shape on each side, so it cuts across
        // the shape and leaves its left and right sides alone.
        const QPolygonF band = clippedPolygon(polygon, QRectF(bounds.left() - 1, y0, bounds.width() + 2, y1 - y0));
        if (band.size() >= 3 && (!clip || band.boundingRect().adjusted(-1, -1, 1, 1).intersects(*clip)))
            painter.drawPolygon(band);
    }
}

// The stretch of an open pen whose paint can reach the clip, with the points either side that
// give its ends their joins: the stroke's edges inside the clip are the whole pen's.
QPolygonF penStretch(const QPolygonF &points, double width, const QRectF &clip)
{
    const double by = width + 2;
    const QRectF reach = clip.adjusted(-by, -by, by, by);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        // Compares the segment's bounding box, not the segment itself, so a near miss may be kept;
        // that costs a little work and loses nothing.
        if (std::max(a.x(), b.x()) < reach.left() || std::min(a.x(), b.x()) > reach.right()
            || std::max(a.y(), b.y()) < reach.top() || std::min(a.y(), b.y()) > reach.bottom())
            continue;
        if (first < 0)
            first = i;
        // Segments between the first and last hit are kept even where the pen leaves the clip, so
        // the stretch stays in one piece.
        last = i + 1;
    }
    if (first < 0)
        return {};
    // A point repeated at the stretch's end would leave the stroker without the segment before.
    const auto step = [&points](qsizetype at, int direction) {
        const qsizetype end = direction < 0 ? 0 : points.size() - 1;
        if (at == end)
            return at;
        qsizetype next = at + direction;
        while (next != end && points[next] == points[at])
            next += direction;
        return next;
    };
    // Goes two distinct points further out each way. If segments 4 and 5 of a ten-point pen touch
    // the clip, first is 4 and last 6; without repeats they become 2 and 8, and seven points are
    // returned.
    first = step(step(first, -1), -1);
    last = step(step(last, 1), 1);
    if (first == 0 && last == points.size() - 1)
        return points;
    return points.mid(first, last - first + 1);
}

} // namespace

// The clip only saves work: it is not set on the painter, and items other than fills and open pens
// of more than two points ignore it. Null means the item is painted whole.
void paintDrawingItem(QPainter &painter, const DrawingPaintItem &item, const QRectF *clip)
{
    if (const auto *s = std::get_if<DrawingStroke>(&item)) {
        painter.setPen(penOf(s->color, s->width, s->roundCaps));
        painter.setBrush(Qt::NoBrush);
        if (s->closed) {
            painter.drawPolygon(s->points);
        } else if (s->points.size() == 2) {
            // A lone line with flat caps takes the raster engine's quick line path.
            painter.drawLine(s->points[0], s->points[1]);
        } else if (clip) {
            // A pen of many points strokes in time with its length, most of it outside a small clip.
            if (const QPolygonF stretch = penStretch(s->points, s->width, *clip); stretch.size() >= 2)
                painter.drawPolyline(stretch);
        } else {
            painter.drawPolyline(s->points);
        }
    } else if (const auto *l = std::get_if<DrawingLines>(&item)) {
        painter.setPen(penOf(l->color, l->width, l->roundCaps));
        painter.drawLines(l->lines);
    } else if (const auto *f = std::get_if<DrawingFill>(&item)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(f->color);
        paintBanded(painter, f->polygon, clip);
    } else if (const auto *a = std::get_if<DrawingArc>(&item)) {
        painter.setPen(penOf(a->color, a->width, false));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, so 45 degrees is passed as 720.
        painter.drawArc(a->rect, static_cast<int>(std::lround(a->startDegrees * 16)),
                        static_cast<int>(std::lround(a->spanDegrees * 16)));
    } else if (const auto *c = std::get_if<DrawingCircle>(&item)) {
        // A missing fill or outline is turned off explicitly, since the painter still holds the
        // previous item's pen and brush.
        painter.setPen(c->outline ? QPen(*c->outline, c->outlineWidth) : QPen(Qt::NoPen));
        painter.setBrush(c->fill ? QBrush(*c->fill) : QBrush(Qt::NoBrush));
        painter.drawEllipse(c->centre, c->radius, c->radius);
    } else if (const auto *t = std::get_if<DrawingLabel>(&item)) {
        paintLabel(painter, *t);
    }
}

namespace {

// Paints the items that keep accepts, in list order. The painter must already be moved to the
// pane's corner, as item coordinates start there.
template<typename Keep>
void paintItems(QPainter &painter, const DrawingsRenderData &data, Keep keep)
{
    painter.save();
    // Intersecting leaves a clip set by the caller in force.
    painter.setClipRect(QRectF(QPointF(0, 0), data.pane), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const DrawingPaintItem &item : data.items) {
        if (keep(item))
            paintDrawingItem(painter, item);
    }
    painter.restore();
}

} // namespace

// Together with paintHeldLabels this covers each item once, as the two use opposite tests. When
// they are called apart, the held labels must come second.
void paintDrawingsBelowHeldLabels(QPainter &painter, const DrawingsRenderData &data)
{
    paintItems(painter, data, [](const DrawingPaintItem &item) { return !isHeldLabel(item); });
}

void paintHeldLabels(QPainter &painter, const DrawingsRenderData &data)
{
    paintItems(painter, data, isHeldLabel);
}

void paintDrawingsRenderData(QPainter &painter, const DrawingsRenderData &data)
{
    // Held labels last, as over the kept layer, so that both paths give the same picture.
    paintDrawingsBelowHeldLabels(painter, data);
    paintHeldLabels(painter, data);
}

} // namespace vantorel
