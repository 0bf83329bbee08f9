#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace vantorel {

// The direction icons of Scanner Confluence, drawn on a 24-unit grid into the box: trending up
// for "BULLISH", trending down for "BEARISH", a circle with a dash for any other direction, and
// the all-inclusive loop for "ALL".
void paintConfluenceIcon(QPainter &painter, const QRectF &box, const QString &direction, const QColor &color);

} // namespace vantorel
