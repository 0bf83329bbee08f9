/*
 * Gathers the text catalogues of the application into one list of names and row spans, so that a
 * caller can walk over all listed texts in the same way. Most entries pass on a span that the
 * owning catalogue provides. Composite labels have a different shape, so they are first unfolded
 * into ordinary rows, once, and kept for later calls.
 */
#include "l10n/catalogues.h"

#include "l10n/alert_message_catalogue.h"
#include "l10n/api_error_texts.h"
#include "l10n/api_message_catalogue.h"
#include "l10n/api_message_texts.h"
#include "l10n/column_label_catalogue.h"
#include "l10n/column_value_catalogue.h"
#include "l10n/common_words.h"
#include "l10n/signal_sentences.h"
#include "l10n/table_cell_catalogue.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// The two parts of every composite label, as rows keyed by the composite's code.
CatalogueSpan compositeParts()
{
    // The returned span does not own its rows, so the vector must outlive the call. It is static
    // and const, which means it is filled once and never reallocates under a span already handed
    // out.
    static const std::vector<CatalogueEntry> parts = [] {
        std::vector<CatalogueEntry> out;
        // The three sources can share one loop because their functions return the same type, as
        // the braced list requires.
        for (auto composites : {strategySignalComposites(), trendComposites(), indicatorTagComposites()}) {
            for (const CompositeLabel &label : composites) {
                // Each label gives two rows with the same code, so 10 labels become 20 rows. The
                // result is meant for walking through; a lookup by code could not tell the first
                // part from the second.
                out.push_back({label.code, label.first});
                out.push_back({label.code, label.second});
            }
        }
        return out;
    }();
    return parts;
}

} // namespace

// A catalogue is seen by users of this list only if it has an entry here, so a new one has to be
// added by hand. The vector is built anew on each call, while the spans refer to rows stored
// elsewhere. The names tell the entries apart and should stay distinct.
std::vector<CatalogueInfo> allCatalogues()
{
    return {
        {u"common words"_s, commonWordEntries()},
        {u"api messages"_s, apiMessageRows()},
        {u"api message variants"_s, apiMessageVariants()},
        {u"api field labels"_s, apiFieldLabelEntries()},
        {u"api error shown texts"_s, apiErrorShownTexts()},
        {u"alert sentences"_s, alertSentenceEntries()},
        {u"scanner conditions"_s, scannerConditionEntries()},
        {u"forecast events"_s, forecastEventEntries()},
        {u"column labels"_s, columnLabelEntries()},
        {u"strategy signals"_s, strategySignalEntries()},
        {u"strategy exit reasons"_s, strategyExitReasonEntries()},
        {u"collapse statuses"_s, collapseStatusEntries()},
        {u"collapse actions"_s, collapseActionEntries()},
        {u"reversal items"_s, reversalItemEntries()},
        {u"macd presets"_s, macdPresetEntries()},
        {u"macd actions"_s, macdActionEntries()},
        {u"macd setups"_s, macdSetupEntries()},
        {u"macd sources"_s, macdSourceEntries()},
        {u"macd stages"_s, macdStageEntries()},
        {u"macd states"_s, macdStateEntries()},
        {u"trends"_s, trendEntries()},
        {u"intraday trends"_s, intradayTrendEntries()},
        {u"trend statuses"_s, trendStatusEntries()},
        {u"evidence sources"_s, evidenceSourceEntries()},
        {u"risk contexts"_s, riskContextEntries()},
        {u"td contexts"_s, tdContextEntries()},
        {u"signal directions"_s, signalDirectionEntries()},
        {u"market regimes"_s, marketRegimeEntries()},
        {u"entry types"_s, entryTypeEntries()},
        {u"breakout reasons"_s, breakoutReasonEntries()},
        {u"expansions"_s, expansionEntries()},
        {u"statuses"_s, statusEntries()},
        {u"indicator tags"_s, indicatorTagEntries()},
        {u"oi change types"_s, oiChangeTypeEntries()},
        {u"lifecycle stages"_s, trendLifecycleStageEntries()},
        {u"column value templates"_s, columnValueTemplateEntries()},
        {u"composite label parts"_s, compositeParts()},
        {u"signal sentence words"_s, signalSentenceWordEntries()},
        {u"trend reasons"_s, trendReasonEntries()},
        {u"macd reasons"_s, macdReasonEntries()},
    };
}

} // namespace vantorel
