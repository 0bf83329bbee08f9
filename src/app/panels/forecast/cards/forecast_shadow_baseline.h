#pragma once

#include "panels/forecast/cards/forecast_card_sections.h"

namespace vantorel {

// The coin's paper books against the live book: an optional live-book notice, the explanation,
// and one section per book (the live book first, the others in key order), each table in a
// collapsible tile. Empty when no book qualifies.
ForecastBlocks buildShadowBaselineComparison(const ForecastCardRows &rows, const ForecastCardContext &context);
// The books shown, in order, and the live book's key (empty when it is not verified).
QStringList shadowBaselineBooks(const ForecastRowsByHorizon &rows, const QString &bookFilter, bool tradeRiskView,
                                QString *liveKey = nullptr);

} // namespace vantorel
