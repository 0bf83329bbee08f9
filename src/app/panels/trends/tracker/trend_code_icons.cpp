/*
 * Supplies small vector icons in a chosen colour. Both public functions go through cachedIcon,
 * which keeps one QIcon per picture and colour; when Qt needs the image, the engine sets up pen,
 * brush and scale in paint and hands over to drawGlyph or drawHistory. An empty optional stands
 * for the history mark along the whole path. Because the engine works with QPixmap and the icon
 * table is an unlocked static, calls belong on the GUI thread.
 */
#include "panels/trends/tracker/trend_code_icons.h"

#include <cmath>
#include <optional>

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantorel {
namespace {
// Side of the square all shapes are drawn in. At 48 pixels one unit covers 2 pixels, at 12 pixels
// half a pixel.
constexpr int kGrid = 24;

// Expects a painter already scaled to the grid, with the pen set and no brush, so closed shapes
// stay hollow unless a case sets a brush itself. Such a case wraps the change in save and restore.
void drawGlyph(QPainter &p, TrendIcon icon)
{
    // Declared ahead of the switch because C++ forbids jumping to a later case label past an
    // initialised variable.
    QPainterPath path;
    switch (icon) {
    case TrendIcon::SwapVert:
        p.drawLine(QPointF(8, 4), QPointF(8, 18));
        p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(8, 4), QPointF(12, 8)}));
        p.drawLine(QPointF(16, 6), QPointF(16, 20));
        p.drawPolyline(QPolygonF({QPointF(12, 16), QPointF(16, 20), QPointF(20, 16)}));
        break;
    case TrendIcon::Hourglass:
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(18, 3), QPointF(12, 12)}));
        p.drawPolygon(QPolygonF({QPointF(12, 12), QPointF(18, 21), QPointF(6, 21)}));
        p.save();
        // Only the small triangle inside the lower half is filled, in the pen's colour, so it
        // follows the icon's colour.
        p.setBrush(p.pen().color());
        p.drawPolygon(QPolygonF({QPointF(12, 16), QPointF(16, 21), QPointF(8, 21)}));
        p.restore();
        break;
    case TrendIcon::CallSplit:
        p.drawLine(QPointF(12, 21), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(6, 5));
        p.drawLine(QPointF(12, 12), QPointF(18, 5));
        p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(5, 4), QPointF(10, 4)}));
        p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(19, 4), QPointF(20, 9)}));
        break;
    case TrendIcon::Bolt:
        p.save();
        p.setBrush(p.pen().color());
        p.drawPolygon(QPolygonF({QPointF(13, 2), QPointF(5, 14), QPointF(11, 14), QPointF(10, 22), QPointF(19, 9),
                                 QPointF(13, 9)}));
        p.restore();
        break;
    case TrendIcon::Waves:
        // Each wave rises 3 units of control height in its left half and dips the same in its
        // right. The control points on both sides of (12, y) lie on one line, so the halves join
        // without a kink.
        for (const double y : {7.0, 12.0, 17.0}) {
            QPainterPath wave(QPointF(3, y));
            wave.cubicTo(QPointF(6, y - 3), QPointF(9, y - 3), QPointF(12, y));
            wave.cubicTo(QPointF(15, y + 3), QPointF(18, y + 3), QPointF(21, y));
            p.drawPath(wave);
        }
        break;
    case TrendIcon::Verified: {
        QPolygonF badge;
        // Sixteen corners, 22.5 degrees apart, alternate between radius 10 and 8, which gives a
        // star with eight points. For example, i = 0 lands on (22, 12) and i = 4 on (12, 22).
        for (int i = 0; i < 16; ++i) {
            const double radius = i % 2 == 0 ? 10 : 8;
            const double angle = i * 3.14159265358979 / 8;
            badge.append(QPointF(12 + radius * std::cos(angle), 12 + radius * std::sin(angle)));
        }
        p.drawPolygon(badge);
        p.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(11, 15), QPointF(16, 9)}));
        break;
    }
    case TrendIcon::Rule:
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        break;
    case TrendIcon::Pause:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(10, 8), QPointF(10, 16));
        p.drawLine(QPointF(14, 8), QPointF(14, 16));
        break;
    case TrendIcon::Rocket:
        path.moveTo(12, 2);
        path.cubicTo(QPointF(17, 6), QPointF(17, 13), QPointF(15, 17));
        path.lineTo(9, 17);
        path.cubicTo(QPointF(7, 13), QPointF(7, 6), QPointF(12, 2));
        p.drawPath(path);
        p.drawEllipse(QPointF(12, 9), 1.8, 1.8);
        p.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(5, 17), QPointF(9, 17)}));
        p.drawPolyline(QPolygonF({QPointF(15, 13), QPointF(19, 17), QPointF(15, 17)}));
        p.drawLine(QPointF(12, 19), QPointF(12, 22));
        break;
    case TrendIcon::Sensors:
        p.drawEllipse(QPointF(12, 12), 2, 2);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 135 and spanning 90 gives the left side, starting at -45 gives the right
        // side; the two rectangles make radii of 5 and 9.
        p.drawArc(QRectF(7, 7, 10, 10), 135 * 16, 90 * 16);
        p.drawArc(QRectF(7, 7, 10, 10), -45 * 16, 90 * 16);
        p.drawArc(QRectF(3, 3, 18, 18), 135 * 16, 90 * 16);
        p.drawArc(QRectF(3, 3, 18, 18), -45 * 16, 90 * 16);
        break;
    case TrendIcon::SyncAlt:
        p.drawLine(QPointF(4, 8), QPointF(20, 8));
        p.drawPolyline(QPolygonF({QPointF(16, 4), QPointF(20, 8), QPointF(16, 12)}));
        p.drawLine(QPointF(4, 16), QPointF(20, 16));
        p.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(4, 16), QPointF(8, 20)}));
        break;
    case TrendIcon::TrendingDown:
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(10, 13), QPointF(14, 9), QPointF(21, 17)}));
        p.drawPolyline(QPolygonF({QPointF(15, 17), QPointF(21, 17), QPointF(21, 11)}));
        break;
    case TrendIcon::Cross:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
}

