/*
 * Turns choices made in the panel's controls into changes of ScannerIntelligenceState. Handlers
 * that change fields write them through update() first and only then save or load, so both start
 * from the new values. Choosing a coin can also pass it on to the shared scanner selection and to
 * LinkedCoinController.
 */
#include "panels/scanner/intelligence/intelligence_actions.h"

#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "panels/scanner/intelligence/filters/intelligence_filters.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A load runs on its own; the controls never wait for it.
void requestLoad(ScannerIntelligenceState &state)
{
    // QCoro runs a coroutine up to its first suspension at the call, and dropping the Task does
    // not cancel it, so the load goes on after this function returns.
    QCoro::Task<> load = state.requestScannerIntelligence(false);
}

void selectShared(ScannerIntelligenceState &state, const std::optional<QString> &symbol)
{
    if (ScannerSymbolSelection *selection = state.selection())
        selection->selectScannerSymbol(symbol);
}
} // namespace

void onIntelligenceViewChosen(ScannerIntelligenceState &state, IntelligenceView view)
{
    if (state.fields().view == view)
        return;
    state.update([view](ScannerIntelligenceFields &fields) {
        fields.view = view;
        // Set here and never cleared here: IntelligenceViewBody builds its lifecycle page when it
        // first sees the flag and then keeps it.
        if (view == IntelligenceView::RecentBreakouts)
            fields.lifecycleViewOpened = true;
    });
    if (view == IntelligenceView::Rotation)
        state.scrollRotationMapToEnd();
    if (view != IntelligenceView::RecentBreakouts)
        requestLoad(state);
    state.saveScannerIntelligencePreferences();
}

void onIntelligenceSymbolChosen(ScannerIntelligenceState &state, const std::optional<QString> &symbol)
{
    // An empty name counts as no coin, while "ALL" stays an ordinary value.
    const std::optional<QString> chosen = symbol && !symbol->isEmpty() ? symbol : std::nullopt;
    const bool marketWide = state.isMarketWideView();
    // In a per-coin view, the coin already held is only put back into the shared selection,
    // without a load or a save.
    if (!marketWide && chosen && chosen == state.fields().symbol) {
        selectShared(state, chosen);
        return;
    }
    state.update([marketWide, chosen](ScannerIntelligenceFields &fields) {
        if (marketWide) {
            // Market-wide, "BTC" sets both the filter and the kept coin; no coin sets the filter
            // to "ALL" and leaves the kept coin as it was.
            fields.rotationSymbolFilter = chosen.value_or(u"ALL"_s);
            if (chosen && *chosen != u"ALL")
                fields.symbol = chosen;
            return;
        }
        fields.symbol = chosen;
        // Clearing the coin leaves the rotation filter as it was.
        if (chosen)
            fields.rotationSymbolFilter = *chosen;
        fields.data = ScannerIntelligenceState::withoutSymbolData(fields.data);
    });
    selectShared(state, chosen);
    state.saveScannerIntelligencePreferences();
    if (!marketWide)
        requestLoad(state);
    if (chosen)
        LinkedCoinController::instance().pickCoin(*chosen);
}

void onIntelligenceTimeframeChosen(ScannerIntelligenceState &state, const QString &timeframe)
{
    state.update([timeframe](ScannerIntelligenceFields &fields) { fields.timeframe = timeframe; });
    state.saveScannerIntelligencePreferences();
    requestLoad(state);
}

void onIntelligenceWindowChosen(ScannerIntelligenceState &state, int hours)
{
    state.update([hours](ScannerIntelligenceFields &fields) { fields.windowHours = hours; });
    // The refit is for the new window and may change the timeframe, so it comes after the update
    // and before the save and the load.
    state.refitTimeframeToWindow(intelligenceTimeframes(state.fields().data));
    state.saveScannerIntelligencePreferences();
    requestLoad(state);
}

ScannerFilterValues scannerFiltersOf(const ScannerIntelligenceFields &fields)
{
    return {.direction = fields.direction,
            .event = fields.event,
            .minimumConfidence = fields.minimumConfidence,
            .leaderSort = fields.leaderSort,
            .leaderLimit = fields.leaderLimit};
}

void applyScannerFilters(ScannerIntelligenceState &state, const ScannerFilterValues &values)
{
    state.update([values](ScannerIntelligenceFields &fields) {
        fields.direction = values.direction;
        fields.event = values.event;
        fields.minimumConfidence = values.minimumConfidence;
        fields.leaderSort = values.leaderSort;
        fields.leaderLimit = values.leaderLimit;
    });
    state.saveScannerIntelligencePreferences();
}

void openSymbolInReplay(ScannerIntelligenceState &state, const QString &coin, const std::optional<QString> &event)
{
    // The view is written here and not through onIntelligenceViewChosen, so coin, view and event
    // change in one update and one load follows.
    state.update([coin, event](ScannerIntelligenceFields &fields) {
        fields.symbol = coin;
        fields.rotationSymbolFilter = coin;
        fields.data = ScannerIntelligenceState::withoutSymbolData(fields.data);
        fields.view = IntelligenceView::Replay;
        // Without an event the current event filter stays.
        if (event)
            fields.event = *event;
    });
    selectShared(state, coin);
    LinkedCoinController::instance().pickCoin(coin);
    state.saveScannerIntelligencePreferences();
    requestLoad(state);
}

void refreshScannerIntelligence(ScannerIntelligenceState &state)
{
    requestLoad(state);
}

void toggleIntelligenceLegend(ScannerIntelligenceState &state)
{
    state.update([](ScannerIntelligenceFields &fields) { fields.showLegend = !fields.showLegend; });
    state.saveScannerIntelligencePreferences();
}

} // namespace vantorel
