#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "alerts/alert_host.h"
#include "dashboard/search/app_search.h"
#include "await.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_sections.h"
#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/net/api_base_url.h"
#include "foundation/root/app_root.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/update/update_checker.h"
#include "foundation/widgets/screen_title_bar.h"
#include "session_sign_in.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "panels/evidence/confirmation/confirmation_rows.h"
#include "panels/evidence/confirmation/market_confirmation_panel.h"
#include "panels/evidence/confirmation/market_confirmation_screen.h"
#include "settings/settings_screen.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// One signed-in administrator in a shown window whose root has started, shared by every row.
struct App
{
    // A market clock that stands still, so every coin has the same readings whatever the hour.
    test::StandinProcess standin{test::StandinProcess::Options{
        .regions = 0, .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    std::unique_ptr<ServerRegistry> registry;
    SessionStore session{secure, preferences};
    LocaleSettings locale{preferences};
    ThemeSettings theme{preferences};
    TextSizeSettings textSize{preferences};
    // Built after the registry, since it is made from *registry; the order in initTestCase must
    // stay the same.
    std::unique_ptr<AppServices> services;
    QMainWindow window;
    // Handed to the window by setCentralWidget, which then owns and deletes it. appRoot, declared
    // after it, is destroyed before the window and so before this widget.
    RootView *root = new RootView();
    std::unique_ptr<AppRoot> appRoot;
};

// Climbs from the widget itself through its parents and stops at the page, which is not tested. A
// button inside the bar gives button, bar, true; a label in the body reaches the page and gives
// false.
bool insideTitleBar(const QWidget *widget, const QWidget *page)
{
    for (const QWidget *w = widget; w && w != page; w = w->parentWidget()) {
        if (qobject_cast<const ScreenTitleBar *>(w))
            return true;
    }
    return false;
}

// isVisible() is true only if every ancestor is visible too. A visible widget whose width or
// height is 0 still counts as not shown, since QSize::isEmpty() needs just one side to be missing.
bool shown(const QWidget *widget)
{
    return widget->isVisible() && !widget->size().isEmpty();
}

// The page's title: its title bar's, else a shown label or header named as a title.
QString pageTitle(const QWidget *page)
{
    // The search goes down through all levels, so a bar nested in a frame is found as well. A bar
    // with a blank title is passed over, and the search then goes on to named labels.
    for (const ScreenTitleBar *bar : page->findChildren<ScreenTitleBar *>()) {
        if (shown(bar) && !bar->title().trimmed().isEmpty())
            return bar->title();
    }
    for (const QWidget *widget : page->findChildren<QWidget *>()) {
        // The match is case-sensitive and may be anywhere in the name: confirm_dialog_title fits,
        // Title does not.
        if (!shown(widget) || !widget->objectName().contains(u"title"_s))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().trimmed().isEmpty())
            return label->text();
        // Reached by a header that is not a label, and by a label whose text is blank; the
        // accessible name is then the title that can be read.
        if (!widget->accessibleName().trimmed().isEmpty())
            return widget->accessibleName();
    }
    return {};
}

// Something to read or use below the title: a text, a control, a list. A busy indicator alone
// is not content yet, and a title with nothing under it is an empty page.
bool hasContent(const QWidget *page)
{
    for (const QWidget *widget : page->findChildren<QWidget *>()) {
        // The bar's own back button, or the scroll bars of an empty view, would otherwise make a
        // page without content pass.
        if (!shown(widget) || insideTitleBar(widget, page) || qobject_cast<const QScrollBar *>(widget))
            continue;
        // A picture counts as much as text. A label with neither does not end the search; the next
        // widget is looked at.
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (!label->text().trimmed().isEmpty() || !label->pixmap().isNull())
                return true;
            continue;
        }
        // For these kinds being shown is enough: a list with no rows or a field with no text
        // counts as something to use.
        if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
            || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget))
            return true;
    }
    return false;
}
} // namespace

// QTest calls a slot once for each row of its _data partner and runs cleanup after each row, so a
// row may change pages freely but has to restore by itself whatever cleanup does not reset.
class RouteWalkTest final : public QObject
{
    Q_OBJECT

