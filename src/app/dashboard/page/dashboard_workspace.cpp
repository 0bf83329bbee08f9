/*
 * Holds the part of DashboardPageState that changes how single sections are shown: their inner
 * view, their legend, the requests to open insights, and the lookup from section to full-screen
 * panel. The changing methods follow one path: check live(), alter m_state, call redraw(). Choices
 * meant to last are then written to m_preferences under a key scoped by email(). Storing comes
 * after the redraw, so a failed write is logged while the new choice stays on screen.
 */
#include "dashboard/page/dashboard_page_state.h"

#include "dashboard/page/dashboard_preferences.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "foundation/debug_log.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Ties a section to its flag in DashboardState and its preference key. The flag is a pointer to
// member, so one table serves both toggleLegend() and showsLegend().
struct LegendEntry
{
    QString section;
    bool DashboardState::*flag;
    const QString *key;
};

// Returns null for a section without a legend switch. The entries are static, so the returned
// pointer stays valid after the call.
const LegendEntry *legendOf(const QString &sectionId)
{
    static const LegendEntry entries[] = {
        {section::strategySignals, &DashboardState::strategySignalsShowLegend, &dashboardKey::strategyLegend},
        {section::scannerSignals, &DashboardState::scannerSignalsShowLegend, &dashboardKey::scannerSignalsLegend},
        {section::signalHistory, &DashboardState::signalHistoryShowLegend, &dashboardKey::signalHistoryLegend},
    };
    for (const LegendEntry &entry : entries) {
        if (entry.section == sectionId)
            return &entry;
    }
    return nullptr;
}
} // namespace

void DashboardPageState::setWorkspaceView(const QString &sectionId, const QString &view)
{
    QString *current = nullptr;
    const QString *key = nullptr;
    if (sectionId == section::marketConfirmation) {
        current = &m_state.marketConfirmationView;
        key = &dashboardKey::confirmationView;
    } else if (sectionId == section::scannerIntelligence) {
        current = &m_state.scannerView;
        key = &dashboardKey::scannerView;
    } else if (sectionId == section::marketPulse) {
        current = &m_state.marketPulseView;
        key = &dashboardKey::pulseView;
    }
    // Stops for a section without switchable views, a view that is already current, or a page that
    // is no longer live, so repeating a choice costs neither a redraw nor a write.
    if (!current || *current == view || !live())
        return;
    *current = view;
    redraw();
    if (!m_preferences.setString(scopedPreferenceKey(*key, email()), view))
        debugLog(u"Unable to store the workspace view"_s);
}

// Takes the symbol by value because a coroutine can outlive its caller's arguments once it
// suspends; the trimming also needs a copy of its own.
QCoro::Task<> DashboardPageState::openScannerInsightsFor(QString symbol)
{
    symbol = symbol.trimmed();
    if (symbol.isEmpty() || !live() || !isSectionVisible(section::scannerIntelligence))
        co_return;
    LinkedCoinController::instance().pickCoin(symbol);
    m_scannerSelection->selectScannerSymbol(symbol);
    m_state.scannerFocusSymbol = symbol;
    m_state.scannerView = u"insights"_s;
    // The focus symbol and view are set and drawn before the switch below is awaited, so the
    // section opens with both in place.
    redraw();
    if (!m_preferences.setString(scopedPreferenceKey(dashboardKey::scannerView, email()), m_state.scannerView))
        debugLog(u"Unable to store the workspace view"_s);
    co_await switchSection(section::scannerIntelligence);
}

void DashboardPageState::openMacdInsightsFor(const QString &symbol, const QString &timeframe)
{
    if (!live())
        return;
    // The serial sets repeated requests apart: asking twice for the same symbol and timeframe
    // gives 1, then 2, so the second still differs from the first.
    const int serial = m_state.macdFocus ? m_state.macdFocus->serial + 1 : 1;
    m_state.macdFocus = MacdFocusRequest{symbol, timeframe, serial};
    // Needed although setWorkspaceView() redraws too: that call returns early when the view is
    // already "macd", and the new focus would then go undrawn.
    redraw();
    setWorkspaceView(section::marketPulse, u"macd"_s);
}

void DashboardPageState::toggleLegend(const QString &sectionId)
{
    const LegendEntry *entry = legendOf(sectionId);
    if (!entry || !live())
        return;
    bool &flag = m_state.*(entry->flag);
    flag = !flag;
    redraw();
    if (!m_preferences.setBool(scopedPreferenceKey(*entry->key, email()), flag))
        debugLog(u"Unable to store the legend choice"_s);
}

bool DashboardPageState::showsLegend(const QString &sectionId) const
{
    const LegendEntry *entry = legendOf(sectionId);
    // A section missing from the legend table counts as showing its legend.
    return entry ? m_state.*(entry->flag) : true;
}

void DashboardPageState::raisePanelGeneration()
{
    if (!live())
        return;
    ++m_state.panelGeneration;
    redraw();
}

// Translates a section id into the panel that fills the screen, or nothing if it has none. Names
// don't always match across the two: section::signalHistory gives HostedPanel::MacdInsights.
std::optional<HostedPanel> DashboardPageState::fullScreenPanelOf(const QString &sectionId)
{
    static const std::pair<QString, HostedPanel> panels[] = {
        {section::macdShadowBooks, HostedPanel::ShadowBooks},
        {section::priceOi, HostedPanel::PriceOi},
        {section::scannerSignalAnalysis, HostedPanel::ScannerInsights},
        {section::scannerIntelligence, HostedPanel::ScannerIntelligence},
        {section::marketPulse, HostedPanel::MarketPulse},
        {section::trendTracker, HostedPanel::TrendTracker},
        {section::multiSourceConfirmation, HostedPanel::SourceAgreement},
        {section::marketConfirmation, HostedPanel::MarketConfirmation},
        {section::priceCandlestick, HostedPanel::Chart},
        {section::scannerSignals, HostedPanel::ScannerSignals},
        {section::signalHistory, HostedPanel::MacdInsights},
        {section::strategySignals, HostedPanel::StrategySignals},
    };
    for (const auto &[id, panel] : panels) {
        if (id == sectionId)
            return panel;
    }
    return std::nullopt;
}

int DashboardPageState::fullScreenReloadCounter(const QString &sectionId) const
{
    const std::optional<HostedPanel> panel = fullScreenPanelOf(sectionId);
    // A section without a full-screen panel reports a constant 0, so its counter never signals a
    // reload.
    return panel ? m_state.reloadOf(*panel) : 0;
}

} // namespace vantorel
