#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QVBoxLayout>
#include <QJsonArray>
#include <QPushButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "account/first_login/first_login_dialog.h"
#include "account/sign_in/sign_in_screen.h"
#include "account_flow_helpers.h"
#include "admin/table_requests.h"
#include "auth_fixture.h"
#include "await.h"
#include "dashboard/selection/alert_symbol_opener.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_scroll_area.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_preferences.h"
#include "dashboard/page/dashboard_requests.h"
#include "dashboard/page/dashboard_widgets_settings.h"
#include "foundation/widgets/switch_row.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/open_in_chart_request.h"
#include "dashboard/selection/open_in_my_chart.h"
#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "foundation/net/api_error.h"
#include "foundation/observable.h"
#include "settings/settings_hub_row.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The accounts differ in what the page shows them: kDemo is a plain user with coins, kAdmin sees
// the internal tools, and kNoCoins is the one who gets the coin prompt.
const QString kDemo = u"demo@vantorel.local"_s;
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kNoCoins = u"setup@vantorel.local"_s;

// Order matters here, because the tests compare this list with the page's sections element by
// element. It is what a plain user gets from an empty store, and also what a raised level
// restores.
const QStringList kPlainFirstList{u"market_forecast"_s,      u"trends_info"_s,      u"price_oi_analysis"_s,
                                  u"market_pulse"_s,         u"trend_tracker"_s,    u"market_confirmation"_s,
                                  u"strategy_signals"_s,     u"scanner_intelligence"_s, u"price_candlestick"_s};

// The page and the tests use the same store object, so a value set before show() reaches the page
// and a value the page writes can be read straight back.
PreferencesStore &shared()
{
    return PreferencesStore::shared();
}

// A stand-in, the application's services and a signed-in user whose dashboard the test opens.
struct Dashboard
{
    // Declared before the fixture so that it is destroyed after it: the services go away while
    // their server is still there.
    test::StandinProcess standin{test::StandinProcess::Options{.regions = 0}};
    std::unique_ptr<test::AuthFixture> fixture;
    // Becomes null by itself when the page is deleted, which is how tests detect that logging out
    // really destroyed it. This struct does not delete the page.
    QPointer<DashboardPage> page;

    // Returns false only when the server does not start, so callers wrap it in QVERIFY. The
    // fixture needs the server's address and therefore comes after start(); the agreement flag is
    // posted before signing in, so it is in place before any page exists.
    bool open(const QString &email, bool agreementRequired = false)
    {
        if (!standin.start())
            return false;
        fixture = std::make_unique<test::AuthFixture>(standin.backendUrl());
        standin.control("POST", u"/control/agreement"_s, {{u"email"_s, email}, {u"required"_s, agreementRequired}});
        signIn(email);
        return true;
    }

    void signIn(const QString &email)
    {
        fixture->signInAs(standin, email);
    }

    // Replaces the whole navigation stack, so the dashboard sits at depth 1 and each pushed screen
    // adds one. It returns while the first load is still running; call settled() before checking
    // loaded state.
    DashboardPage *show(bool showFirstLoginTips = false)
    {
        page = new DashboardPage(fixture->services, u"dashboard-settings-0"_s, showFirstLoginTips, std::nullopt);
        fixture->navigator().replaceAll(page.data());
        return page.data();
    }

