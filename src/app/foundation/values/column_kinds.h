#pragma once

#include <QString>

namespace vantorel {

// Column keys of the backend's tables that pick a number format. Case is ignored.
// Ends with "_pct".
bool isPercentColumn(const QString &columnKey);
// Contains "price" or "pnl", or is sl, tp, tp2, tp3, trailing_sl, avg_win or avg_loss.
bool isPriceLikeColumn(const QString &columnKey);

} // namespace vantorel
