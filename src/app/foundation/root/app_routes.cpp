/*
 * Hands out callbacks through which the alert, table, forecast and dashboard code opens screens,
 * builds widgets and formats text that belong to other features. No screen or panel is built while
 * registering; that happens later, when a callback is called. The route callbacks receive the
 * services as an argument on each call, while the panel factories keep a reference to the one
 * instance given at registration. Widgets are returned as plain QWidget pointers and no parent is
 * passed to them, so whoever asks for one has to give it an owner.
 */
#include "foundation/root/app_routes.h"

#include "account/sign_in/sign_in_screen.h"
#include "admin/operations/announcements_admin_screen.h"
#include "admin/forecast_labels.h"
#include "admin/operations/app_display_settings_requests.h"
#include "admin/macd_settings_menu_page.h"
#include "admin/data_table_view.h"
#include "admin/record_details_view.h"
#include "admin/systems_menu_page.h"
#include "admin/users_admin_screen.h"
#include "admin/table_requests.h"
#include "alerts/alert_controls_screen.h"
#include "alerts/alert_links.h"
#include "alerts/alert_sounds_screen.h"
#include "chart/forecast/forecast_strip_access.h"
#include "chart/my_chart_screen.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/open_in_my_chart.h"
#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/tables/table_access.h"
#include "dashboard/tables/table_label_lookup.h"
#include "dashboard/tables/table_views.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/navigator.h"
#include "foundation/root/home_shell.h"
#include "foundation/widgets/shared_texts.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/region_texts.h"
#include "panels/evidence/confirmation/market_confirmation_panel.h"
#include "panels/evidence/confirmation/market_confirmation_screen.h"
#include "panels/evidence/pulse/market_pulse_panel.h"
#include "panels/evidence/sources/source_agreement_panel.h"
#include "panels/evidence/price_oi/price_oi_panel.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_requests.h"
#include "panels/forecast/market_forecast_panel.h"
#include "panels/macd/insights/screen/macd_signal_insights_panel.h"
#include "panels/macd/macd_profile_settings_screen.h"
#include "panels/macd/shadow/macd_shadow_books_panel.h"
#include "panels/scanner/insights/scanner_insights_panel.h"
#include "panels/scanner/intelligence/scanner_intelligence_panel.h"
#include "panels/scanner/signals/scanner_signals_panel.h"
#include "panels/trends/open_trades_card.h"
#include "panels/trends/place_trade_screen.h"
#include "panels/trends/strategic/strategic_opportunity_panel.h"
#include "panels/trends/tracker/trend_tracker_panel.h"
#include "settings/settings_routes.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// What the alert screens open in the features above them.
void installAlertLinks()
{
    // Optional arguments cross this table as plain strings, with empty meaning "not given". The
    // callbacks turn that back into what the target expects: an empty timeframe becomes nullopt,
    // an empty filterColumn leaves the table request without a filter, and an empty pair leaves
    // the linked coin alone.
    setAlertLinks({
        .openInMyChart = [](QString symbol, QString timeframe) {
            // The caller gets no task to wait for. A QCoro task starts running at once and goes on
            // after its handle is destroyed, so dropping the local at the end of the lambda does
            // not cancel the opening.
            QCoro::Task<> opening = openInMyChart(std::move(symbol), timeframe.isEmpty() ? std::nullopt
                                                                                         : std::optional(timeframe));
        },
        .makeOpenInChartButton = [](QString symbol, QString timeframe, int iconSize) -> QWidget * {
            // The button treats a missing timeframe as the direct link above does: "1h" is passed
            // on as it stands, an empty string as nullopt.
            return new OpenInMyChartButton(symbol, timeframe.isEmpty() ? std::nullopt : std::optional(timeframe),
                                           iconSize);
        },
        .pickCoin = [](QString symbol) { LinkedCoinController::instance().pickCoin(symbol); },
        .makeSymbolChooser = [](QString key, QString label, QString allLabel, QStringList symbols, QString current,
                                std::function<void(QString)> onChosen) -> QWidget * {
            // The key becomes both the selector's id and, below, its object name. onChosen is
            // captured by value because the user picks long after this call has returned, when a
            // reference to the parameter would dangle.
            auto *selector = new QuickPickSelector({.id = key,
                                                    .value = current,
                                                    .options = buildQuickPickOptions(symbols, allLabel),
                                                    .onChanged = [onChosen](const QString &value) { onChosen(value); },
                                                    .label = label,
                                                    .followsLinkedCoin = true});
            selector->setObjectName(key);
            return selector;
        },
        .fetchAppDisplaySettings = [](const ApiClient &api) { return vantorel::fetchAppDisplaySettings(api); },
        .makeDataTableView = [](AppServices &services, QString table, QString title, QString filterColumn,
                                QString filterValue) -> QWidget * {
            DataTableRequest request{.table = std::move(table), .title = std::move(title)};
            // The column decides whether there is a filter at all. With "symbol" and "BTCUSDT"
            // both search fields are set; with an empty column the value is dropped too, so the
            // request never carries a value without the column it belongs to.
            if (!filterColumn.isEmpty()) {
                request.searchColumn = std::move(filterColumn);
                request.searchValue = std::move(filterValue);
            }
            return new DataTableView(services, std::move(request));
        },
        .tableLabel = [](QString table, QString fallback) {
            // The fallback is used twice: the lookup receives it, and value_or covers a lookup
            // that returns nothing. The caller therefore gets a string in either case and needs no
            // check of its own.
            return columnLabelOrDefault(AppLocalizations::current(), table, fallback).value_or(fallback);
        },
        .makeUsersAdmin = [](AppServices &services, QString search) -> QWidget * {
            return new UsersAdminScreen(services, search);
        },
        .makeMarketConfirmation = [](AppServices &services, QString pair) -> QWidget * {
            return new MarketConfirmationScreen(services, pair);
        },
        .openSection = [](QString section, QString pair) {
            Navigator *navigator = Navigator::current();
            if (!navigator)
                return;
            // The upper screens are closed before the dashboard is looked up. If the base then
            // turns out to hold no dashboard, the user is left on that base screen with the
            // section and the coin unchanged.
            navigator->popToFirst();
            // The base can be the sign-in screen as well as the home shell, and the shell has no
            // dashboard until its first wait is over. Hence the search among the children and the
            // null check, instead of a cast of the base itself.
            QWidget *base = navigator->screenAt(0);
            auto *page = base ? base->findChild<DashboardPage *>() : nullptr;
            if (!page)
                return;
            // The coin is picked only once a dashboard is known to exist, and before the switch
            // begins, so that the section being opened starts with the requested pair already
            // linked.
            if (!pair.isEmpty())
                LinkedCoinController::instance().pickCoin(pair);
            // As with the chart link, the switch runs on without its handle. The caller cannot
            // tell from the return of this callback that the section is already showing.
            QCoro::Task<> switching = page->state().switchSection(std::move(section));
        },
    });
}
} // namespace

