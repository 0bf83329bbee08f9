#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/chart_card_header.h"
#include "chart/chart_toolbar.h"
#include "chart/drawings/chart_drawings_ui.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "chart/market/liquidation_feed.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "chart/my_chart_screen_state.h"
#include "chart/base/chart_pane_widget.h"
#include "chart_load_checks.h"
#include "chart_screen_fixture.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "fake_stream_channel.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/widgets/app_chip.h"
#include "layout_check.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;
using vantorel::test::FakeConnections;
using vantorel::test::labelText;
using vantorel::test::rawTextsShown;

namespace {

const QString kUser = u"demo@vantorel.local"_s;
const QString kCandlesPath = u"/dashboard/price-candles"_s;

bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace

// Do Vuvov when its server goes away and comes back, and when the exchange's short-timeframe
// candles fail: the chart says so in words, never shows one choice's candles under another,
// keeps its toolbar, and recovers by itself.
class TestMyChartLostServer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void aTimeframeChangeWhileDownSaysSoAndRecovers();
    void aFailedRefreshKeepsTheCandlesAndSaysSo();
    void aBrokenExchangeAnswerFallsBackAndSaysSo();

private:
    MyChartScreen *makeScreen(std::optional<double> cardHeight, QSize window = QSize(1400, 900));
    bool loaded(MyChartScreen &screen);
    AppChip *timeframeChip(MyChartScreen &screen, const QString &timeframe);

    ChartScreenFixture m_chart;
    FakeConnections m_connections;
    std::unique_ptr<QWidget> m_window;
    QString m_scope;
};

void TestMyChartLostServer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(PreferencesStore::defaultFilePath());
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
    m_scope = chartPreferenceScope(kUser, false);
}

void TestMyChartLostServer::init()
{
    if (!m_chart.standin.running())
        QVERIFY(m_chart.standin.restart());
    m_chart.standin.resetControls();
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    LinkedCoinController::instance().pickCoin(u"BTC/USDT"_s);
    QVERIFY(ChartScreenFixture::savePreferences(kUser, {u"ma"_s, u"volume"_s}, {u"volume"_s}));
}

void TestMyChartLostServer::cleanup()
{
    m_window.reset();
}

MyChartScreen *TestMyChartLostServer::makeScreen(std::optional<double> cardHeight, QSize window)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(window);
    auto *layout = new QVBoxLayout(m_window.get());
    const auto adjust = m_chart.exchangesOnStandin([this](MyChartScreenState::Inputs &in) {
        in.makeLiquidationFeed = [this](QObject *parent) {
            return new LiquidationFeed(m_connections.connector(), &Clock::now, [] { return 0.5; }, parent);
        };
        // The back-off's rules with short waits.
        in.loadRetryFirst = 100ms;
        in.loadRetryLongest = 400ms;
    });
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(cardHeight), adjust,
                                     m_window.get());
    layout->addWidget(screen);
    layout->addStretch();
    m_window->show();
    return screen;
}

bool TestMyChartLostServer::loaded(MyChartScreen &screen)
{
    return waitFor([&] {
        return screen.state().candlePayload() && !screen.state().candlesLoading() && screen.state().initialViewApplied();
    });
}

AppChip *TestMyChartLostServer::timeframeChip(MyChartScreen &screen, const QString &timeframe)
{
    AppChip *chip = nullptr;
    waitFor([&] {
        QWidget *content = screen.toolbar() ? screen.toolbar()->controls()->inlineContent() : nullptr;
        chip = content ? content->findChild<AppChip *>(u"candlestick-timeframe-option:"_s + timeframe) : nullptr;
        return chip && chip->isVisible();
    }, 5000);
    return chip;
}

