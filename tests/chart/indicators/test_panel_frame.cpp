/*
 * Checks the pieces a sub-panel is made of: value ranges, bar colours and groups, label and tag
 * positions, sizes, and readout texts in several languages. Table rows give the expected numbers
 * for the plain functions, while the describe functions turn candle rows and a result cache,
 * bundled by inputsOver, into a panel chart whose texts and colours are then read. Where geometry
 * matters, PanelPane syncs a chart through the assembler into a real pane, and the views are laid
 * out before their item rectangles are read.
 */
#include <cmath>
#include <limits>

#include <QTest>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/crosshair_pane_view.h"
#include "chart/base/histogram_pane_view.h"
#include "chart/base/rules_pane_view.h"
#include "chart/base/view_transform_controller.h"
#include "chart/indicators/indicator_panel_chart.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/panels/macd_panel.h"
#include "chart/indicators/panels/panel_build_inputs.h"
#include "chart/indicators/panels/volume_panel.h"
#include "chart/price_pane_rules.h"
#include "foundation/values/compact_number.h"
#include "foundation/values/layout_scale.h"
#include "panel_candles.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
constexpr double N = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// Passed in as rising and falling; they must differ, or the swapped-colour checks could not tell
// the two apart.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xEF, 0x53, 0x50);

QString texts(const QList<ReadoutPiece> &pieces)
{
    // Joins the pieces with nothing between them, so the double spaces in the expected texts must
    // come from the pieces themselves.
    QString out;
    for (const ReadoutPiece &piece : pieces)
        out += piece.text;
    return out;
}

// The result points at cache and rows without owning them, so both must outlive it. The language
// keeps its default unless the caller sets it.
PanelBuildInputs inputsOver(IndicatorResultCache &cache, const QList<QJsonObject> &rows, QColor rising, QColor falling)
{
    PanelBuildInputs in;
    in.cache = &cache;
    in.rows = &rows;
    in.count = static_cast<int>(rows.size());
    // The window takes in all rows and the readout sits on the last: 3 rows give 0 to 2 and index
    // 2. Callers pass at least one row, since none would give index -1.
    in.window = IndexRange{0, in.count - 1};
    in.readoutIndex = in.count - 1;
    in.rising = rising;
    in.falling = falling;
    in.onSurface = Qt::black;
    in.onSurfaceVariant = Qt::darkGray;
    return in;
}

// One sub-panel pane of n candles on its own model, with its assembler.
struct PanelPane
{
    // Relies on the order in which the members are declared: the model takes the transform, the
    // pane comes from the model, and the assembler takes both. Moving a member could hand over one
    // that is not yet built.
    PanelPane(const QString &id, int count, QSizeF size, double right) : pane(model.addPane(id)), assembler(model, pane)
    {
        // Leaves 0.6 of a candle free on both sides: 10 candles run from -0.6 to 9.6 around
        // indexes 0 to 9.
        model.setTimeAxis(count, -0.6, count - 0.4);
        pane.setGeometry(PaneGeometry{size, 0, right, 0, 0});
        chart.panelId = id;
        chart.count = count;
    }
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane;
    IndicatorPanelAssembler assembler;
    IndicatorPanelChart chart;
};
} // namespace

// Lets a table column hold a list of doubles for QFETCH.
Q_DECLARE_METATYPE(std::vector<double>)

// The sub-panel frame's pure pieces and the panels' readouts, ranges and colours.
class TestPanelFrame final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot once for each row its _data partner adds; a slot without a partner runs
    // once.
    void valueRange_data();
    void valueRange();
    void aBuilderRangeThatIsNotFiniteFallsBack_data();
    void aBuilderRangeThatIsNotFiniteFallsBack();
    void macdScale_data();
    void macdScale();
    void volumeTopSkipsGaps_data();
    void volumeTopSkipsGaps();
    void histogramGroupsByFirstColour();
    void referenceLabelsStayOffTheTopFifth_data();
    void referenceLabelsStayOffTheTopFifth();
    void pointerTagStaysInside_data();
    void pointerTagStaysInside();
    void crosshairTime_data();
    void crosshairTime();
    void sizesSwitchAt600_data();
    void sizesSwitchAt600();
    void rsiStatus_data();
    void rsiStatus();
    void rsiNeedsThirteenCloses();
    void macdReadout_data();
    void macdReadout();
    void volumeReadoutAndTag();
    void aoWithoutValueSaysNoData_data();
    void aoWithoutValueSaysNoData();
    void reversedRisingColourSwapsColours();
};

