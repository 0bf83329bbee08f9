/*
 * Declares the panel's texts as plain functions and not constants, so that the language is looked
 * up at the moment of the call. A widget that keeps a returned string has to fetch it again when
 * the language changes.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace vantorel::forecastText {

// The Market Forecast panel's own words, in the language in force.

QString title();
QString openFullScreen();
QString refresh();
QString forecastTab();
QString tradeRiskTab();
QString validationTab();
QString all();
QString metric();
QString experimentalNotice();
QString tradeRiskNotice();
QString howToRead();
QString howToReadSubtitle();
// One entry for each paragraph, without a bullet sign.
QStringList howToReadBullets();

// Filters: titles and choices.
QString symbolFilter();
QString horizonFilter();
QString qualityFilter();
QString promising();
QString noEdge();
QString insufficientEvidence();
QString bookFilter();
QString directionFilter();
QString bullish();
QString bearish();
QString neutral();
QString mixed();
QString probabilityFilter();
QString tradeDirectionFilter();
QString longTrade();
QString shortTrade();
QString timeframeFilter();
QString ratesFilter();
QString ratesAvailable();
QString unavailable();
QString readinessFilter();
QString shadowOnly();
QString validationFilter();
QString brierBelow();
QString maeBelow();
QString coverageHigh();
QString coverageLow();

// Status lines.
QString unableToRefresh();
QString noMatch();

// Paging.
QString rowsPerPage();
// Numbers are shown as given; nothing checks that first is at or below last, or last at or below
// total.
QString pageRange(int first, int last, int total);
QString previousPage();
QString nextPage();

} // namespace vantorel::forecastText