void drawHistory(QPainter &p)
{
    // The negative span runs clockwise, from 200 degrees through the top to -100, which is 260.
    // That leaves a 60 degree gap at the lower left, with the arrow head at the end where the arc
    // starts.
    p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, -300 * 16);
    p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(4.5, 13), QPointF(7.5, 10)}));
    p.drawPolyline(QPolygonF({QPointF(12, 8), QPointF(12, 12), QPointF(15, 14)}));
}

// Drawn again at each size asked for, so the picture stays sharp at every scale.
class TrendIconEngine final : public QIconEngine
{
public:
    TrendIconEngine(std::optional<TrendIcon> icon, QColor color)
        : m_icon(icon)
        , m_color(std::move(color))
    {
    }
    // Mode and state are ignored, so a disabled or selected icon looks like a normal one. The
    // painter belongs to the caller, hence the save and restore around all changes.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Moving before scaling keeps the offset in the caller's units. With a 48 by 48 rectangle
        // at (10, 4), grid point (12, 12) lands on (34, 28).
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / double(kGrid), rect.height() / double(kGrid));
        // The width is in grid units and scales with the picture: 2 pixels at size 24, 4 at size
        // 48.
        QPen pen(m_color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (m_icon)
            drawGlyph(*painter, *m_icon);
        else
            drawHistory(*painter);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Drawn once per size: rows repaint their chips on every scroll frame.
        if (const auto it = m_pixmaps.constFind(size); it != m_pixmaps.cend())
            return *it;
        QPixmap image(size);
        // A new QPixmap has undefined contents, so it must be cleared before the strokes are drawn
        // over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        // The painter must let go of the pixmap before it is stored and returned as shared copies.
        painter.end();
        m_pixmaps.insert(size, image);
        return image;
    }
    // The copy starts with no stored pixmaps and draws its own when asked.
    QIconEngine *clone() const override { return new TrendIconEngine(m_icon, m_color); }

private:
    std::optional<TrendIcon> m_icon;
    QColor m_color;
    QHash<QSize, QPixmap> m_pixmaps;
};

// One icon per picture and colour for the whole program, so its drawings are shared.
QIcon cachedIcon(std::optional<TrendIcon> icon, const QColor &color)
{
    static QHash<QString, QIcon> icons;
    // The key uses -1 for the history mark and keeps the alpha part of the colour, so two
    // opacities of one colour get separate icons. An opaque red history mark has the key
    // "-1|#ffff0000".
    const QString key = QString::number(icon ? int(*icon) : -1) + u'|' + color.name(QColor::HexArgb);
    auto it = icons.find(key);
    if (it == icons.end())
        it = icons.insert(key, QIcon(new TrendIconEngine(icon, color)));
    return *it;
}
} // namespace

QIcon trendCodeIcon(TrendIcon icon, const QColor &color)
{
    return cachedIcon(icon, color);
}

QIcon trendHistoryIcon(const QColor &color)
{
    return cachedIcon(std::nullopt, color);
}

} // namespace vantorel
