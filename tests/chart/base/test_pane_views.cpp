/*
 * Tests the chart's pane views: each test builds a ChartFixture, adds views to its pane, then
 * reads the data a view would paint, or the pane's item rectangles, touch answers and pending
 * invalidation. The expected positions use one mapping: candle i of n lies at (i + 0.6) / (n +
 * 0.2) of the plot width, scaled by the zoom and shifted by tx. Several tests change the model,
 * transform or value range between calls, to check that a view follows in the next context and
 * redoes no more work than the change needs.
 */
#include <QTest>

#include <cmath>
#include <limits>
#include <set>

#include <QFontMetricsF>

#include "chart/base/chart_font.h"
#include "chart/base/crosshair_pane_view.h"
#include "chart/base/histogram_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/marks_pane_view.h"
#include "chart/base/rules_pane_view.h"
#include "chart_fixture.h"

using namespace vantorel;
using namespace vantorel::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class PaneViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void candleSitsAtTheSameXInEveryPane_data();
    void candleSitsAtTheSameXInEveryPane();
    void lineRuns_data();
    void lineRuns();
    void histogramGroupsColoursInFirstSeenOrder();
    void reducedViewsKeepOneItemPerDeviceColumn_data();
    void reducedViewsKeepOneItemPerDeviceColumn();
    void viewsWorkOnlyWhenSomethingChanged();
    void paneCollectsTheInvalidationOfItsViews();
    void crosshairKeysItsTagsAndFollowsTheModel();
    void valueTagsKeepTheirTextWhole_data();
    void valueTagsKeepTheirTextWhole();
    void crosshairTagsFollowAPanOrZoom_data();
    void crosshairTagsFollowAPanOrZoom();
    void touchFindsTheLinePointUnderThePointer();
};

void PaneViewsTest::candleSitsAtTheSameXInEveryPane_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("tx");
    QTest::newRow("at the left edge") << 2.0 << 0.0;
    QTest::newRow("zoomed and panned") << 3.0 << -500.0;
    // The content is 750 * 250 px wide; shifting it by all but one plot width puts its right end
    // on the plot's right edge. An offset of 186,750 px also makes the position check sensitive to
    // rounding.
    QTest::newRow("at the right edge") << 250.0 << -(750.0 * 249.0);
}

void PaneViewsTest::candleSitsAtTheSameXInEveryPane()
{
    QFETCH(double, zoom);
    QFETCH(double, tx);
    // Price pane and sub-panel reserve the same right side, so their plots are equally wide.
    ChartFixture chart(1000, QSizeF(800, 400), 50, 22);
    ChartPane &panel = chart.addPane(u"volume"_s, QSizeF(800, 120), 50, 0);
    chart.transform.setValue(ViewTransform::uniform(zoom, tx));
    const CandleSeries series = generatedCandles(7, 1000);
    auto &candles = chart.pane.addView<CandlePaneView>();
    candles.setCandles(series);
    const RangeExtremes all = candles.extremes(IndexRange{0, 999});
    chart.pane.setValueRange(all.min, all.max);
    auto &bars = panel.addView<HistogramPaneView>();
    bars.setValues(series.close);
    bars.setBarWidth(1);
    panel.setValueRange(0, 200);

    const auto &candleData = candles.renderData(chart.pane.context(1));
    const auto &barData = bars.renderData(panel.context(1));
    QVERIFY(!candleData.items.empty());
    QCOMPARE(barData.bars.size(), candleData.items.size());
    const IndexRange visible = chart.pane.context(1).visible;
    QCOMPARE(panel.context(1).visible, visible);
    for (std::size_t k = 0; k < candleData.items.size(); ++k) {
        // Items come in index order from the first visible candle, so k counts on from
        // visible.first. At zoom 3 and tx -500, candle 222 lies at 222.6 / 1000.2 * 750 * 3 - 500,
        // about 0.75 px from the plot's left edge.
        const double expected = (visible.first + static_cast<double>(k) + 0.6) / 1000.2 * 750.0 * zoom + tx;
        QVERIFY(std::abs(candleData.items[k].x - expected) < 1e-6);
        QVERIFY(std::abs(barData.bars[k].rect.center().x() - candleData.items[k].x) < 1e-9);
    }
}

