#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "chart_screen_fixture.h"
#include "chart/chart_exchange_loads.h"
#include "chart/indicators/indicator_panel_widget.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "chart/my_chart_screen_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "fake_clock.h"
#include "foundation/settings/preferences_store.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;
using vantorel::test::FakeClock;

namespace {
const QString kUser = u"demo@vantorel.local"_s;
const QString kSpotKlines = u"/api/v3/klines"_s;
} // namespace

// The order-flow load in the running screen against the stand-in: one load per key however often
// the panels are built, and spot klines that fail leave the futures volumes with a note and the
// help link until the retry gets both.
class TestOrderFlowStandin final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneLoadPerKey();
    void spotFailureShowsFuturesOnly();
    void futuresOnlyCoinIsNoFault();

private:
    MyChartScreen *makeScreen(const QSet<QString> &panels);
    IndicatorPanelWidget *panelOf(const QString &id) const;

    ChartScreenFixture m_chart;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
};

void TestOrderFlowStandin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(PreferencesStore::defaultFilePath());
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
}

void TestOrderFlowStandin::init()
{
    QVERIFY(m_chart.standin.resetControls());
    // The stand-in's market runs on the wall clock; the chart's clock starts there and moves
    // only when a test moves it.
    m_clock = std::make_unique<FakeClock>(QDateTime::currentDateTimeUtc());
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    LinkedCoinController::instance().pickCoin(u"BTC/USDT"_s);
}

void TestOrderFlowStandin::cleanup()
{
    m_window.reset();
    m_clock.reset();
}

MyChartScreen *TestOrderFlowStandin::makeScreen(const QSet<QString> &panels)
{
    if (!ChartScreenFixture::savePreferences(kUser, panels, QStringList(panels.begin(), panels.end())))
        return nullptr;
    m_window = std::make_unique<QWidget>();
    m_window->resize(1200, 900);
    auto *layout = new QVBoxLayout(m_window.get());
    const auto adjust = m_chart.exchangesOnStandin([](MyChartScreenState::Inputs &in) {
        // No live refresh: a new last candle would be a new key.
        in.panelVisible = [] { return false; };
    });
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(900), adjust, m_window.get());
    layout->addWidget(screen);
    m_window->show();
    return screen;
}

IndicatorPanelWidget *TestOrderFlowStandin::panelOf(const QString &id) const
{
    return m_window ? m_window->findChild<IndicatorPanelWidget *>(u"price-"_s + id + u"-panel"_s) : nullptr;
}

void TestOrderFlowStandin::oneLoadPerKey()
{
    MyChartScreen *screen = makeScreen({u"takerFlow"_s, u"tradeCount"_s});
    QVERIFY(screen);
    MyChartScreenState &state = screen->state();
    ChartExchangeLoads &loads = state.exchangeLoads();
    // Older pages come in after the first view: each new candle range is a new key. Wait until
    // the loaded range holds and its load has ended.
    const auto settled = [&] {
        return state.initialViewApplied() && !state.olderHistoryLoading() && loads.orderFlowRows
               && !loads.orderFlowLoading && loads.orderFlowRequestKey
               && loads.orderFlowRequestKey->endsWith(u'|' + QString::number(std::min(state.candleCount(), 1000)));
    };
    QVERIFY(QTest::qWaitFor(settled, 20000));
    QVERIFY(!loads.orderFlowRows->isEmpty());
    QVERIFY(!loads.orderFlowSpotMissing && !loads.orderFlowUnavailable);
    const std::optional<QString> key = loads.orderFlowRequestKey;
    const int spotRequests = m_chart.standin.requestCount(kSpotKlines);
    QVERIFY(spotRequests >= 1);

    // Both panels build again, at once, on every move of the readout candle; none asks again.
    IndicatorPanelWidget *counts = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (counts = panelOf(u"tradeCount"_s)) != nullptr; }, 5000));
    const int candles = state.candleCount();
    for (int i = 1; i <= 5; ++i) {
        state.setSelectedCandle(candles - 1 - i);
        QCOMPARE(loads.orderFlowLoading, false);
        QCOMPARE(loads.orderFlowRequestKey, key);
    }
    QCOMPARE(m_chart.standin.requestCount(kSpotKlines), spotRequests);
    QVERIFY2(counts->description().title.startsWith(u"Trades "_s), qPrintable(counts->description().title));
}

