#pragma once

#include <QPixmap>
#include <QWidget>

#include "account/telegram/telegram_sample_zoom.h"

namespace vantorel {

// One sample image fitted to the width it is given, with rounded corners. Ctrl+wheel or a pinch
// zooms between 1x and 4x, dragging pans a zoomed image, a double click resets it.
class TelegramSampleView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramSampleView)
public:
    static constexpr double kCornerRadius = 10.0;

    TelegramSampleView(const QPixmap &image, int maxHeight, QWidget *parent = nullptr);

    const TelegramSampleZoom &zoom() const { return m_zoom; }
    bool hasImage() const { return !m_image.isNull(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QRectF imageRect() const;

    QPixmap m_image;
    int m_maxHeight;
    TelegramSampleZoom m_zoom;
    QPointF m_dragFrom;
    bool m_dragging = false;
};

} // namespace vantorel
