/*
 * Draws line icons with QPainter on a grid of 24 by 24 units and returns each as a QIcon holding
 * one transparent pixmap. soundIcon scales the painter, so all coordinates in the drawing
 * functions are grid units, with y growing downwards. draw sets the pen and an empty brush, then
 * picks the shape by enum value; speaker and bell are the bodies that several icons share and add
 * marks to.
 */
#include "alerts/alert_sound_icons.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantorel {
namespace {
// Pixels per grid unit: the pixmap is 96 by 96 pixels and the 2-unit pen draws 8 pixels wide.
constexpr int kScale = 4;

// The body stays between x = 3 and x = 12, which leaves the right half of the grid to the waves or
// the cross.
void speaker(QPainter &p)
{
    QPainterPath body;
    body.moveTo(3, 9);
    body.lineTo(7, 9);
    body.lineTo(12, 4);
    body.lineTo(12, 20);
    body.lineTo(7, 15);
    body.lineTo(3, 15);
    body.closeSubpath();
    p.drawPath(body);
}

void bell(QPainter &p)
{
    QPainterPath path;
    path.moveTo(6, 17);
    path.lineTo(6, 11);
    // The two curves meet at (12, 5) and mirror each other about x = 12, so a change to one
    // control point needs its counterpart changed too: 8.5 on the left matches 15.5 on the right.
    path.cubicTo(6, 7, 8.5, 5, 12, 5);
    path.cubicTo(15.5, 5, 18, 7, 18, 11);
    path.lineTo(18, 17);
    path.lineTo(20, 18);
    path.lineTo(4, 18);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(12, 3), QPointF(12, 5));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 180 and spanning 180 runs through the bottom, giving the clapper below the rim.
    p.drawArc(QRectF(10, 18, 4, 3), 180 * 16, 180 * 16);
}

void draw(QPainter &p, SoundIcon icon, const QColor &color)
{
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // There is no default branch, so an enum value added without a case draws nothing, and a
    // compiler can warn about it.
    switch (icon) {
    case SoundIcon::VolumeUp:
        speaker(p);
        // Both waves run from -60 to +60 degrees and so bulge to the right, away from the speaker.
        p.drawArc(QRectF(10, 8, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 4, 12, 16), -60 * 16, 120 * 16);
        break;
    case SoundIcon::VolumeOff:
        speaker(p);
        p.drawLine(QPointF(15, 9), QPointF(21, 15));
        p.drawLine(QPointF(21, 9), QPointF(15, 15));
        break;
    case SoundIcon::NotificationsPaused:
        bell(p);
        p.drawLine(QPointF(10.5, 10), QPointF(10.5, 14));
        p.drawLine(QPointF(13.5, 10), QPointF(13.5, 14));
        break;
    case SoundIcon::NotificationsActive:
        bell(p);
        // The left arc covers 100 to 180 degrees and the right one 0 to 80, mirror images on
        // either side of the bell.
        p.drawArc(QRectF(1, 5, 6, 10), 100 * 16, 80 * 16);
        p.drawArc(QRectF(17, 5, 6, 10), 0, 80 * 16);
        break;
    case SoundIcon::Bell:
        bell(p);
        break;
    case SoundIcon::BellRays:
        bell(p);
        p.drawLine(QPointF(2, 8), QPointF(4, 9));
        p.drawLine(QPointF(22, 8), QPointF(20, 9));
        break;
    case SoundIcon::Stop:
        p.drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
        break;
    case SoundIcon::Play: {
        QPainterPath triangle;
        triangle.moveTo(8, 5);
        triangle.lineTo(19, 12);
        triangle.lineTo(8, 19);
        triangle.closeSubpath();
        p.drawPath(triangle);
        break;
    }
    case SoundIcon::MusicLibrary:
        p.drawRect(QRectF(7, 3, 14, 14));
        p.drawPolyline(QPolygonF{{3, 7}, {3, 21}, {17, 21}});
        p.drawEllipse(QPointF(12.5, 13), 2, 2);
        p.drawPolyline(QPolygonF{{14.5, 13}, {14.5, 6}, {17.5, 6}});
        break;
    case SoundIcon::Repeat:
        p.drawPolyline(QPolygonF{{4, 11}, {4, 8}, {18, 8}});
        p.drawPolyline(QPolygonF{{15, 5}, {18, 8}, {15, 11}});
        p.drawPolyline(QPolygonF{{20, 13}, {20, 16}, {6, 16}});
        p.drawPolyline(QPolygonF{{9, 13}, {6, 16}, {9, 19}});
        break;
    case SoundIcon::Restart:
    case SoundIcon::Refresh:
        // The arc runs from 100 to 400 degrees, which is 40, leaving a 60-degree gap at the upper
        // right; the arrowhead sits by the 100-degree end.
        p.drawArc(QRectF(5, 5, 14, 14), 100 * 16, 300 * 16);
        p.drawPolyline(QPolygonF{{5, 4}, {9, 5}, {8, 9}});
        break;
    case SoundIcon::Premium: {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4.0 : 9.0;
            // Ten points 36 degrees apart alternate between radius 9 and 4. The -90 puts the first
            // at the top: i = 0 gives (12, 3.5), and i = 1, at -54 degrees, about (14.35, 9.26).
            const double a = (i * 36.0 - 90.0) * 3.14159265358979 / 180.0;
            const QPointF point(12 + r * std::cos(a), 12.5 + r * std::sin(a));
            i == 0 ? star.moveTo(point) : star.lineTo(point);
        }
        star.closeSubpath();
        // The brush is empty until here, so the star must set its own to come out filled.
        p.setBrush(color);
        p.drawPath(star);
        break;
    }
    case SoundIcon::ChevronRight:
        p.drawPolyline(QPolygonF{{9, 6}, {15, 12}, {9, 18}});
        break;
    case SoundIcon::ChevronLeft:
        p.drawPolyline(QPolygonF{{15, 6}, {9, 12}, {15, 18}});
        break;
    case SoundIcon::Tune:
        p.drawLine(QPointF(3, 7), QPointF(21, 7));
        p.drawLine(QPointF(3, 17), QPointF(21, 17));
        p.drawEllipse(QPointF(9, 7), 2, 2);
        p.drawEllipse(QPointF(15, 17), 2, 2);
        break;
    }
}
} // namespace

QIcon soundIcon(SoundIcon icon, const QColor &color)
{
    QPixmap pixmap(24 * kScale, 24 * kScale);
    // A new pixmap has undefined content, so it has to be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kScale, kScale);
    draw(painter, icon, color);
    // The painter must let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

} // namespace vantorel
