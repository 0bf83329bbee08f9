/*
 * Draws a widget through a stored pixmap, running the drawing function only when the combined key
 * no longer matches.
 */
#include "panels/scanner/lifecycle/cached_picture.h"

#include <QPainter>
#include <QWidget>

namespace vantorel {

void CachedPicture::paint(QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = widget->devicePixelRatioF();
    const QSize size = widget->size();
    const QString full = key + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@'
                         + QString::number(ratio);
    // A full key holds separators and so is not empty, which is why clearing m_key forces a
    // redraw.
    if (full != m_key || m_pixmap.isNull()) {
        m_key = full;
        // A 100 by 50 widget at ratio 2 gets 200 by 100 pixels, yet draw still works in widget
        // coordinates.
        m_pixmap = QPixmap(size * ratio);
        m_pixmap.setDevicePixelRatio(ratio);
        m_pixmap.fill(Qt::transparent);
        QPainter painter(&m_pixmap);
        draw(painter);
    }
    QPainter(widget).drawPixmap(0, 0, m_pixmap);
}

} // namespace vantorel
