#pragma once

#include <QString>

namespace vantorel::shadowText {

// The MACD Shadow Books' own words, in the language in force.

QString title();
QString subtitle();
QString openFullScreen();
QString refresh();
QString retry();
QString liveBook();
QString noMatch();
QString noTrades();
QString rowsPerPage();
QString previousPage();
QString nextPage();
QString live();
QString notRunning();
QString showBookTrades();
QString details();
QString close();
QString open();
QString closed();
QString openSuffix();
QString trades();
QString winRate();
QString netR();
QString avgR();
QString netRAfterCosts();
QString lateness();
QString guardWouldBlock();
QString guardWouldAllow();
QString blockedBy();
QString versusControl();
QString setByAdministrator();
QString defaultBadge();
QString liveBookExplanation();
QString switchBook();
QString useDefault();
QString switchTitle();
QString cancel();
QString confirm();
QString liveBookUpdated();
QString bookPerformance();
QString recentTrades();
QString recentTradesTip();
QString filterAndSort();
QString timeWindow();
QString all();
QString book();
QString trigger();
QString scannerMode();
QString status();
QString active();
QString symbol();
QString timeframe();
QString direction();
QString searchHint();
QString clearFilters();
// "%1–%2 of %3".
QString pageRange(int first, int last, int count);
// "Changed by " … " · " time.
QString changedBy(const QString &by, const QString &time);
// "New simulated trades will follow " label ….
QString switchText(const QString &label);
// The books and the trades table headings.
QString booksHeader(int column);
QString tradesHeader(int column);

} // namespace vantorel::shadowText
