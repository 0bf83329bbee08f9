#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "test_paths.h"
#include "chart_screen_fixture.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/chart_exchange_loads.h"
#include "chart/indicators/indicator_panel_widget.h"
#include "chart/market/agg_trade_feed.h"
#include "chart/market/agg_trade_feed_hub.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/liquidation_feed.h"
#include "chart/my_chart_preferences.h"
#include "chart/my_chart_screen.h"
#include "chart/my_chart_screen_state.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();
const QString kUser = u"admin@vantorel.local"_s;
// Serves as the set of enabled panels, their order and the middle part of their object names. The
// liquidations come last, which is why panels() waits for that chart to paint after scrolling
// down.
const QStringList kPanels{u"takerFlow"_s, u"tradeCount"_s, u"largeTrades"_s, u"liquidations"_s};

// Redirects streams to the given base: scheme, host and port come from streamBase and the path
// from the requested URL, whose query is dropped. The base is captured by value, so the connector
// may outlive the caller's string.
StreamConnector towards(const QString &streamBase)
{
    return StreamConnector(
        [streamBase](const QUrl &url, StreamChannel::Handlers handlers) {
            QUrl local(streamBase);
            local.setPath(url.path());
            return connectWebSocket(local, std::move(handlers));
        },
        streamThread());
}
} // namespace

// The four order-flow panels of a staff user with divergences on, fed by the stand-in's klines
// and streams while its spot klines fail (the futures-only note and the help link), in English and
// Traditional Chinese, both themes, on both sides of the 600-pixel line. The pictures go
// to the shots folder for a look.
class TestOrderFlowRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void panels_data();
    void panels();

private:
    ChartScreenFixture m_chart;
    std::unique_ptr<AggTradeFeedHub> m_hub;
};

void TestOrderFlowRender::initTestCase()
{
    // Comes first because it switches Qt's standard paths to test locations; a path looked up
    // earlier would still point to the normal ones.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(kShotsDir));
    QVERIFY2(m_chart.start(kUser, {.isAdmin = true}), m_chart.standin.output().constData());
    // Set once for the whole run, since every row waits for the help link that the failed spot
    // klines bring up.
    m_chart.standin.control("POST", u"/control/faults"_s,
                            {{u"server"_s, u"spot"_s}, {u"path"_s, u"/api/v3/klines"_s}, {u"status"_s, 500}, {u"count"_s, -1}});
    // Without this check a refused fault would only surface later, as a time-out on the help link.
    QCOMPARE(m_chart.standin.lastControlStatus(), 200);
    const QString rest = m_chart.standin.futuresRestUrl();
    const QString ws = m_chart.standin.futuresWsUrl();
    // The factory runs after this function has returned, so it keeps its own copies of both
    // addresses.
    m_hub = std::make_unique<AggTradeFeedHub>([rest, ws](const QString &symbol) {
        return new AggTradeFeed(symbol, new AggTradeStream(AggTradeStream::Seams{.connect = towards(ws), .restBase = rest}));
    });
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
    LinkedCoinController::instance().pickCoin(u"BTC/USDT"_s);
}

void TestOrderFlowRender::cleanupTestCase()
{
    // The language is set for the whole process, so the last row's Chinese is undone here.
    AppLocalizations::setCurrent(AppLanguage::English);
}

void TestOrderFlowRender::panels_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<int>("width");
    // Two languages, two themes and two widths give eight rows. The tag, such as en_dark_599, also
    // becomes the picture's file name.
    for (const auto &[language, languageName] :
         {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
        for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
            for (const int width : {599, 1200})
                QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
        }
    }
}

void TestOrderFlowRender::panels()
{
    QFETCH(AppLanguage, language);
    QFETCH(ThemeMode, theme);
    QFETCH(int, width);
    // Language, theme and preferences are all in place before the screen is built, so it starts
    // with them instead of changing over while the picture is being prepared.
    AppLocalizations::setCurrent(language);
    applyTheme(theme);
    MyChartPreferences preferences;
    preferences.symbol = u"BTC/USDT"_s;
    preferences.timeframe = u"1m"_s;
    preferences.enabledIndicators = QSet<QString>(kPanels.begin(), kPanels.end());
    preferences.panelOrder = kPanels;
    preferences.takerDivergences = true;
    QVERIFY(saveMyChartPreferences(PreferencesStore::shared(), chartPreferenceScope(kUser, false), preferences));

    // Lives on the stack and owns the screen through Qt's parent link, so both are gone before the
    // next row changes the language or theme.
    QWidget window;
    window.resize(width, 1100);
    auto *layout = new QVBoxLayout(&window);
    const QString ws = m_chart.standin.futuresWsUrl();
    // Adds the two stream sources to the inputs. The hub is lent and serves all rows; each
    // liquidation feed belongs to the parent it is given.
    const auto adjust = m_chart.exchangesOnStandin([this, ws](MyChartScreenState::Inputs &in) {
        in.aggTradeHub = m_hub.get();
        in.makeLiquidationFeed = [ws](QObject *parent) { return new LiquidationFeed(towards(ws), &Clock::now, {}, parent); };
    });
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(1060), adjust, &window);
    layout->addWidget(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MyChartScreenState &state = screen->state();
    ChartExchangeLoads &loads = state.exchangeLoads();
    // Older pages come in after the first view; the picture is taken once the range holds and
    // its order flow has come.
    QVERIFY(QTest::qWaitFor([&] {
        // The key ends in the candle count, capped at 1000: 700 candles need "|700" and 1500 need
        // "|1000". A key left from a shorter range does not match, so the wait goes on. The bar
        // keeps "|1700" from passing for 700.
        return state.initialViewApplied() && !state.olderHistoryLoading() && loads.orderFlowRows
               && !loads.orderFlowLoading && loads.orderFlowRequestKey
               && loads.orderFlowRequestKey->endsWith(u'|' + QString::number(std::min(state.candleCount(), 1000)));
    }, 20000));
    // The large trades need the back-fill's threshold; then the link of the failed spot klines.
    QVERIFY(QTest::qWaitFor([&] {
        // Fetched anew on each poll, as the feed may not exist yet.
        AggTradeFeed *feed = screen->state().aggTradeFeed();
        return feed && !feed->buckets().minutes.empty();
    }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return window.findChild<QWidget *>(u"price-takerFlow-binance-help"_s) != nullptr; }, 5000));
    // The panels below the fold: scroll to the end and wait for the last one to paint.
    if (QScrollArea *area = screen->scrollArea())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    auto *last = window.findChild<ChartPaneWidget *>(u"price-liquidations-chart"_s);
    QVERIFY(QTest::qWaitFor([&] {
        // Looked up again on each poll, because a rebuilt panel would leave the earlier pointer
        // dangling.
        last = window.findChild<ChartPaneWidget *>(u"price-liquidations-chart"_s);
        return last && last->isVisible() && last->baseRepaints() > 0;
    }, 10000));
    // The panel's id is the failure message, so a missing panel is named.
    for (const QString &id : kPanels)
        QVERIFY2(window.findChild<IndicatorPanelWidget *>(u"price-"_s + id + u"-panel"_s), qPrintable(id));
    const QImage shot = window.grab().toImage();
    // A later run overwrites the picture of the same tag. A failed save fails the row.
    QVERIFY(shot.save(kShotsDir + u'/' + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s));
}

QTEST_MAIN(TestOrderFlowRender)
#include "test_order_flow_render.moc"