void TestPanelFrame::valueRange_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<bool>("zeroToHundred");
    QTest::addColumn<bool>("includeZero");
    QTest::addColumn<double>("minY");
    QTest::addColumn<double>("maxY");
    // A flat list has no span to pad, so it gets a margin of its own: 1 around 5, but 5 around
    // 500, one per cent of the value.
    QTest::newRow("all 5") << std::vector<double>{5, 5, 5} << false << false << 4.0 << 6.0;
    QTest::newRow("all 500") << std::vector<double>{500, 500} << false << false << 495.0 << 505.0;
    // Padding is 8 per cent of the span, so 0 to 100 gives -8 to 108. In the next row the values
    // first widen the base: -50 to 150 spans 200, and 16 is added at both ends.
    QTest::newRow("zero to hundred") << std::vector<double>{20, 50, 80} << true << false << -8.0 << 108.0;
    QTest::newRow("zero to hundred widened") << std::vector<double>{-50, 150} << true << false << -66.0 << 166.0;
    // Zero joins before the padding: 0 to 20 spans 20, and 1.6 goes on both ends.
    QTest::newRow("include zero") << std::vector<double>{10, 20} << false << true << -1.6 << 21.6;
    // With nothing finite, the default 0 to 100 comes back without padding.
    QTest::newRow("nothing finite") << std::vector<double>{N, Inf, -Inf} << false << false << 0.0 << 100.0;
    QTest::newRow("gaps skipped") << std::vector<double>{N, 10, N, 20} << false << false << 9.2 << 20.8;
    // The span overflows: the padded ends are not finite, so the default holds.
    QTest::newRow("overflowing span") << std::vector<double>{-1.5e308, 1.5e308} << false << false << 0.0 << 100.0;
}

void TestPanelFrame::valueRange()
{
    QFETCH(std::vector<double>, values);
    QFETCH(bool, zeroToHundred);
    QFETCH(bool, includeZero);
    QFETCH(double, minY);
    QFETCH(double, maxY);
    // Taken before values is moved from on the next line, after which its size could not be relied
    // on.
    const int count = static_cast<int>(values.size());
    const PanelValueRange range = panelValueRange(IndexRange{0, count - 1}, {makeSeries(std::move(values))},
                                                  {.includeZero = includeZero, .zeroToHundred = zeroToHundred});
    // Compared with a tolerance, as padding such as 0.08 * 10 is not exact in binary.
    QVERIFY2(std::abs(range.minY - minY) < 1e-9 && std::abs(range.maxY - maxY) < 1e-9,
             qPrintable(u"%1 .. %2"_s.arg(range.minY).arg(range.maxY)));
}

void TestPanelFrame::aBuilderRangeThatIsNotFiniteFallsBack_data()
{
    QTest::addColumn<double>("minY");
    QTest::addColumn<double>("maxY");
    QTest::addColumn<bool>("kept");
    QTest::newRow("finite") << -2.0 << 3.0 << true;
    QTest::newRow("nan bottom") << N << 3.0 << false;
    QTest::newRow("infinite top") << 0.0 << Inf << false;
    // Equal ends are finite but have no height, and a reversed pair would turn the scale over, so
    // both give way to the fallback.
    QTest::newRow("flat") << 1.0 << 1.0 << false;
    QTest::newRow("reversed") << 3.0 << 1.0 << false;
}

void TestPanelFrame::aBuilderRangeThatIsNotFiniteFallsBack()
{
    QFETCH(double, minY);
    QFETCH(double, maxY);
    QFETCH(bool, kept);
    const PanelValueRange range = guardedPanelRange(minY, maxY, PanelValueRange{0, 1});
    QCOMPARE(range == (PanelValueRange{minY, maxY}), kept);
    if (!kept)
        QCOMPARE(range, (PanelValueRange{0, 1}));

    // The frame itself applies the guard, whatever the builder handed it.
    PanelPane f(u"fr"_s, 3, QSizeF(300, 100), 40);
    f.chart.minY = minY;
    f.chart.maxY = maxY;
    f.assembler.sync(f.chart, PanelChartFrame{});
    const ValueScale scale = f.pane.valueScale();
    // Asks only for finite ends in rising order, so the test does not depend on which replacement
    // the frame uses.
    QVERIFY(std::isfinite(scale.bottom()) && std::isfinite(scale.top()) && scale.top() > scale.bottom());
}

