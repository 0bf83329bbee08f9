#pragma once

#include <QString>

#include "alerts/brief/brief_breadth.h"

namespace vantorel::briefText {

// The Market Brief's own words, in the language in force.
QString title();
QString subtitle();
QString refresh();
QString timeframe();
QString failure();
QString retry();
QString disclaimer();
QString sourceTitle(const QString &panelId);
QString sourceLabel(const QString &panelId);

// How's the market?
QString marketHeading();
QString changeIn24h(const QString &change);
QString explore();
QString exploreEvidence();
QString leanLabel(BriefLean lean);

// Recent Alerts
QString recentAlerts();
QString viewAllAlerts();
QString alertHistory();
QString noRecentAlerts();
// 30, 360 and 1440; any other value reads as 30 minutes.
QString alertWindowLabel(int minutes);

// Since your last visit
QString sinceHeading(const QString &age);
QString newCount(int total);
QString lastDayOnly();
QString nothingNew();
QString priceAlertsAt(const QString &time);

// Your coin
QString yourCoin();
QString changeCoin();
QString widgetsOn(const QString &timeframe);
QString sideOfSix(bool bullish, int count);
QString noClearSide();
QString nearestResistance();
QString nearestSupport();
QString swingHigh();
QString swingLow();
QString noZoneAbove();
QString noZoneBelow();
// By the plural rules of the language's locale: "No price alerts", "1 price alert active", ...
QString activeAlerts(int count);

// Where to look next
QString lookNextHeading(const QString &timeframe);
QString lookNextExplanation(const QString &timeframe);
QString staleNote(const QString &timeframe);
QString topSide(bool bullish, int count);
QString emptySide(const QString &timeframe);
QString seeAll(int count);
QString showFewer();
QString agreeOfSix(int count);
QString against(int count);

} // namespace vantorel::briefText
