/*
 * Draws the icons for drawing tools and edit glyphs in code, with no image files. A request picks
 * a sketch, a function that strokes one shape on a 24 by 24 grid, and iconOf() replays it at
 * several pixel sizes into one QIcon. The sketches take colour and line style from the pen that
 * iconOf() sets, so a change there alters the whole set.
 */
#include "chart/drawings/drawing_icons.h"

#include <functional>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantorel {
namespace {

using Sketch = std::function<void(QPainter &)>;

// The sketch runs once per size and must give the same picture each time. Colour is baked into the
// pixmaps, so a new colour needs a new icon.
QIcon iconOf(const QColor &color, const Sketch &sketch)
{
    QIcon icon;
    for (const int size : {16, 20, 24, 40, 48}) {
        QPixmap pixmap(size, size);
        // A new QPixmap has undefined content, so it must be cleared before antialiased strokes
        // are blended onto it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 24-unit grid onto the pixmap. The pen scales along with it: its width of 2
        // becomes about 1.3 px at size 16 and 4 px at size 48.
        painter.scale(size / 24.0, size / 24.0);
        QPen pen(color, 2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // Without a brush, polygons, rectangles and ellipses come out as outlines, and lines drawn
        // beneath them stay visible.
        painter.setBrush(Qt::NoBrush);
        sketch(painter);
        // Painting must be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Leaves the shape open, whereas drawPolygon() joins the last point to the first.
void polyline(QPainter &p, std::initializer_list<QPointF> points)
{
    p.drawPolyline(QPolygonF(points));
}

// The returned lambdas capture nothing, so they stay valid after this call. Coordinates are grid
// units with y pointing down.
Sketch toolSketch(DrawingTool tool, const QColor &color)
{
    switch (tool) {
    case DrawingTool::Cursor:
        return [](QPainter &p) { p.drawPolygon(QPolygonF({{4, 4}, {20, 10}, {13, 13}, {10, 20}})); };
    case DrawingTool::Cross:
        return [](QPainter &p) { p.drawLine(QPointF(12, 4), QPointF(12, 20)); p.drawLine(QPointF(4, 12), QPointF(20, 12)); };
    case DrawingTool::Text:
        return [](QPainter &p) {
            polyline(p, {{3, 7}, {3, 5}, {13, 5}, {13, 7}});
            p.drawLine(QPointF(8, 5), QPointF(8, 19));
            polyline(p, {{14, 11}, {21, 11}});
            p.drawLine(QPointF(17.5, 11), QPointF(17.5, 19));
        };
    case DrawingTool::Pen:
        return [](QPainter &p) {
            QPainterPath path(QPointF(3, 17));
            path.cubicTo(6, 6, 9, 6, 11, 13);
            path.cubicTo(13, 20, 17, 20, 21, 8);
            p.drawPath(path);
        };
    case DrawingTool::Horizontal:
        return [](QPainter &p) { p.drawLine(QPointF(4, 12), QPointF(20, 12)); };
    case DrawingTool::Channel:
        return [](QPainter &p) {
            // Both lines run 14 right and 12 up, which keeps them parallel; the second is shifted
            // by (4,4).
            p.drawLine(QPointF(3, 16), QPointF(17, 4));
            p.drawLine(QPointF(7, 20), QPointF(21, 8));
        };
    case DrawingTool::Triangle:
        return [](QPainter &p) { p.drawPolygon(QPolygonF({{12, 4}, {21, 19}, {3, 19}})); };
    case DrawingTool::Fibonacci:
        return [](QPainter &p) {
            for (const double y : {5.0, 10.0, 14.0, 19.0})
                p.drawLine(QPointF(3, y), QPointF(21, y));
        };
    case DrawingTool::LongPosition:
        return [](QPainter &p) { polyline(p, {{3, 17}, {9, 11}, {13, 15}, {21, 7}}); polyline(p, {{15, 7}, {21, 7}, {21, 13}}); };
    case DrawingTool::ShortPosition:
        // The long position's shape mirrored top to bottom: each y becomes 24 minus y, so 17 turns
        // into 7. Change the two together.
        return [](QPainter &p) { polyline(p, {{3, 7}, {9, 13}, {13, 9}, {21, 17}}); polyline(p, {{15, 17}, {21, 17}, {21, 11}}); };
    case DrawingTool::DatePriceRange:
        return [](QPainter &p) {
            // Copies the current pen so that colour and caps are kept. Dash lengths count in pen
            // widths, so 1.5 means 3 grid units. The change does not leak into other sizes, since
            // each has its own painter.
            QPen pen = p.pen();
            pen.setDashPattern({1.5, 1.5});
            p.setPen(pen);
            p.drawRect(QRectF(4, 4, 16, 16));
        };
    case DrawingTool::PriceRange:
        return [](QPainter &p) {
            p.drawLine(QPointF(12, 3), QPointF(12, 21));
            polyline(p, {{8, 7}, {12, 3}, {16, 7}});
            polyline(p, {{8, 17}, {12, 21}, {16, 17}});
        };
    case DrawingTool::DateRange:
        return [](QPainter &p) {
            p.drawLine(QPointF(4, 5), QPointF(4, 19));
            p.drawLine(QPointF(20, 5), QPointF(20, 19));
            // Starts at 7 rather than 4 so that, with a round cap reaching back to 6 and the
            // upright's edge at 5, a gap of one unit remains.
            p.drawLine(QPointF(7, 12), QPointF(17, 12));
        };
    case DrawingTool::AngleRuler:
        return [](QPainter &p) { p.drawPolygon(QPolygonF({{4, 4}, {4, 20}, {20, 20}})); p.drawLine(QPointF(8, 16), QPointF(8, 20)); };
    case DrawingTool::Measure:
        return [](QPainter &p) {
            p.drawRect(QRectF(2, 8, 20, 8));
            for (const double x : {6.0, 10.0, 14.0, 18.0})
                p.drawLine(QPointF(x, 8), QPointF(x, 11));
        };
    }
    Q_UNUSED(color);
    // Reached when the value matches no case. The empty lambda gives a transparent icon, whereas
    // calling an empty std::function would throw.
    return [](QPainter &) {};
}

Sketch glyphSketch(DrawingGlyph glyph, const QColor &color)
{
    switch (glyph) {
    case DrawingGlyph::Tune:
        return [](QPainter &p) {
            p.drawLine(QPointF(3, 6), QPointF(21, 6));
            p.drawLine(QPointF(3, 12), QPointF(21, 12));
            p.drawLine(QPointF(3, 18), QPointF(21, 18));
            // The ring's inner radius is 1, and the line through it is 1 wide on either side of
            // its centre, so each knob appears as a solid dot 6 units across.
            p.drawEllipse(QPointF(8, 6), 2, 2);
            p.drawEllipse(QPointF(16, 12), 2, 2);
            p.drawEllipse(QPointF(10, 18), 2, 2);
        };
    case DrawingGlyph::Undo:
        return [](QPainter &p) {
            QPainterPath path(QPointF(5, 10));
            path.cubicTo(9, 5, 19, 6, 20, 17);
            p.drawPath(path);
            polyline(p, {{5, 4}, {5, 10}, {11, 10}});
        };
    case DrawingGlyph::Redo:
        return [](QPainter &p) {
            // The undo shape mirrored left to right: each x becomes 24 minus x, so 5 turns into
            // 19.
            QPainterPath path(QPointF(19, 10));
            path.cubicTo(15, 5, 5, 6, 4, 17);
            p.drawPath(path);
            polyline(p, {{19, 4}, {19, 10}, {13, 10}});
        };
    case DrawingGlyph::Edit:
        return [](QPainter &p) { p.drawPolygon(QPolygonF({{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}})); };
    case DrawingGlyph::Delete:
        return [](QPainter &p) {
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawRect(QRectF(6.5, 6, 11, 14));
            polyline(p, {{9, 6}, {9.5, 3.5}, {14.5, 3.5}, {15, 6}});
        };
    case DrawingGlyph::Palette:
        return [](QPainter &p) {
            QPainterPath path(QPointF(12, 3));
            path.cubicTo(4, 3, 2, 10, 4, 15);
            path.cubicTo(6, 21, 14, 22, 13, 17);
            path.cubicTo(12, 14, 21, 17, 21, 11);
            // Ends at the starting point (12,3), which closes the outline without closeSubpath().
            path.cubicTo(21, 6, 17, 3, 12, 3);
            p.drawPath(path);
            for (const QPointF c : {QPointF(8, 9), QPointF(12, 7), QPointF(16, 9)})
                p.drawEllipse(c, 1, 1);
        };
    case DrawingGlyph::LayersClear:
        return [](QPainter &p) {
            p.drawPolygon(QPolygonF({{12, 4}, {21, 10}, {12, 16}, {3, 10}}));
            polyline(p, {{3, 14}, {12, 20}, {21, 14}});
            p.drawLine(QPointF(3, 3), QPointF(21, 21));
        };
    case DrawingGlyph::Help:
        return [](QPainter &p) {
            p.drawEllipse(QPointF(12, 12), 9, 9);
            QPainterPath path(QPointF(9.5, 9.5));
            path.cubicTo(9.5, 6.5, 14.5, 6.5, 14.5, 9.5);
            path.cubicTo(14.5, 11.5, 12, 11.5, 12, 14);
            p.drawPath(path);
            // The pen's round cap turns a single point into a dot as wide as the stroke.
            p.drawPoint(QPointF(12, 17));
        };
    case DrawingGlyph::Error:
        return [](QPainter &p) {
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawLine(QPointF(12, 7), QPointF(12, 13));
            p.drawPoint(QPointF(12, 17));
        };
    case DrawingGlyph::Lock:
        return [](QPainter &p) {
            p.drawRect(QRectF(5, 11, 14, 10));
            polyline(p, {{8, 11}, {8, 7}, {10, 4}, {14, 4}, {16, 7}, {16, 11}});
        };
    case DrawingGlyph::LockOpen:
        return [](QPainter &p) {
            p.drawRect(QRectF(5, 11, 14, 10));
            // Same body and left side as the closed lock, but the shackle stops at y 6, five units
            // above the body. Keeping the rest equal stops the icon from jumping when the lock
            // state changes.
            polyline(p, {{8, 11}, {8, 7}, {10, 4}, {14, 4}, {16, 6}});
        };
    case DrawingGlyph::Copy:
        return [](QPainter &p) {
            p.drawRect(QRectF(8, 8, 12, 13));
            // Draws only the part of the rear sheet that shows. A full rectangle would be visible
            // through the front one, which is not filled.
            polyline(p, {{5, 16}, {4, 16}, {4, 3}, {15, 3}, {15, 4}});
        };
    case DrawingGlyph::Check:
        return [](QPainter &p) { polyline(p, {{4, 12}, {9, 17}, {20, 6}}); };
    case DrawingGlyph::Close:
        return [](QPainter &p) { p.drawLine(QPointF(5, 5), QPointF(19, 19)); p.drawLine(QPointF(19, 5), QPointF(5, 19)); };
    case DrawingGlyph::Add:
        return [](QPainter &p) { p.drawLine(QPointF(12, 5), QPointF(12, 19)); p.drawLine(QPointF(5, 12), QPointF(19, 12)); };
    case DrawingGlyph::RemoveCircle:
        return [](QPainter &p) { p.drawEllipse(QPointF(12, 12), 9, 9); p.drawLine(QPointF(7, 12), QPointF(17, 12)); };
    case DrawingGlyph::SwapVertical:
        return [](QPainter &p) {
            p.drawLine(QPointF(8, 4), QPointF(8, 18));
            polyline(p, {{4, 8}, {8, 4}, {12, 8}});
            // This arrow is the first one turned by half a circle about the centre (12,12), so
            // (8,4) becomes (16,20).
            p.drawLine(QPointF(16, 6), QPointF(16, 20));
            polyline(p, {{12, 16}, {16, 20}, {20, 16}});
        };
    }
    Q_UNUSED(color);
    return [](QPainter &) {};
}

} // namespace

QIcon drawingToolIcon(DrawingTool tool, const QColor &color)
{
    return iconOf(color, toolSketch(tool, color));
}

// Renders all sizes anew on each call, so code that asks often should keep the returned icon.
QIcon drawingGlyphIcon(DrawingGlyph glyph, const QColor &color)
{
    return iconOf(color, glyphSketch(glyph, color));
}

} // namespace vantorel