// Takes no services because each callback that needs them gets them when it is called. It can
// therefore run before an AppServices exists, unlike installAppPanels, which needs the finished
// instance.
void installAppRoutes()
{
    // These two factories supply the screens for the base of the stack. The first-login tips and
    // the support address are passed through the home shell to the dashboard it builds.
    setHomeRoutes({
        .homeShell = [](AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail)
            -> QWidget * { return new HomeShell(services, showFirstLoginTips, supportEmail); },
        .signIn = [](AppServices &services) -> QWidget * { return new SignInScreen(services); },
    });
    registerScreenRoute(screen_route::kAlertSounds,
                        [](AppServices &services) -> QWidget * { return new AlertSoundsScreen(services); });
    registerScreenRoute(screen_route::kMacdProfileSettings,
                        [](AppServices &services) -> QWidget * { return new MacdProfileSettingsScreen(services); });
    // A named route carries no arguments besides the services, so the search starts out empty
    // here. The alert screens use makeUsersAdmin when they have a search text to pass along.
    registerScreenRoute(settings_route::kUsersAdmin,
                        [](AppServices &services) -> QWidget * { return new UsersAdminScreen(services, QString()); });
    registerScreenRoute(settings_route::kSystemsMenu,
                        [](AppServices &services) -> QWidget * { return new SystemsMenuPage(services); });
    registerScreenRoute(settings_route::kPlaceTrade,
                        [](AppServices &services) -> QWidget * { return new PlaceTradeScreen(services); });
    registerScreenRoute(settings_route::kAnnouncementsAdmin,
                        [](AppServices &services) -> QWidget * { return new AnnouncementsAdminScreen(services); });
    // The list of tables takes a plain token, while the table data takes an optional one. Status
    // and token are forwarded as they come, so nullopt reaches the request as nullopt and is not
    // turned into an empty string.
    setTableAccess({
        .fetchTables = [](const ApiClient &api, QString token) { return vantorel::fetchTables(api, std::move(token)); },
        .fetchTableData = [](const ApiClient &api, QString table, int pageSize, std::optional<QString> status,
                             QString timeZone, std::optional<QString> token) {
            return vantorel::fetchTableData(api, std::move(table), pageSize, std::move(status), std::move(timeZone),
                                            std::move(token));
        },
    });
    // The symbol travels as the single named parameter of the summary request: for "BTCUSDT" the
    // list holds just the pair symbol and BTCUSDT.
    setForecastStripAccess({
        .fetchSummary = [](const ApiClient &api, QString token, QString symbol) {
            return fetchForecastSummary(api, std::move(token), {{u"symbol"_s, std::move(symbol)}});
        },
        .horizonText = [](qint64 minutes) { return formatHorizonMinutes(minutes); },
    });
    // The horizon text comes from the same formatter as in the strip access above, so the same
    // number of minutes reads alike in both places; change them together. The label callbacks take
    // the raw JSON code and the caller's catalogue, so the language is the caller's choice on each
    // call.
    setForecastLabelAccess({
        .horizonText = [](qint64 minutes) { return formatHorizonMinutes(minutes); },
        .decimal3 = [](const QJsonValue &value) { return formatDecimal3(value); },
        .qualityLabel = [](const QJsonValue &code, const AppLocalizations &l10n) { return forecastQualityLabel(code, l10n); },
        .checkLabel = [](const QJsonValue &code, const AppLocalizations &l10n) { return forecastCheckLabel(code, l10n); },
        .variantLabel = [](const QJsonValue &code, const AppLocalizations &l10n) { return forecastVariantLabel(code, l10n); },
    });
    installAlertLinks();
    registerScreenRoute(kAlertControlsRoute,
                        [](AppServices &services) -> QWidget * { return new AlertControlsScreen(services); });
    // The table callback builds the same DataTableView as the alert link, but takes a complete
    // request, so callers here can set request fields that the four strings of the alert link do
    // not cover.
    setTableViews({
        .dataTable = [](AppServices &services, DataTableRequest request) -> QWidget * {
            return new DataTableView(services, std::move(request));
        },
        .recordDetails = [](AppServices &services, RecordDetailsRequest request) -> QWidget * {
            return new RecordDetailsView(services, std::move(request));
        },
        .openTradesCard = [](Observable<bool> &refreshing, std::function<void()> refresh, QWidget *table) -> QWidget * {
            // The caller's own refreshing flag is handed on, not a snapshot of its value. The
            // refresh function is moved in, and the table is a widget that the caller has already
            // built.
            return new OpenTradesCard(refreshing, std::move(refresh), table);
        },
    });
    // The current catalogue is looked up inside the callbacks, at the time a text is needed.
    // Looking it up once here would tie the messages to the language that was active at
    // registration.
    setSharedTexts({
        .failure = [](const std::exception &error) { return localizeApiError(AppLocalizations::current(), error); },
        .regionChange = [](RegionChangeOutcome outcome) {
            return regionChangeMessage(outcome, AppLocalizations::current());
        },
    });
}

