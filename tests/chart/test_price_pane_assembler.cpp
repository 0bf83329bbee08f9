#include <array>
#include <cmath>

#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <QTest>

#include "base/chart_fixture.h"
#include "chart/base/candle_pane_view.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/crosshair_pane_view.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/marks_pane_view.h"
#include "chart/candles/candle_timestamp.h"
#include "chart/chart_candles.h"
#include "chart/price_overlay_inputs.h"
#include "chart/price_pane_assembler.h"
#include "chart/price_pane_rules.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

// A frame over a pane 600 x 322 (plot 530 x 294) on a wide window.
struct AssemblerFixture
{
    explicit AssemblerFixture(const CandleSeries &candles)
    {
        frame.open = candles.open;
        frame.high = candles.high;
        frame.low = candles.low;
        frame.close = candles.close;
        frame.count = static_cast<int>(candles.close->size());
        frame.timestampAt = [](int index) {
            return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + index * 3'600'000LL, QTimeZone::utc())
                .toString(Qt::ISODate);
        };
        frame.wide = true;
        frame.compactLayout = true;
        frame.windowWidth = 1000;
        frame.screen = QSizeF(1000, 560);
        frame.layout = ChartLayoutConstants::forScreen(1000, 560);
        frame.paneHeight = 372;
        frame.stackWidth = 600;
        frame.visibleStart = 0;
        frame.visibleEnd = frame.count - 1;
        frame.theme = probeTheme();
        model.setTheme(probeTheme());
        pane.setGeometry(PaneGeometry{QSizeF(600, 322), 0, 0, 0, 0});
    }

    PricePaneBuild sync() { return assembler.sync(frame); }
    QImage render(double dpr) { return ChartFixture::render(pane, dpr); }

    PricePaneFrame frame;
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane = model.addPane(u"price"_s);
    PricePaneAssembler assembler{model, pane};
};

// Candle maps as the chart holds them, from a seeded walk.
QList<QJsonObject> candleMaps(std::uint64_t seed, int count)
{
    const CandleSeries c = generatedCandles(seed, count);
    QList<QJsonObject> rows;
    for (int i = 0; i < count; ++i) {
        const auto at = [i](const SeriesBuffer &s) { return (*s)[static_cast<std::size_t>(i)]; };
        const qint64 time = 1'700'000'000'000LL + i * 60'000LL;
        rows.append(QJsonObject{{u"open_time_ms"_s, time},
                                {u"timestamp"_s, candleTimestampText(time, QTimeZone::utc())},
                                {u"open"_s, at(c.open)}, {u"high"_s, at(c.high)}, {u"low"_s, at(c.low)},
                                {u"close"_s, at(c.close)}, {u"volume"_s, 100 + i % 7}});
    }
    return rows;
}

// The assembler fed from the chart's indicator inputs, every overlay on.
struct LiveFixture
{
    explicit LiveFixture(std::shared_ptr<const ChartCandles> rows) : fixture(candlesOf({{1, 1, 1, 1}}))
    {
        show(std::move(rows));
    }

    void show(std::shared_ptr<const ChartCandles> next)
    {
        rows = std::move(next);
        inputs.bind(std::make_shared<const QJsonObject>(QJsonObject{{u"symbol"_s, u"BTC/USDT"_s}}), rows);
        PricePaneFrame &frame = fixture.frame;
        const CandleInputs &c = inputs.candles();
        frame.open = c.open;
        frame.high = c.high;
        frame.low = c.low;
        frame.close = c.close;
        frame.count = static_cast<int>(rows->size());
        frame.visibleStart = 0;
        frame.visibleEnd = frame.count - 1;
        frame.enabled = {u"ma"_s, u"ema"_s, u"bbi"_s, u"boll"_s, u"sar"_s, u"dc"_s, u"kc"_s, u"ichimoku"_s, u"td"_s};
        frame.overlays = inputs.overlays(frame.enabled);
        build = fixture.sync();
    }

    std::shared_ptr<const ChartCandles> rows;
    PriceOverlayInputs inputs;
    AssemblerFixture fixture;
    PricePaneBuild build;
};

