#pragma once

#include <QEasingCurve>

namespace vantorel {

// The dashboard's ease-out cubic (0.215, 0.61, 0.355, 1): the rail, its tint and the scroll up.
QEasingCurve easeOutCubic();

} // namespace vantorel
