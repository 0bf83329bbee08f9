#pragma once

#include <QColor>
#include <QIcon>

namespace vantorel {

// The few line icons of the price-alert screens that the shared glyph sets do not have.
enum class AlertIcon { TrendingUp, TrendingDown, Add, Remove, Warning, ChevronDown };

QIcon alertIcon(AlertIcon icon, const QColor &color);

} // namespace vantorel
