/*
 * Shows a menu whose rows come from one table, filtered by the session's role. The constructor
 * makes the lasting frame and calls rebuild(), which each session change calls again; it throws
 * away the previous content widget and fills a new one with either a refusal or the permitted
 * rows. A click on a row looks up the current navigator and pushes the screen named by the entry's
 * opens value. A new entry therefore needs a line in the table, a value in the enum and a branch
 * in the click handler.
 */
#include "admin/systems_menu_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "admin/admin_menu_entry.h"
#include "admin/audit_trail_screen.h"
#include "admin/macd_settings_menu_page.h"
#include "admin/operations/api_servers_screen.h"
#include "admin/operations/app_releases_screen.h"
#include "admin/operations/dashboard_display_screen.h"
#include "admin/registry/forecast_registry_screen.h"
#include "admin/registry/price_oi_thresholds_screen.h"
#include "admin/registry/telegram_settings_screen.h"
#include "admin/reporting_menu_page.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/screen_frame.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// One row of the menu, filled by position in entries(), so the order of the members must match the
// order of the values there.
struct Entry
{
    QString title;
    QString subtitle;
    Glyph icon;
    // Object name of the row; with "-page" added it is also passed to the placeholder page, so it
    // should be unique in the table.
    QString key;
    bool adminOnly;
    // Comes last and has a default, so an entry that leaves it out still compiles and opens the
    // placeholder page under its own title.
    enum Opens {
        Placeholder,
        MacdSettings,
        Reporting,
        AuditTrail,
        ApiServers,
        AppReleases,
        DashboardDisplay,
        ForecastRegistry,
        PriceOi,
        Telegram
    } opens = Placeholder;
};

// Made anew on each call because the titles are picked from the given language. The list order is
// the order on screen.
QList<Entry> entries(const AppLocalizations &l)
{
    return {
        {l.pick(u"API Servers", u"Pelayan API", u"API 服务器", u"API 伺服器"), {}, Glyph::DnsOutlined, u"systems-api-servers"_s, true,
         Entry::ApiServers},
        {l.pick(u"Application Releases", u"Keluaran Aplikasi", u"应用版本", u"應用程式版本"), {}, Glyph::SystemUpdate,
         u"systems-app-releases"_s, true, Entry::AppReleases},
        {l.pick(u"Audit Trail", u"Jejak Audit", u"审计记录", u"稽核紀錄"), {}, Glyph::History, u"systems-audit-trail"_s, true,
         Entry::AuditTrail},
        {l.pick(u"MACD Settings", u"Tetapan MACD", u"MACD 设置", u"MACD 設定"), {}, Glyph::Tune, u"systems-macd-settings"_s,
         true, Entry::MacdSettings},
        {l.pick(u"Dashboard display", u"Paparan papan pemuka", u"仪表板显示", u"儀表板顯示"),
         l.pick(u"Summary rankings", u"Kedudukan ringkasan", u"摘要排名", u"摘要排名"), Glyph::LeaderboardOutlined,
         u"systems-dashboard-display"_s, true, Entry::DashboardDisplay},
        {l.pick(u"Reporting", u"Laporan", u"报表", u"報表"), {}, Glyph::BarChart, u"systems-reporting"_s, true,
         Entry::Reporting},
        {l.pick(u"Forecast registry", u"Daftar ramalan", u"预测注册表", u"預測註冊表"),
         l.pick(u"Active models, versions, drift and alerts", u"Model aktif, versi, hanyutan dan amaran",
                u"活跃模型、版本、漂移与提醒", u"活躍模型、版本、漂移與提醒"),
         Glyph::Inventory2Outlined, u"systems-forecast-registry"_s, false, Entry::ForecastRegistry},
        {l.pick(u"Price / OI", u"Harga / OI", u"价格 / OI", u"價格 / OI"), l.pick(u"Thresholds", u"Ambang", u"阈值", u"閾值"),
         Glyph::StackedLineChart, u"systems-price-oi"_s, false, Entry::PriceOi},
        {u"Telegram"_s, {}, Glyph::SendOutlined, u"systems-telegram"_s, false, Entry::Telegram},
    };
}
} // namespace

SystemsMenuPage::SystemsMenuPage(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(u"systems_menu_page"_s);
    auto *frame = new ScreenFrame(this);
    frame->setTitle(AppLocalizations::current().pick(u"Systems", u"Sistem", u"系统", u"系統"));
    m_body = frame->body();
    // Roles can change while the page is open, so the rows are chosen again then. The frame and
    // its title are made once and stay.
    connect(&services.session, &SessionStore::changed, this, &SystemsMenuPage::rebuild);
    rebuild();
}

SystemsMenuPage::~SystemsMenuPage() = default;

void SystemsMenuPage::rebuild()
{
    // On the first call this is null, which delete accepts. Later it frees the old rows with their
    // click connections, and the widget's destruction also takes it out of the body's layout, so
    // the new content does not land below the old.
    delete m_content;
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_body->addWidget(m_content);
    const AppLocalizations &language = AppLocalizations::current();
    const SessionStore &session = m_services.session;
    if (!session.isAdmin() && !session.isSubadmin()) {
        auto *refusal = new QLabel(language.pick(u"Administrator access required", u"Akses pentadbir diperlukan",
                                                 u"需要管理员权限", u"需要管理員權限"),
                                   m_content);
        refusal->setObjectName(u"systems-access-required"_s);
        refusal->setAlignment(Qt::AlignCenter);
        column->addWidget(refusal);
        return;
    }
    const ThemeTokens &theme = appliedTheme();
    for (const Entry &entry : entries(language)) {
        // Past the refusal above, a user who is not an administrator is a sub-administrator, and
        // keeps just the entries marked false: forecast registry, price / OI and Telegram.
        if (entry.adminOnly && !session.isAdmin())
            continue;
        auto *row = new AdminMenuEntry(glyphIcon(entry.icon, theme.onSurfaceVariant), entry.title, entry.subtitle,
                                       m_content);
        row->setObjectName(entry.key);
        // The click comes after rebuild() has returned. The entry is copied into the lambda
        // because the list it belongs to is gone by then; the services are captured by reference
        // to the object behind m_services, which must outlive the page.
        AppServices &services = m_services;
        connect(row, &QAbstractButton::clicked, this, [entry, &services] {
            Navigator *navigator = Navigator::current();
            if (!navigator)
                return;
            if (entry.opens == Entry::MacdSettings)
                navigator->push(new MacdSettingsMenuPage(services));
            else if (entry.opens == Entry::Reporting)
                navigator->push(new ReportingMenuPage(services));
            else if (entry.opens == Entry::AuditTrail)
                navigator->push(new AuditTrailScreen(services));
            else if (entry.opens == Entry::ApiServers)
                navigator->push(new ApiServersScreen(services));
            else if (entry.opens == Entry::AppReleases)
                navigator->push(new AppReleasesScreen(services));
            else if (entry.opens == Entry::DashboardDisplay)
                navigator->push(new DashboardDisplayScreen(services));
            else if (entry.opens == Entry::ForecastRegistry)
                navigator->push(new ForecastRegistryScreen(services));
            else if (entry.opens == Entry::PriceOi)
                navigator->push(new PriceOiThresholdsScreen(services));
            else if (entry.opens == Entry::Telegram)
                navigator->push(new TelegramSettingsScreen(services));
            else
                navigator->push(adminPlaceholderPage(entry.title, entry.key + u"-page"_s));
        });
        column->addWidget(row);
    }
}

} // namespace vantorel
