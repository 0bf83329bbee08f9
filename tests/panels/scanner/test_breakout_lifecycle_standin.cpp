#include <QAbstractButton>
#include <QJsonArray>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "await.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_standin_kit.h"
#include "l10n/app_localizations.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/scoped_preference_key.h"
#include "intelligence_panel_fixture.h"
#include "panels/scanner/intelligence/intelligence_view_body.h"
#include "panels/scanner/intelligence/intelligence_view_tabs.h"
#include "panels/scanner/lifecycle/breakout_card_parts.h"
#include "panels/scanner/lifecycle/breakout_episode_card.h"
#include "panels/scanner/lifecycle/breakout_episode_list.h"
#include "panels/scanner/lifecycle/breakout_feed_panel.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::IntelligencePanelFixture;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kBreakouts = u"/dashboard/scanner-breakouts"_s;
const QString kIntelligence = u"/dashboard/scanner-intelligence"_s;
} // namespace

// The Breakout Lifecycle view as the Scanner Intelligence panel hosts it, against the stand-in,
// as an administrator: its first request, the panel's reloads that reach only it, its filters
// kept across a visit to Summary, a coin chosen elsewhere reaching it while hidden, Retry, and
// the coin link into Signal Replay.
class BreakoutLifecycleStandinTest final : public QObject
{
    Q_OBJECT

private:
    test::StandinProcess m_standin{test::StandinProcess::Options{.extraArgs = test::marketArgs(7)}};
    std::unique_ptr<IntelligencePanelFixture> m_fixture;

