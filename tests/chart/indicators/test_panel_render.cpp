/*
 * Checks that an indicator sub-panel draws its bars under the candles of the price pane and leaves
 * gaps where values are missing. Each test builds a PanelFixture, hands the assembler a chart
 * description through sync, and then reads the result from the pane: as render data in the first
 * two tests, as pixels of a rendered image in the last. Both panes share one model and one view
 * transform. The sync has to come before any view is read, because the histogram and line views
 * are looked up in the assembler.
 */
#include <cmath>
#include <limits>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "../base/chart_fixture.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/histogram_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/view_transform_controller.h"
#include "chart/indicators/indicator_panel_chart.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/panels/panel_build_inputs.h"
#include "panel_candles.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Marks a missing value in the test series.
constexpr double N = std::numeric_limits<double>::quiet_NaN();
const QColor kGreen(0, 160, 0);
const QColor kRed(210, 0, 0);
constexpr int kCount = 40;

// A price pane and one sub-panel on the same model: the panel takes the price pane's right axis
// width, as the screen gives it.
struct PanelFixture
{
    // The time axis reaches 0.6 of a candle beyond the first and last index, -0.6 and 39.6. The
    // panel starts with zero margins on purpose: its right margin has to come from the frame at
    // sync, 24 + 36 = 60, the same 60 the price pane is given here.
    PanelFixture()
    {
        model.setTheme(test::probeTheme());
        model.setTimeAxis(kCount, -0.6, kCount - 0.4);
        price.setGeometry(PaneGeometry{QSizeF(600, 300), 0, 60, 0, 22});
        price.setValueRange(0, 1);
        panel.setGeometry(PaneGeometry{QSizeF(600, 140), 0, 0, 0, 0});
        frame.layout.chartSidePadding = 24;
        frame.layout.priceAxisWidth = 36;
        frame.barWidth = 6;
        frame.theme = test::probeTheme();
        frame.screen = QSizeF(1200, 800);
    }

    QImage render(double dpr) { return test::ChartFixture::render(panel, dpr); }

    // Members are built in this order and depend on it: the model takes the transform, the panes
    // are references into the model, and the assembler takes both model and panel.
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &price = model.addPane(u"price"_s);
    ChartPane &panel = model.addPane(u"volume"_s);
    IndicatorPanelAssembler assembler{model, panel};
    PanelChartFrame frame;
};

// Accepts a difference below 30 per channel, which leaves room for blending at edges while green
// and red stay far apart. Alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 && std::abs(a.blue() - b.blue()) < 30;
}

// Values 1..40 with a gap at 10, falling (negative) from 20 on.
IndicatorPanelChart gappedChart()
{
    std::vector<double> bars;
    std::vector<double> line;
    // The bars run from 1 to 20, then from -21 to -40, all inside the fixed range of -45 to 45.
    // The line is flat at 5 and has its gap at 15, away from the bars' gap, so each gap can be
    // checked alone.
    for (int i = 0; i < kCount; ++i) {
        bars.push_back(i == 10 ? N : (i < 20 ? i + 1.0 : -(i + 1.0)));
        line.push_back(i == 15 ? N : 5.0);
    }
    IndicatorPanelChart chart;
    chart.panelId = u"ao"_s;
    chart.count = kCount;
    chart.minY = -45;
    chart.maxY = 45;
    const QColor rising = kGreen;
    const QColor falling = kRed;
    chart.histograms.push_back(buildHistogramSeries(
        makeSeries(std::move(bars)), [rising, falling](int, double v) { return v >= 0 ? rising : falling; }, 6, 0));
    chart.series = {makeSeries(std::move(line))};
    chart.seriesColors = {QColor(0, 0, 255)};
    return chart;
}
} // namespace

// A sub-panel's render data against the price pane's: the same x for every candle, at zoom 1 and
// after a zoom and a pan; gaps where values are missing; and a few probed pixels.
class TestPanelRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsStandUnderTheirCandles_data();
    void barsStandUnderTheirCandles();
    void missingValuesLeaveGaps();
    void probedPixels_data();
    void probedPixels();
};

void TestPanelRender::barsStandUnderTheirCandles_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("tx");
    QTest::newRow("zoom 1") << 1.0 << 0.0;
    QTest::newRow("zoomed and panned") << 3.0 << -700.0;
    // The half-pixel pan would reveal rounding that one pane applies and the other does not.
    QTest::newRow("panned at zoom 2") << 2.0 << -130.5;
}

