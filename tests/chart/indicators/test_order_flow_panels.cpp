/*
 * Builds the taker flow, trade count, large trades and liquidations panels from small hand-made
 * inputs and checks the chart descriptions that come back. A test fills an OrderFlowPanelData,
 * joins it with candle rows and a result cache through inputsOver, and hands that to the describe
 * functions. The divergence search is a callback on the flow data, so a test can count its calls
 * or return fixed index pairs without any real search. The inputs point at the test's own locals,
 * which must therefore outlive every build made from them.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "chart/indicators/flow/order_flow_panel_data.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/panels/panel_build_inputs.h"
#include "panel_candles.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

namespace {

// Passed in as the rising and falling colours, so a bullish line can be told from a bearish one by
// colour alone.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xEF, 0x53, 0x50);
// Bars are matched to candles by open time, so this start and the kHour step have to agree with
// the rows that panel_candles::rows makes.
constexpr qint64 kFirstOpen = 1'700'000'000'000LL;
constexpr qint64 kHour = 3'600'000LL;

// Keeps the addresses of cache, rows and flow, so a temporary must not be passed for rows or flow
// unless the build ends in the same expression. The window is inclusive: 30 rows give 0 to 29,
// with the readout on 29.
PanelBuildInputs inputsOver(IndicatorResultCache &cache, const QList<QJsonObject> &rows, const OrderFlowPanelData &flow)
{
    PanelBuildInputs in;
    in.cache = &cache;
    in.rows = &rows;
    in.count = static_cast<int>(rows.size());
    in.window = IndexRange{0, in.count - 1};
    in.readoutIndex = in.count - 1;
    in.rising = kGreen;
    in.falling = kRed;
    in.onSurface = Qt::black;
    in.onSurfaceVariant = Qt::darkGray;
    in.orderFlow = &flow;
    return in;
}

// Buying grows steadily while selling cycles over seven bars, so the net changes sign: 100 - 90 =
// +10 at bar 0 but 106 - 114 = -8 at bar 6.
QList<TakerVolumeBar> barsFor(int count)
{
    QList<TakerVolumeBar> bars;
    for (int i = 0; i < count; ++i)
        bars.append(TakerVolumeBar{kFirstOpen + i * kHour, 100.0 + i, 90.0 + (i % 7) * 4, 50 + i});
    return bars;
}

} // namespace

// The order-flow panels' descriptions: who searches for divergences and how they are drawn, the
// futures-only note, and scales that no bad value can break.
class TestOrderFlowPanels final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyStaffSearch_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("on");
        // Serves as the expected number of calls and also of highlights, because the fake search
        // returns exactly one divergence.
        QTest::addColumn<int>("searches");
        QTest::newRow("staff, switch on") << true << true << 1;
        QTest::newRow("staff, switch off") << true << false << 0;
        QTest::newRow("not staff, preference on") << false << true << 0;
        QTest::newRow("not staff, preference off") << false << false << 0;
    }
    void onlyStaffSearch()
    {
        QFETCH(bool, staff);
        QFETCH(bool, on);
        QFETCH(int, searches);
        const QList<QJsonObject> rows = panel_candles::rows(60);
        const QList<TakerVolumeBar> bars = barsFor(60);
        int calls = 0;
        OrderFlowPanelData flow;
        flow.bars = &bars;
        flow.staff = staff;
        flow.divergencesOn = on;
        flow.searchDivergences = [&calls](const std::vector<double> &, const std::vector<double> &,
                                          const std::vector<double> &, const std::vector<double> &) {
            ++calls;
            return std::vector<CvdDivergence>{{10, 20, true}};
        };
        IndicatorResultCache cache;
        const PanelBuildInputs in = inputsOver(cache, rows, flow);
        // A second build reads the cached list.
        describeTakerFlowPanel(in);
        const IndicatorPanelChart chart = describeTakerFlowPanel(in);
        // Two builds share one cache, so a count of 2 would mean the search result was not kept.
        QCOMPARE(calls, searches);
        // The switch depends on staff alone; the preference only sets its position. A non-staff
        // user with the preference on gets no switch and no search.
        QCOMPARE(chart.divergenceSwitch.has_value(), staff);
        if (staff)
            QCOMPARE(*chart.divergenceSwitch, on);
        QCOMPARE(chart.highlightRanges.size(), std::size_t(searches));
        QCOMPARE(chart.conditionText.isEmpty(), searches == 0);
    }

    void divergencesAreDrawn()
    {
        const QList<QJsonObject> rows = panel_candles::rows(60);
        const QList<TakerVolumeBar> bars = barsFor(60);
        OrderFlowPanelData flow;
        flow.bars = &bars;
        flow.staff = true;
        flow.divergencesOn = true;
        flow.searchDivergences = [](const auto &, const auto &, const auto &, const auto &) {
            return std::vector<CvdDivergence>{{10, 20, true}, {30, 41, false}};
        };
        IndicatorResultCache cache;
        PanelBuildInputs in = inputsOver(cache, rows, flow);
        // Three candles after the bearish pair ends at 41, which is near enough for the condition
        // text to name that divergence.
        in.readoutIndex = 44;
        const IndicatorPanelChart chart = describeTakerFlowPanel(in);
        // Both lines first, then both labels.
        QCOMPARE(chart.extraSeries.size(), std::size_t(4));
        QCOMPARE(chart.extraSeriesMarks.size(), std::size_t(4));
        const auto &[line, style] = chart.extraSeries[0];
        QCOMPARE(style.colour, kGreen);
        QVERIFY(style.dash.has_value());
        QCOMPARE(style.gaps, GapMode::Join);
        QCOMPARE((*line)[10], (*chart.series[2])[10]);
        QCOMPARE((*line)[20], (*chart.series[2])[20]);
        // The line holds the CVD's values at its two ends and NaN between them, so it needs
        // GapMode::Join to appear as one straight stroke.
        QVERIFY(std::isnan((*line)[15]));
        QCOMPARE(chart.extraSeries[1].second.colour, kRed);
        const std::optional<PointMark> dot = chart.extraSeriesMarks[0](10, 0);
        QVERIFY(dot && dot->shape == MarkShape::Circle);
        const auto &[label, hidden] = chart.extraSeries[3];
        QCOMPARE(hidden.colour.alpha(), 0);
        // The label sits halfway along its pair, (30 + 41) / 2 = 35 in integer division, and its
        // own line is fully transparent so that only the badge shows.
        QCOMPARE((*label)[35], -0.78 * chart.maxY);
        const std::optional<PointMark> badge = chart.extraSeriesMarks[3](35, 0);
        QVERIFY(badge && badge->shape == MarkShape::TextBadge && badge->text == u"Bear div"_s);
        // Half a candle is added on both sides, so 30 to 41 becomes 29.5 to 41.5 and covers the
        // end candles whole.
        QCOMPARE(chart.highlightRanges.at(1).startX, 29.5);
        QCOMPARE(chart.highlightRanges.at(1).endX, 41.5);
        QVERIFY(chart.conditionText.startsWith(u"◆ Bearish divergence"_s));
        QCOMPARE(chart.conditionColor, kRed);
    }

    void spotMissingSaysFuturesOnly()
    {
        const QList<QJsonObject> rows = panel_candles::rows(30);
        const QList<TakerVolumeBar> bars = barsFor(30);
        OrderFlowPanelData flow;
        flow.bars = &bars;
        flow.spotMissing = true;
        IndicatorResultCache cache;
        const IndicatorPanelChart taker = describeTakerFlowPanel(inputsOver(cache, rows, flow));
        QVERIFY2(taker.readoutSuffix.contains(u"Futures volumes only"_s), qPrintable(taker.readoutSuffix));
        QVERIFY(taker.exchangeHelpLink);
        // The trade counts are the futures' own: no note, no link.
        const IndicatorPanelChart counts = describeTradeCountPanel(inputsOver(cache, rows, flow));
        QVERIFY(!counts.exchangeHelpLink);
        QVERIFY(counts.title.startsWith(u"Trades "_s));
    }

    void scalesIgnoreBadValues()
    {
        const QList<QJsonObject> rows = panel_candles::rows(30);
        QList<TakerVolumeBar> bars = barsFor(30);
        // The bad values sit on the last candle, inside the window, so the scale search does meet
        // them.
        bars[29].takerBuyQuoteVolume = std::numeric_limits<double>::quiet_NaN();
        MinuteFlowBuckets buckets;
        buckets.coverageStart = kFirstOpen;
        buckets.minutes[kFirstOpen + 29 * kHour][40] = TradeSizeBucket{std::numeric_limits<double>::quiet_NaN(), 10, 3};
        OrderFlowPanelData flow;
        flow.bars = &bars;
        flow.hasTradeFeed = true;
        flow.buckets = &buckets;
        IndicatorResultCache cache;
        const PanelBuildInputs in = inputsOver(cache, rows, flow);
        for (const IndicatorPanelChart &chart : {describeTakerFlowPanel(in), describeLargeTradesPanel(in)}) {
            QVERIFY2(std::isfinite(chart.maxY) && std::isfinite(chart.minY) && chart.maxY > chart.minY,
                     qPrintable(chart.panelId));
            QCOMPARE(chart.minY, -chart.maxY);
        }
        // Nothing recorded in view: -1 .. 1.
        IndicatorResultCache empty;
        const OrderFlowPanelData none;
        const IndicatorPanelChart liquidations = describeLiquidationsPanel(inputsOver(empty, rows, none));
        QCOMPARE(liquidations.maxY, 1.0);
        QCOMPARE(liquidations.minY, -1.0);
        // The range of 2 split into steps of 0.5 gives four intervals.
        QCOMPARE(*liquidations.axisInterval, 0.5);
    }

    void streamFailuresShowTheLink()
    {
        const QList<QJsonObject> rows = panel_candles::rows(10);
        MinuteFlowBuckets buckets;
        OrderFlowPanelData flow;
        flow.hasTradeFeed = true;
        flow.buckets = &buckets;
        // A failed backfill with no trades keeps the loading title; the help link is what tells
        // the user of the failure.
        flow.tradeBackfillFailed = true;
        flow.liquidationStreamUnavailable = true;
        IndicatorResultCache cache;
        const PanelBuildInputs in = inputsOver(cache, rows, flow);
        const IndicatorPanelChart large = describeLargeTradesPanel(in);
        QVERIFY(large.exchangeHelpLink);
        QCOMPARE(large.title, u"Large Trades: Loading recent trades…"_s);
        const IndicatorPanelChart liquidations = describeLiquidationsPanel(in);
        QVERIFY(liquidations.exchangeHelpLink);
        QCOMPARE(liquidations.title, u"Liquidations: Binance stream unavailable"_s);
    }
};

// QColor needs no GUI application, so a core one is enough. The class is declared in a .cpp, so
// its generated .moc has to be included here.
QTEST_GUILESS_MAIN(TestOrderFlowPanels)
#include "test_order_flow_panels.moc"
