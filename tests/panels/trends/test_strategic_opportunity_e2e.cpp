#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include "auth_fixture.h"
#include "await.h"
#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/tables/table_views.h"
#include "foundation/root/app_routes.h"
#include "foundation/settings/preferences_store.h"
#include "panels/trends/strategic/opportunity_card.h"
#include "panels/trends/strategic/strategic_opportunity_panel.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kSection = u"strategy_signals"_s;
const QString kPath = u"/dashboard/strategy-signals"_s;
const QString kEmail = u"admin@vantorel.local"_s;
} // namespace

// The panel in the dashboard against the stand-in: first load, failures, reloads, the filter
// handed to full screen, the tab the guide follows and the symbol link.
class StrategicOpportunityEndToEndTest final : public QObject
{
    Q_OBJECT

private:
    // Both values are constants, so every run starts the process with the same market seed and
    // market time.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<test::AuthFixture> m_fixture;
    // A QPointer turns null when the page is deleted, which lets panel() test it instead of
    // following a dangling pointer.
    QPointer<DashboardPage> m_page;
    int m_before = 0;

    // Requests made since init(). If the process had counted 7 then and counts 9 now, the result
    // is 2, whatever earlier tests sent.
    int requests() { return m_standin.requestCount(kPath, "GET") - m_before; }
    void control(const QJsonObject &body)
    {
        m_standin.control("POST", u"/control/strategy-signals"_s, body);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // The plan is taken by value so the path and server can be added here; callers name only the
    // fault itself, such as a status of 503.
    void fault(QJsonObject plan)
    {
        plan.insert(u"path"_s, kPath);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // The panels are registered anew for each page because init() has reset the registry. The
    // section switch has to wait until visibleSections is filled, for which the page gets five
    // seconds.
    void openPage()
    {
        m_fixture->signInAs(m_standin, kEmail);
        installAppPanels(m_fixture->services);
        m_fixture->root->resize(1200, 1000);
        m_page = new DashboardPage(m_fixture->services, u"dashboard-settings-0"_s, false, std::nullopt);
        m_fixture->navigator().replaceAll(m_page.data());
        QVERIFY(QTest::qWaitFor([this] { return !m_page->state().state().visibleSections.isEmpty(); }, 5000));
        test::runTask(m_page->state().switchSection(kSection));
    }
    // Null while the page or its workspace is missing, and also when the workspace holds a panel
    // of another type.
    StrategicOpportunityPanel *panel() const
    {
        return m_page && m_page->workspace() ? qobject_cast<StrategicOpportunityPanel *>(m_page->workspace()->panel())
                                             : nullptr;
    }
    QAbstractButton *cardButton(const QString &key) const { return m_page->findChild<QAbstractButton *>(key); }
    // The cast gives null as long as another page is on top, so QTRY_VERIFY(host()) doubles as the
    // wait for full screen to open.
    FullScreenPanelHost *host() const { return qobject_cast<FullScreenPanelHost *>(m_fixture->navigator().top()); }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before anything asks for a path: test mode points QStandardPaths at separate test
        // locations instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(QDir().mkpath(test::shotsDir()));
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }
    void init()
    {
        QVERIFY(m_standin.resetControls());
        control({{u"reset"_s, true}});
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
        m_fixture = std::make_unique<test::AuthFixture>(m_standin.backendUrl());
        m_before = m_standin.requestCount(kPath, "GET");
    }
    void cleanup()
    {
        m_fixture.reset();
        PanelRegistry::instance().resetForTests();
        // Drops the view that the symbol link test installs: its lambda refers to a list local to
        // that test and must not be called once the test has returned.
        setTableViews({});
    }

    void firstLoadShowsTheRingThenCards()
    {
        // The delay holds the reply back long enough for the polling check below to catch the
        // loading widget on screen.
        control({{u"delay_ms"_s, 500}});
        openPage();
        StrategicOpportunityPanel *p = panel();
        QVERIFY(p);
        QVERIFY(!m_page->findChild<ComingPanelCard *>());
        QTRY_VERIFY(p->findChild<QWidget *>(u"strategy-signals-loading"_s)->isVisibleTo(p));
        QTRY_VERIFY(!p->cards().isEmpty());
        QVERIFY(!p->findChild<QWidget *>(u"strategy-signals-loading"_s)->isVisibleTo(p));
        QCOMPARE(requests(), 1);
        // The card's spinner went off again with the load.
        QTRY_VERIFY(cardButton(u"workspace-card-refresh"_s)->isVisible());
    }

    void aFailedFirstLoadOffersRefresh()
    {
        // Set before the page opens so that the very first request meets it. The click on Refresh
        // then makes the second request, which succeeds: two in all.
        fault({{u"status"_s, 503}});
        openPage();
        StrategicOpportunityPanel *p = panel();
        QWidget *error = p->findChild<QWidget *>(u"strategy-signals-error"_s);
        QTRY_VERIFY(error->isVisibleTo(p));
        QCOMPARE(p->findChild<QLabel *>(u"strategy-signals-error-text"_s)->text(),
                 u"Unable to load Strategic Opportunity Insights"_s);
        // No label in the error area may show the status code or its reason phrase; the user sees
        // the plain message only.
        for (QLabel *label : error->findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(u"503"_s) && !label->text().contains(u"Unavailable"_s),
                     qPrintable(label->text()));
        auto *retry = p->findChild<QAbstractButton *>(u"strategy-signals-retry"_s);
        QCOMPARE(retry->text(), u"Refresh"_s);
        retry->click();
        QTRY_VERIFY(!p->cards().isEmpty());
        QVERIFY(!error->isVisibleTo(p));
        QCOMPARE(requests(), 2);
    }

    void reloadsFollowTheCounterAndAFailureKeepsTheCards()
    {
        openPage();
        StrategicOpportunityPanel *p = panel();
        QTRY_VERIFY(!p->cards().isEmpty());
        QTRY_VERIFY(cardButton(u"workspace-card-refresh"_s)->isVisible());
        const int cards = int(p->cards().size());
        // Two raises in a row must give two requests, neither merged nor dropped: one for the
        // first load plus two makes three.
        m_page->state().raiseReload(HostedPanel::StrategySignals);
        m_page->state().raiseReload(HostedPanel::StrategySignals);
        QTRY_COMPARE(requests(), 3);
        QTRY_VERIFY(!p->controller().loading());

        fault({{u"status"_s, 500}});
        QTRY_VERIFY(cardButton(u"workspace-card-refresh"_s)->isVisible());
        cardButton(u"workspace-card-refresh"_s)->click();
        QTRY_VERIFY(p->controller().error());
        QTRY_VERIFY(!p->controller().loading());
        // Unlike a failed first load, a failed reload leaves the old cards in place and the error
        // area hidden.
        QCOMPARE(int(p->cards().size()), cards);
        QVERIFY(!p->findChild<QWidget *>(u"strategy-signals-error"_s)->isVisibleTo(p));
    }

    void theFilterGoesToFullScreenAndNotBack()
    {
        openPage();
        StrategicOpportunityPanel *p = panel();
        QTRY_VERIFY(p->controller().response());
        QCOMPARE(m_page->state().strategyGuideFocus().value(), u"upcoming"_s);
        p->controller().chooseCategory(StrategySignalCategory::mega);
        p->controller().chooseMinimumStrength(50);
        // The page state follows the controller at once and is compared directly; the guide's tab
        // is given time to catch up.
        QCOMPARE(m_page->state().state().strategyFilter.category, StrategySignalCategory::mega);
        QCOMPARE(m_page->state().state().strategyFilter.minimumStrength, 50);
        QTRY_COMPARE(m_page->state().strategyGuideFocus().value(), u"mega"_s);
        p->controller().chooseCategory(StrategySignalCategory::superSignal);
        QTRY_COMPARE(m_page->state().strategyGuideFocus().value(), u"superSignal"_s);

        // Gives the page time to paint. The pictures are only saved, not compared with anything.
        QTest::qWait(50);
        QVERIFY(m_fixture->root->grab().save(test::shotsDir() + u"/strategy_signals_dashboard.png"_s));
        cardButton(u"workspace-card-fullscreen"_s)->click();
        QTRY_VERIFY(host());
        auto *full = qobject_cast<StrategicOpportunityPanel *>(host()->panel());
        QVERIFY(full);
        QCOMPARE(full->controller().filter(), m_page->state().state().strategyFilter);
        QTRY_VERIFY(full->controller().response());
        QTest::qWait(50);
        QVERIFY(m_fixture->root->grab().save(test::shotsDir() + u"/strategy_signals_full_screen.png"_s));
        // From here the two filters part: changes made in full screen must leave the page's sort
        // and category as they were.
        full->controller().chooseSort(StrategySignalSort::newest);
        full->controller().chooseCategory(StrategySignalCategory::mega);
        QCOMPARE(m_page->state().state().strategyFilter.sort, StrategySignalSort::strongest);
        QCOMPARE(m_page->state().state().strategyFilter.category, StrategySignalCategory::superSignal);
        // The expected value is already there, so an immediate check would pass even with a late
        // update still on its way.
        QTest::qWait(20);
        QCOMPARE(m_page->state().strategyGuideFocus().value(), u"superSignal"_s);
    }

    void theSymbolLinkOpensTheScannerSignals()
    {
        QList<DataTableRequest> opened;
        openPage();
        // Starts from the views already installed and replaces the data table alone.
        TableViews views = tableViews();
        views.dataTable = [&opened](AppServices &, DataTableRequest request) {
            opened.append(request);
            auto *page = new QWidget();
            page->setObjectName(u"fake-table-page"_s);
            return page;
        };
        setTableViews(views);
        StrategicOpportunityPanel *p = panel();
        QTRY_VERIFY(p->controller().response());
        // Narrowing to one symbol makes the first card predictable, whatever order the signals
        // came in.
        p->controller().chooseSymbol(u"BTC"_s);
        QTRY_VERIFY(!p->cards().isEmpty());
        QLabel *link = p->cards().first()->symbolLink();
        QCOMPARE(link->text(), u"BTC/USDT"_s);
        // The first-login dialog over the page holds the input: it goes first.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->hide();
        }
        QTest::qWait(10);
        // Straight to the link: in the card's short body it may sit below the fold.
        const QPointF at(link->width() / 2.0, link->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, link->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton, {}, {});
        // sendEvent() delivers before it returns, so the events may live on the stack.
        QCoreApplication::sendEvent(link, &press);
        QCoreApplication::sendEvent(link, &release);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened[0].table, u"scanner_signals"_s);
        QCOMPARE(opened[0].title, u"Scanner Signals"_s);
        QCOMPARE(opened[0].searchColumn, std::optional(u"symbol"_s));
        QCOMPARE(opened[0].searchValue, std::optional(u"BTC/USDT"_s));
        // The widget returned by the lambda has to end up as the navigator's top page.
        QTRY_COMPARE(m_fixture->navigator().top()->objectName(), u"fake-table-page"_s);
    }
};

// A Q_OBJECT class defined in a .cpp needs its generated .moc included after the class, as below.
QTEST_MAIN(StrategicOpportunityEndToEndTest)
#include "test_strategic_opportunity_e2e.moc"