    std::unique_ptr<App> m_app;

    Navigator &navigator() const { return *m_app->root->navigator(); }
    // Looked up anew on each call. The result is null until the root has built the dashboard,
    // which initTestCase waits for, so later callers can use it directly.
    DashboardPage *dashboard() const { return m_app->root->findChild<DashboardPage *>(); }

    // The page on top: a title, something under it, and Escape takes it away again.
    void checkPushedPage(int depthBefore, const QKeySequence &back = QKeySequence(Qt::Key_Escape))
    {
        // depthBefore is the depth to come back to: with 1, the push must give 2 and the back key
        // 1 again. A failed check here returns from this helper only; the row is marked as failed,
        // but its caller goes on with the next line.
        QTRY_COMPARE(navigator().depth(), depthBefore + 1);
        QWidget *page = navigator().top();
        QVERIFY(page);
        QTRY_VERIFY2(!pageTitle(page).isEmpty(), qPrintable(page->objectName() + u": no title"_s));
        // Content gets 8 seconds instead of the default 5 of the title check, because it may wait
        // for a reply while the title does not depend on one.
        QTRY_VERIFY2_WITH_TIMEOUT(hasContent(page), qPrintable(page->objectName() + u": an empty page"_s), 8000);
        QWidget *focus = QApplication::focusWidget();
        // A key goes to the focused widget if that lies inside the page, as a real key press
        // would, so a field that swallows Escape is noticed. With no focus, or focus elsewhere,
        // the page itself gets the key.
        QTest::keySequence(focus && page->isAncestorOf(focus) ? focus : page, back);
        QTRY_VERIFY2(navigator().depth() == depthBefore, qPrintable(page->objectName() + u": no way back"_s));
    }

    // The dashboard shows the section, with a title and something in it.
    void checkSection(const QString &section)
    {
        // A section is selected inside the dashboard and pushes nothing. A page left above it
        // would keep the depth at 2 and fail here.
        QTRY_COMPARE(navigator().depth(), 1);
        DashboardPage *page = dashboard();
        QVERIFY(page);
        QTRY_COMPARE(page->state().state().selectedSection, section);
        // The card's title names the section or the view shown in it (a view is titled as its
        // own section: "Source Agreement" in Market Confirmation).
        QStringList titles;
        // Any of these titles is accepted below, so the label proves that a titled card is up;
        // which section it belongs to rests on the selectedSection comparison above.
        for (const QString &id : canonicalSectionOrder() + QStringList{section::multiSourceConfirmation,
                                                                      section::scannerSignals,
                                                                      section::scannerSignalAnalysis,
                                                                      section::signalHistory})
            titles.append(sectionTitle(id, currentAppLanguage()));
        // Searches again on every poll, because the card and its labels may be created after the
        // selection has changed.
        const auto titled = [page, &titles] {
            for (const QLabel *label : page->findChildren<QLabel *>()) {
                if (shown(label) && titles.contains(label->text()) && page->isAncestorOf(label))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY2(titled(), qPrintable(section + u": no title"_s));
        // Only this container is examined, so buttons elsewhere on the dashboard cannot make an
        // empty section pass.
        auto *content = page->findChild<QWidget *>(u"dashboard_content"_s);
        QVERIFY(content);
        QTRY_VERIFY2_WITH_TIMEOUT(hasContent(content), qPrintable(section + u": an empty section"_s), 8000);
    }

    AppSearch *openSearch()
    {
        // The top page is read at once, without polling. Anything but a search page gives null,
        // which the callers check before they use it.
        dashboard()->openAppSearch();
        return qobject_cast<AppSearch *>(navigator().top());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps standard locations apart from those of the real user; it has to come before
        // anything asks for such a path.
        QStandardPaths::setTestModeEnabled(true);
        m_app = std::make_unique<App>();
        App &app = *m_app;
        QVERIFY(app.standin.start());
        setAllowedBaseUrls({app.standin.backendUrl()});
        QVERIFY(setApiBaseUrl(app.standin.backendUrl()));
        // With production off the registry fetches no region list and stays on the build address,
        // so the walk cannot be moved to another server.
        app.registry = std::make_unique<ServerRegistry>(
            app.preferences, ServerRegistry::Options{.production = false, .buildBaseUrl = app.standin.backendUrl()});
        test::runTask(app.registry->initServerRegistry());
        app.services = std::make_unique<AppServices>(
            AppServices{app.session, *app.registry, app.locale, app.theme, app.textSize});
        // Sent before the sign-in, so the account's agreement setting is already in place when its
        // session begins.
        app.standin.control("POST", u"/control/agreement"_s,
                            {{u"email"_s, u"admin@vantorel.local"_s}, {u"required"_s, false}});
        test::signInAs(app.standin, app.session, u"admin@vantorel.local"_s, {.isAdmin = true});
        // The window is shown and exposed before the root starts, because the helpers depend on
        // visible, laid-out widgets.
        app.window.setCentralWidget(app.root);
        app.window.resize(1280, 860);
        app.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window));
        app.appRoot = std::make_unique<AppRoot>(*app.services, *app.root, nullptr);
        app.appRoot->start();
        // First the dashboard must exist, then its first loading must end; the second wait
        // dereferences what the first one found. Without them the first row would start on a
        // half-filled page.
        QTRY_VERIFY_WITH_TIMEOUT(dashboard() != nullptr, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard()->state().state().dashboardBusy, 15000);
    }