    // Reads the server's request log and turns each query item into "name=value" in the order
    // logged, so a test can compare a whole query at once. An item named symbol with the value ALL
    // becomes "symbol=ALL".
    QList<QStringList> breakoutRequests()
    {
        QList<QStringList> list;
        for (const QJsonValue &r : m_standin.control("GET", u"/control/scanner/requests"_s)[u"requests"_s].toArray()) {
            // The list holds the panel's own requests too; only this view's ask for a lifecycle state.
            QStringList items;
            for (const QJsonValue &item : r[u"items"_s].toArray())
                items.append(item[u"name"_s].toString() + u'=' + item[u"value"_s].toString());
            if (items.join(u'&').contains(u"lifecycle_status="_s))
                list.append(items);
        }
        return list;
    }
    int breakouts() { return m_standin.requestCount(kBreakouts, "GET"); }
    int intelligence() { return m_standin.requestCount(kIntelligence, "GET"); }
    // Signs in before the panel is opened, so its first load already runs as the administrator in
    // UTC, the zone the query is later checked for. The wait's result is dropped because QVERIFY
    // returns without a value and so cannot stand in a function that returns a reference; a
    // timeout shows in the caller's own checks.
    ScannerIntelligencePanel &open(QSize size = {1100, 900})
    {
        test::signInAs(m_standin, m_fixture->stores.session, kAdmin, {.isAdmin = true, .timezone = u"UTC"_s});
        ScannerIntelligencePanel &panel = m_fixture->open(size);
        std::ignore = QTest::qWaitFor([&] { return panel.state().fields().data.has_value(); }, 60000);
        return panel;
    }
    QAbstractButton *tab(ScannerIntelligencePanel &panel, IntelligenceView view)
    {
        return panel.findChild<QAbstractButton *>(u"scanner-intelligence-view-tabs:"_s + intelligenceViewName(view));
    }
    BreakoutFeedPanel *lifecycle(ScannerIntelligencePanel &panel) { return panel.body()->lifecycleView(); }
    // Opens Breakout Lifecycle and waits for its first answer.
    BreakoutFeedPanel &openLifecycle(ScannerIntelligencePanel &panel)
    {
        tab(panel, IntelligenceView::RecentBreakouts)->click();
        std::ignore = QTest::qWaitFor([&] { return lifecycle(panel) && settled(*lifecycle(panel)); }, 60000);
        return *lifecycle(panel);
    }
    // Settled means that no request is running and an answer or an error is there; a view that has
    // neither yet does not count. It is also true before a reload begins, so the reload tests pair
    // it with the request count.
    static bool settled(BreakoutFeedPanel &view)
    {
        return !view.state().fields().refreshing && (view.state().fields().data || view.state().fields().error);
    }
    QString key(const QString &key) const { return scopedPreferenceKey(key, kAdmin); }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points QStandardPaths at separate test locations, so a run does not write
        // among the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        QVERIFY(m_standin.resetControls());
        m_standin.control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_fixture = std::make_unique<IntelligencePanelFixture>();
        // The linked-coin controller is shared by the whole program, so it is reset for every test
        // onto the new fixture's preferences. The fixture therefore has to exist first.
        LinkedCoinController::resetForTests(&m_fixture->stores.preferences);
    }
    void cleanup()
    {
        m_fixture.reset();
        LinkedCoinController::resetForTests();
        // Theme and language apply to the whole program and shots() changes both; putting them
        // back keeps one test's choice from reaching the next.
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void theFirstRequestAndThePanelsReloads()
    {
        ScannerIntelligencePanel &panel = open();
        BreakoutFeedPanel &view = openLifecycle(panel);
        QVERIFY(view.state().fields().data);
        QVERIFY(!breakoutRequests().isEmpty());
        // The view asks for the panel's timeframe as its minimum: with the panel on 1h the item is
        // "min_timeframe=1h", and with none set 15m is expected. The list comparison also fixes
        // the order of the parameters, not only their values.
        const QString timeframe = panel.state().fields().timeframe.value_or(u"15m"_s);
        QCOMPARE(breakoutRequests().first(),
                 (QStringList{u"window_hours=24"_s, u"symbol=ALL"_s, u"direction=ALL"_s,
                              u"min_timeframe="_s + timeframe, u"lifecycle_status=ALL"_s, u"timezone=UTC"_s}));
        QVERIFY(view.list() && !view.list()->shownCards().isEmpty());

        // Refresh, the refresh timer and the dashboard's reload come here, not to the panel's route.
        const int panelLoads = intelligence();
        // Each trigger must add exactly one request to the count read here. Waiting for the view
        // to settle as well keeps the next trigger from arriving while the last request is still
        // running.
        int loads = breakouts();
        panel.findChild<QAbstractButton *>(u"scanner-intelligence-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(breakouts() == loads + 1 && settled(view), 30000);
        panel.state().onRefreshTimerTick();
        QTRY_VERIFY_WITH_TIMEOUT(breakouts() == loads + 2 && settled(view), 30000);
        panel.setReloadCounter(panel.state().hostInputs().reloadCounter + 1);
        QTRY_VERIFY_WITH_TIMEOUT(breakouts() == loads + 3 && settled(view), 30000);
        // Leaves time for a late extra request to arrive, so the two counts below would show it.
        QTest::qWait(200);
        QCOMPARE(intelligence(), panelLoads);
        QCOMPARE(breakouts(), loads + 3);
    }

    void filtersSurviveAVisitToSummary()
    {
        ScannerIntelligencePanel &panel = open();
        BreakoutFeedPanel &view = openLifecycle(panel);
        view.state().changeDirection(u"SHORT"_s);
        view.state().changeMinTimeframe(u"1h"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(view), 30000);
        // Two quick changes saved in order: the second save holds both.
        QCOMPARE(m_fixture->stores.preferences.getString(key(BreakoutFeedState::directionKey())), u"SHORT"_s);
        QCOMPARE(m_fixture->stores.preferences.getString(key(BreakoutFeedState::timeframeKey())), u"1h"_s);
        // The new minimum timeframe is the panel's timeframe too.
        QCOMPARE(panel.state().fields().timeframe, std::optional<QString>(u"1h"_s));
        const int loads = breakouts();
        tab(panel, IntelligenceView::Leaders)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loading, 30000);
        tab(panel, IntelligenceView::RecentBreakouts)->click();
        // The same object must come back: the body keeps the view while another tab is shown, and
        // the filters live in its state.
        QCOMPARE(lifecycle(panel), &view);
        QCOMPARE(view.state().fields().direction, u"SHORT"_s);
        QCOMPARE(view.state().fields().minTimeframe, u"1h"_s);
        QVERIFY(view.findChild<QWidget *>(u"breakout-direction:SHORT"_s));
        QTest::qWait(200);
        QCOMPARE(breakouts(), loads);
    }

    void aCoinChosenInSummaryReachesTheHiddenView()
    {
        ScannerIntelligencePanel &panel = open();
        BreakoutFeedPanel &view = openLifecycle(panel);
        QVERIFY(!view.state().fields().availableSymbols.isEmpty());
        const QString coin = view.state().fields().availableSymbols.first();
        tab(panel, IntelligenceView::Leaders)->click();
        QCOMPARE(panel.body()->stack()->currentIndex(), 0);
        const int loads = breakouts();
        panel.state().selection()->selectScannerSymbol(coin);
        // The hidden view reloads at once, not when it is next shown.
        QTRY_VERIFY_WITH_TIMEOUT(breakouts() == loads + 1 && settled(view), 30000);
        QCOMPARE(view.state().fields().symbol, coin);
        QVERIFY(breakoutRequests().last().contains(u"symbol="_s + coin));
        QCOMPARE(m_fixture->stores.preferences.getString(key(BreakoutFeedState::symbolKey())), coin);
        QVERIFY(!view.isVisibleTo(&panel));
    }

    void aFailedFirstLoadOffersRetry()
    {
        // The fault hits one request on the breakouts route only, so the panel's own load still
        // succeeds and Retry meets a working server. It must be set before the view is opened, as
        // the view's first request uses it up.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, kBreakouts}, {u"server"_s, u"backend"_s}, {u"status"_s, 500}, {u"count"_s, 1}});
        ScannerIntelligencePanel &panel = open();
        BreakoutFeedPanel &view = openLifecycle(panel);
        QVERIFY(view.state().fields().error);
        QCOMPARE(view.bodyContent()->objectName(), u"breakout-feed-retry-box"_s);
        view.findChild<QAbstractButton *>(u"breakout-feed-retry"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(settled(view) && view.list(), 30000);
        QVERIFY(!view.state().fields().error);
        // A failed reload after that keeps the cards.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, kBreakouts}, {u"server"_s, u"backend"_s}, {u"status"_s, 500}, {u"count"_s, 1}});
        panel.findChild<QAbstractButton *>(u"scanner-intelligence-refresh"_s)->click();
        // Error and cards are there together: a failed reload sets the error but leaves the
        // earlier data, unlike the failed first load, which has only the retry box to show.
        QTRY_VERIFY_WITH_TIMEOUT(view.state().fields().error && !view.state().fields().refreshing, 30000);
        QVERIFY(view.list() && !view.list()->shownCards().isEmpty());
    }

    void theCoinLinkOpensConfirmedReplay()
    {
        ScannerIntelligencePanel &panel = open();
        BreakoutFeedPanel &view = openLifecycle(panel);
        QVERIFY(view.list());
        CoinLinkButton *link = view.list()->shownCards().first()->coinLink();
        const QString coin = link->coin();
        link->click();
        QCOMPARE(panel.state().fields().view, IntelligenceView::Replay);
        QCOMPARE(panel.state().fields().event, u"CONFIRMED"_s);
        QCOMPARE(panel.state().fields().symbol, std::optional<QString>(coin));
        QCOMPARE(panel.state().fields().rotationSymbolFilter, coin);
        // The linked coin is written with a slash: BTCUSDT loses its last four letters and becomes
        // BTC/USDT.
        QCOMPARE(LinkedCoinController::instance().linkedSymbol(),
                 std::optional<QString>(coin.chopped(4) + u"/USDT"_s));
        // Lets the replay load end before cleanup() drops the fixture.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loading, 30000);
    }

    // Looked at by eye: the view in the panel, on the stand-in's episodes.
    void shots_data() { test::addShotRows(AppLanguage::SimplifiedChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        ScannerIntelligencePanel &panel = open({width, 900});
        BreakoutFeedPanel &view = openLifecycle(panel);
        QVERIFY(view.list());
        test::settle();
        QVERIFY(m_fixture->root->grab().save(test::shotName(u"lifecycle_panel"_s, theme, language, width) + u".png"_s));
    }
};

// QTEST_MAIN makes the application object and runs the slots. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(BreakoutLifecycleStandinTest)
#include "test_breakout_lifecycle_standin.moc"
