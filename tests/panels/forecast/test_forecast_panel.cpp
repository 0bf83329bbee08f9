/*
 * Runs the real forecast panel in two settings. Alone puts it in its own window over the fake API,
 * where the test answers requests by hand and reads widgets by object name; Page loads the whole
 * dashboard and finds the panel the section hosts. Panel and state work through events, so the
 * tests wait with QTRY macros after an answer or a navigation. Preferences and the panel registry
 * are shared by the process, which is why init clears both before each test.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QJsonArray>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "auth_fixture.h"
#include "hosted_panel_page.h"
#include "await.h"
#include "dashboard/hosting/coming_panel_card.h"
#include "dashboard/hosting/full_screen_panel_host.h"
#include "dashboard/hosting/panel_registry.h"
#include "dashboard/hosting/section_workspace.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "forecast_fakes.h"
#include "foundation/root/app_routes.h"
#include "foundation/settings/preferences_store.h"
#include "panels/forecast/market_forecast_panel.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kSection = u"market_forecast"_s;

// A signed-in dashboard with the app's panels and no reachable server.
struct Page : test::HostedPanelPage
{
    explicit Page(bool staff)
        : HostedPanelPage({.section = kSection, .staff = staff, .token = u"t1"_s})
    {
    }
    // Returns null until the dashboard has made the panel, so tests wait on it before using it.
    MarketForecastPanel *panel() const { return hostedPanel<MarketForecastPanel>(); }
};

// A panel on its own over the fake backend, in a window of the given width.
struct Alone
{
    Alone(bool staff, int width, int tab = 0)
    {
        // Signing in comes before the panel is built: without a token the panel sends no request,
        // and the tests that call last() need one.
        f.signIn(u"t1"_s, staff);
        ForecastViewState start;
        start.tab = tab;
        PanelHostInputs host;
        host.startState = start;
        host.onOpenFullScreen = [](PanelStartState) {};
        // The panel reads the window's width, so it sits in a window of its own.
        window.resize(width, 800);
        auto *column = new QVBoxLayout(&window);
        // Margins would make the panel narrower than the window and blur the step between 599 and
        // 600 pixels.
        column->setContentsMargins(0, 0, 0, 0);
        panel = std::make_unique<MarketForecastPanel>(f.inputs(), host, &window);
        column->addWidget(panel.get());
        window.show();
        // The result is dropped on purpose of the type's nodiscard mark; a window that is not
        // exposed in time does not stop the test here.
        std::ignore = QTest::qWaitForWindowExposed(&window);
    }
    // isVisibleTo asks about the widgets between this one and the panel, so the answer does not
    // depend on the window being on screen. A name with no widget counts as not shown.
    bool shows(const QString &key) const
    {
        auto *widget = panel->findChild<QWidget *>(key);
        return widget && widget->isVisibleTo(panel.get());
    }
    // The order of these members matters when they are destroyed in reverse. The panel goes first,
    // while its parent window and the fixture it points into still exist; if the window went first
    // it would delete the panel as its child, and the unique_ptr would delete it again.
    test::ForecastStateFixture f;
    QWidget window;
    std::unique_ptr<MarketForecastPanel> panel;
};
} // namespace

// The panel on screen: what each audience and tab shows, the tab names by window width, and the
// panel as the dashboard hosts it on the card and in full screen.
class ForecastPanelTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Sends standard paths to Qt's test locations, away from the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        PanelRegistry::instance().resetForTests();
    }
    // Runs after a failed test too, so its registry entries do not reach the next one.
    void cleanup() { PanelRegistry::instance().resetForTests(); }

    void tabNamesFromSixHundredPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("names");
        // 599 and 600 stand on either side of the switch from icons to names.
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600") << 600 << true;
        QTest::newRow("1400") << 1400 << true;
    }
    void tabNamesFromSixHundredPixels()
    {
        QFETCH(int, width);
        QFETCH(bool, names);
        // Signed in as staff, since a summary user has no tab bar.
        Alone alone(true, width);
        QTRY_COMPARE(alone.panel->tabsShowNames(), names);
        QAbstractButton *trade = alone.panel->tabButton(1);
        // The narrow button has no text, but its tooltip still carries the name.
        QCOMPARE(trade->text(), names ? u"Trade risk"_s : QString());
        QCOMPARE(trade->toolTip(), u"Trade risk"_s);
    }

    void whatEachAudienceAndTabShows_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList staffOnly{u"forecast-filter-quality"_s, u"forecast-filter-trade-direction"_s,
                                    u"forecast-filter-timeframe"_s, u"forecast-filter-rates"_s,
                                    u"forecast-filter-validation"_s, u"forecast-tabs"_s,
                                    u"forecast-trade-risk-notice"_s};
        // This user asks for tab 2 and still gets the direction and probability filters, with no
        // validation filter: a tab reserved for staff falls back to the first one.
        QTest::newRow("summary user") << false << 2
                                      << QStringList{u"forecast-filter-symbol"_s, u"forecast-filter-horizon"_s,
                                                     u"forecast-filter-direction"_s, u"forecast-filter-probability"_s,
                                                     u"forecast-filter-readiness"_s}
                                      << staffOnly;
        // Trade risk has the trade filters and the notice, but neither readiness nor direction.
        QTest::newRow("staff, trade risk")
            << true << 1
            << QStringList{u"forecast-tabs"_s, u"forecast-filter-quality"_s, u"forecast-filter-trade-direction"_s,
                           u"forecast-filter-timeframe"_s, u"forecast-filter-rates"_s, u"forecast-trade-risk-notice"_s}
            << QStringList{u"forecast-filter-readiness"_s, u"forecast-filter-direction"_s,
                           u"forecast-filter-validation"_s};
        QTest::newRow("staff, validation")
            << true << 2
            << QStringList{u"forecast-filter-validation"_s, u"forecast-filter-readiness"_s, u"forecast-filter-quality"_s}
            << QStringList{u"forecast-trade-risk-notice"_s, u"forecast-filter-direction"_s,
                           u"forecast-filter-timeframe"_s};
    }
    void whatEachAudienceAndTabShows()
    {
        QFETCH(bool, staff);
        QFETCH(int, tab);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Alone alone(staff, 1200, tab);
        // The key is passed as the message, so a failure names the widget at fault.
        for (const QString &key : shown)
            QVERIFY2(alone.shows(key), qPrintable(key));
        for (const QString &key : hidden)
            QVERIFY2(!alone.shows(key), qPrintable(key));
    }

    void theKeyboardSwitchesTabsAndOpensTheGuide()
    {
        Alone alone(true, 1200);
        QAbstractButton *trade = alone.panel->tabButton(1);
        // StrongFocus takes both Tab and click, which the Space presses below depend on for
        // keyboard use.
        QCOMPARE(trade->focusPolicy(), Qt::StrongFocus);
        trade->setFocus();
        QTest::keyClick(trade, Qt::Key_Space);
        QCOMPARE(alone.panel->state().view().tab, 1);
        QVERIFY(trade->isChecked());
        auto *guide = alone.panel->findChild<QAbstractButton *>(u"forecast-how-to-read"_s);
        QVERIFY(!alone.shows(u"forecast-how-to-read:expanded"_s));
        guide->setFocus();
        QTest::keyClick(guide, Qt::Key_Space);
        QVERIFY(alone.shows(u"forecast-how-to-read:expanded"_s));
        // Read while the guide is open, when its container is known to be shown.
        const QList<QLabel *> bullets =
            alone.panel->findChild<QWidget *>(u"forecast-how-to-read:expanded"_s)->findChildren<QLabel *>();
        QCOMPARE(bullets.size(), 5);
        QVERIFY(bullets.first()->text().startsWith(u"•  Bullish · Neutral · Bearish"_s));
        // A second press closes the guide through the same button.
        QTest::keyClick(guide, Qt::Key_Space);
        QVERIFY(!alone.shows(u"forecast-how-to-read:expanded"_s));
    }

    void aServerPagedPageMakesItsCardsAsTheyScrollIntoView_data()
    {
        QTest::addColumn<bool>("serverPaged");
        QTest::newRow("server-paged") << true;
        QTest::newRow("paged on the device") << false;
    }
    void aServerPagedPageMakesItsCardsAsTheyScrollIntoView()
    {
        QFETCH(bool, serverPaged);
        Alone alone(false, 700);
        // A low window leaves most of the 50 cards out of view, so the server-paged list has
        // something to put off.
        alone.window.resize(700, 500);
        QJsonArray rows;
        // The number is padded to two digits: 7 gives C07USDT and the last is C49USDT.
        for (int i = 0; i < 50; ++i)
            rows.append(QJsonObject{{u"symbol"_s, u"C%1USDT"_s.arg(i, 2, 10, QChar(u'0'))}, {u"status"_s, u"STALE_DATA"_s}});
        QJsonObject answer{{u"data"_s, rows}};
        if (serverPaged)
            answer.insert(u"pagination"_s, QJsonObject{{u"page"_s, 1}, {u"total_symbols"_s, 50}});
        // A page size of 50 lets one page hold every row; last() then picks the newest request.
        alone.panel->state().applyForecastFilterChange([](ForecastViewState &v) { v.pageSize = 50; });
        alone.f.api.last().reply(answer);
        QTRY_VERIFY(!alone.panel->state().loading());
        // Without a pagination block in the answer, the cards are built in one go.
        if (!serverPaged) {
            QCOMPARE(alone.panel->builtCardCount(), 50);
            return;
        }
        // Some cards must exist at once, but not all of them.
        const int first = alone.panel->builtCardCount();
        QVERIFY2(first > 0 && first < 50, qPrintable(QString::number(first)));
        QScrollBar *bar = alone.panel->list()->verticalScrollBar();
        // New cards make the list longer, so its maximum moves and the bar has to be pushed down
        // again. The limit of 100 rounds turns a list that stops growing into a failed comparison
        // instead of an endless loop.
        for (int step = 0; step < 100 && alone.panel->builtCardCount() < 50; ++step) {
            QCoreApplication::processEvents();
            bar->setValue(bar->maximum());
        }
        QCOMPARE(alone.panel->builtCardCount(), 50);
        QVERIFY(alone.panel->findChild<QWidget *>(u"forecast-record:C49USDT"_s));
    }

    // No sign-in happens here, so the filter bar stays hidden and no request goes out.
    void withoutATokenThePanelIsEmpty()
    {
        test::ForecastStateFixture f;
        MarketForecastPanel panel(f.inputs(), PanelHostInputs{});
        panel.resize(800, 600);
        panel.show();
        QVERIFY(!panel.findChild<QWidget *>(u"forecast-filters"_s)->isVisibleTo(&panel));
        QVERIFY(f.api.requests.isEmpty());
    }

    void aTabSwitchKeepsThePagesAndAFilterResetsThem()
    {
        Alone alone(true, 1200);
        alone.f.api.last().reply(QJsonObject{{u"data"_s, QJsonArray()}, {u"pagination"_s, QJsonObject{{u"page"_s, 1}}}});
        QTRY_VERIFY(!alone.panel->state().loading());
        // The second argument, false, lets the pages be set by hand and stay as they are.
        alone.panel->state().applyForecastFilterChange([](ForecastViewState &v) { v.pages = {3, 4, 5}; }, false);
        alone.f.api.last().reply(QJsonObject{{u"data"_s, QJsonArray()}, {u"pagination"_s, QJsonObject{{u"page"_s, 3}}}});
        QTRY_VERIFY(!alone.panel->state().loading());
        alone.panel->tabButton(2)->click();
        QCOMPARE(alone.panel->state().view().tab, 2);
        QCOMPARE(alone.panel->state().view().pages, (std::array<int, 3>{3, 4, 5}));
        // Each tab has its own page number; tab 2 reads the third slot, so the request asks for
        // page 5 along with its view name.
        QCOMPARE(alone.f.api.last().fetch.page, 5);
        QCOMPARE(alone.f.api.last().fetch.view, std::optional<QString>(u"validation"_s));
    }

    void theSectionHostsThePanel()
    {
        Page page(true);
        QTRY_VERIFY(page.panel());
        // The placeholder card must be gone once the real panel stands in the section.
        QVERIFY(!page.page->findChild<ComingPanelCard *>());
        QVERIFY(page.panel()->findChild<QWidget *>(u"forecast-header"_s));
        QCOMPARE(page.panel()->height(), page.page->availablePanelHeight());
    }

    void fullScreenOpensOnTheCardsView()
    {
        Page page(true);
        QTRY_VERIFY(page.panel());
        MarketForecastState &card = page.panel()->state();
        card.applyForecastFilterChange([](ForecastViewState &v) {
            v.tab = 2;
            v.validationMetric = u"brier"_s;
            v.horizon = u"60"_s;
            v.pageSize = 25;
        });
        // The page goes in with a second call using false, the form that
        // aTabSwitchKeepsThePagesAndAFilterResetsThem also uses to set pages.
        card.applyForecastFilterChange([](ForecastViewState &v) { v.pages[2] = 3; }, false);
        auto *open = page.panel()->findChild<QAbstractButton *>(u"forecast-open-full-screen"_s);
        QVERIFY(open && open->isVisibleTo(page.panel()));
        open->click();
        // The host appears through navigation, not within the click, so the test waits for it.
        QTRY_VERIFY(page.host());
        // The cast gives null if the host holds another kind of panel.
        auto *full = qobject_cast<MarketForecastPanel *>(page.host()->panel());
        QVERIFY(full);
        QCOMPARE(full->state().view().tab, 2);
        QCOMPARE(full->state().view().pages[2], 3);
        QCOMPARE(full->state().view().validationMetric, u"brier"_s);
        QCOMPARE(full->state().view().horizon, u"60"_s);
        QCOMPARE(full->state().view().pageSize, 25);
        // The full-screen copy has the host's header, not its own.
        QVERIFY(!full->findChild<QWidget *>(u"forecast-header"_s));
        page.host()->exitFullScreen();
        // A depth of 1 means the full-screen route has been left and the dashboard is on top
        // again.
        QTRY_COMPARE(page.fixture.navigator().depth(), 1);
        // Nothing flows back to the card.
        QCOMPARE(page.panel()->state().view().pages[2], 3);
    }
};

// Real widgets need a full QApplication, which this macro sets up.
QTEST_MAIN(ForecastPanelTest)
#include "test_forecast_panel.moc"