void PaneViewsTest::lineRuns_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<bool>("join");
    QTest::addColumn<bool>("step");
    QTest::addColumn<QList<int>>("pointsPerRun");

    const std::vector<double> gaps{1, 2, kNaN, 4, 5, kNaN, kNaN, 8};
    QTest::newRow("join over interior gaps") << gaps << true << false << QList<int>{5};
    QTest::newRow("break at every gap") << gaps << false << false << QList<int>{2, 2, 1};
    // Each step between neighbours adds two corners, so n points give 3n - 2: two become 4, and
    // the lone 8 stays 1.
    QTest::newRow("steps add two corners per point") << gaps << false << true << QList<int>{4, 4, 1};
    QTest::newRow("leading and trailing gaps") << std::vector<double>{kNaN, 3, 4, kNaN} << false << false << QList<int>{2};
    QTest::newRow("all gaps") << std::vector<double>{kNaN, kNaN} << true << false << QList<int>{};
}

void PaneViewsTest::lineRuns()
{
    QFETCH(std::vector<double>, values);
    QFETCH(bool, join);
    QFETCH(bool, step);
    QFETCH(QList<int>, pointsPerRun);
    ChartFixture chart(static_cast<int>(values.size()));
    chart.pane.setValueRange(0, 10);
    auto &line = chart.pane.addView<LinePaneView>();
    line.setValues(makeSeries(std::vector<double>(values)));
    LineStyle style;
    style.gaps = join ? GapMode::Join : GapMode::Break;
    style.step = step;
    line.setStyle(style);
    QList<int> actual;
    for (const auto &run : line.lineData(chart.pane.context(1)).runs)
        actual << static_cast<int>(run.size());
    QCOMPARE(actual, pointsPerRun);
}

void PaneViewsTest::histogramGroupsColoursInFirstSeenOrder()
{
    ChartFixture chart(6);
    chart.pane.setValueRange(-10, 10);
    auto &bars = chart.pane.addView<HistogramPaneView>();
    bars.setValues(makeSeries({-1, 2, kNaN, -3, 4, 0}));
    // Zero is green because only v < 0 is red, so the last bar joins group 1. A bar's group is an
    // index into the colour list, which is ordered by first appearance.
    bars.setColours([](int, double v) { return v < 0 ? QColor(Qt::red) : QColor(Qt::green); });
    const auto &data = bars.renderData(chart.pane.context(1));
    QCOMPARE(data.groups, (std::vector<QColor>{QColor(Qt::red), QColor(Qt::green)}));
    QList<int> groups;
    for (const auto &bar : data.bars)
        groups << bar.group;
    // The gap has no bar; the zero bar is an empty rectangle that paints nothing.
    QCOMPARE(groups, (QList<int>{0, 1, 0, 1, 1}));
    QCOMPARE(data.bars.back().rect.height(), 0.0);
}

