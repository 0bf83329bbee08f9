#pragma once

#include <QString>

namespace vantorel::breakoutFeedText {

// The Breakout Lifecycle view's own words, in the language in force.

QString all();       // a filter's "ALL"
QString allStates(); // any lifecycle code without a label of its own
QString fresh();
QString holding();
QString retesting();
QString extended();
QString failed();
QString reversed();
QString expired();
QString pending();

QString bullish();
QString bearish();
QString retry();
QString noEpisodes();
QString trendLanes();
QString detectedAt();

QString price();
QString breakoutLevel();
QString current();
QString fromLevel();
QString age();
QString mfe();
QString mae();
QString events();
QString volume();
QString atr();
QString aligned();

QString filterAndSort();
QString symbol();
QString from();
QString timeWindow();
QString direction();
QString status();

} // namespace vantorel::breakoutFeedText
