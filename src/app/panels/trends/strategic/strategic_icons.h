#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QLabel;
class QWidget;

namespace vantorel {

// The line icons of Strategic Opportunity Insights, on a 24-unit grid, drawn in any colour.
enum class StrategicIcon {
    Rocket, Bolt, Clock, Grid, TrendUp, TrendDown, OppositeArrows, Verified, Money, Analytics, Update,
    Radar, CloudOff, Checklist, Sync, Timeline, ArrowUpRight, ArrowDownRight, ExpandMore, ExpandLess,
    ChevronRight, CheckCircle, MinusCircle, Refresh
};

QIcon strategicIcon(StrategicIcon icon, const QColor &color);
QPixmap strategicIconPixmap(StrategicIcon icon, const QColor &color, int size, qreal pixelRatio);
// A label of exactly the icon's size showing it.
QLabel *strategicIconLabel(StrategicIcon icon, const QColor &color, int size, QWidget *parent);

} // namespace vantorel
