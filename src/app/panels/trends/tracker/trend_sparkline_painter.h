#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QList>
#include <QSizeF>

class QPainter;

namespace vantorel {

// What one sparkline paints: the values, the tones and the marked reading.
struct TrendSparklinePainter
{
    std::shared_ptr<const QList<double>> values;
    QColor up;
    QColor down;
    QColor baseline;
    std::optional<int> hoveredIndex;
    QColor highlight;

    void paint(QPainter &painter, QSizeF size) const;
    // A different values list (another list object, not merely other contents) or index.
    bool shouldRepaint(const TrendSparklinePainter &old) const;
};

} // namespace vantorel
