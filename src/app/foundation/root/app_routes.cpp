#include "foundation/root/app_routes.h"

#include "account/sign_in/sign_in_screen.h"
#include "admin/announcements_admin_screen.h"
#include "admin/data_table_view.h"
#include "admin/record_details_view.h"
#include "admin/systems_menu_page.h"
#include "admin/users_admin_screen.h"
#include "admin/table_requests.h"
#include "alerts/alert_sounds_screen.h"
#include "chart/my_chart_screen.h"
#include "dashboard/panel_registry.h"
#include "dashboard/table_access.h"
#include "dashboard/table_views.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/root/home_shell.h"
#include "foundation/widgets/shared_texts.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/region_texts.h"
#include "panels/macd/macd_profile_settings_screen.h"
#include "panels/trends/open_trades_card.h"
#include "panels/trends/place_trade_screen.h"
#include "settings/settings_routes.h"

using namespace Qt::StringLiterals;

namespace vantorel {

void installAppRoutes()
{
    setHomeRoutes({
        .homeShell = [](AppServices &services, bool showFirstLoginTips, const std::optional<QString> &supportEmail)
            -> QWidget * { return new HomeShell(services, showFirstLoginTips, supportEmail); },
        .signIn = [](AppServices &services) -> QWidget * { return new SignInScreen(services); },
    });
    registerScreenRoute(screen_route::kAlertSounds, [](AppServices &) -> QWidget * { return new AlertSoundsScreen(); });
    registerScreenRoute(screen_route::kMacdProfileSettings,
                        [](AppServices &) -> QWidget * { return new MacdProfileSettingsScreen(); });
    registerScreenRoute(settings_route::kUsersAdmin,
                        [](AppServices &services) -> QWidget * { return new UsersAdminScreen(services); });
    registerScreenRoute(settings_route::kSystemsMenu,
                        [](AppServices &services) -> QWidget * { return new SystemsMenuPage(services); });
    registerScreenRoute(settings_route::kPlaceTrade,
                        [](AppServices &services) -> QWidget * { return new PlaceTradeScreen(services); });
    registerScreenRoute(settings_route::kAnnouncementsAdmin,
                        [](AppServices &services) -> QWidget * { return new AnnouncementsAdminScreen(services); });
    setTableAccess({
        .fetchTables = [](const ApiClient &api, QString token) { return vantorel::fetchTables(api, std::move(token)); },
        .fetchTableData = [](const ApiClient &api, QString table, int pageSize, std::optional<QString> status,
                             QString timeZone, std::optional<QString> token) {
            return vantorel::fetchTableData(api, std::move(table), pageSize, std::move(status), std::move(timeZone),
                                            std::move(token));
        },
    });
    setTableViews({
        .dataTable = [](AppServices &services, DataTableRequest request) -> QWidget * {
            return new DataTableView(services, std::move(request));
        },
        .recordDetails = [](AppServices &services, RecordDetailsRequest request) -> QWidget * {
            return new RecordDetailsView(services, std::move(request));
        },
        .openTradesCard = [](Observable<bool> &refreshing, std::function<void()> refresh, QWidget *table) -> QWidget * {
            return new OpenTradesCard(refreshing, std::move(refresh), table);
        },
    });
    setSharedTexts({
        .failure = [](const std::exception &error) { return localizeApiError(AppLocalizations::current(), error); },
        .regionChange = [](RegionChangeOutcome outcome) {
            return regionChangeMessage(outcome, AppLocalizations::current());
        },
    });
}

void installAppPanels(AppServices &services)
{
    PanelRegistry::instance().registerPanel(u"price_candlestick"_s, QString(), [&services](const PanelHostInputs &inputs) {
        return static_cast<QWidget *>(new MyChartScreen(services, inputs));
    });
}

} // namespace vantorel