void compareMarks(const MarksPaneView &got, const MarksPaneView &want)
{
    QCOMPARE(got.marks().size(), want.marks().size());
    for (std::size_t i = 0; i < got.marks().size(); ++i) {
        const IndexedMark &a = got.marks()[i];
        const IndexedMark &b = want.marks()[i];
        QVERIFY2(a.index == b.index && a.value == b.value && a.mark == b.mark && a.key == b.key,
                 qPrintable(u"mark %1 at %2 differs"_s.arg(i).arg(a.index)));
    }
}

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// The price pane assembled on the chart base: the range and axes it sets, what it passes on when
// little changed, and what the pixels show.
class TestPricePaneAssembler final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reservesTheAxesAndSetsTheRange();
    void aPanConvertsWithoutRebuildingTheSeries();
    void risingAndFallingBodies_data();
    void risingAndFallingBodies();
    void aDojiIsFallingWithARisingTag_data();
    void aDojiIsFallingWithARisingTag();
    void thePointerTagReplacesTheCurrentOne();
    void currentPriceLineDashes();
    void theGuideLabelReadsTheLatestRows();
    void aLiveRefreshEndsAsAFreshBuild_data();
    void aLiveRefreshEndsAsAFreshBuild();
};

void TestPricePaneAssembler::reservesTheAxesAndSetsTheRange()
{
    AssemblerFixture f(candlesOf({{100, 110, 90, 105}, {105, 108, 95, 100}}));
    const PricePaneBuild build = f.sync();
    QVERIFY(build.range);
    QVERIFY(std::abs(build.range->bottom - 88.4) < 1e-9);
    QVERIFY(std::abs(build.range->top - 111.6) < 1e-9);
    QCOMPARE(build.labelStep, 1);
    const PaneGeometry geometry = f.pane.geometry();
    QCOMPARE(geometry.right, f.frame.layout.priceAxisWidth + f.frame.layout.chartSidePadding);
    QCOMPARE(geometry.bottom, 22.0);
    QCOMPARE(f.pane.valueScale().bottom(), build.range->bottom);

    // Off a compact layout the bottom axis grows by 14/11.
    f.frame.compactLayout = false;
    f.sync();
    QCOMPARE(f.pane.geometry().bottom, 28.0);
}

void TestPricePaneAssembler::aPanConvertsWithoutRebuildingTheSeries()
{
    AssemblerFixture f(generatedCandles(7, 1000));
    std::vector<double> ma(1000, 100.0);
    f.frame.overlays.ma[0] = makeSeries(std::move(ma));
    f.frame.enabled = {u"ma"_s};
    f.transform.setValue(ViewTransform::uniform(4, -1000));
    f.sync();
    f.render(1);
    const int builds = f.assembler.extremes().builds();
    const int rebuilds = f.assembler.candleView().rebuilds();
    const int lineRebuilds = f.assembler.lineView(0).rebuilds();
    const int conversions = f.assembler.candleView().conversions();

    // A pan: new window, same buffers.
    f.transform.setValue(ViewTransform::uniform(4, -900));
    f.frame.visibleStart = 200;
    f.frame.visibleEnd = 460;
    f.sync();
    f.render(1);
    // The items stay, only the visible slice is converted again; the range queries reuse the
    // indices built for these buffers.
    QCOMPARE(f.assembler.candleView().rebuilds(), rebuilds);
    QCOMPARE(f.assembler.lineView(0).rebuilds(), lineRebuilds);
    QVERIFY(f.assembler.candleView().conversions() > conversions);
    QCOMPARE(f.assembler.extremes().builds(), builds);
}

void TestPricePaneAssembler::risingAndFallingBodies_data()
{
    QTest::addColumn<double>("dpr");
    QTest::addColumn<bool>("redUp");
    QTest::newRow("green up, ratio 1") << 1.0 << false;
    QTest::newRow("green up, ratio 2") << 2.0 << false;
    QTest::newRow("red up, ratio 1") << 1.0 << true;
    QTest::newRow("red up, ratio 2") << 2.0 << true;
}

void TestPricePaneAssembler::risingAndFallingBodies()
{
    QFETCH(double, dpr);
    QFETCH(bool, redUp);
    // A rising candle, then a falling one, the last one falling so its tag sits away from the bodies.
    AssemblerFixture f(candlesOf({{100, 112, 98, 110}, {110, 112, 98, 100}}));
    if (redUp)
        std::swap(f.frame.theme.rising, f.frame.theme.falling);
    f.model.setTheme(f.frame.theme);
    f.sync();
    const QImage image = f.render(dpr);
    const double plot = f.pane.geometry().plotWidth();
    // Candle i sits at (i + 0.6) / 2.2 of the plot; bodies are between the open and the close.
    const double y = f.pane.geometry().plotRect().top() + f.pane.valueScale().toPixel(Price(105)).value;
    const QColor rising = f.frame.theme.rising;
    const QColor falling = f.frame.theme.falling;
    QVERIFY(near(probe(image, 0.6 / 2.2 * plot, y), rising));
    QVERIFY(near(probe(image, 1.6 / 2.2 * plot, y), falling));
}

