#pragma once

#include <QString>
#include <QStringList>

#include "foundation/settings/app_language.h"
#include "foundation/widgets/glyph.h"

namespace vantorel {

// The dashboard's section catalogue: ids, titles, icons, groups and the canonical order.
namespace section {
inline const QString overview = QStringLiteral("overview");
inline const QString dailyReport = QStringLiteral("daily_report");
inline const QString macdShadowBooks = QStringLiteral("macd_shadow_books");
inline const QString marketForecast = QStringLiteral("market_forecast");
inline const QString trendsInfo = QStringLiteral("trends_info");
inline const QString priceOi = QStringLiteral("price_oi_analysis");
inline const QString marketPulse = QStringLiteral("market_pulse");
inline const QString trendTracker = QStringLiteral("trend_tracker");
inline const QString marketConfirmation = QStringLiteral("market_confirmation");
inline const QString strategySignals = QStringLiteral("strategy_signals");
inline const QString scannerIntelligence = QStringLiteral("scanner_intelligence");
inline const QString priceCandlestick = QStringLiteral("price_candlestick");
inline const QString me = QStringLiteral("me");
// Panels that live in a view of another section; their full-screen forms go by these ids.
inline const QString multiSourceConfirmation = QStringLiteral("multi_source_confirmation");
inline const QString scannerSignals = QStringLiteral("scanner_signals");
inline const QString scannerSignalAnalysis = QStringLiteral("scanner_signal_analysis");
inline const QString signalHistory = QStringLiteral("signal_history");
inline const QString openTrades = QStringLiteral("open_trades");
} // namespace section

// The default section list and the order in which missing sections come back.
const QStringList &canonicalSectionOrder();

// Members of each navigation group, in the group's own order.
const QStringList &homeSections();
const QStringList &signalsSections();
const QStringList &analyzeSections();
const QStringList &internalSections();

// Ids of views and of earlier layouts mapped to the section that shows them now.
QString legacyToSectionId(const QString &id);

// Any other id is its own title and has the insights icon.
QString sectionTitle(const QString &id, AppLanguage language = currentAppLanguage());
Glyph sectionIcon(const QString &id);

// Home and Me cannot be pinned: they are always reachable.
bool isPinnable(const QString &id);

} // namespace vantorel