void TestMyChartLostServer::aTimeframeChangeWhileDownSaysSoAndRecovers()
{
    MyChartScreen *screen = makeScreen(std::nullopt);
    MyChartScreenState &state = screen->state();
    QVERIFY(loaded(*screen));
    QCOMPARE(state.candlePayload()->value(u"timeframe"_s).toString(), u"1h"_s);
    QVERIFY(m_chart.standin.stop());

    // A new timeframe while the server is away: the failure, under the choice, with Retry.
    AppChip *chip = timeframeChip(*screen, u"4h"_s);
    QVERIFY(chip && chip->isTappable());
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Return);
    QVERIFY(waitFor([&] { return state.loadFailure() && !state.candlesLoading(); }));
    QCOMPARE(state.loadFailure()->choice.timeframe, std::optional(u"4h"_s));
    QVERIFY(!state.loadFailure()->keptPrevious);
    // Not the 1h candles under 4h.
    QVERIFY(!state.candlePayload());
    QCOMPARE(state.candleCount(), 0);
    QVERIFY(!screen->pricePaneWidget()->isVisible());
    // Nothing to draw on: the drawing tools go with the pane.
    QVERIFY(screen->drawingsUi() && !screen->drawingsUi()->strip()->isVisible());
    auto *failed = screen->findChild<QWidget *>(u"my-chart-load-failed"_s);
    QVERIFY(failed && failed->isVisible());
    QVERIFY(labelText(screen, u"my-chart-load-failed-title"_s).contains(u"BTC/USDT · 4h"_s));
    QVERIFY(!labelText(screen, u"my-chart-load-failed-reason"_s).isEmpty());
    QVERIFY2(rawTextsShown(screen).isEmpty(), qPrintable(rawTextsShown(screen).join(u'\n')));
    auto *retry = screen->findChild<QPushButton *>(u"my-chart-retry"_s);
    QVERIFY(retry && retry->isVisible());
    QVERIFY(!screen->findChild<QWidget *>(u"my-chart-load-notice"_s)->isVisible());
    QVERIFY2(test::layoutProblems(failed).isEmpty(), qPrintable(test::layoutProblems(failed).join(u'\n')));

    // The toolbar works throughout: the choice is shown, another can be made and is kept.
    chip = timeframeChip(*screen, u"4h"_s);
    QVERIFY(chip && !chip->isTappable());
    chip = timeframeChip(*screen, u"2h"_s);
    QVERIFY(chip && chip->isTappable());
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Return);
    QCOMPARE(state.chartTimeframe(), std::optional(u"2h"_s));
    QCOMPARE(loadMyChartPreferences(PreferencesStore::shared(), m_scope).timeframe, std::optional(u"2h"_s));
    QVERIFY(waitFor([&] { return state.loadFailure() && state.loadFailure()->choice.timeframe == u"2h"_s; }));
    QList<QuickPickChip *> picks = screen->toolbar()->findChildren<QuickPickChip *>();
    const auto symbolPick = std::find_if(picks.begin(), picks.end(), [](QuickPickChip *c) { return c->spec().id == u"symbol"_s; });
    QVERIFY(symbolPick != picks.end());
    QVERIFY((*symbolPick)->spec().options.size() > 1);
    (*symbolPick)->spec().onChanged(u"ETH/USDT"_s);
    QCOMPARE(loadMyChartPreferences(PreferencesStore::shared(), m_scope).symbol, std::optional(u"ETH/USDT"_s));
    QVERIFY(waitFor([&] {
        return state.loadFailure() && state.loadFailure()->choice == CandleChoice{u"ETH/USDT"_s, u"2h"_s}
               && !state.candlesLoading();
    }));
    QVERIFY(labelText(screen, u"my-chart-load-failed-title"_s).contains(u"ETH/USDT · 2h"_s));

    // Retry asks at once; the failure stays while the server is away, and the chart keeps asking.
    retry = screen->findChild<QPushButton *>(u"my-chart-retry"_s);
    QVERIFY(retry && retry->isVisible());
    retry->click();
    QVERIFY(state.candlesLoading());
    QVERIFY(waitFor([&] { return !state.candlesLoading() && state.loadFailure(); }));
    QVERIFY(waitFor([&] { return state.loadRetry().attempts() >= 3; }));

    // The server comes back: the chart recovers without a click.
    QVERIFY(m_chart.standin.restart());
    QVERIFY(loaded(*screen));
    QVERIFY(!state.loadFailure());
    QCOMPARE(state.candlePayload()->value(u"symbol"_s).toString(), u"ETH/USDT"_s);
    QCOMPARE(state.candlePayload()->value(u"timeframe"_s).toString(), u"2h"_s);
    QVERIFY(waitFor([&] { return screen->pricePaneWidget()->isVisible(); }));
    QVERIFY(!failed->isVisible());
    QVERIFY(waitFor([&] { return screen->drawingsUi()->strip()->isVisible(); }));
    QCOMPARE(state.loadRetry().attempts(), 0);
}

