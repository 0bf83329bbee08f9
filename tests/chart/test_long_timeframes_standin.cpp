#include <cmath>

#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "chart_screen_fixture.h"
#include "chart/chart_exchange_loads.h"
#include "chart/indicators/indicator_panel_chart.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/indicator_panel_widget.h"
#include "chart/my_chart_screen.h"
#include "foundation/settings/preferences_store.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::ChartScreenFixture;

namespace {
constexpr qint64 kDay = 86'400'000;
const QString kUser = u"demo@vantorel.local"_s;
const QStringList kPanels{u"basis"_s, u"lsr"_s, u"fr"_s, u"oi"_s};

bool hasValueAt(const IndicatorPanelChart &chart, int index)
{
    for (const SeriesBuffer &series : chart.series) {
        if (std::isfinite(seriesValueAt(series, index)))
            return true;
    }
    return false;
}

int candlesWithValues(const IndicatorPanelChart &chart)
{
    int count = 0;
    for (int i = 0; i < chart.count; ++i)
        count += hasValueAt(chart, i) ? 1 : 0;
    return count;
}
} // namespace

// Daily and weekly charts with every derivatives panel, against the stand-in as the program
// runs them: the candles come from the backend, and the long/short ratios, the basis, funding and
// open interest all arrive while the chart's other loads run.
class TestLongTimeframesStandin final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyDerivativesPanelHasData_data();
    void everyDerivativesPanelHasData();

private:
    ChartScreenFixture m_chart;
};

void TestLongTimeframesStandin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_chart.start(kUser), m_chart.standin.output().constData());
    PreferencesStore::shared().setBool(u"price_chart_tour_seen"_s, true);
}

void TestLongTimeframesStandin::everyDerivativesPanelHasData_data()
{
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<qint64>("offset"); // of the candles' opens within the step
    // Candles with a reading at least: the exchange keeps 30 days of ratios and basis, which
    // a weekly chart asks for in 5-minute periods (its last days); the backend keeps years.
    QTest::addColumn<int>("exchangeCandles");
    QTest::addColumn<int>("backendCandles");
    QTest::newRow("1d") << u"1d"_s << kDay << qint64(0) << 28 << 300;
    // Weeks open on Monday; the epoch began on a Thursday.
    QTest::newRow("1w") << u"1w"_s << 7 * kDay << 4 * kDay << 1 << 100;
}

void TestLongTimeframesStandin::everyDerivativesPanelHasData()
{
    QFETCH(QString, timeframe);
    QFETCH(qint64, step);
    QFETCH(qint64, offset);
    QFETCH(int, exchangeCandles);
    QFETCH(int, backendCandles);
    QVERIFY(m_chart.standin.resetControls());
    QVERIFY(ChartScreenFixture::savePreferences(kUser, QSet<QString>(kPanels.begin(), kPanels.end()), kPanels,
                                                timeframe));
    QWidget window;
    window.resize(1400, 1150);
    auto *layout = new QVBoxLayout(&window);
    auto *screen = new MyChartScreen(m_chart.app->services, ChartScreenFixture::chartPanel(std::nullopt),
                                     m_chart.exchangesOnStandin(), &window);
    layout->addWidget(screen);
    window.show();
    QVERIFY(QTest::qWaitFor([&] { return screen->state().candlePayload() && !screen->state().candlesLoading(); }, 15000));

    // The backend's own candles of the timeframe, which it lists among its timeframes.
    const QJsonObject &payload = *screen->state().candlePayload();
    QCOMPARE(payload.value(u"timeframe"_s).toString(), timeframe);
    QVERIFY(payload.value(u"_source"_s).toString() != u"binance"_s);
    QVERIFY(screen->state().availableTimeframes().contains(timeframe));
    const ChartExchangeLoads &loads = screen->state().exchangeLoads();
    QVERIFY(QTest::qWaitFor([&] {
        return loads.marketStats && loads.derivativesData && !loads.marketStatsLoading && !loads.derivativesLoading;
    }, 15000));
    QVERIFY(!loads.ratioUnavailable);
    QVERIFY(!loads.basisUnavailable);
    // Older pages may have joined meanwhile; these are the candles the panels read.
    const std::shared_ptr<const ChartCandles> shown = screen->state().sharedCandles();
    const CandleColumns &candles = shown->columns();
    QVERIFY(candles.size() >= 100);
    for (std::size_t i = 0; i < candles.size(); ++i) {
        const qint64 open = qint64(candles.openTime[i]);
        QCOMPARE((open - offset) % step, 0);
        if (i > 0)
            QCOMPARE(open - qint64(candles.openTime[i - 1]), step);
    }
    // About one open-interest reading a candle, not the 5-minute store of the whole chart.
    QVERIFY(loads.derivativesData->value(u"open_interest"_s).toArray().size() <= qsizetype(candles.size()) + 1);

    // Funding and open interest are read at a candle's close, so the forming candle may have
    // none yet; the ratios and the basis reach it.
    const int closed = int(candles.size()) - 2;
    for (const QString &id : kPanels) {
        const bool fromExchange = id == u"lsr"_s || id == u"basis"_s;
        const int minimum = fromExchange ? exchangeCandles : backendCandles;
        const int read = fromExchange ? closed + 1 : closed;
        IndicatorPanelWidget *panel = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
            panel = screen->findChild<IndicatorPanelWidget *>(u"price-"_s + id + u"-panel"_s);
            return panel && panel->description().count == int(candles.size())
                   && candlesWithValues(panel->description()) >= minimum;
        }, 10000), qPrintable(id + u": "_s + (panel ? panel->description().title : QString())));
        QVERIFY2(hasValueAt(panel->description(), read), qPrintable(id));
        if (timeframe == u"1d"_s)
            QVERIFY2(hasValueAt(panel->description(), closed), qPrintable(id));
    }
}

QTEST_MAIN(TestLongTimeframesStandin)
#include "test_long_timeframes_standin.moc"