void TestPanelFrame::macdScale_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    // Without values, or with zeros alone, the range is what -1 to 1 would give with 10 per cent
    // added: 2 * 0.1 = 0.2 on both ends.
    QTest::newRow("no values, under 22 candles") << std::vector<double>{N, N, N} << -1.2 << 1.2;
    QTest::newRow("all zero") << std::vector<double>{0, 0} << -1.2 << 1.2;
    // Zero is taken in before the padding: 2 and 4 make 0 to 4, and 10 per cent of that span gives
    // -0.4 to 4.4.
    QTest::newRow("only positive keeps zero inside") << std::vector<double>{2, 4} << -0.4 << 4.4;
    QTest::newRow("only negative keeps zero inside") << std::vector<double>{-10, -5} << -11.0 << 1.0;
    QTest::newRow("both sides") << std::vector<double>{-1, N, 3} << -1.4 << 3.4;
}

void TestPanelFrame::macdScale()
{
    QFETCH(std::vector<double>, values);
    QFETCH(double, bottom);
    QFETCH(double, top);
    const int count = static_cast<int>(values.size());
    const PanelValueRange range = macdValueRange(IndexRange{0, count - 1}, {makeSeries(std::move(values))});
    QVERIFY2(std::abs(range.minY - bottom) < 1e-9 && std::abs(range.maxY - top) < 1e-9,
             qPrintable(u"%1 .. %2"_s.arg(range.minY).arg(range.maxY)));
    // Stated apart from the numbers, so a new row cannot expect a range that leaves zero out.
    QVERIFY(range.minY <= 0 && range.maxY >= 0);
}

void TestPanelFrame::volumeTopSkipsGaps_data()
{
    QTest::addColumn<std::vector<double>>("volumes");
    QTest::addColumn<std::vector<double>>("average");
    QTest::addColumn<double>("maxY");
    // The top is the largest finite value of bars and average plus 10 per cent: 30 gives 33, and
    // in the next row an average of 40 over bars of 10 gives 44.
    QTest::newRow("largest bar") << std::vector<double>{10, 30, 20} << std::vector<double>{N, N, 15} << 33.0;
    QTest::newRow("average above the bars") << std::vector<double>{10, 10} << std::vector<double>{N, 40} << 44.0;
    // A top of zero would leave the range without height, so 1 takes its place; the same holds
    // when nothing is finite.
    QTest::newRow("all zero") << std::vector<double>{0, 0} << std::vector<double>{N, 0} << 1.0;
    QTest::newRow("a NaN volume is skipped") << std::vector<double>{N, 50} << std::vector<double>{N, N} << 55.0;
    QTest::newRow("nothing finite") << std::vector<double>{N, N} << std::vector<double>{N, N} << 1.0;
}

void TestPanelFrame::volumeTopSkipsGaps()
{
    QFETCH(std::vector<double>, volumes);
    QFETCH(std::vector<double>, average);
    QFETCH(double, maxY);
    // Read before the moves below; the two lists of a row have equal length, so one count serves
    // both.
    const int count = static_cast<int>(volumes.size());
    const PanelValueRange range =
        volumeRange(volumeTop(IndexRange{0, count - 1}, {makeSeries(std::move(volumes)), makeSeries(std::move(average))}));
    QCOMPARE(range.minY, 0.0);
    QVERIFY2(std::abs(range.maxY - maxY) < 1e-9, qPrintable(QString::number(range.maxY)));
}