void TestPricePaneAssembler::aDojiIsFallingWithARisingTag_data()
{
    QTest::addColumn<double>("dpr");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

void TestPricePaneAssembler::aDojiIsFallingWithARisingTag()
{
    QFETCH(double, dpr);
    AssemblerFixture f(candlesOf({{100, 112, 90, 95}, {104, 110, 100, 104}}));
    f.sync();
    const QImage image = f.render(dpr);
    const QRectF plot = f.pane.geometry().plotRect();
    // The doji is in the falling colour (probed on its wick, clear of the current-price line).
    const double y = plot.top() + f.pane.valueScale().toPixel(Price(107)).value;
    QVERIFY(near(probe(image, 1.6 / 2.2 * plot.width(), y), f.frame.theme.falling));
    // Its current-price tag is in the rising colour, at the right edge.
    const std::optional<QRectF> tag = f.pane.itemRect(u"price-current-tag"_s);
    QVERIFY(tag);
    QCOMPARE(tag->right(), 600.0);
    QVERIFY(near(probe(image, tag->left() + 2, tag->center().y()), f.frame.theme.rising));
    QVERIFY(f.pane.itemRect(u"price-current-line"_s));
}

void TestPricePaneAssembler::thePointerTagReplacesTheCurrentOne()
{
    AssemblerFixture f(candlesOf({{100, 112, 90, 95}, {104, 110, 100, 104}}));
    f.sync();
    f.render(1);
    QVERIFY(f.pane.itemRect(u"price-current-tag"_s));
    // A pointer 2 px under the top edge: its tag stays whole inside the pane.
    f.model.crosshair().setPointer(CrosshairPointer{u"price"_s, 111.5, 2});
    const QImage image = f.render(1);
    QVERIFY(!f.pane.itemRect(u"price-current-tag"_s));
    const std::optional<QRectF> tag = f.pane.itemRect(u"price-pointer-tag"_s);
    QVERIFY(tag);
    QCOMPARE(tag->top(), 0.0);
    QVERIFY(tag->bottom() <= 322);
    QVERIFY(near(probe(image, tag->left() + 2, tag->center().y()), probeTheme().primary));
    QVERIFY(f.pane.itemRect(u"price-pointer-line"_s));

    f.model.crosshair().setPointer(std::nullopt);
    f.render(1);
    QVERIFY(f.pane.itemRect(u"price-current-tag"_s));
}

// The crosshair style is kept while its look stays the same: its guide label must still read the
// rows of the latest build, or a page of older candles put in front shifts every label.
void TestPricePaneAssembler::theGuideLabelReadsTheLatestRows()
{
    AssemblerFixture f(candlesOf({{100, 112, 90, 95}, {104, 110, 100, 104}, {104, 110, 100, 104}}));
    f.frame.anySubPanel = false;
    f.sync();
    const auto shifted = [](int by) {
        return [by](int index) {
            return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + (index - by) * 3'600'000LL, QTimeZone::utc())
                .toString(Qt::ISODate);
        };
    };
    f.frame.timestampAt = shifted(2);
    f.sync();
    const CrosshairStyle &style = f.assembler.crosshairView().style();
    QVERIFY(style.guideLabel);
    QCOMPARE(style.guideLabel(0), shortCandleTime(shifted(2)(0), true));
    QVERIFY(style.guideLabel(0) != shortCandleTime(shifted(0)(0), true));
}

void TestPricePaneAssembler::currentPriceLineDashes()
{
    // The close at 100 lies on a whole pixel row: 2 px drawn, 3 px gap from the left edge.
    AssemblerFixture f(candlesOf({{90, 110, 90, 110}, {100, 110, 90, 100}}));
    f.sync();
    const QImage image = f.render(1);
    const std::optional<QRectF> line = f.pane.itemRect(u"price-current-line"_s);
    QVERIFY(line);
    const int y = static_cast<int>(std::floor(line->center().y()));
    // The last candle closes at its open: the line takes the rising colour (green here), whose
    // 1 px straddles two pixel rows at the value; the gaps show the grey grid or the page.
    const auto painted = [&](int x) {
        const QColor c = image.pixelColor(x, y);
        return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
    };
    QVERIFY(painted(0));
    QVERIFY(painted(1));
    QVERIFY(!painted(3));
    QVERIFY(!painted(4));
    QVERIFY(painted(5));
}

