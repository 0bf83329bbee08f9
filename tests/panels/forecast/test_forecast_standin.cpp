#include <QAbstractButton>
#include <QPointer>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/forecast_labels.h"
#include "auth_fixture.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/forecast/forecast_label_access.h"
#include "panels/forecast/forecast_query.h"
#include "panels/forecast/forecast_requests.h"
#include "panels/forecast/forecast_row_filter.h"
#include "panels/forecast/forecast_rows.h"
#include "panels/forecast/market_forecast_panel.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "cards/card_fixtures.h"
#include "forecast_views.h"
#include "panels/forecast/cards/forecast_expansion_tile.h"
#include "panels/forecast/cards/forecast_reliability.h"
#include "panels/forecast/cards/forecast_research_checks.h"
#include "panels/forecast/cards/forecast_section_frame.h"
#include "panels/forecast/forecast_card_view.h"
#include "panels/forecast/forecast_table.h"
#include "panels/forecast/forecast_widgets.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The section frames under a widget, in the order they were made.
QStringList frameIds(const QWidget *under)
{
    QStringList ids;
    // The search goes through all levels below the widget, so a frame nested inside another
    // container is listed too. Tests rely on the order of this list to check which section stands
    // first.
    for (const ForecastSectionFrame *frame : under->findChildren<ForecastSectionFrame *>())
        ids.append(frame->objectName());
    return ids;
}

const QString kAdmin = u"admin@vantorel.local"_s;
const QString kUser = u"demo@vantorel.local"_s;
const QString kStaffPath = u"/dashboard/market-forecast"_s;
const QString kSummaryPath = u"/dashboard/market-forecast/summary"_s;

// A signed-in panel on screen, loading from the stand-in.
struct Screen
{
    // Signs in first and builds the panel second, because the panel takes the session as an input
    // and begins loading for whoever is signed in. Backend controls meant for the first load
    // therefore have to be posted before a Screen is made.
    Screen(const QString &token, const QString &email, bool admin, int width = 1200)
    {
        test::runTask(session.signInSession({.token = token, .email = email, .isAdmin = admin}));
        PanelHostInputs host;
        // A panel on its own has no navigator to open anything in, so the callback does nothing.
        // The full-screen path is tested through a real dashboard page further down.
        host.onOpenFullScreen = [](PanelStartState) {};
        window.resize(width, 900);
        auto *column = new QVBoxLayout(&window);
        // Without margins the panel gets the full window width, so a width such as 600 or 1400 is
        // the width the panel lays itself out for.
        column->setContentsMargins(0, 0, 0, 0);
        panel = std::make_unique<MarketForecastPanel>(
            MarketForecastState::Inputs{.session = &session, .activity = &activity}, host, &window);
        column->addWidget(panel.get());
        window.show();
    }
    // Says only that no load is running now, not that one has succeeded: a failed load settles as
    // well. Tests poll it after each action and then check the texts or the response.
    bool settled() const { return !panel->state().loading(); }
    // Gives an empty string both when the label doesn't exist and when it is hidden, so an isEmpty
    // check means that the user doesn't see the text. Visibility is asked relative to the panel,
    // so it doesn't depend on the window itself being on screen.
    QString text(const QString &key) const
    {
        auto *label = panel->findChild<QLabel *>(key);
        return label && label->isVisibleTo(panel.get()) ? label->text() : QString();
    }
    // Returns null when no button has that name. Callers use the result directly, so the name must
    // belong to a button that the panel has built.
    QAbstractButton *button(const QString &key) const { return panel->findChild<QAbstractButton *>(key); }

    // The order of these members matters. Preferences take a path from the directory, and the
    // session takes the secure store and the preferences, so each must be built before its user.
    // Destruction runs backwards, so the panel goes before the window that is its parent; the
    // other way round, the window would delete its child and the unique_ptr would delete it again.
    QTemporaryDir dir;
    // The file lies in a fresh temporary directory, so one Screen can't pick up preferences stored
    // by another or by the user's own program.
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    QWidget window;
    std::unique_ptr<MarketForecastPanel> panel;
};
} // namespace