void TestPanelFrame::histogramGroupsByFirstColour()
{
    ViewTransformController transform;
    ChartModel model(transform);
    model.setTimeAxis(6, -0.6, 5.4);
    ChartPane &pane = model.addPane(u"ao"_s);
    pane.setGeometry(PaneGeometry{QSizeF(300, 100), 0, 0, 0, 0});
    pane.setValueRange(-5, 5);
    // Falling first, so the falling group leads; NaN and infinite values have no bar.
    const HistogramSeries series = buildHistogramSeries(
        makeSeries({-1, 2, N, 3, Inf, -4}), [](int, double v) { return v >= 0 ? kGreen : kRed; }, 6, 0);
    HistogramPaneView &view = pane.addView<HistogramPaneView>();
    view.setValues(series.values);
    view.setColours(series.colour);
    view.setBarWidth(series.barWidth);
    const BarRenderData &data = view.renderData(pane.context(1.0));
    // Groups are numbered by the first bar of their colour: -1 at index 0 is red and opens group
    // 0, 2 at index 1 is green and opens group 1.
    QCOMPARE(data.groups, (std::vector<QColor>{kRed, kGreen}));
    std::vector<int> groups;
    std::vector<int> centres;
    for (const BarItem &bar : data.bars) {
        groups.push_back(bar.group);
        // Rounded to whole pixels, as the expected centres are, so tiny differences in the
        // arithmetic do not count.
        centres.push_back(qRound(bar.rect.center().x()));
        QCOMPARE(bar.rect.width(), 6.0);
    }
    // Four bars remain, for candles 0, 1, 3 and 5; the value 3 joins green, and -4 goes back to
    // the red group instead of opening a third.
    QCOMPARE(groups, (std::vector<int>{0, 1, 1, 0}));
    // Each bar stands apart at its own candle: the gaps break the runs.
    const PaneContext context = pane.context(1.0);
    QCOMPARE(centres, (std::vector<int>{qRound(context.xOf(0)), qRound(context.xOf(1)), qRound(context.xOf(3)),
                                        qRound(context.xOf(5))}));
}

void TestPanelFrame::referenceLabelsStayOffTheTopFifth_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("below");
    QTest::newRow("95 below the line") << 95.0 << true;
    QTest::newRow("81 below the line") << 81.0 << true;
    // On a range of 0 to 100 the top fifth starts above 80, so at 80 itself the label still goes
    // over the line.
    QTest::newRow("80 above the line") << 80.0 << false;
    QTest::newRow("20 above the line") << 20.0 << false;
}

void TestPanelFrame::referenceLabelsStayOffTheTopFifth()
{
    QFETCH(double, level);
    QFETCH(bool, below);
    PanelPane f(u"rsi"_s, 10, QSizeF(400, 140), 60);
    f.chart.minY = 0;
    f.chart.maxY = 100;
    f.chart.referenceLevels = {level};
    f.assembler.sync(f.chart, PanelChartFrame{});
    const PaneContext context = f.pane.context(1.0);
    // Called for its layout, with the result dropped, so that itemRect has a label to report. The
    // cast is needed because the assembler gives out the view as const.
    const_cast<RulesPaneView &>(f.assembler.rulesView()).labelData(context);
    // QString::number(95.0) writes 95 without decimals, so the key becomes
    // price-rsi-level-95-label.
    const std::optional<QRectF> label = f.assembler.rulesView().itemRect(u"price-rsi-level-"_s + QString::number(level) + u"-label"_s);
    QVERIFY(label);
    // Screen heights grow downwards, so a label below the line has its top at y or greater, and
    // one above has its bottom at y or less. The 0.01 absorbs rounding.
    const double y = context.yOf(level);
    if (below)
        QVERIFY2(label->top() >= y - 0.01, qPrintable(u"%1 vs %2"_s.arg(label->top()).arg(y)));
    else
        QVERIFY2(label->bottom() <= y + 0.01, qPrintable(u"%1 vs %2"_s.arg(label->bottom()).arg(y)));
    QCOMPARE(label->left(), context.plotRect.left());
}

void TestPanelFrame::pointerTagStaysInside_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("place");
    // The pane is 140 high.
    QTest::newRow("middle") << 70.0 << u"centred"_s;
    QTest::newRow("at the top edge") << 2.0 << u"top"_s;
    QTest::newRow("at the bottom edge") << 139.0 << u"bottom"_s;
}

