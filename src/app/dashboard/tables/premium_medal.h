#pragma once

#include <QRectF>

class QPainter;

namespace vantorel {

// The premium trade's medal, amber, filling the square.
void paintPremiumMedal(QPainter &painter, const QRectF &square);

} // namespace vantorel
