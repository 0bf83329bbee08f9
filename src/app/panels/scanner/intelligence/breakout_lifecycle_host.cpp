/*
 * Gathers what the breakout feed needs from the scanner state. Plain values are read from the
 * fields once, at the call, so a later change reaches the view only through a new call. The
 * callbacks run the other way: they write the view's choice into the fields and then have the
 * preferences saved.
 */
#include "panels/scanner/intelligence/breakout_lifecycle_host.h"

#include <QPointer>

#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {

BreakoutFeedOwnerInputs breakoutLifecycleInputs(ScannerIntelligenceState &state)
{
    const ScannerIntelligenceFields &fields = state.fields();
    // The callbacks can be called after the state is gone. QPointer turns null when its QObject is
    // destroyed, so each one tests it first.
    QPointer<ScannerIntelligenceState> owner(&state);
    BreakoutFeedOwnerInputs inputs;
    inputs.reloadCounter = fields.lifecycleReloadCounter;
    inputs.onRefreshingChanged = state.hostInputs().onRefreshingChanged;
    inputs.onOpenReplay = [owner](const QString &coin) {
        if (owner)
            openSymbolInReplay(*owner, coin, u"CONFIRMED"_s);
    };
    inputs.showLegend = fields.showLegend;
    inputs.symbol = fields.rotationSymbolFilter;
    inputs.timeframe = fields.timeframe;
    inputs.ownerSymbols = fields.data ? textListOf(fields.data->value(u"available_symbols"_s)) : QStringList();
    inputs.onSymbolChanged = [owner](const QString &coin) {
        if (!owner)
            return;
        // "ALL" changes the filter alone: after "ETH" both fields hold ETH, and a following "ALL"
        // leaves symbol at ETH.
        owner->update([&coin](ScannerIntelligenceFields &f) {
            f.rotationSymbolFilter = coin;
            if (coin != u"ALL"_s)
                f.symbol = coin;
        });
        if (ScannerSymbolSelection *selection = owner->selection())
            selection->selectScannerSymbol(coin);
        owner->saveScannerIntelligencePreferences();
    };
    inputs.onTimeframeChanged = [owner](const QString &timeframe) {
        if (!owner)
            return;
        owner->update([&timeframe](ScannerIntelligenceFields &f) { f.timeframe = timeframe; });
        owner->saveScannerIntelligencePreferences();
    };
    inputs.api = state.apiClient();
    return inputs;
}

BreakoutFeedState::Services breakoutLifecycleServices(const ScannerIntelligenceState &state)
{
    return {.session = state.session(), .preferences = state.preferences()};
}

} // namespace vantorel
