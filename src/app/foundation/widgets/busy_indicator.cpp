/*
 * Paints a three-quarter arc that turns while the widget is visible. A timer advances the angle
 * and asks for a repaint; showing and hiding the widget start and stop it, so a hidden indicator
 * does no work.
 */
#include "foundation/widgets/busy_indicator.h"

#include <QPainter>
#include <QTimer>

namespace vantorel {

BusyIndicator::BusyIndicator(int diameter, int strokeWidth, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_strokeWidth(strokeWidth)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("busy_indicator"));
    setFixedSize(diameter, diameter);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 12 degrees every 40 ms is a full turn in 30 ticks, or 1.2 seconds.
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

QSize BusyIndicator::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke falls outside the box: a width of 3 gives an inset of 2, so the edge is not
    // clipped.
    const qreal inset = m_strokeWidth / 2.0 + 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Angles are in sixteenths of a degree, counted anticlockwise; the minus sign turns the arc
    // clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

} // namespace vantorel