void TestPricePaneAssembler::aLiveRefreshEndsAsAFreshBuild_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("changedFrom");
    QTest::addColumn<int>("appended");
    QTest::newRow("newest replaced, one appended") << 300 << 299 << 1;
    QTest::newRow("only the newest replaced") << 300 << 299 << 0;
    QTest::newRow("one appended") << 300 << 300 << 1;
    QTest::newRow("the newest three replaced, two appended") << 300 << 297 << 2;
    QTest::newRow("a reload with other candles") << 300 << 0 << 5;
    QTest::newRow("fewer candles") << 300 << 250 << -20;
}

// The newest rows change between two syncs: the views reuse what did not change, and end with
// exactly what a fresh assembler over the new rows has, pixels included.
void TestPricePaneAssembler::aLiveRefreshEndsAsAFreshBuild()
{
    QFETCH(int, count);
    QFETCH(int, changedFrom);
    QFETCH(int, appended);
    const QList<QJsonObject> before = candleMaps(3, count);
    const QList<QJsonObject> other = candleMaps(4, count + std::max(appended, 0));
    QList<QJsonObject> after = before.mid(0, std::min(changedFrom, count + std::min(appended, 0)));
    for (qsizetype i = after.size(); i < count + appended; ++i) {
        QJsonObject row = other.at(i);
        // Keep the times in step with the rows before, as the exchange's candles are.
        row[u"open_time_ms"_s] = 1'700'000'000'000LL + i * 60'000LL;
        after.append(row);
    }

    const auto candlesOf = [](const QList<QJsonObject> &rows) {
        QJsonArray maps;
        for (const QJsonObject &row : rows)
            maps.append(row);
        return std::make_shared<const ChartCandles>(ChartCandles::fromRows(maps));
    };
    const std::shared_ptr<const ChartCandles> held = candlesOf(before);
    std::shared_ptr<const ChartCandles> next = candlesOf(after);
    // Rows changed from a point on and others appended come as the exchange's klines do; a
    // reload or a shorter list is a list of its own.
    if (changedFrom > 0 && appended >= 0) {
        QList<ExchangeKline> klines;
        const CandleColumns &c = next->columns();
        for (std::size_t i = std::size_t(changedFrom); i < c.size(); ++i)
            klines.append(ExchangeKline{qint64(c.openTime[i]), c.open[i], c.high[i], c.low[i], c.close[i], c.volume[i]});
        const LiveCandlesOutcome merged = mergeLiveKlines(*held, klines, 60'000);
        QCOMPARE(merged.kind, LiveMergeOutcome::Kind::Changed);
        QCOMPARE(merged.candles.columns().close, c.close);
        next = std::make_shared<const ChartCandles>(merged.candles);
    }

    LiveFixture live(held);
    live.fixture.render(1);
    live.show(next);
    LiveFixture fresh(candlesOf(after));

    for (const CandleField field : {CandleField::Open, CandleField::High, CandleField::Low, CandleField::Close}) {
        const SeriesBuffer &got = field == CandleField::Open ? live.inputs.candles().open
                                  : field == CandleField::High ? live.inputs.candles().high
                                  : field == CandleField::Low  ? live.inputs.candles().low
                                                               : live.inputs.candles().close;
        QCOMPARE(*got, readCandleColumns(after).column(field));
    }
    QCOMPARE(live.build.range, fresh.build.range);
    compareMarks(live.fixture.assembler.sarView(), fresh.fixture.assembler.sarView());
    compareMarks(live.fixture.assembler.tdView(), fresh.fixture.assembler.tdView());
    QVERIFY(!fresh.fixture.assembler.sarView().marks().empty());
    QVERIFY(!fresh.fixture.assembler.tdView().marks().empty());
    const int n = static_cast<int>(after.size());
    for (int line = 0; line < 21; ++line) {
        for (const IndexRange range : {IndexRange{0, n - 1}, IndexRange{n - 40, n - 1}, IndexRange{n - 17, n - 3}}) {
            const RangeExtremes a = live.fixture.assembler.lineView(line).extremes(range);
            const RangeExtremes b = fresh.fixture.assembler.lineView(line).extremes(range);
            QVERIFY2(a.any == b.any && a.minIndex == b.minIndex && a.maxIndex == b.maxIndex,
                     qPrintable(u"line %1 over [%2, %3]"_s.arg(line).arg(range.first).arg(range.last)));
        }
    }
    QCOMPARE(live.fixture.render(1), fresh.fixture.render(1));
}

QTEST_MAIN(TestPricePaneAssembler)
#include "test_price_pane_assembler.moc"
