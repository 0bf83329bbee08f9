/*
 * Draws one image fitted and centred in the widget, and turns wheel, pinch and drag input into
 * zoom and pan. The zoom object holds scale and offset relative to the fitted image's rectangle,
 * not the widget, so positions are shifted by that rectangle's corner before they reach it.
 * Resizing passes the new rectangle size on, and painting combines rectangle, offset and scale.
 * Each input handler that changes the zoom asks for a repaint.
 */
#include "account/telegram/telegram_sample_view.h"

#include <cmath>

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace vantorel {

TelegramSampleView::TelegramSampleView(const QPixmap &image, int maxHeight, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_maxHeight(maxHeight)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TelegramSampleView::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() == 0)
        return 120;
    // A 1000 x 2000 image at width 520 would need 1040, so a limit of 620 applies and imageRect
    // then leaves margins at the sides.
    const int natural = int(std::lround(double(width) * m_image.height() / m_image.width()));
    return std::min(natural, m_maxHeight);
}

QSize TelegramSampleView::sizeHint() const
{
    const QSize image = m_image.isNull() ? QSize(320, 120) : m_image.deviceIndependentSize().toSize();
    return {image.width(), heightForWidth(image.width())};
}

// The image fitted inside the widget at scale 1, centred.
QRectF TelegramSampleView::imageRect() const
{
    if (m_image.isNull())
        return rect();
    QSizeF fitted = m_image.deviceIndependentSize();
    // In a 520 x 620 widget, a 1000 x 2000 image becomes 310 x 620 and starts at x = 105.
    fitted.scale(size(), Qt::KeepAspectRatio);
    return {QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted};
}

void TelegramSampleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The pan limits depend on the frame size, so a stale size would let the image leave its frame
    // or stop short of the edge.
    m_zoom.setFrameSize(imageRect().size());
}

void TelegramSampleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = imageRect();
    QPainterPath clip;
    clip.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    // A zoomed image is larger than the frame, and the clip cuts it back to the rounded rectangle.
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        painter.fillPath(clip, palette().color(QPalette::AlternateBase));
        return;
    }
    const QRectF target(frame.topLeft() + m_zoom.offset(), frame.size() * m_zoom.scale());
    // The source rectangle is in the pixmap's own pixels, unlike the target, which is in widget
    // coordinates.
    painter.drawPixmap(target, m_image, QRectF(QPointF(0, 0), m_image.size()));
}

bool TelegramSampleView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change relative to the current scale: 0.1 multiplies it by
            // 1.1.
            m_zoom.zoomAt(gesture->position() - imageRect().topLeft(), 1.0 + gesture->value());
            update();
            return true;
        }
    }
    return QWidget::event(event);
}

void TelegramSampleView::wheelEvent(QWheelEvent *event)
{
    // A plain wheel scrolls the column of samples; Ctrl+wheel zooms the image.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // An ignored event travels on to the parent, where a scroll area can use it.
        event->ignore();
        return;
    }
    // One usual wheel notch is 120 units and zooms by 1.25; two give 1.5625, and one backwards
    // gives 0.8.
    const double steps = event->angleDelta().y() / 120.0;
    m_zoom.zoomAt(event->position() - imageRect().topLeft(), std::pow(1.25, steps));
    update();
    event->accept();
}

void TelegramSampleView::mousePressEvent(QMouseEvent *event)
{
    // At scale 1 the image just fills its frame and there is nothing to pan.
    if (event->button() == Qt::LeftButton && m_zoom.scale() > TelegramSampleZoom::kMinScale) {
        m_dragging = true;
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TelegramSampleView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_zoom.panBy(event->position() - m_dragFrom);
    // Each move pans by the distance since the previous one, so the start point moves along.
    m_dragFrom = event->position();
    update();
}

void TelegramSampleView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        unsetCursor();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TelegramSampleView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_zoom.reset();
    update();
    event->accept();
}

} // namespace vantorel
