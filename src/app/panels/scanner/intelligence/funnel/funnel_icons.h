#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vantorel {

// The funnel cards' icons, drawn on a 24-unit grid inside the box.
enum class FunnelIcon { Eye, Radar, Bolt, Verified, CancelOutlined, Timeline };

FunnelIcon funnelStageIcon(const QString &stage);
void paintFunnelIcon(QPainter &painter, const QRectF &box, FunnelIcon icon, const QColor &color);

} // namespace vantorel
