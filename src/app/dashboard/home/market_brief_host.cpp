/*
 * Connects the market brief widget to the dashboard. One function builds a kit of small factories
 * for dashboard widgets and for access to the linked coin; the other builds a set of actions that
 * forward the brief's requests to the page state. Both go into the new MarketBrief, so the brief
 * reaches the dashboard only through these callbacks. Callbacks that use the page hold a guarded
 * pointer and do nothing, or return an empty result, once the page is gone.
 */
#include "dashboard/home/market_brief_host.h"

#include <QPointer>

#include "alerts/brief/market_brief.h"
#include "alerts/brief/market_brief_controller.h"
#include "alerts/recent_alerts_screen.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_meta_chip.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
void openRecentAlerts(AppServices &services, int minutes)
{
    // Without a current navigator no screen is created at all, so none is left without an owner.
    // The screen is pushed before it is started.
    if (Navigator *navigator = Navigator::current()) {
        auto *screen = new RecentAlertsScreen(services, minutes);
        navigator->push(screen);
        screen->start();
    }
}

// A coroutine that finishes at once with an empty object, so loadCandles can return the same task
// type when there is no page to ask.
QCoro::Task<QJsonObject> noCandles()
{
    co_return QJsonObject();
}
} // namespace

MarketBriefKit dashboardBriefKit()
{
    // None of these lambdas captures page or services, so the kit itself can be copied and kept
    // without regard to their lifetime.
    return {
        .guideButton = [](QString guideId, QString title) -> QWidget * {
            return new PanelGuideButton(std::move(guideId), std::move(title));
        },
        .metaChip = [](QString label, QString value) -> QWidget * {
            // An empty label stands for the usual last-refreshed wording.
            return new PanelMetaChip(label.isEmpty() ? lastRefreshedLabel() : label, value);
        },
        .openInChartButton = [](QString symbol, QString timeframe, int iconSize) -> QWidget * {
            // An empty timeframe becomes nullopt, so the button sees "none given" and not a blank
            // name; "1h" is passed on as it is.
            return new OpenInMyChartButton(symbol, timeframe.isEmpty() ? std::nullopt : std::optional(timeframe),
                                           iconSize);
        },
        .coinPicker = [](QString key, QString label, QString current, QStringList symbols,
                         std::function<void(QString)> onChosen) -> QWidget * {
            return new QuickPickChip({.id = key,
                                      .value = current,
                                      .options = buildQuickPickOptions(symbols),
                                      .onChanged = [onChosen](const QString &value) { onChosen(value); },
                                      .label = label,
                                      .followsLinkedCoin = true});
        },
        .linkedCoin = [] {
            // Read afresh at each call, so the brief should ask again after watchLinkedCoin
            // reports a change.
            const LinkedCoinController &linked = LinkedCoinController::instance();
            return BriefLinkedCoin{linked.linkedCoinEnabled(), linked.linkedSymbol(), linked.recentSymbols()};
        },
        .pickCoin = [](QString symbol) { LinkedCoinController::instance().pickCoin(symbol); },
        .watchLinkedCoin = [](QObject *context, std::function<void()> onChange) {
            // The connection lasts no longer than the context object, so a destroyed watcher is
            // not called back.
            return QObject::connect(&LinkedCoinController::instance(), &LinkedCoinController::changed, context,
                                    [onChange] { onChange(); });
        },
    };
}

QWidget *buildMarketBriefHost(DashboardPageState &state, AppServices &services, PriceAlertService &alerts)
{
    // Shared by the actions below, which may fire after the page state is destroyed. The services
    // are captured as a bare reference instead, so they must outlive the brief.
    QPointer<DashboardPageState> page(&state);
    MarketBriefActions actions{
        .refresh = [page] {
            if (page)
                page->loadMarketBrief(true);
        },
        .chooseTimeframe = [page](QString timeframe) {
            if (page)
                page->changeBriefTimeframe(timeframe);
        },
        .chooseWindow = [page](int minutes) {
            if (page)
                page->changeBriefWindowMinutes(minutes);
        },
        .viewAllAlerts = [page, &services] {
            // The window is read at the click, so a choice made since the brief was built counts.
            // The openRecentAlerts action takes its minutes from the caller instead.
            if (page)
                openRecentAlerts(services, page->marketBrief().state().alertWindowMinutes);
        },
        .openRecentAlerts = [&services](int minutes) { openRecentAlerts(services, minutes); },
        .exploreBreadth = [page] {
            if (page)
                page->openMarketPulseOverview();
        },
        .openPanel = [page](QString panel, QString symbol) {
            if (page)
                page->openBriefTarget(panel, symbol);
        },
        .loadCandles = [page](QString symbol, QString timeframe) {
            // Both branches have to be tasks of the same type; a vanished page gives an empty
            // object, not a task that never completes.
            return page ? page->fetchBriefCandles(symbol, timeframe) : noCandles();
        },
    };
    // No parent is passed, so the caller must place the widget in a layout or otherwise own it.
    return new MarketBrief(state.marketBrief(), alerts, services.session, std::move(actions), dashboardBriefKit());
}

} // namespace vantorel