void PaneViewsTest::reducedViewsKeepOneItemPerDeviceColumn_data()
{
    QTest::addColumn<double>("dpr");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

void PaneViewsTest::reducedViewsKeepOneItemPerDeviceColumn()
{
    QFETCH(double, dpr);
    // 600 px of plot hold 100,000 candles: about 167 for a device column at ratio 1, 83 at ratio
    // 2.
    constexpr int count = 100000;
    ChartFixture chart(count, QSizeF(660, 300), 60, 0);
    const CandleSeries series = generatedCandles(11, count);
    auto &candles = chart.pane.addView<CandlePaneView>();
    candles.setCandles(series);
    auto &line = chart.pane.addView<LinePaneView>();
    line.setValues(series.close);
    auto &bars = chart.pane.addView<HistogramPaneView>();
    bars.setValues(series.close);
    const RangeExtremes all = candles.extremes(IndexRange{0, count - 1});
    chart.pane.setValueRange(all.min, all.max);
    const PaneContext frame = chart.pane.context(dpr);
    QVERIFY(frame.reduces());

    const int columns = static_cast<int>(600 * dpr);
    const auto &candleData = candles.renderData(frame);
    QVERIFY(candleData.reduced);
    QVERIFY(candleData.items.size() <= static_cast<std::size_t>(columns));
    QVERIFY(candleData.items.size() >= static_cast<std::size_t>(columns) - 2);
    // An insert fails on a column already seen, so two items within one device pixel column break
    // the test. The x is multiplied by the ratio because items are placed in logical pixels.
    std::set<long> seen;
    for (const auto &item : candleData.items)
        QVERIFY(seen.insert(std::lround(std::floor(item.x * dpr))).second);
    // Column wicks span their lowest low to their highest high: the lowest candle reaches the plot bottom.
    QCOMPARE(std::ranges::max_element(candleData.items, {}, &CandleItem::wickBottom)->wickBottom, frame.yOf(all.min));
    // The y axis points down: the highest price has the smallest wickTop, just as the lowest has
    // the largest wickBottom.
    QCOMPARE(std::ranges::min_element(candleData.items, {}, &CandleItem::wickTop)->wickTop, frame.yOf(all.max));

    QVERIFY(bars.renderData(frame).bars.size() <= static_cast<std::size_t>(columns));
    // A line may keep several points for a column, so the bound is 4 for each, summed over the
    // runs: 2,400 at ratio 1 instead of 100,000.
    std::size_t points = 0;
    for (const auto &run : line.lineData(frame).runs)
        points += static_cast<std::size_t>(run.size());
    QVERIFY(points <= 4 * static_cast<std::size_t>(columns));
}

// Counts the two stages of a view's work: rebuilds after its values or style change, and
// conversions for the current transform and ratio. The counters add up over the whole test, so a
// changed or added step can shift the numbers expected after it.
void PaneViewsTest::viewsWorkOnlyWhenSomethingChanged()
{
    ChartFixture chart(500);
    chart.pane.setValueRange(50, 150);
    auto &line = chart.pane.addView<LinePaneView>();
    line.setValues(makeSeries(generatedSeries(3, SeriesShape{500})));
    line.lineData(chart.pane.context(1));
    QCOMPARE(line.rebuilds(), 1);
    QCOMPARE(line.conversions(), 1);

    line.lineData(chart.pane.context(1));
    QCOMPARE(line.conversions(), 1);

    // A new transform moves the points but leaves the series alone, so the view converts without
    // rebuilding.
    chart.transform.setValue(ViewTransform::uniform(2, -100));
    line.lineData(chart.pane.context(1));
    QCOMPARE(line.rebuilds(), 1);
    QCOMPARE(line.conversions(), 2);

    // The device pixel ratio counts as a change of its own, though nothing in the chart moved.
    line.lineData(chart.pane.context(2));
    QCOMPARE(line.conversions(), 3);

    LineStyle style;
    style.colour = Qt::blue;
    line.setStyle(style);
    QCOMPARE(line.lineData(chart.pane.context(2)).colour, QColor(Qt::blue));
    QCOMPARE(line.rebuilds(), 2);
    QCOMPARE(line.conversions(), 4);
}

// Follows the pending level as it climbs from Cursor over Light to Full. takePending returns the
// level and resets it, while pending only looks.
void PaneViewsTest::paneCollectsTheInvalidationOfItsViews()
{
    ChartFixture chart(100);
    QList<InvalidationLevel> raised;
    chart.pane.setInvalidationHandler([&](InvalidationLevel level) { raised << level; });
    auto &line = chart.pane.addView<LinePaneView>();
    auto &marks = chart.pane.addView<MarksPaneView>(PaneLayer::Overlay);
    // Empties what the setup left pending, so that the climb below starts from nothing. None of it
    // reached the handler, though that was installed before the views: the list compared later
    // starts with Cursor.
    QCOMPARE(chart.pane.takePending(), InvalidationLevel::Full);

    // A View update costs only Cursor when it comes from this overlay view, but Light from the
    // line, as checked further down.
    marks.update(UpdateKind::View);
    QCOMPARE(chart.pane.pending(), InvalidationLevel::Cursor);
    chart.model.crosshair().setSelectedIndex(4);
    QCOMPARE(chart.pane.pending(), InvalidationLevel::Cursor);
    chart.transform.setValue(ViewTransform::uniform(2, -10));
    QCOMPARE(chart.pane.pending(), InvalidationLevel::Light);
    line.setValues(makeSeries({1, 2, 3}));
    QCOMPARE(chart.pane.takePending(), InvalidationLevel::Full);
    // The handler hears each raise once; merging keeps the highest level.
    QCOMPARE(raised, (QList<InvalidationLevel>{InvalidationLevel::Cursor, InvalidationLevel::Light, InvalidationLevel::Full}));

    // Light shows again only because the Full was taken first; merged into a pending Full it would
    // be hidden.
    line.update(UpdateKind::View);
    QCOMPARE(chart.pane.takePending(), InvalidationLevel::Light);
    chart.model.setTheme(probeTheme());
    QCOMPARE(chart.pane.takePending(), InvalidationLevel::Full);
}

// Walks the crosshair view from an empty model, over a pointer in its own pane and then one in
// another pane, to a cleared model. Each change is followed by prepare before the item rectangles
// are read.
void PaneViewsTest::crosshairKeysItsTagsAndFollowsTheModel()
{
    ChartFixture chart(20);
    chart.pane.setValueRange(90, 120);
    auto &crosshair = chart.pane.addView<CrosshairPaneView>(chart.model.crosshair(), u"price"_s);
    CrosshairStyle style;
    style.pointerTag = [](double v) { return QString::number(v, 'f', 1); };
    style.pointerTagKey = u"price-pointer-tag"_s;
    style.tagSize = QSizeF(60, 18);
    style.guideKey = u"selected-candle-guide"_s;
    style.timeTag = true;
    style.timeTagKey = u"datetime-pointer-tag"_s;
    crosshair.setStyle(style);

    crosshair.prepare(chart.pane.context(1));
    QVERIFY(!chart.pane.itemRect(u"price-pointer-tag"_s));
    QVERIFY(crosshair.lineData(chart.pane.context(1)).lines.empty());

    auto &model = chart.model.crosshair();
    // 105 is halfway through the range 90 to 120, which is y = 150 in a plot 300 px high. The 18
    // px tag is centred there, so its top is 141, and it starts at the plot's right edge, x = 540.
    model.setPointer(CrosshairPointer{u"price"_s, 105.0, 150.0});
    // Centred on x = 10, a tag 132 px wide would begin at -56; the expected rectangle begins at 0.
    model.setTimeTag(CrosshairTimeTag{u"03-01 08:05"_s, 10.0});
    model.setSelectedIndex(3);
    crosshair.prepare(chart.pane.context(1));
    QCOMPARE(chart.pane.itemRect(u"price-pointer-tag"_s), QRectF(540, 141, 60, 18));
    // The time tag is kept inside the plot's width: at most 132 wide, its left not below 0.
    QCOMPARE(chart.pane.itemRect(u"datetime-pointer-tag"_s), QRectF(0, 300, 132, 22));
    const auto &lines = crosshair.lineData(chart.pane.context(1)).lines;
    const bool hasGuide = std::ranges::any_of(lines, [](const RuleLine &l) { return l.key == u"selected-candle-guide"_s; });
    QVERIFY(hasGuide);

    // A pointer over another pane shows no tag here.
    model.setPointer(CrosshairPointer{u"volume"_s, 5.0, 40.0});
    crosshair.prepare(chart.pane.context(1));
    QVERIFY(!chart.pane.itemRect(u"price-pointer-tag"_s));
    model.clear();
    crosshair.prepare(chart.pane.context(1));
    QVERIFY(crosshair.labelData(chart.pane.context(1)).labels.empty());
}

// A value tag stands on the axis at the width asked for; a text too long for it grows the tag
// towards the plot instead of being cut at the pane's edge.
void PaneViewsTest::valueTagsKeepTheirTextWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grows");
    QTest::newRow("short price") << u"105.0"_s << false;
    QTest::newRow("long price") << u"68525.90000"_s << true;
}

