#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "chart/chart_toolbar.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "chart/market/liquidation_feed.h"
#include "chart/my_chart_screen.h"
#include "chart/my_chart_screen_state.h"
#include "chart_load_checks.h"
#include "chart_screen_fixture.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "fake_stream_channel.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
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

// Runs the event loop while it polls, so replies and timers are still handled. It returns false
// when the time runs out, and the caller has to check that.
bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace

// Do Vuvov's failed states drawn in English and Simplified Chinese, both themes, at 600 and
// 1400 px: the server away under a new choice, a failed refresh over the last candles, and the
// backend's candles in place of the exchange's.
class TestMyChartFailedRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void failedStatesRender_data();
    void failedStatesRender();

private:
    MyChartScreen *makeScreen(double cardHeight, QSize window);

    ChartScreenFixture m_chart;
    FakeConnections m_connections;
    // As the last member it is destroyed first, while the services and connections that its screen
    // was given still exist.
    std::unique_ptr<QWidget> m_window;
};

void TestMyChartFailedRender::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Test mode comes before this line, so that a path taken from QStandardPaths lies in the test
    // folders and the user's own file is not removed.
    QFile::remove(PreferencesStore::defaultFilePath());
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
}

void TestMyChartFailedRender::init()
{
    m_chart.standin.resetControls();
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    LinkedCoinController::instance().pickCoin(u"BTC/USDT"_s);
    // Written again before each row, because a "fallback" row saves 1m over it.
    QVERIFY(ChartScreenFixture::savePreferences(kUser, {u"ma"_s, u"volume"_s}, {u"volume"_s}));
}

void TestMyChartFailedRender::cleanup()
{
    // Qt Test calls cleanup() even when a check has ended the row early, so the window never stays
    // for the next row.
    m_window.reset();
    AppLocalizations::setCurrent(AppLanguage::English);
}

// Builds and shows a window with the screen in it. The window owns the screen, so the returned
// pointer holds only until cleanup() or another call, which replaces m_window.
MyChartScreen *TestMyChartFailedRender::makeScreen(double cardHeight, QSize window)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(window);
    auto *layout = new QVBoxLayout(m_window.get());
    const auto adjust = m_chart.exchangesOnStandin([this](MyChartScreenState::Inputs &in) {
        in.makeLiquidationFeed = [this](QObject *parent) {
            return new LiquidationFeed(m_connections.connector(), &Clock::now, [] { return 0.5; }, parent);
        };
        // The failed state stays on screen while it is drawn.
        in.loadRetryFirst = 60s;
        // With both bounds at 60 s the back-off has no shorter or longer step, and the first
        // automatic retry falls well after the 15 s that waitFor() allows.
        in.loadRetryLongest = 60s;
    });
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(cardHeight), adjust,
                                     m_window.get());
    layout->addWidget(screen);
    layout->addStretch();
    m_window->show();
    return screen;
}

void TestMyChartFailedRender::failedStatesRender_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("kind");
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            for (const int width : {600, 1400}) {
                // The row name, such as zh_Hans_light_1400_stale, also goes into the picture's
                // file name, so it must stay unique and valid there.
                for (const char *kind : {"down", "stale", "fallback"})
                    QTest::addRow("%s_%s_%d_%s", languageName, themeName, width, kind)
                        << language << theme << width << QString::fromLatin1(kind);
            }
        }
    }
}

