#include <QAbstractButton>
#include <QJsonArray>
#include <QTest>

#include "dashboard/panel_kit/panel_status_bar.h"
#include "foundation/net/api_base_url.h"
#include "foundation/widgets/busy_indicator.h"
#include "panels/trends/tracker/trend_coins_list.h"
#include "panels/trends/tracker/trend_tracker_header.h"
#include "session_sign_in.h"
#include "standin_process.h"
#include "trend_panel_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"demo@vantorel.local"_s;
// Used both to filter the request log and to aim faults, so the two always refer to the same
// endpoint.
const QString kTracker = u"/dashboard/trend-tracker"_s;
} // namespace

// The Trend Tracker panel against the stand-in: what the screen keeps and shows while loads
// run, fail and come back, and where a tapped coin goes.
class TrendTrackerPanelStandinTest final : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class. The market seed and time are fixed, so the rows served do
    // not depend on when the test runs.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<test::TrendPanelFixture> m_fixture;

    // The log can hold requests for other paths, so entries are filtered by path; a reply without
    // the list counts as 0.
    int requestCount()
    {
        int count = 0;
        for (const QJsonValue &r : m_standin.control("GET", u"/control/trend-tracker/requests"_s)[u"requests"_s].toArray())
            count += r[u"path"_s].toString() == kTracker ? 1 : 0;
        return count;
    }
    // Takes the plan by value because it adds the path and server. A rejected plan fails the test
    // here, but QCOMPARE returns from this helper alone and the caller runs on.
    void fault(QJsonObject plan)
    {
        plan.insert(u"path"_s, kTracker);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // Signs in before opening, since a signed-out panel sends no request and the first load would
    // not happen.
    TrendTrackerPanel &openSignedIn()
    {
        m_fixture = std::make_unique<test::TrendPanelFixture>();
        test::signInAs(m_standin, m_fixture->session, kUser, {.timezone = u"UTC"_s});
        TrendTrackerPanel &panel = m_fixture->open();
        return panel;
    }
    static QAbstractButton *button(TrendTrackerPanel &panel, const QString &key)
    {
        return panel.findChild<QAbstractButton *>(key);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        // The backend URL is known once the process has started, and it has to be on the allowed
        // list before it is set as the base.
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    // The base URL is process-wide state and would otherwise outlast the class.
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        m_standin.resetControls();
        m_standin.control("POST", u"/control/trend-tracker"_s, {{u"reset"_s, true}});
    }
    void cleanup() { m_fixture.reset(); }

    void refreshShowsTheRingOverTheKeptPayload()
    {
        TrendTrackerPanel &panel = openSignedIn();
        // The first load must be finished before the fault is planned, or the delay would be spent
        // on it instead of on the refresh.
        QTRY_VERIFY(panel.controller().fields().payload);
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Summary);
        // One second keeps the refresh in flight while the checks right after the click run, and
        // is well within the default five-second limit of the QTRY wait.
        fault({{u"delay_ms"_s, 1000}, {u"count"_s, 1}});
        QTest::mouseClick(button(panel, u"trend-tracker-refresh"_s), Qt::LeftButton);
        auto *ring = panel.header()->findChild<BusyIndicator *>(u"trend-tracker-refresh-ring"_s);
        QVERIFY(ring->isVisible());
        QVERIFY(!button(panel, u"trend-tracker-refresh"_s)->isEnabled());
        QVERIFY(panel.statusBar()->spinner()->isVisibleTo(panel.statusBar()));
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Summary); // the old payload stays on screen
        QTRY_VERIFY(!panel.controller().fields().loading);
        QVERIFY(!ring->isVisible());
    }

    void retryAfterAFailedFirstLoad()
    {
        // Planned before the panel opens so that the first load takes it. With a count of 1 the
        // retry gets a normal answer.
        fault({{u"status"_s, 500}, {u"count"_s, 1}});
        TrendTrackerPanel &panel = openSignedIn();
        QTRY_COMPARE(panel.page(), TrendTrackerPanel::Page::Retry);
        QAbstractButton *retry = button(panel, u"trend-tracker-retry"_s);
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(panel.page(), TrendTrackerPanel::Page::Summary);
        QVERIFY(button(panel, u"trend-tracker-alert-settings"_s)->isEnabled());
    }

    void failedReloadKeepsPayloadAndBell()
    {
        // Alerts are turned on for this user before the load, so the later check can tell a kept
        // value from a default.
        m_standin.control("POST", u"/control/trend-tracker"_s,
                          {{u"alert_settings_for"_s, QJsonObject{{kUser, QJsonObject{{u"enabled"_s, true}}}}}});
        TrendTrackerPanel &panel = openSignedIn();
        panel.controller().chooseView(u"coins"_s);
        QTRY_VERIFY(panel.controller().fields().payload);
        QVERIFY(panel.header()->model().alertsEnabled);
        const int cards = int(panel.coins()->rowCount());
        fault({{u"status"_s, 502}, {u"count"_s, 1}});
        // A changed counter is how the host asks for a reload; this one meets the 502.
        panel.setReloadCounter(1);
        // Waiting for both the error and the end of loading ensures that the checks below see the
        // settled state. The page, rows and bell must all be as they were before.
        QTRY_VERIFY(panel.controller().fields().error && !panel.controller().fields().loading);
        QCOMPARE(panel.page(), TrendTrackerPanel::Page::Coins);
        QCOMPARE(int(panel.coins()->rowCount()), cards);
        QVERIFY(panel.header()->model().alertsEnabled);
        QVERIFY(button(panel, u"trend-tracker-alert-settings"_s)->isEnabled());
    }

    void sameCounterSendsNothingAndTapsOpenTrendLanes()
    {
        TrendTrackerPanel &panel = openSignedIn();
        QTRY_VERIFY(panel.controller().fields().payload);
        QTRY_COMPARE(requestCount(), 1);
        PanelHostInputs same;
        // New host inputs with the counter still at 0 must not cause a load. The callback is set
        // again because these inputs replace the earlier ones, and the tap below is recorded
        // through it.
        same.reloadCounter = 0;
        same.onOpenScannerInsights = [this](const QString &symbol) { m_fixture->opened.append(symbol); };
        same.panelHeight = 800;
        panel.setHostInputs(same);
        panel.controller().chooseView(u"coins"_s);
        panel.controller().chooseDirection(u"LONG"_s);
        // Lets the event loop run so that an unwanted request would have time to reach the log
        // before the count is read.
        QTest::qWait(200);
        QCOMPARE(requestCount(), 1);
        // first() needs at least one visible row, so the served data must contain a LONG coin.
        const QString coin = panel.controller().visibleRows().first()[u"symbol"_s].toString();
        QAbstractButton *link = button(panel, u"trend-tracker-symbol:"_s + coin);
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(m_fixture->opened, QStringList{coin});
        QCOMPARE(requestCount(), 1);
    }
};

QTEST_MAIN(TrendTrackerPanelStandinTest)
#include "test_trend_tracker_panel_standin.moc"