    // Runs the event loop until the page is no longer busy, for at most 15 seconds. A page that
    // was never shown or has been deleted keeps the condition false, so the wait ends in failure
    // and not in a null access.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return page && !page->state().state().dashboardBusy; }, 15000);
    }

    // Dereferences the page without a check: use it only after show() and while the page is alive.
    DashboardPageState &state() const { return page->state(); }
};
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class DashboardPageTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first init() touches the store, so that Qt's standard paths already
    // lead to the test locations and not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test and every data row. Taking the messages and dropping them empties the
    // queue, so a later takeMessages() returns only what the current test caused.
    void init()
    {
        shared().removeAll(shared().keys());
        LinkedCoinController::resetForTests();
        test::takeMessages();
    }

    // Two upward notches at the top of the page are one pull only when they come close together.
    void wheelPullAtTheTop_data()
    {
        // The limit is inclusive: a gap of exactly 1000 ms still counts as one pull, and 1001 ms
        // does not.
        QTest::addColumn<quint64>("apart");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("0.5 s apart") << quint64(500) << 1;
        QTest::newRow("1 s apart") << quint64(1000) << 1;
        QTest::newRow("1.001 s apart") << quint64(1001) << 0;
        QTest::newRow("3 s apart") << quint64(3000) << 0;
    }
    void wheelPullAtTheTop()
    {
        QFETCH(quint64, apart);
        QFETCH(int, refreshes);
        DashboardScrollArea area;
        auto *content = new QWidget;
        // Content taller than the 300 pixel area makes it scrollable, and it starts at the top,
        // where an upward notch has nowhere left to scroll.
        content->setMinimumHeight(2000);
        area.setWidget(content);
        area.resize(400, 300);
        QSignalSpy refreshed(&area, &DashboardScrollArea::refreshRequested);
        // Sends one upward wheel step of 120 units straight to the viewport. The timestamp is set
        // by hand, so the gap between notches is exact and the test never has to sleep.
        const auto notch = [&](quint64 at) {
            const QPointF pos(200, 40);
            QWheelEvent wheel(pos, area.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            wheel.setTimestamp(at);
            QApplication::sendEvent(area.viewport(), &wheel);
        };
        notch(10'000);
        notch(10'000 + apart);
        QCOMPARE(refreshed.count(), refreshes);
        // A third notch right after the lone second one completes a pull of its own.
        notch(10'000 + apart + 200);
        // The total is 1 in every row. With a gap of 1001 the notches fall at 10000, 11001 and
        // 11201, and only the last two are close enough. With a gap of 500 they fall at 10000,
        // 10500 and 10700; the first two already made a pull, and the third must not reuse the
        // second to make another.
        QCOMPARE(refreshed.count(), 1);
    }

    void plainUsersFirstLoad()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        dashboard.show();
        QVERIFY(dashboard.settled());
        const DashboardState &state = dashboard.state().state();
        QCOMPARE(state.visibleSections, kPlainFirstList);
        QCOMPARE(state.selectedSection, u"overview"_s);
        QVERIFY(!state.tablesLoading);
        QVERIFY(!dashboard.state().canSeeInternalTools());
        // The default list is shown but not stored, so a missing key still means the user has
        // chosen nothing. The layout version and the two one-time flags are stored nevertheless.
        QVERIFY(!shared().contains(dashboardKey::sections));
        QCOMPARE(shared().getInt(dashboardKey::layoutVersion), 15);
        QCOMPARE(shared().getBool(dashboardKey::forecastIntroduced), true);
        QCOMPARE(shared().getBool(dashboardKey::scannerSignalsPromoted), true);
        // A user with coins and no tips hears nothing; nothing of the staff's is asked for.
        QVERIFY(test::takeMessages().isEmpty());
        QCOMPARE(dashboard.standin.requestCount(u"/generic/daily-report"_s), 0);
        QCOMPARE(dashboard.standin.requestCount(u"/generic/data/strategy_trades"_s), 0);
        // Exactly one request: the first load must not fetch the same data twice.
        QCOMPARE(dashboard.standin.requestCount(u"/dashboard-data"_s), 1);
    }

    void administratorOnDailyReport()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kAdmin));
        // The selection is kept per user under a key ending in the email, and has to be written
        // before show() for the page to start on that section.
        shared().setString(u"dashboard_selected_section_"_s + kAdmin, u"daily_report"_s);
        dashboard.show();
        QVERIFY(dashboard.settled());
        QVERIFY(dashboard.state().canSeeInternalTools());
        QCOMPARE(dashboard.state().state().selectedSection, u"daily_report"_s);
        // The report is polled for separately, because the page can stop being busy before the
        // report has arrived.
        QTRY_VERIFY(dashboard.state().state().dailyReport.has_value());
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QCOMPARE(dashboard.state().state().dailyReport->value(u"date"_s).toString(), today);
        QCOMPARE(dashboard.standin.requestCount(u"/generic/daily-report"_s), 1);
        QVERIFY(dashboard.state().isSectionVisible(u"macd_shadow_books"_s));
    }

    void coinPrompt_data()
    {
        QTest::addColumn<bool>("showFirstLoginTips");
        QTest::addColumn<int>("prompts");
        QTest::newRow("once across a refresh") << false << 1;
        QTest::newRow("never with the tips") << true << 0;
    }
    void coinPrompt()
    {
        QFETCH(bool, showFirstLoginTips);
        QFETCH(int, prompts);
        Dashboard dashboard;
        QVERIFY(dashboard.open(kNoCoins));
        Messenger *messenger = dashboard.fixture->root->messenger();
        int shown = 0;
        connect(messenger, &QObject::objectNameChanged, this, [] {});
        // Hides the prompt after counting it, so that the same message is not counted again after
        // the refresh; a second hit would mean the prompt was really shown twice.
        const auto countPrompt = [&] {
            if (messenger->isShowingMessage() && messenger->currentText().startsWith(u"No coins configured yet"_s)) {
                ++shown;
                messenger->hideCurrent();
            }
        };
        dashboard.show(showFirstLoginTips);
        QVERIFY(dashboard.settled());
        // Gives a message time to appear. Since one row expects no prompt at all, there is nothing
        // to poll for and a fixed wait is used.
        QTest::qWait(100);
        countPrompt();
        if (showFirstLoginTips) {
            // The tips dialog opens instead; close it so the refresh below runs as the user's.
            QTRY_VERIFY(dashboard.page->window()->findChild<FirstLoginDialog *>() != nullptr);
        }
        test::runTask(dashboard.state().refreshDashboard());
        QTest::qWait(100);
        countPrompt();
        QCOMPARE(shown, prompts);
        // Holds in both rows: the prompt counts as handled even when the tips kept it from being
        // shown, which is why the refresh does not bring it up.
        QVERIFY(dashboard.state().state().coinPromptHandled);
    }

    void requiredAgreementDisagreeEndsOnSignIn()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo, true));
        dashboard.show();
        FirstLoginDialog *dialog = nullptr;
        // The assignment sits inside the macro so that the search is repeated on each poll until
        // the dialog exists; the pointer then holds the one found.
        QTRY_VERIFY((dialog = dashboard.fixture->root->window()->findChild<FirstLoginDialog *>()) != nullptr);
        auto *disagree = dialog->findChild<QPushButton *>(u"first_login_agreement_disagree"_s);
        QVERIFY(disagree);
        QTRY_VERIFY(disagree->isVisible());
        disagree->click();
        // Disagreeing ends the session: the token goes, the sign-in screen becomes the only one on
        // the stack, and the page is deleted. Each step is polled because none has to be complete
        // when click() returns.
        QTRY_VERIFY(!dashboard.fixture->session.token());
        QTRY_COMPARE(dashboard.fixture->navigator().depth(), 1);
        QTRY_VERIFY(qobject_cast<SignInScreen *>(dashboard.fixture->navigator().top()) != nullptr);
        QTRY_VERIFY(dashboard.page.isNull());
    }

    void participationLevelRestoresHiddenSections_data()
    {
        QTest::addColumn<int>("vip");
        QTest::addColumn<QStringList>("list");
        // The store holds only market_pulse, yet trends_info is expected too, because that section
        // cannot be switched off and is added to whatever was stored.
        QTest::newRow("unchanged level keeps the list") << 0 << QStringList{u"market_pulse"_s, u"trends_info"_s};
        QTest::newRow("0 to 1 brings every section back") << 1 << kPlainFirstList;
    }
    void participationLevelRestoresHiddenSections()
    {
        QFETCH(int, vip);
        QFETCH(QStringList, list);
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        // The level is changed on the server after signing in, so the page meets the new value
        // during its own load. That is what makes the second row a change from 0 to 1.
        dashboard.standin.control("POST", u"/control/users/"_s + kDemo, {{u"is_vip"_s, vip}});
        // Marks every introduction as done and the layout as current. Otherwise the page could add
        // newly introduced sections to the stored list, and the first row could not show that the
        // list is kept.
        for (const QString &id : introducedSectionIds())
            shared().setBool(introducedKey(id), true);
        shared().setBool(dashboardKey::forecastIntroduced, true);
        shared().setInt(dashboardKey::layoutVersion, 15);
        shared().setStringList(dashboardKey::sections, {u"market_pulse"_s});
        dashboard.show();
        QVERIFY(dashboard.settled());
        QTRY_COMPARE(dashboard.state().state().visibleSections, list);
        QCOMPARE(dashboard.fixture->session.vipLevel(), vip);
        // With the level unchanged the store keeps the user's own single entry, without the
        // section added for display. With the level raised the full list is written back, so the
        // restored sections survive the next start.
        QCOMPARE(shared().getStringList(dashboardKey::sections).value_or(QStringList()),
                 vip == 0 ? QStringList{u"market_pulse"_s} : list);
    }

    void logoutLeavesNoDashboard()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        dashboard.fixture->root->resize(1200, 800);
        dashboard.show();
        QVERIFY(dashboard.settled());
        // Waits until the chart can be opened, so that finding it unavailable after logout proves
        // a change and not merely a slow start.
        QTRY_VERIFY(OpenInChartRequest::instance().available().value());
        auto *logout = dashboard.page->findChild<QAbstractButton *>(u"dashboard_logout_button"_s);
        QVERIFY(logout && logout->isVisible());
        logout->click();
        // Only this check is polled. Once the page is gone, the token, the stack and the chart
        // request must already be in their final state.
        QTRY_VERIFY(dashboard.page.isNull());
        QVERIFY(!dashboard.fixture->session.token());
        QCOMPARE(dashboard.fixture->navigator().depth(), 1);
        QVERIFY(qobject_cast<SignInScreen *>(dashboard.fixture->navigator().top()) != nullptr);
        QVERIFY(!OpenInChartRequest::instance().available().value());
        QVERIFY(dashboard.fixture->root->findChildren<DashboardPage *>().isEmpty());
    }

    void staffDataRefusals_data()
    {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        const QString report = u"/generic/daily-report?date=2026-12-01&timezone=UTC"_s;
        const QString trades = u"/generic/data/strategy_trades?page=1&page_size=50&status=open"_s;
        // The two codes separate the causes: 401 when no token is sent, 403 when the token is
        // valid but the user lacks the rights.
        QTest::newRow("daily report without a token") << false << report << 401;
        QTest::newRow("daily report for a plain user") << true << report << 403;
        QTest::newRow("staff table without a token") << false << trades << 401;
        QTest::newRow("staff table for a plain user") << true << trades << 403;
    }
    // Needs only the server and a signed-in session, so the page is never shown.
    void staffDataRefusals()
    {
        QFETCH(bool, withToken);
        QFETCH(QString, path);
        QFETCH(int, status);
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        const ApiClient api;
        ApiRequest request{.path = path};
        if (withToken)
            request.token = dashboard.fixture->session.token();
        // send() hands back the refused answer with its status, whereas fetchDailyReport() below
        // turns the same refusal into an exception.
        const HttpResponse answer = test::runTask(api.send(request));
        QCOMPARE(answer.status, status);
        // The client's own call fails as well; a refusal for lack of rights leaves the session.
        const std::optional<QString> token = withToken ? dashboard.fixture->session.token() : std::nullopt;
        bool failed = false;
        try {
            test::runTask(fetchDailyReport(api, u"2026-12-01"_s, u"UTC"_s, token));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        if (withToken)
            QVERIFY(dashboard.fixture->session.token().has_value());
        // Staff tables are not even listed to a plain user.
        if (dashboard.fixture->session.token()) {
            // Depends on the session and not on withToken, so the rows that sent no token make
            // this check as well while the user is signed in. The list must not be empty, or the
            // loop would pass without looking at anything.
            const QJsonArray tables = test::runTask(fetchTables(api, *dashboard.fixture->session.token()));
            QVERIFY(!tables.isEmpty());
            for (const QJsonValue &entry : tables)
                QVERIFY(entry.toObject().value(u"id"_s).toString() != u"strategy_trades"_s);
        }
    }

    void laterDailyReportDateWins()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kAdmin));
        dashboard.show();
        QVERIFY(dashboard.settled());
        // The first (earlier date) answer is held back so it lands after the second.
        dashboard.standin.control("POST", u"/control/faults"_s,
                                  {{u"path"_s, u"/generic/daily-report"_s}, {u"count"_s, 1}, {u"delay_ms"_s, 1500}});
        DashboardPageState &state = dashboard.state();
        const QDateTime now = QDateTime::currentDateTime();
        state.setDailyReportDate(now.addDays(-1));
        // A QCoro task starts running when it is called, so the request for yesterday is already
        // under way before the date changes. The fault applies to one request only and was set
        // after the first load, so this request takes the 1500 ms delay and the next is answered
        // at once.
        QCoro::Task<> slow = state.loadDailyReport();
        state.setDailyReportDate(now);
        test::runTask(state.loadDailyReport());
        QCOMPARE(state.state().dailyReport->value(u"date"_s).toString(), now.date().toString(u"yyyy-MM-dd"_s));
        test::runTask(std::move(slow));
        // By now the late answer for yesterday has been received too. It must be dropped, because
        // the chosen date has moved on, and neither load may leave the loading flag set.
        QCOMPARE(state.state().dailyReport->value(u"date"_s).toString(), now.date().toString(u"yyyy-MM-dd"_s));
        QVERIFY(!state.state().dailyReportLoading);
    }

    void refreshDuringTheFirstLoadDoesNothing()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        // Holding back the table list for 1500 ms keeps the first load running long enough for the
        // refresh to fall inside it.
        dashboard.standin.control("POST", u"/control/faults"_s,
                                  {{u"path"_s, u"/generic/tables"_s}, {u"count"_s, 1}, {u"delay_ms"_s, 1500}});
        shared().setString(u"dashboard_selected_section_"_s + kDemo, u"price_candlestick"_s);
        dashboard.show();
        QVERIFY(dashboard.state().state().dashboardBusy);
        // A copy, not a reference, so it can be compared with the panels' reload counters after
        // the refresh.
        const std::array<int, kHostedPanelCount> before = dashboard.state().state().reload;
        test::runTask(dashboard.state().refreshDashboard());
        QCOMPARE(dashboard.state().state().reload, before);
        QVERIFY(dashboard.state().state().dashboardBusy);
        QVERIFY(dashboard.settled());
        // One request in total shows that the refresh was neither run at once nor queued until the
        // load had finished.
        QCOMPARE(dashboard.standin.requestCount(u"/generic/tables"_s), 1);
    }

    // From a screen pushed over the dashboard, the button pops back and opens the chart on the
    // coin; a blank timeframe keeps the chart's own.
    void openInMyChartFromAPushedScreen_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<QString>("storedTimeframe");
        QTest::newRow("with a timeframe") << u"4h"_s << u"4h"_s;
        QTest::newRow("blank timeframe") << u"  "_s << QString();
    }
    void openInMyChartFromAPushedScreen()
    {
        QFETCH(QString, timeframe);
        QFETCH(QString, storedTimeframe);
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        dashboard.show();
        QVERIFY(dashboard.settled());
        QTRY_VERIFY(OpenInChartRequest::instance().available().value());
        auto *screen = new QWidget();
        auto *layout = new QVBoxLayout(screen);
        // A blank timeframe is passed as no value at all, and the chart's stored timeframe must
        // then stay unset.
        auto *button = new OpenInMyChartButton(u"ethusdt"_s, timeframe.trimmed().isEmpty() ? std::nullopt
                                                                                         : std::optional(timeframe));
        layout->addWidget(button);
        dashboard.fixture->navigator().push(screen);
        QVERIFY(button->isShown());
        // The button's object name carries the normalised coin, so "ethusdt" is found as ETH/USDT.
        // The timeframe follows the last colon, giving "open-in-my-chart:ETH/USDT:4h", or nothing
        // follows it in the blank row.
        auto *press = screen->findChild<QAbstractButton *>(u"open-in-my-chart:ETH/USDT:"_s
                                                            + (storedTimeframe.isEmpty() ? QString() : timeframe));
        QVERIFY(press);
        const int generation = dashboard.state().state().chartGeneration;
        press->click();
        QTRY_COMPARE(dashboard.fixture->navigator().depth(), 1);
        QTRY_COMPARE(dashboard.state().state().selectedSection, u"price_candlestick"_s);
        // Exactly one step: switching to the section and setting the coin must together start the
        // chart once, not twice.
        QCOMPARE(dashboard.state().state().chartGeneration, generation + 1);
        QCOMPARE(shared().getString(u"dashboard_price_candles_symbol_"_s + kDemo), std::optional(u"ETH/USDT"_s));
        QCOMPARE(shared().getString(u"dashboard_price_candles_timeframe_"_s + kDemo).value_or(QString()),
                 storedTimeframe);
        QCOMPARE(LinkedCoinController::instance().linkedSymbol(), std::optional(u"ETH/USDT"_s));

        // Opening the coin shown already starts the chart afresh again.
        test::runTask(openInMyChart(u"ETH"_s));
        // The coin is unchanged, so only the counter can show that the chart was started again.
        QCOMPARE(dashboard.state().state().chartGeneration, generation + 2);
    }

    // "Dashboard widgets" from Settings: a section switched off leaves the rail when Settings
    // closes, and comes back in its place when switched on again.
    void dashboardWidgetsFromSettings()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        dashboard.fixture->root->resize(1200, 900);
        dashboard.show();
        dashboard.fixture->root->show();
        QVERIFY(dashboard.settled());
        Navigator &navigator = dashboard.fixture->navigator();
        const QStringList canonical = kPlainFirstList;
        // The first pass switches the section off and the second switches it on again, starting
        // from what the first one stored.
        for (const bool on : {false, true}) {
            dashboard.page->findChild<QAbstractButton *>(u"dashboard_settings_button"_s)->click();
            QTRY_COMPARE(navigator.depth(), 2);
            auto *entry = navigator.top()->findChild<SettingsHubRow *>(u"settings_dashboard_widgets"_s);
            QVERIFY(entry);
            entry->click();
            QTRY_COMPARE(navigator.depth(), 3);
            auto *settings = qobject_cast<DashboardWidgetsSettings *>(navigator.top());
            QVERIFY(settings);
            QTRY_VERIFY(!settings->loading());
            // Shows the state before the click: on in the pass that switches it off, off in the
            // pass that switches it on.
            QCOMPARE(settings->switchedOn().contains(u"market_pulse"_s), !on);
            // Zavuzo Vero is on and cannot be switched; a plain user has no internal rows.
            QVERIFY(settings->row(u"trends_info"_s)->isChecked());
            QVERIFY(!settings->row(u"trends_info"_s)->isEnabled());
            QVERIFY(!settings->row(u"daily_report"_s));
            settings->row(u"market_pulse"_s)->click();
            QStringList expected = canonical;
            if (!on)
                expected.removeAll(u"market_pulse"_s);
            // The click is stored at once, while Settings is still open; the page takes it over
            // only after both screens are popped. Switching on gives the full list in its original
            // order, with the section back in fourth place and not at the end.
            QCOMPARE(shared().getStringList(dashboardKey::sections), std::optional(expected));
            navigator.pop();
            navigator.pop();
            QTRY_COMPARE(dashboard.state().state().visibleSections, expected);
            QTRY_COMPARE(dashboard.page->findChild<QWidget *>(u"rail-section:market_pulse"_s) != nullptr, on);
        }
    }

    // A device whose store cannot write still gets a working page, during the first load and when
    // Settings close, and the user is told in words.
    void storeThatCannotWriteLeavesAWorkingPage()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        dashboard.fixture->root->resize(1200, 900);
        dashboard.fixture->root->show();
        // Must succeed first: it puts the store on disk, so there is a folder to move away.
        QVERIFY(shared().flush());
        // A file in place of the store's folder: every write fails from here on.
        const QString folder = QFileInfo(shared().filePath()).absolutePath();
        const QString aside = folder + u".aside"_s;
        // Clears what an interrupted earlier run may have left, since the rename fails if the
        // target already exists.
        QDir(aside).removeRecursively();
        QVERIFY(QDir().rename(folder, aside));
        // A failed QVERIFY returns from the function at once, so the folder is put back by a
        // guard. The blocking file has to be removed first, because it occupies the folder's name.
        const auto restore = qScopeGuard([&] {
            QFile::remove(folder);
            QDir().rename(aside, folder);
        });
        {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        test::takeMessages();

        dashboard.show();
        QVERIFY(dashboard.settled());
        QCOMPARE(dashboard.state().state().visibleSections, kPlainFirstList);
        QCOMPARE(dashboard.state().state().selectedSection, u"overview"_s);
        QVERIFY(dashboard.page->findChild<QWidget *>(u"rail-section:market_pulse"_s));
        QVERIFY(test::takeMessages().contains(dashboardPreferencesNotSavedText()));
        // Confirms that writing is still impossible, so the results above were really reached
        // without a working store.
        QVERIFY(!shared().flush());

        // Another build's layout in memory: reading it again after Settings needs writes that fail.
        shared().remove(dashboardKey::layoutVersion);
        Navigator &navigator = dashboard.fixture->navigator();
        dashboard.page->findChild<QAbstractButton *>(u"dashboard_settings_button"_s)->click();
        QTRY_COMPARE(navigator.depth(), 2);
        navigator.pop();
        // The version was removed just before Settings opened. Its return, in memory only, is the
        // sign that the page has read its layout again, so the checks below do not run too early.
        QTRY_VERIFY(shared().getInt(dashboardKey::layoutVersion).has_value());
        QVERIFY(dashboard.settled());
        // The earlier call emptied the queue, so this is a second notice, caused by closing
        // Settings.
        QVERIFY(test::takeMessages().contains(dashboardPreferencesNotSavedText()));
        QCOMPARE(dashboard.state().state().visibleSections, kPlainFirstList);
        QVERIFY(dashboard.page->findChild<QWidget *>(u"rail-section:market_pulse"_s));
    }

    void hiddenChartSectionOffersNoButton()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        // The same preparation as for the level test: with all introductions done, the stored list
        // stands and the chart section stays hidden.
        for (const QString &id : introducedSectionIds())
            shared().setBool(introducedKey(id), true);
        shared().setBool(dashboardKey::forecastIntroduced, true);
        shared().setInt(dashboardKey::layoutVersion, 15);
        shared().setStringList(dashboardKey::sections, {u"market_pulse"_s});
        dashboard.show();
        QVERIFY(dashboard.settled());
        // Nothing is expected to happen, so there is no condition to poll; the pause gives a late
        // announcement the chance to show up and fail the test.
        QTest::qWait(100);
        QVERIFY(!OpenInChartRequest::instance().available().value());
        OpenInMyChartButton button(u"BTC"_s);
        QVERIFY(!button.isShown());
        // The call completes without an error and without effect: the selection stays where it
        // was, and no coin is stored for a chart the user cannot see.
        test::runTask(openInMyChart(u"BTC"_s));
        QCOMPARE(dashboard.state().state().selectedSection, u"overview"_s);
        QVERIFY(!shared().contains(u"dashboard_price_candles_symbol_"_s + kDemo));
        // "ALL" and an empty symbol show no button at all.
        QVERIFY(!OpenInMyChartButton(u"ALL"_s).isShown());
        QVERIFY(!OpenInMyChartButton(QString()).isShown());
    }

    // A tap while the dashboard is still being built waits for it, then takes the same road.
    void alertTapWaitsForTheDashboard()
    {
        Dashboard dashboard;
        QVERIFY(dashboard.open(kDemo));
        OpenInChartRequest::resetForTests();
        bool done = false;
        // The lambda captures nothing and takes its data as parameters. The lambda object is gone
        // at the end of this statement while the coroutine is still suspended, so captures would
        // dangle; parameters live in the coroutine's frame, and what they refer to outlives the
        // task.
        auto tap = [](AppServices &services, bool &flag) -> QCoro::Task<> {
            co_await openAlertSymbolWhenReady(services, u"SOLUSDT"_s);
            flag = true;
        }(dashboard.fixture->services, done);
        // Lets the event loop run with no dashboard on the stack, to show that the tap keeps
        // waiting and does not give up or finish early.
        QTest::qWait(1500);
        QVERIFY(!done);
        dashboard.show();
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QTRY_COMPARE(dashboard.state().state().selectedSection, u"price_candlestick"_s);
        // The alert names the coin as SOLUSDT; it is stored in the chart's own form, SOL/USDT.
        QCOMPARE(shared().getString(u"dashboard_price_candles_symbol_"_s + kDemo), std::optional(u"SOL/USDT"_s));
    }
};

// Supplies main() with the application object that widgets need. The generated include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(DashboardPageTest)
#include "test_dashboard_page.moc"