void PaneViewsTest::valueTagsKeepTheirTextWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, grows);
    ChartFixture chart(20);
    chart.pane.setValueRange(90, 120);
    // Narrower than the 60 px beside the plot, so a short text leaves the width at 38 and only the
    // long price forces growth.
    const QSizeF asked(38, 18);

    auto &crosshair = chart.pane.addView<CrosshairPaneView>(chart.model.crosshair(), u"price"_s);
    CrosshairStyle style;
    style.pointerTag = [text](double) { return text; };
    style.pointerTagKey = u"price-pointer-tag"_s;
    style.tagSize = asked;
    crosshair.setStyle(style);
    auto &rules = chart.pane.addView<RulesPaneView>(PaneLayer::Base, 1);
    Rule current;
    current.at = 100;
    current.label = RuleLabel{text, LabelStyle{10, 600, Qt::white, Qt::darkGreen, 2, 0, 0},
                              RuleLabelPlacement::RightTag, asked, u"price-current-tag"_s};
    rules.setRules({current});
    chart.model.crosshair().setPointer(CrosshairPointer{u"price"_s, 105.0, 150.0});
    crosshair.prepare(chart.pane.context(1));
    rules.prepare(chart.pane.context(1));

    const double paneWidth = chart.pane.context(1).paneSize.width();
    for (const QString key : {u"price-pointer-tag"_s, u"price-current-tag"_s}) {
        const std::optional<QRectF> tag = chart.pane.itemRect(key);
        QVERIFY2(tag, qPrintable(key));
        QCOMPARE(tag->right(), paneWidth);
        QCOMPARE(tag->height(), asked.height());
        QCOMPARE(tag->width() > asked.width(), grows);
        // The same 10 and 600 as in the rule's LabelStyle; the text's advance is the least width
        // that shows it uncut.
        const QFontMetricsF metrics(chartFont(10, 600));
        QVERIFY2(tag->width() >= metrics.horizontalAdvance(text), qPrintable(key));
    }
}

