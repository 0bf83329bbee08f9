/*
 * Opens a dashboard panel on a full-screen page and prepares the inputs it runs with. Opening
 * pushes a host page that carries a builder callback, which turns a reload counter into a panel
 * widget. That callback looks up the panel's entry, fills the inputs its section needs, and uses
 * the registered builder or else a placeholder card. The callbacks hold the page state and the
 * host through QPointer and check them before use, since they run after the opening call has moved
 * on.
 */
#include "dashboard/hosting/full_screen_panel.h"

#include <QPointer>

#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_sections.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_catalogue.h"
#include "dashboard/hosting/panel_registry.h"
#include "foundation/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PanelHostInputs fullScreenPanelInputs(DashboardPageState &state, const QString &panelSection, int reloadCounter,
                                      const PanelStartState &start, FullScreenPanelHost *host)
{
    PanelHostInputs in;
    in.section = panelSection;
    in.reloadCounter = reloadCounter;
    in.fullScreen = true;
    QPointer<DashboardPageState> pageState(&state);
    QPointer<FullScreenPanelHost> hostPage(host);
    const auto closeHost = [hostPage] {
        if (hostPage)
            hostPage->exitFullScreen();
    };
    const auto scannerInsights = [pageState, closeHost](const QString &symbol) {
        // Full screen is left first, so the insights are not opened while the host still covers
        // the dashboard.
        closeHost();
        if (pageState)
            pageState->openScannerInsightsFor(symbol);
    };
    if (panelSection == section::macdShadowBooks) {
        in.startState = start;
    } else if (panelSection == section::marketForecast) {
        // The start state is a variant, so one holding some other panel's type is replaced by the
        // default view state.
        in.startState = std::holds_alternative<ForecastViewState>(start) ? start : PanelStartState(kDefaultForecastViewState);
    } else if (panelSection == section::marketPulse) {
        in.onOpenMacdInsights = [pageState, closeHost](const QString &symbol, const QString &timeframe) {
            closeHost();
            if (pageState)
                pageState->openMacdInsightsFor(symbol, timeframe);
        };
        // A pointer to the page state's selection, not a copy, so the state must outlive the
        // panel. Signal history below is given the same one, and the two confirmation panels share
        // another.
        in.symbolSelection = &state.pulseSelection();
    } else if (panelSection == section::multiSourceConfirmation) {
        in.onOpenScannerInsights = scannerInsights;
        in.symbolSelection = &state.confirmationSelection();
    } else if (panelSection == section::trendTracker) {
        in.onOpenScannerInsights = scannerInsights;
    } else if (panelSection == section::scannerSignalAnalysis) {
        in.hasFocusSymbol = false;
        in.scannerSelection = &state.scannerSelection();
    } else if (panelSection == section::scannerIntelligence || panelSection == section::scannerSignals) {
        in.scannerSelection = &state.scannerSelection();
    } else if (panelSection == section::marketConfirmation) {
        // get_if gives null when the start state holds another type, and the panel then starts
        // with a default filter.
        const auto *given = std::get_if<MarketConfirmationFilter>(&start);
        in.confirmationFilter = given ? *given : MarketConfirmationFilter{};
        in.symbolSelection = &state.confirmationSelection();
    } else if (panelSection == section::priceCandlestick) {
        in.publicLive = false;
    } else if (panelSection == section::signalHistory) {
        in.symbolSelection = &state.pulseSelection();
    } else if (panelSection == section::strategySignals) {
        const auto *given = std::get_if<StrategySignalFilter>(&start);
        in.strategyFilter = given ? *given : StrategySignalFilter{};
    }
    return in;
}

// Returns null for a section without a catalogue entry or a full-screen form. Otherwise there is
// always a panel, because the placeholder steps in both when no builder is registered and when the
// builder itself returns null.
QWidget *buildFullScreenPanel(DashboardPageState &state, const QString &panelSection, int reloadCounter,
                              const PanelStartState &start, FullScreenPanelHost *host)
{
    const PanelEntry *entry = panelEntryOf(panelSection);
    // Market Forecast has no counter of the page's but a full-screen form all the same.
    if (!entry || (!DashboardPageState::fullScreenPanelOf(panelSection) && panelSection != section::marketForecast))
        return nullptr;
    const PanelHostInputs inputs = fullScreenPanelInputs(state, panelSection, reloadCounter, start, host);
    QWidget *panel = nullptr;
    if (const PanelRegistry::Builder *builder = PanelRegistry::instance().builderFor(entry->section, entry->view))
        panel = (*builder)(inputs);
    if (!panel)
        panel = new ComingPanelCard(panelSection, entry->guideId, inputs);
    // Set last, so it also replaces the name that the placeholder card gave itself.
    panel->setObjectName(u"fullscreen-panel:"_s + panelSection);
    return panel;
}

// The section and start state are taken by value because a coroutine keeps its own copies across
// the wait, while references could dangle. The page state is a reference, but it is only used
// before the wait. Three sections return at once without opening anything.
QCoro::Task<> openPanelFullScreen(DashboardPageState &state, QString panelSection, PanelStartState start)
{
    if (panelSection == section::dailyReport || panelSection == section::trendsInfo
        || panelSection == section::openTrades)
        co_return;
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    QPointer<DashboardPageState> pageState(&state);
    auto *host = new FullScreenPanelHost(
        sectionTitle(panelSection), state.fullScreenReloadCounter(panelSection),
        [pageState, panelSection, start](int reloadCounter, FullScreenPanelHost *page) -> QWidget * {
            // The host may ask for a panel after the page state is gone, and gets null then.
            if (!pageState)
                return nullptr;
            return buildFullScreenPanel(*pageState, panelSection, reloadCounter, start, page);
        });
    QCoro::Task<QVariant> shown = navigator->pushForResult(host);
    // The page's result is dropped; the wait only makes this task last until the pushed page has
    // finished.
    co_await shown;
}

} // namespace vantorel