void TestPanelFrame::pointerTagStaysInside()
{
    QFETCH(double, y);
    QFETCH(QString, place);
    PanelPane f(u"obv"_s, 10, QSizeF(400, 140), 60);
    PanelChartFrame frame;
    // The tag's height depends on the screen size, so the expected h further down is worked out
    // from this same value.
    frame.screen = QSizeF(1200, 800);
    f.assembler.sync(f.chart, frame);
    f.model.crosshair().setPointer(CrosshairPointer{u"obv"_s, 50, y});
    const_cast<CrosshairPaneView &>(f.assembler.crosshairView()).labelData(f.pane.context(1.0));
    const std::optional<QRectF> tag = f.assembler.crosshairView().itemRect(u"price-obv-pointer-tag"_s);
    QVERIFY(tag);
    const double h = scaledFontSize(frame.screen, 10) + 8;
    QCOMPARE(tag->height(), h);
    // The tag is centred on the pointer where it fits. At y 2 its upper half would stand above 0,
    // and at 139 its lower half would pass 140, so it is held at the edge instead.
    QCOMPARE(tag->top(), place == u"centred"_s ? y - h / 2 : place == u"top"_s ? 0.0 : 140 - h);
    QVERIFY(tag->top() >= 0 && tag->bottom() <= 140);
    QCOMPARE(tag->right(), 400.0);
}

void TestPanelFrame::crosshairTime_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("fullScreen");
    QTest::addColumn<bool>("shows");
    const QStringList shown{u"volume"_s, u"macd"_s, u"rsi"_s};
    // Without a full-screen panel the last one in the list writes the time, here rsi. A panel
    // missing from the list writes it too, as the obv row expects.
    QTest::newRow("last shown") << u"rsi"_s << shown << QString() << true;
    QTest::newRow("above the last") << u"macd"_s << shown << QString() << false;
    QTest::newRow("not shown") << u"obv"_s << shown << QString() << true;
    // A full-screen panel shows the time wherever it stands in the list, here first; the next row
    // expects macd to stay without it meanwhile.
    QTest::newRow("full screen") << u"volume"_s << shown << u"volume"_s << true;
    QTest::newRow("another full screen") << u"macd"_s << shown << u"volume"_s << false;
}

void TestPanelFrame::crosshairTime()
{
    QFETCH(QString, id);
    QFETCH(QStringList, shown);
    QFETCH(QString, fullScreen);
    QFETCH(bool, shows);
    // The table marks the lack of a full-screen panel with an empty string, which becomes an empty
    // optional for the function.
    QCOMPARE(showsCrosshairTime(id, shown, fullScreen.isEmpty() ? std::nullopt : std::optional(fullScreen)), shows);
}

void TestPanelFrame::sizesSwitchAt600_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("left");
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("oscillator");
    QTest::addColumn<double>("macd");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("line");
    // The two rows lie on either side of the switch. Wide panels are taller, with thicker lines
    // and more left padding, but smaller header buttons.
    QTest::newRow("599") << 599 << 8.0 << 30 << 108.0 << 112.0 << 104.0 << 1.15;
    QTest::newRow("600") << 600 << 50.0 << 22 << 148.0 << 156.0 << 132.0 << 1.8;
}

void TestPanelFrame::sizesSwitchAt600()
{
    QFETCH(int, width);
    QFETCH(double, left);
    QFETCH(int, button);
    QFETCH(double, oscillator);
    QFETCH(double, macd);
    QFETCH(double, volume);
    QFETCH(double, line);
    // The size functions take this flag, not a width, so each row's width is turned into it first.
    const bool wide = width >= 600;
    QCOMPARE(panelPadding(wide).left, left);
    QCOMPARE(panelHeaderButtonSize(wide), button);
    QCOMPARE(indicatorPanelHeight(u"kdj"_s, wide), oscillator);
    QCOMPARE(indicatorPanelHeight(u"macd"_s, wide), macd);
    QCOMPARE(indicatorPanelHeight(u"volume"_s, wide), volume);
    QCOMPARE(chartStrokeScale(wide), line);
}