// Each factory captures the services by reference, so they must outlive any later call to a
// factory. A panel is keyed by two strings; the second is a null QString where one panel has the
// first key to itself. The casts give the lambdas the return type QWidget pointer instead of the
// concrete class.
void installAppPanels(AppServices &services)
{
    PanelRegistry::instance().registerPanel(u"price_candlestick"_s, QString(), [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new MyChartScreen(services, inputs));
    });
    PanelRegistry::instance().registerPanel(u"market_confirmation"_s, u"confirmation"_s,
                                            [&services](const PanelHostInputs &inputs) {
                                                return static_cast<QWidget *>(
                                                    new MarketConfirmationPanel(services, inputs));
                                            });
    // This first key is shared by three panels, told apart by the second: "intelligence",
    // "signals" and "insights". Changing one of these strings cuts its panel off from whatever
    // asks for it by the old pair.
    PanelRegistry::instance().registerPanel(u"scanner_intelligence"_s, u"intelligence"_s,
                                            [&services](const PanelHostInputs &inputs) {
                                                return static_cast<QWidget *>(
                                                    new ScannerIntelligencePanel(services, inputs));
                                            });
    PanelRegistry::instance().registerPanel(u"scanner_intelligence"_s, u"signals"_s,
                                            [&services](const PanelHostInputs &inputs) {
                                                return static_cast<QWidget *>(new ScannerSignalsPanel(services, inputs));
                                            });
    PanelRegistry::instance().registerPanel(u"strategy_signals"_s, QString(), [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new StrategicOpportunityPanel(services, inputs));
    });
    PanelRegistry::instance().registerPanel(u"scanner_intelligence"_s, u"insights"_s,
                                            [&services](const PanelHostInputs &inputs) {
                                                return static_cast<QWidget *>(
                                                    new ScannerSignalInsightsPanel(services, inputs));
                                            });
    PanelRegistry::instance().registerPanel(u"market_forecast"_s, QString(), [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new MarketForecastPanel(services, inputs));
    });
    PanelRegistry::instance().registerPanel(u"macd_shadow_books"_s, QString(), [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new MacdShadowBooksPanel(services, inputs));
    });
    PanelRegistry::instance().registerPanel(u"trend_tracker"_s, QString(), [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new TrendTrackerPanel(services, inputs));
    });
    PanelRegistry::instance().registerPanel(u"market_pulse"_s, u"pulse"_s, [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new MarketPulsePanel(services, inputs));
    });
    // The source agreement panel shares its first key with the market confirmation panel, so it is
    // found under "market_confirmation" with "sources" and not under a key of its own.
    PanelRegistry::instance().registerPanel(u"market_confirmation"_s, u"sources"_s,
                                            [&services](const PanelHostInputs &inputs) {
                                                return static_cast<QWidget *>(new SourceAgreementPanel(services, inputs));
                                            });
    // The MACD signal insights are registered beside the market pulse, under "market_pulse" with
    // "macd". The shadow books, also a MACD panel, have the separate key "macd_shadow_books".
    PanelRegistry::instance().registerPanel(u"market_pulse"_s, u"macd"_s, [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new MacdSignalInsightsPanel(services, inputs));
    });
    PanelRegistry::instance().registerPanel(u"price_oi_analysis"_s, QString(), [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new PriceOiPanel(services, inputs));
    });
}

} // namespace vantorel
