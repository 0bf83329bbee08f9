/*
 * Declares the panel's wording as free functions, most without arguments and a few taking an
 * enumerator or a number. Each returns a QString by value, so a text that a caller has kept does
 * not follow a later change of language; the caller has to ask for it again.
 */
#pragma once

#include <QString>

#include "panels/trends/strategy_signal_filter.h"

namespace vantorel::strategicText {

// The own texts of Strategic Opportunity Insights in the current language.
QString panelTitle();
QString categoryLabel(StrategySignalCategory category);
QString sortLabel(StrategySignalSort sort);

QString opportunities();
QString bullish();
QString bearish();
QString mixed();
QString confirmedSetup();

QString filterAndSort();
QString symbol();
QString all();
QString sortBy();
QString minimumStrength();
// "≥ 85"
QString atLeast(int strength);
// "Minimum strength ≥ 85" in the open list.
QString minimumStrengthAtLeast(int strength);
QString megaBanner(int count);

QString noMatches();
QString noFreshSignals();
QString unableToLoad();
QString refresh();

QString confirmationPipeline();
QString earlySignal();
QString scanner();
QString macd();
QString htf();
QString confirmed();
QString confluenceEvidence();
QString stretched();
QString stretchedTooltip();
QString confidence();
QString signalStrength();
QString scannerTime();
QString htfTime();
QString secondsSuffix();
QString scannerSignalsTitle();
QString passed();
QString notPassed();

} // namespace vantorel::strategicText
