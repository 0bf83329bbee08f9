/*
 * Declares the wording functions for the dashboard, one per phrase and none taking arguments. Each
 * returns its QString by value, so a widget that stores the result keeps that wording until it
 * calls the function again.
 */
#pragma once

#include <QString>

namespace vantorel::dashboardText {

// The page's own texts in the language in force.
QString errorLoadingTables();
QString errorLoadingDailyReport();
QString noCoinsPrompt();
QString myCoins();
QString greetingPrefix();
QString dashboardTitle();
QString search();
QString showAnnouncements();
QString hideAnnouncements();
QString recentAlerts();
QString contactUs();
QString settings();
QString logout();
QString backToTop();
QString home();
QString signalsGroup();
QString analyzeGroup();
QString internalTools();
QString me();
QString sectionComing();
QString comingSoon();
QString panelBeingBuilt();
QString refresh();
QString exitFullScreen();
QString dashboardWidgets();

} // namespace vantorel::dashboardText
