#pragma once

#include <QColor>
#include <QIcon>

#include "panels/trends/tracker/trend_vocabulary.h"

namespace vantorel {

// The picture of a status or lifecycle code in the code's colour, drawn on a 24-unit grid.
QIcon trendCodeIcon(TrendIcon icon, const QColor &color);
// The history mark of the lifecycle chip: a clock with a turning arrow.
QIcon trendHistoryIcon(const QColor &color);

} // namespace vantorel
