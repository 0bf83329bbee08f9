#pragma once

#include <QColor>
#include <QIcon>

namespace vantorel {

// The few icons of My Coins that the shared glyph set does not draw.
enum class CoinIcon { Add, Delete, ChevronLeft, ChevronRight, SelectAll, Search, Clear };

QIcon coinIcon(CoinIcon icon, const QColor &color);

} // namespace vantorel
