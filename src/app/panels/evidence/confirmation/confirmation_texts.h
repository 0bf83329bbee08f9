#pragma once

#include <QString>

namespace vantorel::confirmationText {

// The Market Confirmation panel's own words, in the language in force.

// Frame and header
QString title();
QString description();
QString openFullScreen();
QString refresh();
QString retry();
QString decisionSupportNote();

// Candidates
QString emptyList();
QString failedRow();
QString priceChip();
QString confirmationsChip();
QString opposingChip();
QString higherTimeframesChip();
// "Label: value" in every language.
QString chipText(const QString &label, const QString &value);

// Status and direction labels; "ALL" and any other status read "All", any other direction "Mixed".
QString statusLabel(const QString &code);
QString directionText(const QString &code);

// Summary
QString confluenceScore();
QString confirmations();
QString opposing();
QString timeframes();
QString bullish();
QString bearish();
QString mixed();
QString confirmed();
QString summaryAbout(int minConfirmations);
QString summaryEmpty();

// Filters
QString summaryView();
QString candidatesView();
QString all();
QString direction();
QString status();
QString filterAndSort();
QString symbol();
QString minimumConfirmations();
QString sortSummary();
QString strongest();
QString newest();
QString clearFilters();
QString cancel();
QString apply();
// "All" for 0, else the number and "+".
QString minimumLabel(int minimum);

} // namespace vantorel::confirmationText