void PaneViewsTest::crosshairTagsFollowAPanOrZoom_data()
{
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("tx");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("time");
    // 20 candles over 540 px (about 27 px each), prices over 300 px; the pointer stays at candle 5, price 105.
    QTest::newRow("as hovered") << 90.0 << 120.0 << 1.0 << 0.0 << u"105.0"_s << u"candle 5"_s;
    // The pointer's y of 150 is kept, not its price: halfway through 100 to 130 reads 115.
    QTest::newRow("the range moved up") << 100.0 << 130.0 << 1.0 << 0.0 << u"115.0"_s << u"candle 5"_s;
    // The pointer's x is about 149.7. Panned by 27, it reads 176.7 / 540 * 20.2 - 0.6, about 6.01,
    // hence candle 6.
    QTest::newRow("panned a candle") << 90.0 << 120.0 << 1.0 << -27.0 << u"105.0"_s << u"candle 6"_s;
    // Zoom 2 halves the distance into the content: 74.85 / 540 * 20.2 - 0.6 = 2.2, hence candle 2.
    QTest::newRow("zoomed in twice") << 90.0 << 120.0 << 2.0 << 0.0 << u"105.0"_s << u"candle 2"_s;
}

// A pan or zoom under a still pointer changes what its tags read on the next frame, without a
// pointer move.
void PaneViewsTest::crosshairTagsFollowAPanOrZoom()
{
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(double, zoom);
    QFETCH(double, tx);
    QFETCH(QString, price);
    QFETCH(QString, time);
    ChartFixture chart(20);
    chart.pane.setValueRange(90, 120);
    auto &crosshair = chart.pane.addView<CrosshairPaneView>(chart.model.crosshair(), u"price"_s);
    CrosshairStyle style;
    style.pointerTag = [](double v) { return QString::number(v, 'f', 1); };
    style.pointerTagKey = u"price-pointer-tag"_s;
    style.timeTag = true;
    style.timeTagKey = u"datetime-pointer-tag"_s;
    style.timeTagText = [](int index) { return u"candle %1"_s.arg(index); };
    crosshair.setStyle(style);
    const double x = (5 + 0.6) / 20.2 * 540;
    chart.model.crosshair().setPointer(CrosshairPointer{u"price"_s, 105.0, 150.0});
    // This stored text appears in no expected row; the tag has to take its text from timeTagText
    // and the index now under x.
    chart.model.crosshair().setTimeTag(CrosshairTimeTag{u"as hovered"_s, x});
    // Preparing here gives the view a result for the old state, so the check below fails if that
    // result is reused after the range or transform changes.
    crosshair.prepare(chart.pane.context(1));

    chart.pane.setValueRange(bottom, top);
    chart.transform.setValue(ViewTransform::uniform(zoom, tx));
    const LabelRenderData &labels = crosshair.labelData(chart.pane.context(1));
    QStringList texts;
    for (const LabelBox &label : labels.labels)
        texts.append(label.text.text());
    QCOMPARE(texts, (QStringList{price, time}));
}

void PaneViewsTest::touchFindsTheLinePointUnderThePointer()
{
    ChartFixture chart(20);
    chart.pane.setValueRange(0, 30);
    auto &line = chart.pane.addView<LinePaneView>();
    LineStyle style;
    style.key = u"macd"_s;
    line.setStyle(style);
    std::vector<double> values(20);
    for (int i = 0; i < 20; ++i)
        values[static_cast<std::size_t>(i)] = i;
    line.setValues(makeSeries(std::move(values)));
    line.prepare(chart.pane.context(1));
    // Candle 7 lies at about 203.2 px and candle 8 another 26.7 px on, so both touches below are
    // nearest to candle 7.
    const double x7 = (7 + 0.6) / 20.2 * 540;
    // The line passes candle 7 at y = 230, far from the touch at y = 5, so vertical distance does
    // not prevent a hit. The horizontal limit lies between 9.9 and 10.1 px.
    const TouchResponse hit = chart.pane.touch(QPointF(x7 + 9.9, 5));
    QCOMPARE(hit.spots.size(), std::size_t(1));
    QCOMPARE(hit.spots.front().index, 7);
    QVERIFY(chart.pane.touch(QPointF(x7 + 10.1, 5)).isEmpty());
}

// QFontMetricsF needs a GUI application object, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(PaneViewsTest)
#include "test_pane_views.moc"