    void cleanupTestCase()
    {
        // The application goes first, as its objects use the address state that the next call
        // clears.
        m_app.reset();
        resetApiBaseUrlState();
    }

    void cleanup()
    {
        // A failed row can leave dialogs, pages or messages behind. Dialogs are closed before the
        // pages under them, and the next row then finds depth 1.
        for (QDialog *dialog : m_app->window.findChildren<QDialog *>())
            dialog->reject();
        navigator().popToFirst();
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
    }

    // Every screen registered by name, left once by Escape and once by Alt+Left.
    void everyRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QKeySequence>("back");
        // Rows come from the registered names themselves, so a new route is walked without a
        // change here: 10 names would give 20 rows.
        for (const QString &name : screenRouteNames()) {
            QTest::newRow(qPrintable(name + u" / escape"_s)) << name << QKeySequence(Qt::Key_Escape);
            QTest::newRow(qPrintable(name + u" / alt left"_s)) << name << QKeySequence(QKeySequence::Back);
        }
    }
    void everyRoute()
    {
        QFETCH(QString, route);
        QFETCH(QKeySequence, back);
        // False means that the name opened nothing. The depth of 1 passed below holds because
        // cleanup pops to the first page after each row.
        QVERIFY(pushScreenRoute(route, *m_app->services));
        checkPushedPage(1, back);
    }

    // Each kind of ticker link: a page, or the section of a page that is not built yet.
    void everyTickerLink_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("section");
        // All items carry the same coin, message and account, so the alert_key is what tells one
        // row's destination from another's.
        const auto item = [](const QString &key) {
            return QJsonObject{{u"alert_key"_s, key}, {u"message"_s, u"m"_s}, {u"symbol"_s, u"ETH"_s},
                               {u"message_params"_s, QJsonObject{{u"account_email"_s, u"new@vantorel.local"_s}}}};
        };
        QTest::newRow("market collapse") << item(u"market-collapse:1"_s) << QString();
        QTest::newRow("strategy mega") << item(u"strategy-mega:2"_s) << QString();
        QTest::newRow("registration review") << item(u"registration-review:3"_s) << QString();
        QTest::newRow("early signal") << item(u"early-signal:4"_s) << QString();
    }
    void everyTickerLink()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, section);
        QVERIFY(openAnnouncementLink(*m_app->services, item));
        if (section.isEmpty())
            checkPushedPage(1);
        else
            checkSection(section);
    }

    // An early-signal announcement opens its coin's Market Confirmation page in Candidates,
    // with only that coin's rows, whatever the linked coin is.
    void earlySignalOpensTheCoinsCandidates()
    {
        // The controller is one instance for the whole process and cleanup does not reset it, so
        // its state is saved here and put back at the end.
        LinkedCoinController &linked = LinkedCoinController::instance();
        const bool wasLinked = linked.linkedCoinEnabled();
        const std::optional<QString> wasCoin = linked.linkedSymbol();
        // Linked to another coin than the announcement's on purpose: a page that followed the link
        // would show ETH rows and fail the comparison with BTC/USDT.
        linked.setLinkedCoinEnabled(true, u"ETH/USDT"_s);
        const QJsonObject item{{u"alert_key"_s, u"early-signal:5"_s}, {u"message"_s, u"m"_s}, {u"symbol"_s, u"BTC/USDT"_s}};
        QVERIFY(openAnnouncementLink(*m_app->services, item));
        QTRY_COMPARE(navigator().depth(), 2);
        auto *screen = qobject_cast<MarketConfirmationScreen *>(navigator().top());
        QVERIFY(screen);
        // This reference belongs to the screen, so it is used only while the page is still up,
        // before the Escape below.
        MarketConfirmationState &state = screen->panel()->state();
        QTRY_VERIFY_WITH_TIMEOUT(!state.fields().loading, 20000);
        QVERIFY(!state.fields().loadError);
        QCOMPARE(state.fields().view, MarketConfirmationView::candidates);
        // Checked first, because the loop over no rows would pass without comparing anything.
        QVERIFY(!state.visibleRows().isEmpty());
        // visibleRows() holds positions in rows(), not rows, so each index is looked up there
        // before its symbol is compared.
        for (const int index : state.visibleRows())
            QCOMPARE(displaySymbol(rowValueText(state.rows()[index].value(u"symbol"_s))), u"BTC/USDT"_s);
        QTest::keyClick(screen, Qt::Key_Escape);
        QTRY_COMPARE(navigator().depth(), 1);
        linked.setLinkedCoinEnabled(wasLinked, wasCoin);
    }

    // Each kind of search result: a section, each settings page, a coin, its bell, the coin offer.
    void everySearchResult_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("section");
        // tile is the object name of the button to click; a name ending in a colon is a prefix,
        // used for coins. section is what the dashboard must show afterwards.
        QTest::newRow("widget") << QString() << u"app-search-result:market_pulse"_s << u"market_pulse"_s;
        for (const char *id : {"settings", "color_preferences", "widget_settings", "my_coins", "price_alerts",
                               "profiles"})
            QTest::newRow(id) << QString() << u"app-search-result:"_s + QLatin1String(id) << QString();
        QTest::newRow("coin") << u"btc"_s << u"app-search-result:"_s << u"price_candlestick"_s;
        QTest::newRow("coin bell") << u"btc"_s << u"app-search-alerts:"_s << QString();
        QTest::newRow("coin offer") << u"zzz"_s << u"app-search-add-coin"_s << QString();
    }
    void everySearchResult()
    {
        QFETCH(QString, query);
        QFETCH(QString, tile);
        QFETCH(QString, section);
        AppSearch *search = openSearch();
        QVERIFY(search);
        auto *field = search->findChild<QLineEdit *>(u"app-search-field"_s);
        field->setText(query);
        // A coin tile is named by its pair; the rest exactly.
        const auto find = [search, tile]() -> QAbstractButton * {
            // Runs on each poll and once more for the click, so the button clicked is one that
            // exists now and not one from an earlier result list.
            for (QAbstractButton *button : search->findChildren<QAbstractButton *>()) {
                const QString name = button->objectName();
                // For the prefix app-search-result: a name such as app-search-result:BTC/USDT
                // fits, while app-search-result:settings lacks /USDT and is passed over; the
                // prefix alone would take it too.
                if (tile.endsWith(u':') ? name.startsWith(tile) && name.contains(u"/USDT"_s) : name == tile)
                    return button;
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(find() != nullptr, 8000);
        find()->click();
        // The search page itself made the depth 2. A result page is expected at 2 as well, and a
        // section at 1, so the search must leave the stack when a result is opened.
        if (section.isEmpty())
            checkPushedPage(1);
        else
            checkSection(section);
    }

    // Every entry of the settings list that opens a page.
    void everySettingsEntry_data()
    {
        QTest::addColumn<QString>("entry");
        for (const char *key : {"settings_rising_color", "settings_dashboard_widgets", "settings_users",
                                "settings_systems", "settings_trading", "settings_announcements",
                                "settings_profile_shortcut", "settings_authenticator", "settings_active_devices",
                                "settings_my_coins_shortcut", "settings_telegram_trend_info_shortcut",
                                "settings_contact_us_shortcut"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void everySettingsEntry()
    {
        QFETCH(QString, entry);
        AppSearch *search = openSearch();
        QVERIFY(search);
        // The result tiles may appear a little after the page, so the tile is awaited before it is
        // fetched again and clicked.
        QTRY_VERIFY(search->findChild<QAbstractButton *>(u"app-search-result:settings"_s));
        search->findChild<QAbstractButton *>(u"app-search-result:settings"_s)->click();
        QTRY_VERIFY(qobject_cast<SettingsScreen *>(navigator().top()));
        QWidget *row = nullptr;
        // The assignment sits inside the polled condition, so row holds the entry as soon as it is
        // found. The entry's key is the object name of its row.
        QTRY_VERIFY((row = navigator().top()->findChild<QWidget *>(entry)) != nullptr);
        // The row is opened by keyboard, which also shows that it can be used without a mouse.
        QTest::keyClick(row, Qt::Key_Space);
        // Settings stands at depth 2, so the entry's page must make 3 and Escape must lead back to
        // 2.
        checkPushedPage(2);
        // The depth alone does not tell which page is left, so the settings list itself must be on
        // top again.
        QVERIFY(qobject_cast<SettingsScreen *>(navigator().top()));
    }

    // The Market Brief's ways out: each coin hand-off, the pulse overview and Recent Alerts.
    void everyBriefLink_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("section");
        // Targets and sections are not one to one: market_confirmation and source_agreement both
        // end in the market_confirmation section, and scanner_breakout in scanner_intelligence.
        QTest::newRow("market confirmation") << u"market_confirmation"_s << u"market_confirmation"_s;
        QTest::newRow("source agreement") << u"source_agreement"_s << u"market_confirmation"_s;
        QTest::newRow("market pulse") << u"market_pulse"_s << u"market_pulse"_s;
        QTest::newRow("scanner breakout") << u"scanner_breakout"_s << u"scanner_intelligence"_s;
        QTest::newRow("trend tracker") << u"trend_tracker"_s << u"trend_tracker"_s;
        QTest::newRow("price oi") << u"price_oi"_s << u"price_oi_analysis"_s;
        QTest::newRow("pulse overview") << u"overview"_s << u"market_pulse"_s;
        QTest::newRow("recent alerts") << u"recent_alerts"_s << QString();
    }
    void everyBriefLink()
    {
        QFETCH(QString, target);
        QFETCH(QString, section);
        DashboardPageState &state = dashboard()->state();
        // This target pushes a page instead of selecting a section, so it is checked and left
        // before the section checks below.
        if (target == u"recent_alerts") {
            auto *button = dashboard()->findChild<QAbstractButton *>(u"recent_alerts_button"_s);
            QVERIFY(button);
            button->click();
            checkPushedPage(1);
            return;
        }
        // The overview takes no coin and has its own call. runTask waits for the coroutine to end
        // before the section is checked.
        if (target == u"overview")
            test::runTask(state.openMarketPulseOverview());
        else
            test::runTask(state.openBriefTarget(target, u"ETH/USDT"_s));
        checkSection(section);
        if (target == u"market_confirmation") {
            // The look-next lands on the coin's Candidates.
            MarketConfirmationPanel *panel = nullptr;
            // The panel may be built after the section was selected, so it is awaited and kept in
            // one step.
            QTRY_VERIFY((panel = dashboard()->findChild<MarketConfirmationPanel *>()) != nullptr);
            QTRY_COMPARE(panel->state().fields().view, MarketConfirmationView::candidates);
            QVERIFY(sameSymbol(panel->state().fields().selectedSymbol, u"ETH/USDT"_s));
        }
    }
};

// The widgets need a full QApplication, which this macro creates. The .moc include after it is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(RouteWalkTest)
#include "test_route_walk.moc"