void TestMyChartLostServer::aFailedRefreshKeepsTheCandlesAndSaysSo()
{
    MyChartScreen *screen = makeScreen(900);
    MyChartScreenState &state = screen->state();
    QVERIFY(loaded(*screen));
    // The first load's own older page is done first: it would meet the faults below.
    QVERIFY(waitFor([&] { return state.candleCount() > 300 && !state.olderHistoryLoading(); }));
    const CandlePayload before = state.candlePayload();
    // The refresh of the same choice fails, and so do the retries until the server mends.
    m_chart.standin.control("POST", u"/control/faults"_s,
                            {{u"path"_s, kCandlesPath}, {u"server"_s, u"backend"_s}, {u"status"_s, 503}, {u"count"_s, 1000}});
    QCOMPARE(m_chart.standin.lastControlStatus(), 200);
    const int asked = m_chart.standin.requestCount(kCandlesPath);
    screen->cardHeader()->findChild<QToolButton *>(u"my-chart-refresh"_s)->click();
    QVERIFY(waitFor([&] { return state.loadFailure().has_value(); }));
    QVERIFY(state.loadFailure()->keptPrevious);
    // The last candles of the choice stay, and a line says that they are the last ones.
    QVERIFY(state.candlePayload());
    QCOMPARE(state.candlePayload()->value(u"timeframe"_s).toString(), u"1h"_s);
    QVERIFY(screen->pricePaneWidget()->isVisible());
    auto *notice = screen->findChild<QWidget *>(u"my-chart-load-notice"_s);
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    QVERIFY(!labelText(screen, u"my-chart-load-notice-text"_s).isEmpty());
    QVERIFY2(rawTextsShown(screen).isEmpty(), qPrintable(rawTextsShown(screen).join(u'\n')));
    QVERIFY(notice->findChild<QPushButton *>(u"my-chart-notice-retry"_s)->isVisible());
    QVERIFY(!screen->findChild<QWidget *>(u"my-chart-load-failed"_s)->isVisible());

    QVERIFY(waitFor([&] { return state.loadRetry().attempts() >= 2; }));
    QCOMPARE(state.candlePayload(), before);

    // The server mends: a retry's answer replaces the candles and the line goes.
    QVERIFY(m_chart.standin.resetControls());
    QVERIFY(waitFor([&] { return !state.loadFailure() && state.candlePayload() != before && !state.candlesLoading(); }));
    QVERIFY(m_chart.standin.requestCount(kCandlesPath) >= asked + 3);
    QVERIFY(waitFor([&] { return !notice->isVisible(); }));
}

void TestMyChartLostServer::aBrokenExchangeAnswerFallsBackAndSaysSo()
{
    // Every klines answer is broken until the controls are reset (the live refresh asks too).
    const auto breakKlines = [this] {
        m_chart.standin.control("POST", u"/control/faults"_s,
                                {{u"path"_s, u"/fapi/v1/klines"_s}, {u"server"_s, u"futures"_s}, {u"malformed"_s, true},
                                 {u"count"_s, 1000}});
        QCOMPARE(m_chart.standin.lastControlStatus(), 200);
    };
    // The first load asks the backend for 1m, which it does not serve, then the exchange.
    QVERIFY(ChartScreenFixture::savePreferences(kUser, {u"ma"_s}, {}, u"1m"_s));
    breakKlines();
    MyChartScreen *screen = makeScreen(std::nullopt);
    MyChartScreenState &state = screen->state();
    QVERIFY(loaded(*screen));
    const CandleFallback expected{u"1m"_s, u"15m"_s};
    QCOMPARE(state.candleFallback(), std::optional(expected));
    QCOMPARE(state.candlePayload()->value(u"timeframe"_s).toString(), u"15m"_s);
    QVERIFY(!state.candlePayload()->contains(u"_source"_s));
    auto *notice = screen->findChild<QWidget *>(u"my-chart-load-notice"_s);
    QVERIFY(waitFor([&] { return notice->isVisible(); }));
    const QString line = labelText(screen, u"my-chart-load-notice-text"_s);
    QVERIFY2(line.contains(u"1m"_s) && line.contains(u"15m"_s), qPrintable(line));
    QVERIFY2(rawTextsShown(screen).isEmpty(), qPrintable(rawTextsShown(screen).join(u'\n')));

    // Retry asks for 1m again, now knowing it is the exchange's: the backend's 20 rows, the
    // broken exchange answer, then the backend's own 300.
    auto *retry = notice->findChild<QPushButton *>(u"my-chart-notice-retry"_s);
    retry->click();
    QCOMPARE(state.chartTimeframe(), std::optional(u"1m"_s));
    QVERIFY(waitFor([&] { return !state.candlesLoading() && state.candlePayload()->value(u"timeframe"_s) == u"15m"_s; }));
    QCOMPARE(state.candleFallback(), std::optional(expected));
    QVERIFY(state.candleCount() >= 300);
    QVERIFY(notice->isVisible());

    // With the exchange answering, 1m comes from it and the line goes.
    QVERIFY(m_chart.standin.resetControls());
    retry->click();
    QVERIFY(waitFor([&] {
        return !state.candlesLoading() && state.candlePayload()->value(u"timeframe"_s) == u"1m"_s;
    }));
    QCOMPARE(state.candlePayload()->value(u"_source"_s).toString(), u"binance"_s);
    QVERIFY(!state.candleFallback());
    QVERIFY(waitFor([&] { return !notice->isVisible(); }));
}

QTEST_MAIN(TestMyChartLostServer)
#include "test_my_chart_lost_server.moc"