void TestOrderFlowStandin::spotFailureShowsFuturesOnly()
{
    m_chart.standin.control("POST", u"/control/faults"_s,
                            {{u"server"_s, u"spot"_s}, {u"path"_s, kSpotKlines}, {u"status"_s, 500}, {u"count"_s, -1}});
    QCOMPARE(m_chart.standin.lastControlStatus(), 200);
    MyChartScreen *screen = makeScreen({u"takerFlow"_s});
    QVERIFY(screen);
    ChartExchangeLoads &loads = screen->state().exchangeLoads();
    QVERIFY(QTest::qWaitFor([&] { return loads.orderFlowRows && !loads.orderFlowLoading; }, 20000));
    QVERIFY(loads.orderFlowSpotMissing);
    QVERIFY(!loads.orderFlowUnavailable);
    QVERIFY(!loads.orderFlowRows->isEmpty());
    // The futures' own counts are kept.
    QVERIFY(loads.orderFlowRows->last().trades > 0);
    QVERIFY(loads.orderFlowRetryPending && loads.exchangeRetryTimer.isActive());

    IndicatorPanelWidget *panel = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        panel = panelOf(u"takerFlow"_s);
        return panel && panel->description().readoutSuffix.contains(u"Futures volumes only"_s);
    }, 5000));
    QVERIFY(m_window->findChild<QWidget *>(u"price-takerFlow-binance-help"_s));

    // The spot market answers again: the retry asks both and the note goes.
    QVERIFY(m_chart.standin.resetControls());
    loads.onExchangeRetryTimer();
    QVERIFY(QTest::qWaitFor([&] { return !loads.orderFlowSpotMissing && !loads.orderFlowLoading; }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return !panel->description().readoutSuffix.contains(u"Futures volumes only"_s); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !m_window->findChild<QWidget *>(u"price-takerFlow-binance-help"_s); }, 5000));
}

// A coin the spot market does not list (its klines answer 400, code -1121) simply has no spot
// volumes: no note, no help link, no retry, and spot is not asked for it again.
void TestOrderFlowStandin::futuresOnlyCoinIsNoFault()
{
    MyChartScreen *screen = makeScreen({u"takerFlow"_s, u"tradeCount"_s});
    QVERIFY(screen);
    MyChartScreenState &state = screen->state();
    ChartExchangeLoads &loads = state.exchangeLoads();
    QVERIFY(QTest::qWaitFor([&] { return loads.orderFlowRows && !loads.orderFlowLoading; }, 20000));
    const int spotBefore = m_chart.standin.requestCount(kSpotKlines);

    state.selectChartSymbol(u"1000PEPE/USDT"_s);
    const auto settled = [&] {
        return loads.orderFlowSymbol && loads.orderFlowSymbol->startsWith(u"1000PEPE/USDT|"_s) && !loads.orderFlowLoading
               && !state.olderHistoryLoading();
    };
    QVERIFY(QTest::qWaitFor(settled, 20000));
    QVERIFY(loads.orderFlowRows && !loads.orderFlowRows->isEmpty());
    // The futures' own volumes and counts, with nothing missing.
    QVERIFY(loads.orderFlowRows->last().trades > 0);
    QVERIFY(!loads.orderFlowSpotMissing);
    QVERIFY(!loads.orderFlowUnavailable);
    QVERIFY(!loads.orderFlowRetryPending);
    const int spotAsked = m_chart.standin.requestCount(kSpotKlines);
    QVERIFY(spotAsked > spotBefore);

    IndicatorPanelWidget *panel = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (panel = panelOf(u"takerFlow"_s)) != nullptr; }, 5000));
    QTest::qWait(50);
    QVERIFY(!panel->description().readoutSuffix.contains(u"Futures volumes only"_s));
    QVERIFY(!m_window->findChild<QWidget *>(u"price-takerFlow-binance-help"_s));
    QVERIFY(!m_window->findChild<QWidget *>(u"price-tradeCount-binance-help"_s));

    // A later load of the same coin (another range, a retry of anything else) leaves spot alone.
    loads.orderFlowRequestKey.reset();
    loads.orderFlowRows.reset();
    loads.redraw();
    QVERIFY(QTest::qWaitFor([&] { return loads.orderFlowRows && !loads.orderFlowLoading; }, 20000));
    QCOMPARE(m_chart.standin.requestCount(kSpotKlines), spotAsked);
    QVERIFY(!loads.orderFlowSpotMissing && !loads.orderFlowRetryPending);
}

QTEST_MAIN(TestOrderFlowStandin)
#include "test_order_flow_standin.moc"
