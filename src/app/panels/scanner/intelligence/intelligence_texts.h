#pragma once

#include <QString>

namespace vantorel::intelligenceText {

// The Scanner Intelligence panel's own words, in the language in force.

// Header
QString title();
QString subtitle();
QString openFullScreen();
QString refresh();

// View tabs
QString summaryTab();
QString rotationTab();
QString funnelTab();
QString replayTab();
QString confluenceTab();
QString outcomesTab();
QString lifecycleTab();

// Body and Summary
QString buildingNotice();
QString emptySide();
QString nowBadge();
QString latestObservation();
QString confidence();
QString stability();
QString directionChanges();
QString scannerEvents();
QString earlyWarnings();
QString breakouts();
QString confirmed();
QString failed();
QString summaryExplanation();

// Data freshness line
QString dataAge();
QString updateFailed();
QString retry();

// Controls and the "Scanner filters" sheet
QString filterAndSort();
QString all();
QString symbol();
QString timeframe();
QString timeWindow();
QString scannerFilters();
QString direction();
QString event();
QString minimumConfidence();
QString sortSummary();
QString leaderboardSize();
QString clearFilters();
QString cancel();
QString apply();
QString opportunity();
QString topCount(int count);

// Legends
QString bullish();
QString bearish();
QString neutral();
QString price();
QString support();
QString resistance();
QString earlyWarning();
QString breakoutWatch();
QString breakoutOrBreakdown();
QString confirmedBreakout();
QString failedBreakout();
QString tradeEntry();

} // namespace vantorel::intelligenceText
