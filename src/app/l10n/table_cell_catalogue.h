#pragma once

#include "l10n/localized_text.h"

namespace vantorel {

// A label joined from two words and a separator that is the same in every language
// ("Reversal: Buy", "Strong Buy · TD9", "Bullish · Divergence").
struct CompositeLabel
{
    QStringView code;
    LocalizedText first;
    QStringView separator;
    LocalizedText second;

    QString in(const AppLocalizations &language) const { return first.in(language) + separator + second.in(language); }
};

// The code families of the backend's state tables, keyed by code in key form
// (trimmed, upper case, "-", "/" and white space read as "_").
CatalogueSpan strategySignalEntries();
std::span<const CompositeLabel> strategySignalComposites();
CatalogueSpan strategyExitReasonEntries();
CatalogueSpan collapseStatusEntries();
CatalogueSpan reversalItemEntries();
CatalogueSpan macdPresetEntries();
CatalogueSpan macdActionEntries();
CatalogueSpan macdSetupEntries();
CatalogueSpan macdSourceEntries();
// The four stages, also the roles: EARLY, SETUP, CONFIRM, TREND.
CatalogueSpan macdStageEntries();
CatalogueSpan macdStateEntries();
CatalogueSpan trendEntries();
std::span<const CompositeLabel> trendComposites();
CatalogueSpan intradayTrendEntries();
CatalogueSpan trendStatusEntries();
// Plain codes, and the numbered forms under "MACD_PROFILE_n" and "HIGHER_TIMEFRAME_n" ({n}).
CatalogueSpan evidenceSourceEntries();
CatalogueSpan riskContextEntries();
// Plain codes, and "BUY_COUNTDOWN_n", "SELL_COUNTDOWN_n", "BUY_SETUP_n", "SELL_SETUP_n" ({n}).
CatalogueSpan tdContextEntries();
// The one collapse action sentence, keyed by its stored form in lower case.
CatalogueSpan collapseActionEntries();

} // namespace vantorel