void TestPanelFrame::rsiStatus_data()
{
    QTest::addColumn<double>("rsi");
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("status");
    // Both limits belong to the outer states: 70 is already overbought and 30 already oversold.
    QTest::newRow("exactly 70") << 70.0 << AppLanguage::English << u"RSI Overbought"_s;
    QTest::newRow("just under 70") << 69.99 << AppLanguage::English << u"RSI Neutral"_s;
    QTest::newRow("just over 30") << 30.01 << AppLanguage::English << u"RSI Neutral"_s;
    QTest::newRow("exactly 30") << 30.0 << AppLanguage::English << u"RSI Oversold"_s;
    QTest::newRow("no value") << N << AppLanguage::English << u"Needs 13 consecutive closes"_s;
    QTest::newRow("malay overbought") << 80.0 << AppLanguage::Malay << u"RSI Terlebih Beli"_s;
    QTest::newRow("simplified chinese no value") << N << AppLanguage::SimplifiedChinese << u"需要13个连续收盘价"_s;
    QTest::newRow("traditional chinese oversold") << 10.0 << AppLanguage::TraditionalChinese << u"RSI 超賣"_s;
}

void TestPanelFrame::rsiStatus()
{
    QFETCH(double, rsi);
    QFETCH(AppLanguage, language);
    QFETCH(QString, status);
    // The qualifier is needed because the slot of the same name hides the function inside the
    // class; macdReadout needs it for the same reason.
    QCOMPARE(vantorel::rsiStatus(rsi, language), status);
}

void TestPanelFrame::rsiNeedsThirteenCloses()
{
    // 13 closes give RSI(12) at index 12 only; with 12 the readout still waits.
    for (const auto &[count, waits] : {std::pair{12, true}, std::pair{13, false}}) {
        // A cache per count keeps results for 12 candles from being handed out for 13.
        IndicatorResultCache cache;
        const QList<QJsonObject> rows = panel_candles::rows(count);
        const IndicatorPanelChart chart = describeRsiPanel(inputsOver(cache, rows, kGreen, kRed));
        const QString readout = texts(panelReadoutText(chart, count - 1, Qt::black));
        // The hint hangs on RSI(12) alone: RSI(24) is missing in both cases, yet with 13 candles
        // the hint is gone.
        QCOMPARE(readout.endsWith(u" · Needs 13 consecutive closes"_s), waits);
        QVERIFY(readout.startsWith(u"RSI(6,12,24)  RSI1: "_s));
        // RSI(24) has no value yet: written "—", never 0.
        QVERIFY2(readout.contains(u"RSI3: —"_s), qPrintable(readout));
    }
}

void TestPanelFrame::macdReadout_data()
{
    QTest::addColumn<double>("dif");
    QTest::addColumn<double>("dea");
    QTest::addColumn<double>("bar");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("barColour");
    // A missing bar has no sign to colour by, so it takes the text colour passed last, here black.
    QTest::newRow("no values") << N << N << N << u"MACD(10,22,8)  DIF: —  DEA: —  MACD: —"_s << QColor(Qt::black);
    QTest::newRow("dif only") << 1.5 << N << N << u"MACD(10,22,8)  DIF: 1.50  DEA: —  MACD: —"_s << QColor(Qt::black);
    // Zero is a value: it is written 0, not as a dash, and the bar takes the rising colour.
    QTest::newRow("a real zero") << 0.0 << 0.0 << 0.0 << u"MACD(10,22,8)  DIF: 0  DEA: 0  MACD: 0"_s << kGreen;
    QTest::newRow("negative bar") << -2.0 << -1.0 << -1.0 << u"MACD(10,22,8)  DIF: -2.00  DEA: -1.00  MACD: -1.00"_s
                                  << kRed;
}

void TestPanelFrame::macdReadout()
{
    QFETCH(double, dif);
    QFETCH(double, dea);
    QFETCH(double, bar);
    QFETCH(QString, text);
    QFETCH(QColor, barColour);
    const QList<ReadoutPiece> pieces = vantorel::macdReadout(dif, dea, bar, kGreen, kRed, Qt::gray, Qt::black);
    QCOMPARE(texts(pieces), text);
    // The bar's value is the last piece, so its colour is read there.
    QCOMPARE(pieces.last().colour, barColour);
}

