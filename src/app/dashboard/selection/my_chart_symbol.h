#pragma once

#include <optional>

#include <QString>

namespace vantorel {

class PreferencesStore;

// The chart's own choice of coin and timeframe, per user; a hand-off writes them before the
// chart starts afresh and reads them.
inline const QString kChartSymbolKey = QStringLiteral("dashboard_price_candles_symbol");
inline const QString kChartTimeframeKey = QStringLiteral("dashboard_price_candles_timeframe");

// Writes the symbol, and the timeframe when it is not empty; false when a write failed.
bool saveMyChartSymbol(PreferencesStore &store, const QString &email, const QString &symbol,
                       const std::optional<QString> &timeframe);

} // namespace vantorel