// The failed states as a user sees them: words in the language, no raw error text, the toolbar
// over them. With VANTOREL_SHOTS set the pictures are kept there for a look.
void TestMyChartFailedRender::failedStatesRender()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    QFETCH(QString, kind);
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    // The fault is set before the screen exists because its first load must meet it. With 1m
    // saved, the load turns to the exchange, gets a malformed answer and ends with the backend's
    // candles of another timeframe.
    if (kind == u"fallback") {
        QVERIFY(ChartScreenFixture::savePreferences(kUser, {u"ma"_s, u"volume"_s}, {u"volume"_s}, u"1m"_s));
        m_chart.standin.control("POST", u"/control/faults"_s,
                                {{u"path"_s, u"/fapi/v1/klines"_s}, {u"server"_s, u"futures"_s}, {u"malformed"_s, true},
                                 {u"count"_s, 1000}});
    }
    MyChartScreen *screen = makeScreen(860, QSize(width, 1000));
    MyChartScreenState &state = screen->state();
    // The first load has to be over before a fault is set for "down" or "stale", or the fault
    // could hit that load instead of the request under test.
    QVERIFY(waitFor([&] { return state.candlePayload() && !state.candlesLoading() && state.initialViewApplied(); }));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    if (kind == u"down") {
        // Every candle request dropped, as by a server that went away (the lost-server test
        // stops the process itself).
        m_chart.standin.control("POST", u"/control/faults"_s,
                                {{u"path"_s, kCandlesPath}, {u"server"_s, u"backend"_s}, {u"drop"_s, true},
                                 {u"count"_s, 1000}});
        // The candles on screen belong to another timeframe and may not stand in for 4h, so this
        // failure takes the full panel.
        state.selectChartTimeframe(u"4h"_s);
        QVERIFY(waitFor([&] { return state.loadFailure() && !state.candlesLoading(); }));
    } else if (kind == u"stale") {
        m_chart.standin.control("POST", u"/control/faults"_s,
                                {{u"path"_s, kCandlesPath}, {u"server"_s, u"backend"_s}, {u"status"_s, 503}, {u"count"_s, 1000}});
        // The choice is unchanged here, so the last candles stay and the failure shows only as a
        // notice.
        state.retryChartCandles();
        QVERIFY(waitFor([&] { return state.loadFailure() && !state.candlesLoading(); }));
    } else {
        // Needs no wait of its own: the load awaited above has already settled which candles are
        // used.
        QVERIFY(state.candleFallback());
    }
    const QString shown = kind == u"down" ? u"my-chart-load-failed"_s : u"my-chart-load-notice"_s;
    auto *status = screen->findChild<QWidget *>(shown);
    // The widgets may follow the state a little later, so the first visibility check waits. The
    // ones after it do not.
    QVERIFY(waitFor([&] { return status->isVisible(); }));
    QVERIFY(screen->toolbar()->isVisible());
    const QString retry = kind == u"down" ? u"my-chart-retry"_s : u"my-chart-notice-retry"_s;
    // The search starts at the status widget, so a retry button in the other, hidden one cannot
    // satisfy it.
    QVERIFY(status->findChild<QWidget *>(retry)->isVisible());
    QTest::qWait(100);
    QVERIFY2(rawTextsShown(screen).isEmpty(), qPrintable(rawTextsShown(screen).join(u'\n')));
    QVERIFY2(test::layoutProblems(status).isEmpty(), qPrintable(test::layoutProblems(status).join(u'\n')));
    if (language == AppLanguage::SimplifiedChinese) {
        const QString key = kind == u"down" ? u"my-chart-load-failed-title"_s : u"my-chart-load-notice-text"_s;
        // An English "candles" left in the Chinese text would mean that the message was not
        // translated.
        QVERIFY(!labelText(screen, key).contains(u"candles"_s));
    }
    const QImage image = m_window->grab().toImage();
    QVERIFY(!image.isNull());
    const QString folder = qEnvironmentVariable("VANTOREL_SHOTS");
    // An unset variable reads as empty, and nothing is saved. A folder that is named must already
    // exist, because QImage::save() does not create it and the row would fail.
    if (!folder.isEmpty())
        QVERIFY(image.save(QDir(folder).filePath(u"chart-failed-"_s + QString::fromLatin1(QTest::currentDataTag())
                                                 + u".png"_s)));
}

QTEST_MAIN(TestMyChartFailedRender)
#include "test_my_chart_failed_render.moc"