// The panel against the stand-in backend: staff paging on every tab, the summary for everyone
// else, and the texts of a disabled backend and of a failed load.
class ForecastStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Moves the standard paths to Qt's test locations, and has to come before other code asks
        // for them, so the tests stay out of the user's real settings.
        QStandardPaths::setTestModeEnabled(true);
        test::installForecastLabels();
        m_standin = std::make_unique<test::StandinProcess>();
        // The process must be running before its address is used and before tokens are minted. If
        // it doesn't start, its output becomes the failure message, and a failure here makes Qt
        // Test skip the test functions.
        QVERIFY2(m_standin->start(), m_standin->output().constData());
        setAllowedBaseUrls({m_standin->backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin->backendUrl()));
        m_adminToken = m_standin->mintToken(kAdmin);
        m_userToken = m_standin->mintToken(kUser);
        QVERIFY(!m_adminToken.isEmpty() && !m_userToken.isEmpty());
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    // Qt Test calls this before every test function and again before every data row, so each row
    // starts from the same backend, whatever the row before it changed.
    void init()
    {
        // A dashboard fixture resets the address when it goes.
        setAllowedBaseUrls({m_standin->backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin->backendUrl()));
        m_standin->resetControls();
        // These are the switches that the tests below turn on one at a time, here all set to an
        // ordinary, complete answer. A test that leaves one on therefore doesn't affect the next.
        m_standin->control("POST", u"/control/forecast"_s,
                           {{u"disabled"_s, false}, {u"short_horizons"_s, false}, {u"pagination"_s, u"full"_s},
                            {u"books_not_list"_s, false}, {u"strip_reliability"_s, false},
                            {u"reasons_not_list"_s, false}});
    }

    void staffPageForwardAndBackOnEveryTab_data()
    {
        // The tab number is also the number in the button's object name and the index into the
        // view's list of pages.
        QTest::addColumn<int>("tab");
        QTest::newRow("forecast") << 0;
        QTest::newRow("trade risk") << 1;
        QTest::newRow("validation") << 2;
    }
    void staffPageForwardAndBackOnEveryTab()
    {
        QFETCH(int, tab);
        Screen screen(m_adminToken, kAdmin, true);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        // For tab 0 this clicks the tab that may already be showing, so the wait after it must
        // also pass when no load follows.
        screen.button(u"forecast-tab:"_s + QString::number(tab))->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        QCOMPARE(screen.panel->state().view().tab, tab);
        const QJsonObject pagination = screen.panel->state().forecastPagination();
        const int total = pagination.value(u"total_symbols"_s).toInt();
        QVERIFY2(total > 10, "the stand-in lists more than a page of coins");
        QCOMPARE(screen.text(u"forecast-page-summary"_s), u"1–10 of %1"_s.arg(total));
        // Taken after the tab's own load has settled, so that only the two page turns are counted
        // later.
        const int before = m_standin->requestCount(kStaffPath);
        QAbstractButton *next = screen.button(u"forecast-next-page"_s);
        QVERIFY(next->isEnabled());
        next->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        // The last page may be short, hence the minimum: with 14 coins the text is "11–14 of 14",
        // with 35 it is "11–20 of 35". The text is polled as well as the loading flag, because the
        // flag alone doesn't prove that the bar has been drawn again.
        QTRY_COMPARE_WITH_TIMEOUT(screen.text(u"forecast-page-summary"_s), u"11–%1 of %2"_s.arg(std::min(20, total)).arg(total), 20000);
        QCOMPARE(screen.panel->state().view().pages[tab], 2);
        screen.button(u"forecast-previous-page"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(screen.text(u"forecast-page-summary"_s), u"1–10 of %1"_s.arg(total), 20000);
        // One request forward and one back. Going back to page 1 asks the backend again instead of
        // using a kept answer, and a page turn that sent two requests would fail here.
        QCOMPARE(m_standin->requestCount(kStaffPath), before + 2);
        QVERIFY(!screen.button(u"forecast-previous-page"_s)->isEnabled());
        // The page's coins have cards.
        QVERIFY(!screen.panel->findChildren<QWidget *>(QRegularExpression(u"^forecast-record:"_s)).isEmpty());
    }

    void summaryUsersGetTheSummaryAndNoTabs()
    {
        // The process outlives the single test, so its counts include requests from earlier tests.
        // Only the difference from these starting values says something about this screen.
        const int staffBefore = m_standin->requestCount(kStaffPath);
        const int summaryBefore = m_standin->requestCount(kSummaryPath);
        Screen screen(m_userToken, kUser, false);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        QCOMPARE(m_standin->requestCount(kSummaryPath), summaryBefore + 1);
        // A summary user's panel must go straight to the summary route, not try the staff route
        // first and fall back after a refusal.
        QCOMPARE(m_standin->requestCount(kStaffPath), staffBefore);
        // The tab bar is built for this user too and merely hidden, so it is found and asked for
        // its visibility. The quality filter on the next line isn't built at all, so there the
        // search itself must come back empty.
        QVERIFY(!screen.panel->findChild<QWidget *>(u"forecast-tabs"_s)->isVisibleTo(screen.panel.get()));
        QVERIFY(!screen.panel->findChild<QWidget *>(u"forecast-filter-quality"_s));
        QVERIFY(screen.panel->findChild<QWidget *>(u"forecast-filter-readiness"_s));
        QVERIFY(!screen.panel->findChildren<QWidget *>(QRegularExpression(u"^forecast-record:"_s)).isEmpty());

        // The staff route refuses the account.
        QString failure;
        // If the fetch doesn't throw, the text stays empty and the check after the block fails, so
        // a staff route that lets this account in is noticed.
        try {
            test::runTask(fetchForecastView(ApiClient(), m_userToken, {}, 1, 10, u"forecast"_s));
        } catch (const std::exception &error) {
            failure = failureText(error);
        }
        QVERIFY2(failure.contains(u"Administrator or sub-administrator"_s), qPrintable(failure));
    }

    void staffRowsCarryFixedStatusesAndFilters()
    {
        const QJsonObject answer = test::runTask(fetchForecastView(
            ApiClient(), m_adminToken, {{u"readiness"_s, u"unavailable"_s}}, 1, 50, u"forecast"_s));
        QStringList statuses;
        for (const QJsonValue &row : answer.value(u"data"_s).toArray()) {
            statuses.append(row.toObject().value(u"status"_s).toString());
            // A published row here is of the older contract, which the device reads as pending.
            if (statuses.last() == u"SHADOW")
                QCOMPARE(row.toObject().value(u"forecast_contract"_s), QJsonValue(u"candle-forecast-v1"_s));
        }
        // Many rows share a status, so the list is cut to distinct values and sorted before
        // comparing. The expected list must be in the same character order: SHADOW comes before
        // STALE_DATA because H sorts before T.
        statuses.removeDuplicates();
        statuses.sort();
        QCOMPARE(statuses, (QStringList{u"INSUFFICIENT_HISTORY"_s, u"MODEL_MISSING"_s, u"OUT_OF_DISTRIBUTION"_s,
                                        u"SHADOW"_s, u"STALE_DATA"_s}));
        // The facets still offer three timeframes although the answer was filtered by readiness.
        QCOMPARE(answer.value(u"facets"_s).toObject().value(u"timeframes"_s).toArray().size(), 3);
        // Without a bearer: 401.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(fetchForecastView(ApiClient(), QString(), {}, 1, 10, u"forecast"_s)));
    }

    // The stand-in filters as the device does: a filtered answer holds exactly the rows that the
    // device's own test keeps of the unfiltered one.
    void theBackendFiltersAsTheDeviceDoes_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        const struct
        {
            int tab;
            const char *field, *value;
        } rows[] = {
            {0, "symbol", "ETHUSDT"},        {0, "horizon", "240"},          {0, "quality", "PROMISING"},
            {0, "quality", "INSUFFICIENT_EVIDENCE"}, {0, "readiness", "ready"}, {0, "readiness", "unavailable"},
            {0, "direction", "UP"},          {0, "direction", "SIDEWAYS"},   {0, "minimum", ".5"},
            {1, "book", "aggressive:cross:short:short_vol2"}, {1, "book", "system_baseline_shadow_v2:cross"},
            {1, "trade_direction", "SHORT"}, {1, "timeframe", "4h"},         {1, "rates", "available"},
            {1, "rates", "unavailable"},     {2, "validation", "brier"},     {2, "validation", "mae"},
            {2, "validation", "coverage_high"}, {2, "validation", "coverage_low"}, {2, "readiness", "ready"},
        };
        for (const auto &row : rows)
            QTest::addRow("tab %d %s %s", row.tab, row.field, row.value)
                << row.tab << QString::fromLatin1(row.field) << QString::fromUtf8(row.value);
    }
    void theBackendFiltersAsTheDeviceDoes()
    {
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, value);
        const ForecastViewState view = test::viewWith(tab, field, value);
        const QString name = forecastViewName(tab);
        // Turns an answer into sorted names such as "ETHUSDT@240", one for each row the given test
        // keeps. Sorting makes the order of the rows irrelevant, while repeated names stay in the
        // list, so a row sent twice shows up as a difference.
        const auto keys = [](const QJsonObject &answer, const std::function<bool(const QJsonObject &)> &keep) {
            QStringList found;
            for (const QJsonObject &row : forecastRowsOf(answer, offeredForecastHorizons(answer))) {
                if (keep(row))
                    found.append(row.value(u"symbol"_s).toString() + u'@' + QString::number(row.value(u"horizon_minutes"_s).toInt()));
            }
            found.sort();
            return found;
        };
        const QJsonObject everything = test::runTask(fetchForecastView(ApiClient(), m_adminToken, {}, 1, 100, name));
        const QJsonObject filtered = test::runTask(
            fetchForecastView(ApiClient(), m_adminToken, forecastFilterQuery(view, true), 1, 100, name));
        const QStringList expected =
            keys(everything, [&view](const QJsonObject &row) { return forecastRowMatches(view, true, row); });
        // Two empty lists would compare as equal, so a case that matches nothing would pass
        // without testing the filter.
        QVERIFY2(!expected.isEmpty(), "the case keeps some rows");
        // The filtered answer is taken as it came, with a test that keeps everything. Applying the
        // device's filter here too would hide rows that the backend should have left out.
        QCOMPARE(keys(filtered, [](const QJsonObject &) { return true; }), expected);
    }

    void disabledAndFailedShowTheirTexts_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("staff") << true;
        QTest::newRow("summary") << false;
    }
    void disabledAndFailedShowTheirTexts()
    {
        QFETCH(bool, staff);
        // Posted before the Screen is made, because the panel's first load must already meet the
        // disabled backend.
        m_standin->control("POST", u"/control/forecast"_s, {{u"disabled"_s, true}});
        Screen screen(staff ? m_adminToken : m_userToken, staff ? kAdmin : kUser, staff);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        QCOMPARE(screen.text(u"forecast-status"_s), u"Disabled — deployment and model review required"_s);
        // A disabled backend has no rows to show, but that must not be presented as filters that
        // match nothing.
        QVERIFY(screen.text(u"forecast-no-match"_s).isEmpty());

        m_standin->control("POST", u"/control/forecast"_s, {{u"disabled"_s, false}});
        // The fault is set on the route this audience uses, staff or summary, so the next refresh
        // gets status 500. The backend is enabled again just before, so the failure text isn't
        // mixed with the disabled state.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, staff ? kStaffPath : kSummaryPath}, {u"status"_s, 500},
                            {u"body"_s, u"{\"detail\":\"Model store offline\"}"_s}});
        screen.button(u"forecast-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        // The whole text is compared, so the detail sent by the backend, "Model store offline",
        // must not appear in this label.
        QCOMPARE(screen.text(u"forecast-failed"_s), u"Unable to refresh. Forecasts have been hidden."_s);
        QVERIFY(screen.text(u"forecast-status"_s).isEmpty());
        QVERIFY(!screen.panel->findChild<QWidget *>(u"forecast-record:BTCUSDT"_s));
    }

    void answersWithoutTheirTotalStillPage_data()
    {
        QTest::addColumn<QString>("pagination");
        QTest::addColumn<bool>("serverPaged");
        // With only the total missing, the answer still carries pagination and counts as paged by
        // the server. With no pagination at all, the panel has to page the rows by itself, which
        // is what the second column records.
        QTest::newRow("no total") << u"no_total"_s << true;
        QTest::newRow("no pagination") << u"none"_s << false;
    }
    void answersWithoutTheirTotalStillPage()
    {
        QFETCH(QString, pagination);
        QFETCH(bool, serverPaged);
        m_standin->control("POST", u"/control/forecast"_s, {{u"pagination"_s, pagination}});
        Screen screen(m_adminToken, kAdmin, true);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        QCOMPARE(screen.panel->state().isServerPaged(), serverPaged);
        QCOMPARE(screen.text(u"forecast-page-summary"_s), u"1–10 of 10"_s);
        QVERIFY(!screen.panel->findChildren<QWidget *>(QRegularExpression(u"^forecast-record:"_s)).isEmpty());
        // Without a total the bar counts only the coins up to this page.
        QCOMPARE(screen.button(u"forecast-next-page"_s)->isEnabled(), false);
    }

    void aBooksFacetThatIsNoListFailsTheLoad()
    {
        m_standin->control("POST", u"/control/forecast"_s, {{u"books_not_list"_s, true}});
        Screen screen(m_adminToken, kAdmin, true);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        // A malformed facet is treated like a failed request: the panel shows its failure text
        // instead of forecasts with one filter missing.
        QCOMPARE(screen.text(u"forecast-failed"_s), u"Unable to refresh. Forecasts have been hidden."_s);
    }

    void shortHorizonsClearAChosenFourHours()
    {
        m_standin->control("POST", u"/control/forecast"_s, {{u"short_horizons"_s, true}});
        Screen screen(m_adminToken, kAdmin, true);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        // Chooses 240 minutes although the backend now offers only 30 and 60. The choice can't be
        // kept, since it would filter for a horizon that no longer exists.
        screen.panel->state().applyForecastFilterChange([](ForecastViewState &view) { view.horizon = u"240"_s; });
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        QCOMPARE(screen.panel->state().view().horizon, QString());
        QCOMPARE(screen.panel->state().offeredHorizons(), (QList<int>{30, 60}));
        // Dropping the choice must not count as a failed load: the panel ends with an answer to
        // show and no horizon chosen.
        QVERIFY(screen.panel->state().response());
    }

    void fullScreenOpensOnTheCardsTabPageAndFilters()
    {
        // The registry is one instance for the whole program, so it is emptied before the panels
        // are installed and again at the end. Otherwise panels registered with this fixture's
        // services would still be there after the fixture is gone.
        PanelRegistry::instance().resetForTests();
        test::AuthFixture fixture(m_standin->backendUrl());
        test::runTask(fixture.session.signInSession({.token = m_adminToken, .email = kAdmin, .isAdmin = true}));
        installAppPanels(fixture.services);
        fixture.root->resize(1200, 900);
        QPointer<DashboardPage> page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page.data());
        // The sections arrive some time after the page opens, and the switch below needs them to
        // be known.
        QTRY_VERIFY_WITH_TIMEOUT(!page->state().state().visibleSections.isEmpty(), 20000);
        test::runTask(page->state().switchSection(u"market_forecast"_s));
        auto *card = qobject_cast<MarketForecastPanel *>(page->workspace()->panel());
        QVERIFY(card);
        QTRY_VERIFY_WITH_TIMEOUT(!card->state().loading(), 20000);
        card->findChild<QAbstractButton *>(u"forecast-tab:2"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!card->state().loading(), 20000);
        card->state().applyForecastFilterChange([](ForecastViewState &view) { view.horizon = u"60"_s; });
        QTRY_VERIFY_WITH_TIMEOUT(!card->state().loading(), 20000);
        // Two turns lead from page 1 to page 3. The button is looked up on each pass, so no
        // pointer to it is held across a load.
        for (int step = 0; step < 2; ++step) {
            auto *next = card->findChild<QAbstractButton *>(u"forecast-next-page"_s);
            QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
            next->click();
            QTRY_VERIFY_WITH_TIMEOUT(!card->state().loading(), 20000);
        }
        QCOMPARE(card->state().view().pages[2], 3);
        card->findChild<QAbstractButton *>(u"forecast-open-full-screen"_s)->click();
        // The cast gives null as long as the dashboard is on top, so this waits for the
        // full-screen host to take its place.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<FullScreenPanelHost *>(fixture.navigator().top()), 20000);
        auto *host = qobject_cast<FullScreenPanelHost *>(fixture.navigator().top());
        auto *full = qobject_cast<MarketForecastPanel *>(host->panel());
        QVERIFY(full);
        QTRY_VERIFY_WITH_TIMEOUT(full->state().response(), 20000);
        QCOMPARE(full->state().view().tab, 2);
        QCOMPARE(full->state().view().horizon, u"60"_s);
        // This page number comes from the backend's answer, not from the view, so it proves that
        // the full-screen panel really requested page 3. With ten coins a page that starts at (3 -
        // 1) * 10 + 1 = 21, which the summary text on the next line shows.
        QCOMPARE(full->state().forecastPagination().value(u"page"_s).toInt(), 3);
        QVERIFY(full->findChild<QLabel *>(u"forecast-page-summary"_s)->text().startsWith(u"21–30 of"_s));
        QVERIFY(full->tabButton(2)->isChecked());
        host->exitFullScreen();
        // A depth of 1 means the full-screen host has left the stack and only the dashboard page
        // remains.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.navigator().depth(), 1, 20000);
        PanelRegistry::instance().resetForTests();
    }

    void theRowsCarryWhatTheCardsRead()
    {
        const QJsonObject answer = test::runTask(fetchForecastView(ApiClient(), m_adminToken, {}, 1, 100, u"forecast"_s));
        // Rows are looked up by names such as "BTCUSDT@60". A name that isn't there gives an empty
        // object, so a missing row shows up as an empty status or a zero in the comparisons below,
        // not as a crash.
        QHash<QString, QJsonObject> rows;
        for (const QJsonObject &row : forecastRowsOf(answer, offeredForecastHorizons(answer)))
            rows.insert(row.value(u"symbol"_s).toString() + u'@' + QString::number(row.value(u"horizon_minutes"_s).toInt()), row);
        const auto grade = [&rows](const QString &key) {
            return rows.value(key).value(u"reliability"_s).toObject();
        };
        QCOMPARE(grade(u"BTCUSDT@60"_s).value(u"status"_s).toString(), u"PAPER_MONITORING_SUPPORTED"_s);
        QCOMPARE(grade(u"ETHUSDT@240"_s).value(u"status"_s).toString(), u"UNFAMILIAR_CONDITIONS"_s);
        // The whole array is compared, repeated DAY_BLOCKS included: the backend may send a reason
        // twice, and the cards have to cope with that.
        QCOMPARE(grade(u"BNBUSDT@60"_s).value(u"reasons"_s).toArray(),
                 (QJsonArray{u"DAY_BLOCKS"_s, u"DAY_BLOCKS"_s, u"FORWARD_SAMPLES"_s}));
        // The replay scores 30 days of closed 30-minute candles.
        const QJsonObject metrics = rows.value(u"BTCUSDT@30"_s).value(u"reliability_metrics"_s).toObject();
        // A day has 48 half-hour candles, and 30 * 48 = 1440.
        QCOMPARE(metrics.value(u"n"_s).toInt(), 1440);
        // The keys are text and come back in text order, so "7" stands between "30" and "90".
        QCOMPARE(metrics.value(u"recent_windows"_s).toObject().keys(), (QStringList{u"30"_s, u"7"_s, u"90"_s}));
        QVERIFY(metrics.value(u"by_class"_s).toObject().contains(u"SIDEWAYS"_s));
        // Every research check of BTCUSDT passes; other coins fail some.
        for (const QJsonValue &check : rows.value(u"BTCUSDT@60"_s).value(u"validation"_s).toObject().value(u"quality_checks"_s).toArray())
            QCOMPARE(check.toObject().value(u"status"_s).toString(), u"PASS"_s);
        QCOMPARE(researchChecksSummary(rows.value(u"BTCUSDT@60"_s), AppLocalizations::english()),
                 u"All research checks passed — not trading approval"_s);
        QVERIFY(researchChecksSummary(rows.value(u"ETHUSDT@60"_s), AppLocalizations::english()).contains(u"Required"_s));
        // The paper books: the live book verified except on ETHUSDT, SOLUSDT's evidence pending.
        const auto baseline = [&rows](const QString &key) {
            return rows.value(key).value(u"shadow_baseline"_s).toObject();
        };
        QVERIFY(baseline(u"BTCUSDT@60"_s).value(u"live_book"_s).toObject().value(u"available"_s).toBool());
        QVERIFY(!baseline(u"ETHUSDT@60"_s).value(u"live_book"_s).toObject().value(u"available"_s).toBool());
        QVERIFY(baseline(u"SOLUSDT@60"_s).value(u"refresh_pending"_s).toBool());
        QCOMPARE(baseline(u"BTCUSDT@60"_s).value(u"books"_s).toObject().size(), 4);
        QCOMPARE(rows.value(u"ETHUSDT@60"_s).value(u"range_calibration"_s).toObject().value(u"factor"_s).toDouble(), 1.25);
        QCOMPARE(rows.value(u"BTCUSDT@60"_s).value(u"data_quality"_s).toObject().value(u"inputs"_s).toString(),
                 u"CANDLES_WITH_ASOF_CONTEXT"_s);
        // Closed context: a coin listed weeks ago has no closed week yet and is still backfilling.
        const QJsonObject btc = rows.value(u"BTCUSDT@60"_s).value(u"higher_timeframe_context"_s).toObject();
        QCOMPARE(btc.value(u"1w"_s).toObject().value(u"status"_s).toString(), u"READY"_s);
        QCOMPARE(btc.value(u"1d"_s).toObject().value(u"requested_history_days"_s).toInt(), 400);
        // 21 candles of 12 hours cover 252 hours, which is ten and a half days.
        QCOMPARE(btc.value(u"12h"_s).toObject().value(u"recent_closed_candles"_s).toInt(), 21);
        const QJsonObject young = rows.value(u"NOVAUSDT@60"_s).value(u"higher_timeframe_context"_s).toObject();
        QCOMPARE(young.value(u"1w"_s).toObject().value(u"status"_s).toString(), u"INSUFFICIENT_HISTORY"_s);
        QCOMPARE(young.value(u"1d"_s).toObject().value(u"collection_status"_s).toString(), u"BACKFILLING"_s);
        QVERIFY(!rows.value(u"NOVAUSDT@60"_s).value(u"reliability_metrics"_s).toObject().value(u"recent_windows"_s)
                     .toObject().contains(u"90"_s));
    }

    void staffOpenTheDetailsAndSeeTheSectionsOnTheOtherTabs()
    {
        Screen screen(m_adminToken, kAdmin, true);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        screen.panel->state().applyForecastFilterChange([](ForecastViewState &v) { v.symbol = u"BTCUSDT"_s; });
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled() && screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s), 20000);
        ForecastCardView *card = screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s);
        QVERIFY(card->details());
        // The sections sit inside a tile on this tab, so it is opened by its header, as a user
        // would do, before its content is read.
        card->details()->header()->click();
        const QStringList details = frameIds(card->details()->content());
        const QString live = u"forecast-panel:BTCUSDT:baseline:system_baseline_shadow_v2:cross"_s;
        // Only the first three and the last two sections are pinned by position. Those between
        // them may vary, apart from the context section, which just has to be present.
        QCOMPARE(details.mid(0, 3), (QStringList{u"forecast-panel:BTCUSDT:readiness"_s,
                                                 u"forecast-panel:BTCUSDT:reliability"_s, live}));
        QVERIFY(details.contains(u"forecast-panel:BTCUSDT:context"_s));
        QCOMPARE(details.mid(details.size() - 2), (QStringList{u"forecast-panel:BTCUSDT:prices"_s,
                                                               u"forecast-panel:BTCUSDT:timing"_s}));
        // The stand-in grades BTCUSDT as supported and feeds its models closed context.
        const auto *reliability = card->findChild<ForecastTable *>(u"forecast-table:BTCUSDT:reliability"_s);
        QCOMPARE(reliability->allRows().at(1).cells.at(0).text, u"Evidence supports paper monitoring"_s);
        QVERIFY(card->findChild<ForecastNotice *>(u"forecast-context-notice:BTCUSDT"_s)->text().startsWith(u"Some selected"_s));

        // On the other tabs the sections stand directly under the coin, without the tile.
        for (int tab : {1, 2}) {
            screen.button(u"forecast-tab:"_s + QString::number(tab))->click();
            QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
            // Widgets dropped with deleteLater remain children of the panel until their deferred
            // delete runs. Sending those events now keeps findChild from returning the previous
            // tab's card.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ForecastCardView *onTab = screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s);
            // The single equals sign is intended: each poll stores the card it finds, and the wait
            // ends once the pointer isn't null.
            QTRY_VERIFY_WITH_TIMEOUT(onTab = screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s), 20000);
            QVERIFY(!onTab->details());
            const QStringList ids = frameIds(onTab);
            QCOMPARE(ids.contains(u"forecast-panel:BTCUSDT:readiness"_s), tab == 2);
            QVERIFY(ids.contains(u"forecast-panel:BTCUSDT:reliability"_s));
            // The readiness section appears only on tab 2 and pushes the live book down by one,
            // from index 1 to index 2.
            QCOMPARE(ids.at(tab == 2 ? 2 : 1), live);
            QVERIFY(!ids.contains(u"forecast-panel:BTCUSDT:context"_s));
        }
    }

    void aSummaryUserSeesTwoSections()
    {
        Screen screen(m_userToken, kUser, false);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        screen.panel->state().applyForecastFilterChange([](ForecastViewState &v) { v.symbol = u"BTCUSDT"_s; });
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled() && screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s), 20000);
        ForecastCardView *card = screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s);
        QVERIFY(!card->details());
        // Compares the complete list, so any staff section that found its way onto a summary card
        // would fail here.
        QCOMPARE(frameIds(card), (QStringList{u"forecast-panel:BTCUSDT:summary"_s,
                                              u"forecast-panel:BTCUSDT:probabilities"_s}));
    }

    void controlsStripTheGradeOrBreakItsReasons()
    {
        m_standin->control("POST", u"/control/forecast"_s, {{u"reasons_not_list"_s, true}});
        {
            const QJsonObject answer = test::runTask(fetchForecastView(ApiClient(), m_adminToken,
                                                                       {{u"symbol"_s, u"BNBUSDT"_s}}, 1, 10, u"forecast"_s));
            const QList<QJsonObject> rows = forecastRowsOf(answer, offeredForecastHorizons(answer));
            QVERIFY(!rows.isEmpty());
            for (const QJsonObject &row : rows)
                QVERIFY(row.value(u"reliability"_s).toObject().value(u"reasons"_s).isString());
            // A reasons text counts as no reasons: the grade's own label stands in.
            const ForecastRowsByHorizon shown{{60, rows.at(1)}};
            // Builds the section without a panel and takes the first block's rows. std::get throws
            // if that block isn't a section, and the rows are copied before the temporary list
            // goes away.
            const QList<ForecastTableRow> lines = std::get<ForecastSectionBlock>(
                buildForecastReliability({.symbol = u"BNBUSDT"_s, .horizons = {60}, .shown = shown, .all = shown},
                                         ForecastCardContext{.theme = appliedTheme(), .l10n = AppLocalizations::english()})
                    .first()).rows;
            QCOMPARE(lines.at(1).cells.at(0).text, lines.at(0).cells.at(0).text);
        }
        m_standin->control("POST", u"/control/forecast"_s, {{u"strip_reliability"_s, true}});
        Screen screen(m_adminToken, kAdmin, true);
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
        // Symbol and tab are set in one change. Tab 2 is used because its sections stand directly
        // under the card, with no tile to open first.
        screen.panel->state().applyForecastFilterChange([](ForecastViewState &v) {
            v.symbol = u"BTCUSDT"_s;
            v.tab = 2;
        });
        QTRY_VERIFY_WITH_TIMEOUT(screen.settled() && screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s), 20000);
        const QStringList ids = frameIds(screen.panel->findChild<ForecastCardView *>(u"forecast-record:BTCUSDT"_s));
        QVERIFY(ids.contains(u"forecast-panel:BTCUSDT:readiness"_s));
        // Without a grade in the rows the reliability section is left out altogether, while the
        // readiness section beside it stays.
        QVERIFY(!ids.contains(u"forecast-panel:BTCUSDT:reliability"_s));
        m_standin->control("POST", u"/control/forecast"_s, {{u"strip_reliability"_s, false}, {u"reasons_not_list"_s, false}});
    }

    // Cards looked at by eye: staff with every section open, a summary card and a card with no
    // published row, in English and Simplified Chinese, both themes, two widths.
    void cardShots_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("width");
        // Three kinds, two themes, two languages and two widths make 24 pictures. The kind, theme,
        // language and width all go into the row name, so a single picture can be made again by
        // naming its row.
        for (const char *kind : {"staff", "summary", "withheld"}) {
            for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                for (const auto &[language, name] : {std::pair{AppLanguage::English, "en"},
                                                     std::pair{AppLanguage::SimplifiedChinese, "zh"}}) {
                    for (const int width : {600, 1400})
                        QTest::addRow("%s %s %s %d", kind, theme == ThemeMode::Dark ? "dark" : "light", name, width)
                            << QString::fromLatin1(kind) << theme << language << width;
                }
            }
        }
    }
    void cardShots()
    {
        QFETCH(QString, kind);
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Theme and language are global and are set before the Screen is built, so the panel is
        // created with them. The inner block ends the Screen's life before both are put back, so
        // no panel is still alive when they change.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        {
            const bool staff = kind != u"summary";
            // The withheld kind is a staff view as well; it differs only in its coin, one without
            // a published row.
            const QString symbol = kind == u"withheld" ? u"XRPUSDT"_s : u"BTCUSDT"_s;
            Screen screen(staff ? m_adminToken : m_userToken, staff ? kAdmin : kUser, staff, width);
            QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
            screen.panel->state().applyForecastFilterChange([&symbol](ForecastViewState &v) { v.symbol = symbol; });
            QTRY_VERIFY_WITH_TIMEOUT(screen.settled() && screen.panel->findChild<ForecastCardView *>(u"forecast-record:"_s + symbol), 20000);
            ForecastCardView *card = screen.panel->findChild<ForecastCardView *>(u"forecast-record:"_s + symbol);
            if (card->details()) {
                // The outer tile is opened first and the card is searched afterwards, so tiles
                // that appear on opening are found and opened too.
                card->details()->setOpen(true, false);
                for (ForecastExpansionTile *tile : card->findChildren<ForecastExpansionTile *>())
                    tile->setOpen(true, false);
            }
            // Laying out one level can resize the widgets inside it and post new layout requests.
            // Several rounds let those nested changes settle, so the picture doesn't catch a card
            // with its old height.
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
            const QString name = test::shotsDir() + u"/forecast_card_%1_%2_%3_%4.png"_s.arg(
                kind, theme == ThemeMode::Dark ? u"dark"_s : u"light"_s, AppLocalizations::current().localeName(),
                QString::number(width));
            // Only the card is grabbed, at its full height, even where it reaches below the 900
            // pixels of the window. Saving returns false when the file can't be written, and that
            // fails the row.
            QVERIFY(card->grab().save(name));
        }
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Looked at by eye: both audiences, three languages, both themes, two widths.
    void shots_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tab");
        const std::pair<AppLanguage, const char *> languages[] = {{AppLanguage::English, "en"},
                                                                  {AppLanguage::TraditionalChinese, "zh_Hant"},
                                                                  {AppLanguage::SimplifiedChinese, "zh"}};
        for (const bool staff : {true, false}) {
            for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                for (const auto &[language, name] : languages) {
                    for (const int width : {600, 1400})
                        QTest::addRow("%s %s %s %d", staff ? "staff" : "summary",
                                      theme == ThemeMode::Dark ? "dark" : "light", name, width)
                            << staff << theme << language << width << 0;
                }
            }
        }
        // The loops above give 2 * 2 * 3 * 2 = 24 rows on tab 0, and these two bring the total to
        // 26. They are for staff only, because summary users see no tabs to switch.
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light})
            QTest::addRow("staff %s en trade risk", theme == ThemeMode::Dark ? "dark" : "light")
                << true << theme << AppLanguage::English << 1000 << 1;
    }
    void shots()
    {
        QFETCH(bool, staff);
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        QFETCH(int, tab);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        {
            Screen screen(staff ? m_adminToken : m_userToken, staff ? kAdmin : kUser, staff, width);
            QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
            if (tab > 0) {
                screen.button(u"forecast-tab:"_s + QString::number(tab))->click();
                QTRY_VERIFY_WITH_TIMEOUT(screen.settled(), 20000);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            // The tab goes into the file name through the audience part, so a trade risk picture
            // can't overwrite one of the first tab. Here the whole window is grabbed, 900 pixels
            // high, not a single card.
            const QString name = test::shotsDir() + u"/forecast_%1_%2_%3_%4.png"_s.arg(
                staff ? (tab == 1 ? u"staff-trade-risk"_s : u"staff"_s) : u"summary"_s, theme == ThemeMode::Dark ? u"dark"_s : u"light"_s,
                AppLocalizations::current().localeName(), QString::number(width));
            QVERIFY(screen.window.grab().save(name));
        }
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

private:
    // One process serves all the tests in this class, which is why init has to set its controls
    // back. It is started once, and the tokens below are minted by it, so they belong to this run.
    std::unique_ptr<test::StandinProcess> m_standin;
    QString m_adminToken;
    QString m_userToken;
};

// Supplies main with a widget-capable application object and runs the private slots as tests. The
// moc file is included after it because the class with Q_OBJECT is declared in a source file, not
// in a header.
QTEST_MAIN(ForecastStandinTest)
#include "test_forecast_standin.moc"
