/*
 * Maps a funnel stage to its icon and paints icons into any box. Apart from the radar, which comes
 * from the shared glyph set, shapes are given in 24-unit coordinates; paintFunnelIcon moves and
 * scales the painter to the box, sets a round pen in the icon's colour and hands over to a helper.
 * The helpers rely on that setup and may change pen and brush freely, since the painter's state is
 * restored afterwards.
 */
#include "panels/scanner/intelligence/funnel/funnel_icons.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QString>

#include "foundation/widgets/glyph_icon.h"

namespace vantorel {
namespace {
void paintEye(QPainter &painter)
{
    QPainterPath outline;
    outline.moveTo(1.5, 12);
    // The control points lie outside the grid, but a quadratic curve only gets halfway to its
    // control point: the lids peak at y = 5.5 and y = 18.5.
    outline.quadTo(12, -1, 22.5, 12);
    outline.quadTo(12, 25, 1.5, 12);
    painter.drawPath(outline);
    painter.drawEllipse(QPointF(12, 12), 3.5, 3.5);
}

void paintBolt(QPainter &painter, const QColor &color)
{
    const QPointF points[] = {{13.5, 2}, {5, 13.5}, {11, 13.5}, {10, 22}, {19, 10}, {13, 10}};
    // The caller's pen stays on, so the filled bolt also gets a rounded outline in the same
    // colour.
    painter.setBrush(color);
    painter.drawPolygon(points, 6);
}

void paintVerified(QPainter &painter, const QColor &color)
{
    // A twelve-point seal with a tick cut out of it.
    QPainterPath seal;
    // Steps of 15 degrees, clockwise from the top, since y grows downwards: even points are tips
    // at radius 10.5, the first at (12, 1.5), and odd ones are notches at 8.5.
    for (int i = 0; i < 24; ++i) {
        const double angle = M_PI * i / 12;
        const double radius = i % 2 == 0 ? 10.5 : 8.5;
        const QPointF point(12 + radius * std::sin(angle), 12 - radius * std::cos(angle));
        i == 0 ? seal.moveTo(point) : seal.lineTo(point);
    }
    seal.closeSubpath();
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawPath(seal);
    QPen tick(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tick);
    painter.setBrush(Qt::NoBrush);
    const QPointF points[] = {{8, 12.5}, {11, 15.5}, {16.5, 9}};
    painter.drawPolyline(points, 3);
}

void paintCancel(QPainter &painter)
{
    painter.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    painter.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
    painter.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
}

void paintTimeline(QPainter &painter, const QColor &color)
{
    const QPointF points[] = {{3, 17}, {9, 11}, {14, 15}, {21, 7}};
    painter.drawPolyline(points, 4);
    painter.setBrush(color);
    for (const QPointF &point : points)
        painter.drawEllipse(point, 2, 2);
}
} // namespace

FunnelIcon funnelStageIcon(const QString &stage)
{
    if (stage == u"EARLY")
        return FunnelIcon::Eye;
    if (stage == u"WATCH")
        return FunnelIcon::Radar;
    if (stage == u"BREAKOUT")
        return FunnelIcon::Bolt;
    if (stage == u"CONFIRMED")
        return FunnelIcon::Verified;
    // FAILED and any unknown stage both end here.
    return FunnelIcon::CancelOutlined;
}

void paintFunnelIcon(QPainter &painter, const QRectF &box, FunnelIcon icon, const QColor &color)
{
    if (icon == FunnelIcon::Radar) {
        // QIcon paints into a whole-pixel rectangle, so the box is widened to the pixels it
        // touches.
        glyphIcon(Glyph::Radar, color).paint(&painter, box.toAlignedRect());
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The scale applies to the pen too: in a box of 48 by 48 the 2 wide stroke comes out 4 wide.
    painter.scale(box.width() / 24, box.height() / 24);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (icon) {
    case FunnelIcon::Eye:
        paintEye(painter);
        break;
    case FunnelIcon::Bolt:
        paintBolt(painter, color);
        break;
    case FunnelIcon::Verified:
        paintVerified(painter, color);
        break;
    case FunnelIcon::CancelOutlined:
        paintCancel(painter);
        break;
    case FunnelIcon::Timeline:
        paintTimeline(painter, color);
        break;
    // Handled before the switch, and listed so that the switch names every icon.
    case FunnelIcon::Radar:
        break;
    }
    painter.restore();
}

} // namespace vantorel