void TestPanelFrame::volumeReadoutAndTag()
{
    // The readout writes whole numbers, 1234.4 as 1234, and a missing average as a dash, while an
    // average of zero stays 0.
    const QList<ReadoutPiece> pieces = volumeReadout(1234.4, N, 0.0, Qt::gray, Qt::black);
    QCOMPARE(texts(pieces), u"VOLUME  Vol: 1234  MA(5): —  MA(10): 0"_s);
    // The pointer tag at that height writes the compact form.
    IndicatorResultCache cache;
    const QList<QJsonObject> rows = panel_candles::rows(3);
    const IndicatorPanelChart chart = describeVolumePanel(inputsOver(cache, rows, kGreen, kRed));
    QVERIFY(chart.pointerFormatter);
    QCOMPARE(chart.pointerFormatter(1234.4), u"1.23K"_s);
    QCOMPARE(formatCompactNumber(1234.4), u"1.23K"_s);
    QCOMPARE(chart.readoutKey, u"price-volume-hint"_s);
    // Fewer than 5 candles: no averages yet.
    QVERIFY(texts(*chart.readout).contains(u"MA(5): —"_s));
}

void TestPanelFrame::aoWithoutValueSaysNoData_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("title");
    // 33 is one candle short of the first value.
    QTest::newRow("33 candles") << 33 << AppLanguage::English << u"AO: No data"_s;
    QTest::newRow("malay") << 10 << AppLanguage::Malay << u"AO: Tiada data"_s;
    QTest::newRow("simplified chinese") << 10 << AppLanguage::SimplifiedChinese << u"AO: 无数据"_s;
    QTest::newRow("traditional chinese") << 10 << AppLanguage::TraditionalChinese << u"AO: 無資料"_s;
}

void TestPanelFrame::aoWithoutValueSaysNoData()
{
    QFETCH(int, count);
    QFETCH(AppLanguage, language);
    QFETCH(QString, title);
    IndicatorResultCache cache;
    const QList<QJsonObject> rows = panel_candles::rows(count);
    PanelBuildInputs in = inputsOver(cache, rows, kGreen, kRed);
    // Replaces the default language that inputsOver leaves; the last check keeps that default, as
    // it looks for the English text.
    in.language = language;
    QCOMPARE(describeAoPanel(in).title, title);
    // With 34 candles the first value stands.
    const QList<QJsonObject> more = panel_candles::rows(34);
    IndicatorResultCache again;
    QVERIFY(!describeAoPanel(inputsOver(again, more, kGreen, kRed)).title.contains(u"No data"_s));
}

void TestPanelFrame::reversedRisingColourSwapsColours()
{
    // 80 candles are well past the 34 that AO needs for a value.
    const QList<QJsonObject> rows = panel_candles::rows(80);
    // The second round swaps the two colours; a panel with a fixed colour of its own would pass
    // the first round and fail here.
    for (const auto &[rising, falling] : {std::pair{kGreen, kRed}, std::pair{kRed, kGreen}}) {
        IndicatorResultCache cache;
        const PanelBuildInputs in = inputsOver(cache, rows, rising, falling);
        const IndicatorPanelChart dmi = describeDmiPanel(in);
        QCOMPARE(dmi.seriesColors.at(0), rising);
        QCOMPARE(dmi.seriesColors.at(1), falling);
        QCOMPARE(describeObvPanel(in).seriesColors.at(0), rising);
        for (const IndicatorPanelChart &chart : {describeAoPanel(in), describeMacdPanel(in)}) {
            const HistogramSeries &bars = chart.histograms.at(0);
            // The index stays 0 and only the value changes, so the colour has to follow the sign;
            // zero counts as rising.
            QCOMPARE(bars.colour(0, 0.0), rising);
            QCOMPARE(bars.colour(0, 1.0), rising);
            QCOMPARE(bars.colour(0, -1.0), falling);
        }
        // Volume bars by close against open, equal counting as rising.
        const HistogramSeries volume = describeVolumePanel(in).histograms.at(0);
        for (int i = 1; i < 20; ++i) {
            const double open = rows.at(i).value(u"open"_s).toDouble();
            const double close = rows.at(i).value(u"close"_s).toDouble();
            // The value passed is 1 for each candle, so the colour has to come from the open and
            // close of row i.
            QCOMPARE(volume.colour(i, 1), close >= open ? rising : falling);
        }
    }
}

// Creates a GUI application object before the slots run, which the guiless main does not; Qt needs
// one for work with fonts.
QTEST_MAIN(TestPanelFrame)
#include "test_panel_frame.moc"
