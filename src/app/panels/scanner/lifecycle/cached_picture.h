#pragma once

#include <functional>

#include <QPixmap>
#include <QString>

class QPainter;
class QWidget;

namespace vantorel {

// A widget's drawing kept at device resolution and shown again until its key, size or pixel
// ratio changes: text shaping and antialiased shapes are paid once, not on every scroll frame.
class CachedPicture final
{
public:
    void invalidate() { m_key.clear(); }
    // Draws into the widget's paint event; draw runs only when the picture is stale.
    void paint(QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw);

private:
    QPixmap m_pixmap;
    QString m_key;
};

} // namespace vantorel
