#pragma once

#include <QColor>
#include <QIcon>

namespace vantorel {

// The bell with a pause mark: an alert recorded but held back.
QIcon pausedBellIcon(const QColor &color);

} // namespace vantorel
