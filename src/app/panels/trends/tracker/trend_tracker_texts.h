/*
 * Declares the Trend Tracker's wording as free functions, one for each phrase, none of which takes
 * an argument. Each returns its QString by value, so a caller holds its own copy. Text already put
 * into a widget therefore stays in the old language after a switch until the caller asks for the
 * phrase again and sets it anew. The functions can be called in any order as far as their
 * signatures show, since nothing is passed from one to another.
 */
#pragma once

#include <QString>

namespace vantorel::trendText {

// The Trend Tracker's own words, in the language in force.

QString title();
QString subtitle();
QString howToRead();
QString lifecycleAlerts();
QString forwardValidation();
QString openFullScreen();
QString refresh();
QString retry();
QString summary();
QString coins();
QString bullish();
QString bearish();
QString neutral();
QString noTrendHistory();

QString filterAndSort();
QString symbol();
QString window();
QString direction();
QString sortSummary();
QString recentChanges();
QString all();
QString allDirections();

QString intraday();
QString macro();
QString velocity();
QString live15m();
QString confidence();
QString confirmations();
QString trendAge();
QString confirmingTimeframe();
QString firstSeen();
QString higherTimeframes();
QString with();
QString against();
QString mixed();
QString changed();
QString price();
QString trendLanes();
QString intradayTooltip();
QString macroTooltip();
QString liveTooltip();
QString higherTooltip();

QString time();
QString peak();
QString trough();
QString trendChanges();

QString withMacro();
QString strength1h();
QString topAbout();
QString topEmpty();

QString lifecycleHistory();
QString timelineNote();
QString timelineFailed();
QString timelineEmpty();
QString close();

QString guideTitle();
QString guideStart();
QString guideLifecycleHeading();
QString guideReadingRow();
QString guideAgainstMacro();
QString guideChanges();
QString guideLine();
QString guideMacro();
QString guideStatusHeading();
QString guideEnd();

} // namespace vantorel::trendText