void TestPanelRender::barsStandUnderTheirCandles()
{
    QFETCH(double, zoom);
    QFETCH(double, tx);
    PanelFixture f;
    IndicatorResultCache cache;
    // The inputs hold pointers to the cache and these rows, so both are locals that outlive the
    // sync.
    const QList<QJsonObject> rows = panel_candles::rows(kCount);
    PanelBuildInputs in;
    in.cache = &cache;
    in.rows = &rows;
    in.count = kCount;
    in.window = IndexRange{0, kCount - 1};
    in.readoutIndex = kCount - 1;
    in.rising = kGreen;
    in.falling = kRed;
    in.barWidth = 6;
    f.assembler.sync(describeVolumePanel(in), f.frame);
    // The view changes after the sync and no second sync follows, so the bars have to follow the
    // transform by themselves.
    f.transform.setValue(ViewTransform::uniform(zoom, tx));
    QCOMPARE(f.panel.geometry().right, 60.0);
    const PaneContext priceContext = f.price.context(1.0);
    const PaneContext panelContext = f.panel.context(1.0);
    const BarRenderData &bars = const_cast<HistogramPaneView &>(f.assembler.histogramView(0)).renderData(panelContext);
    QVERIFY(!bars.bars.empty());
    QCOMPARE(panelContext.visible, priceContext.visible);
    int checked = 0;
    // The visible range can start before candle 0, where there is no bar. From here i advances
    // with the bars, which only works while each visible candle has one.
    int i = std::max(panelContext.visible.first, 0);
    for (const BarItem &bar : bars.bars) {
        QVERIFY2(std::abs(bar.rect.center().x() - priceContext.xOf(i)) < 1e-6,
                 qPrintable(u"candle %1: %2 vs %3"_s.arg(i).arg(bar.rect.center().x()).arg(priceContext.xOf(i))));
        // The width stays 6 at every zoom; only the positions scale.
        QCOMPARE(bar.rect.width(), 6.0);
        ++i;
        ++checked;
    }
    // Keeps the test from passing on just a few bars.
    QVERIFY(checked > 5);
}

void TestPanelRender::missingValuesLeaveGaps()
{
    PanelFixture f;
    f.assembler.sync(gappedChart(), f.frame);
    const PaneContext context = f.panel.context(1.0);
    const BarRenderData &bars = const_cast<HistogramPaneView &>(f.assembler.histogramView(0)).renderData(context);
    // The missing value gives no bar at all, not one of zero height: 39 bars for 40 candles.
    QCOMPARE(static_cast<int>(bars.bars.size()), kCount - 1);
    for (const BarItem &bar : bars.bars)
        QVERIFY(std::abs(bar.rect.center().x() - context.xOf(10)) > 1);
    // The line breaks at its gap: two runs.
    const PolylineRenderData &line = const_cast<LinePaneView &>(f.assembler.lineView(0)).lineData(context);
    QCOMPARE(static_cast<int>(line.runs.size()), 2);
}

void TestPanelRender::probedPixels_data()
{
    QTest::addColumn<double>("dpr");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

void TestPanelRender::probedPixels()
{
    QFETCH(double, dpr);
    PanelFixture f;
    f.assembler.sync(gappedChart(), f.frame);
    // The context and the image use the same device pixel ratio, so the probed positions match
    // what was drawn.
    const PaneContext context = f.panel.context(dpr);
    const QImage image = f.render(dpr);
    // The white probes sit just above the zero line: high enough to hit a bar if one stood there,
    // low enough to miss the line at 5.
    const double zeroY = context.yOf(0);
    // A rising bar above zero, a falling one below, nothing at the gap.
    QVERIFY2(near(test::probe(image, context.xOf(8), context.yOf(2)), kGreen),
             qPrintable(test::probe(image, context.xOf(8), context.yOf(2)).name()));
    QVERIFY2(near(test::probe(image, context.xOf(30), context.yOf(-10)), kRed),
             qPrintable(test::probe(image, context.xOf(30), context.yOf(-10)).name()));
    QCOMPARE(test::probe(image, context.xOf(10), zeroY - 2), QColor(Qt::white));
    // Between two bars the background shows.
    QCOMPARE(test::probe(image, (context.xOf(5) + context.xOf(6)) / 2, zeroY - 2), QColor(Qt::white));
}

// Rendering needs a GUI application, unlike the tests that only compute.
QTEST_MAIN(TestPanelRender)
#include "test_panel_render.moc"
