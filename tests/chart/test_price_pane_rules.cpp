/*
 * Checks the number rules behind a candlestick price pane, from its height and price range to body
 * widths, time labels, panel stacking and the placing of the hover card. Most checks are tables: a
 * function fills named rows and its partner fetches one row at a time, by column name and type,
 * and compares the rule's result with it. Where a rule takes an optional value, the table writes a
 * negative number for "none" and the partner turns it into an empty optional before the call. The
 * range checks build their own cache each, so no result carries over from one to the next.
 */
#include <cmath>
#include <limits>

#include <QTest>

#include "chart/base/anchored_box_layout.h"
#include "chart/base/series_extremes_cache.h"
#include "chart/my_chart_screen_state.h"
#include "chart/price_pane_rules.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Marks a point without a value in a series. The range rule has to skip it: next to 100 it changes
// nothing, and a window holding nothing else has no range at all.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lets a table row write a set of overlay ids as one comma-separated text. Order and repeats do
// not matter, since the result is a set.
QSet<QString> idsOf(const QString &text)
{
    QSet<QString> ids;
    // Splitting an empty text would otherwise give one empty id, and the rows for "nothing" would
    // then pass a set of one instead of an empty set.
    for (const QString &id : text.split(u',', Qt::SkipEmptyParts))
        ids.insert(id);
    return ids;
}

} // namespace

// The Do Vuvov pane's number rules: heights, the price range, widths, the TD rule and the time
// labels.
class TestPricePaneRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its table by the _data suffix and fills the table first, so the
    // two names have to change together. A slot without a table runs once.
    void heights_data();
    void heights();
    void cardHeight_data();
    void cardHeight();
    void priceRange_data();
    void priceRange();
    void heldRangeReplacesTheComputedOne();
    void tdHeadRoomNeedsAPlotOf120();
    void labelStep_data();
    void labelStep();
    void bodyWidth_data();
    void bodyWidth();
    void tdCounts_data();
    void tdCounts();
    void shortTime_data();
    void shortTime();
    void timeAxisText_data();
    void timeAxisText();
    void timeLabelFits_data();
    void timeLabelFits();
    void visibleAndReadout_data();
    void visibleAndReadout();
    void panelLayoutAndVisibleSet();
    void nearestCandle_data();
    void nearestCandle();
    void tooltipPlacement_data();
    void tooltipPlacement();
};

void TestPricePaneRules::heights_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("least");
    // The base is 372 wide and 304 compact, and the least height adds 120 wide or 150 compact: 372
    // + 120 = 492, 304 + 150 = 454.
    QTest::newRow("wide, nothing") << true << QString() << 372.0 << 492.0;
    QTest::newRow("compact, nothing") << false << QString() << 304.0 << 454.0;
    // ma and boll add nothing.
    QTest::newRow("wide, three tall overlays") << true << u"ema,kc,ichimoku,ma,boll"_s << 414.0 << 534.0;
    // Each counted overlay adds 14 to the base: 304 + 6 x 14 = 388, then 150 more for 538. The row
    // above counts three of its five ids: 372 + 3 x 14 = 414.
    QTest::newRow("compact, all six") << false << u"ema,bbi,sar,dc,kc,ichimoku"_s << 388.0 << 538.0;
}

void TestPricePaneRules::heights()
{
    QFETCH(bool, wide);
    QFETCH(QString, enabled);
    QFETCH(double, base);
    QFETCH(double, least);
    QCOMPARE(pricePaneBaseHeight(wide, idsOf(enabled)), base);
    QCOMPARE(pricePaneHeight(wide, idsOf(enabled)), least);
}

void TestPricePaneRules::cardHeight_data()
{
    QTest::addColumn<double>("card");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<double>("height");
    QTest::newRow("compact 400 is raised to the least body") << 400.0 << false << 454.0;
    // The rows that keep their height get the card less 58: 500 - 58 = 442 and 900 - 58 = 842. The
    // 454 of the row above is no plain lower bound, as 442 stays here although it is smaller; a
    // card of 400 would leave only 342, and that is replaced.
    QTest::newRow("compact 500 keeps 442") << 500.0 << false << 442.0;
    // The same 442 that a compact card keeps is too little for a wide one, so the wide least
    // height of 492 takes its place.
    QTest::newRow("wide 500 is raised") << 500.0 << true << 492.0;
    QTest::newRow("wide 900 keeps 842") << 900.0 << true << 842.0;
}

void TestPricePaneRules::cardHeight()
{
    QFETCH(double, card);
    QFETCH(bool, wide);
    QFETCH(double, height);
    // The empty set means no overlays, so the raised rows give the same 454 and 492 as the
    // "nothing" rows of the heights table.
    QCOMPARE(cardChartHeight(card, wide, {}), height);
}

void TestPricePaneRules::priceRange_data()
{
    QTest::addColumn<QList<double>>("lows");
    QTest::addColumn<QList<double>>("highs");
    QTest::addColumn<QList<double>>("line");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("lowIndex");
    QTest::addColumn<int>("highIndex");
    // A window without any spread still needs a range with some height, or prices could not be
    // mapped to pixels: here 2 is added on both sides of 100.
    QTest::newRow("flat 100") << QList<double>{100, 100, 100} << QList<double>{100, 100, 100} << QList<double>{}
                              << 98.0 << 102.0 << 0 << 0;
    // pad 5: the EMA at 80 widens the bottom to 85 only, then the 8 % margin.
    QTest::newRow("an EMA below is held to the pad") << QList<double>{95, 90, 92} << QList<double>{105, 110, 108}
                                                     << QList<double>{80, 80, 80} << 83.0 << 112.0 << 1 << 1;
    // The candles span 90 to 110, and 8 % of that 20 is 1.6 on each side: 88.4 to 111.6. In the
    // row above the bottom is first lowered to 85, so the span is 25 and the margin 2: 83 to 112.
    QTest::newRow("a line inside changes nothing") << QList<double>{90, 95} << QList<double>{100, 110}
                                                   << QList<double>{kNaN, 100} << 88.4 << 111.6 << 0 << 1;
    // The low of 90 is at 0 and 1 and the high of 110 at 0 and 2. The first index is expected for
    // both, so the reported extremes do not jump to a later candle that only equals them.
    QTest::newRow("ties keep the first candle") << QList<double>{90, 90, 95} << QList<double>{110, 105, 110}
                                                << QList<double>{} << 88.4 << 111.6 << 0 << 0;
}

void TestPricePaneRules::priceRange()
{
    QFETCH(QList<double>, lows);
    QFETCH(QList<double>, highs);
    QFETCH(QList<double>, line);
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(int, lowIndex);
    QFETCH(int, highIndex);
    SeriesExtremesCache cache;
    PriceRangeInputs in;
    in.lows = makeSeries(std::vector<double>(lows.begin(), lows.end()));
    in.highs = makeSeries(std::vector<double>(highs.begin(), highs.end()));
    // An empty list means no line at all, which is not the same as handing the rule a line with no
    // points.
    if (!line.isEmpty())
        in.lines.push_back(makeSeries(std::vector<double>(line.begin(), line.end())));
    // The window includes both ends, so the last index is the size less one.
    in.window = IndexRange{0, static_cast<int>(lows.size()) - 1};
    const std::optional<PriceRange> range = computePriceRange(in, cache);
    // A failed QVERIFY returns from the slot, so the optional is not read below when it is empty.
    // The bounds are compared within 1e-9 because margins such as 1.6 have no exact binary form.
    QVERIFY(range);
    QVERIFY(std::abs(range->bottom - bottom) < 1e-9);
    QVERIFY(std::abs(range->top - top) < 1e-9);
    QCOMPARE(range->lowIndex, lowIndex);
    QCOMPARE(range->highIndex, highIndex);
}

void TestPricePaneRules::heldRangeReplacesTheComputedOne()
{
    SeriesExtremesCache cache;
    PriceRangeInputs in;
    in.lows = makeSeries({90, 95});
    in.highs = makeSeries({100, 110});
    in.window = IndexRange{0, 1};
    // Held bounds are used as they are, with no margin: the same candles would otherwise give 88.4
    // to 111.6.
    in.heldMin = 70;
    in.heldMax = 130;
    const std::optional<PriceRange> range = computePriceRange(in, cache);
    QVERIFY(range);
    QCOMPARE(range->bottom, 70.0);
    QCOMPARE(range->top, 130.0);

    // The held bounds are still set here, yet there is no range: they replace a computed range but
    // do not stand in for missing prices. The cache has already answered for the earlier buffers
    // and must not return those answers for the new ones.
    in.lows = makeSeries({kNaN, kNaN});
    in.highs = makeSeries({kNaN, kNaN});
    QVERIFY(!computePriceRange(in, cache));
}

void TestPricePaneRules::tdHeadRoomNeedsAPlotOf120()
{
    SeriesExtremesCache cache;
    PriceRangeInputs in;
    in.lows = makeSeries({90, 95});
    in.highs = makeSeries({100, 110});
    in.window = IndexRange{0, 1};
    in.tdCounts = true;
    in.bottomAxisHeight = 22;
    // 215 - 22 - 52 - 22 = 119: no head-room.
    in.paneHeight = 215;
    // One pixel short of 120, the range has to be the plain one with its 8 % margin, 90 - 1.6 and
    // 110 + 1.6, although the counts are on.
    const PriceRange small = *computePriceRange(in, cache);
    QVERIFY(std::abs(small.bottom - 88.4) < 1e-9);
    QVERIFY(std::abs(small.top - 111.6) < 1e-9);
    // A tall pane makes room above and below for the counts.
    in.paneHeight = 372;
    // 372 - 22 - 52 - 22 leaves 276, well past 120. Only the direction is checked, so the size of
    // the head-room can change without breaking this test.
    const PriceRange tall = *computePriceRange(in, cache);
    QVERIFY(tall.bottom < small.bottom);
    QVERIFY(tall.top > small.top);
    in.tdCounts = false;
    // The pane is still tall, so this shows that the height alone makes no room; the counts have
    // to be on as well.
    QCOMPARE(computePriceRange(in, cache)->bottom, small.bottom);
}

void TestPricePaneRules::labelStep_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("step");
    // Both ends count, so 10 to 32 is 23 candles. The step is about a fifth of the count: 23 / 5 =
    // 4.6 gives 5, and 150 / 5 gives 30.
    QTest::newRow("23 candles") << 10 << 32 << 5;
    QTest::newRow("3 candles") << 0 << 2 << 1;
    // A last index before the first is the empty range. The step stays 1, because a step of 0
    // would never move a loop over the labels forward.
    QTest::newRow("none") << 0 << -1 << 1;
    QTest::newRow("150 candles") << 0 << 149 << 30;
}

void TestPricePaneRules::labelStep()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, step);
    QCOMPARE(timeLabelStep(IndexRange{first, last}), step);
}

void TestPricePaneRules::bodyWidth_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("wideBodies");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<double>("pane");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("body");
    QTest::addColumn<double>("wick");
    // 0.8 x 1000 / 1000.2 is below the least width of 2.
    QTest::newRow("1000 on 1000 px") << 1000 << true << true << 1000.0 << 1.0 << 2.0 << 0.7;
    // n candles share the width as n + 0.2 slots, and a wide body takes 0.8 of a slot: 0.8 x 1000
    // x 100 / 1000.2, about 79.98. The wick stops at its cap of 1.4.
    QTest::newRow("zoom 100") << 1000 << true << true << 1000.0 << 100.0 << 80000.0 / 1000.2 << 1.4;
    // Plain bodies take 0.66 of a slot: 0.66 x 500 / 100.2, about 3.29. The wick is 0.3 of the
    // body, about 0.99, which lies between its least width of 0.7 and the narrow cap of 1.15.
    QTest::newRow("narrow window, plain bodies") << 100 << false << false << 500.0 << 1.0 << 330.0 / 100.2 << 99.0 / 100.2;
    QTest::newRow("before layout") << 100 << false << true << -1.0 << 3.0 << 18.0 << 1.4;
    // 0.8 x 2000 x 8 / 10.2 would be about 1255, so the body is cut to 120.
    QTest::newRow("held to 120") << 10 << true << true << 2000.0 << 8.0 << 120.0 << 1.4;
    QTest::newRow("narrow wick cap") << 10 << true << false << 2000.0 << 8.0 << 120.0 << 1.15;
}

void TestPricePaneRules::bodyWidth()
{
    QFETCH(int, count);
    QFETCH(bool, wideBodies);
    QFETCH(bool, wide);
    QFETCH(double, pane);
    QFETCH(double, zoom);
    QFETCH(double, body);
    QFETCH(double, wick);
    // A pane width of -1 in the table becomes an empty optional, the state before the first
    // layout, when no slot width can be worked out.
    const double got = candleBodyWidth(count, wideBodies, wide, pane > 0 ? std::optional(pane) : std::nullopt, zoom);
    QVERIFY2(std::abs(got - body) < 1e-6, qPrintable(QString::number(got)));
    // The wick is derived from the body width just returned, not from the expected one, in the
    // order the two rules depend on each other.
    QVERIFY(std::abs(candleWickWidth(got, wide) - wick) < 1e-6);
}

void TestPricePaneRules::tdCounts_data()
{
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("committed");
    QTest::addColumn<double>("defaultZoom");
    QTest::addColumn<double>("paneWidth");
    QTest::addColumn<bool>("all");
    // Narrow: 1.1 times the default and a slot of 1.35 captions (14.85 px at 11).
    QTest::newRow("899: zoomed, slots wide enough") << 899.0 << 2.2 << 2.0 << 800.0 << true;
    // The slot would be wide enough at about 15.3 px, so only the zoom refuses: 2.1 is under 1.1 x
    // 2.0 = 2.2.
    QTest::newRow("899: below 1.1 times the default") << 899.0 << 2.1 << 2.0 << 800.0 << false;
    // Here the zoom passes, 1.2 against 1.1, and the slot refuses: (800 - 70) x 1.2 / 100.2 is
    // about 8.7 px, under 14.85. At 2.2 the same sum gives about 16.
    QTest::newRow("899: slots too narrow") << 899.0 << 1.2 << 1.0 << 800.0 << false;
    QTest::newRow("899: no width yet") << 899.0 << 2.2 << 2.0 << -1.0 << false;
    // From a window width of 900 on, the zoom that was enough at 899 no longer is: three times 2.0
    // asks for 6.0, which the next row meets exactly.
    QTest::newRow("900: needs three times") << 900.0 << 2.2 << 2.0 << 800.0 << false;
    QTest::newRow("900: three times") << 900.0 << 6.0 << 2.0 << 800.0 << true;
    QTest::newRow("900: no default zoom") << 900.0 << 3.0 << 0.0 << 800.0 << true;
}

void TestPricePaneRules::tdCounts()
{
    QFETCH(double, window);
    QFETCH(double, committed);
    QFETCH(double, defaultZoom);
    QFETCH(double, paneWidth);
    QFETCH(bool, all);
    TdCountsRule rule;
    rule.committedZoom = committed;
    rule.defaultZoom = defaultZoom;
    rule.windowWidth = window;
    rule.count = 100;
    rule.paneWidth = paneWidth > 0 ? std::optional(paneWidth) : std::nullopt;
    rule.axisAndPadding = 70;
    // The rule takes the zoom twice, once to compare with the default and once for the slot width.
    // Both are equal here, so the rows do not cover a zoom that differs from the committed one.
    rule.zoom = committed;
    rule.captionFontSize = 11;
    QCOMPARE(showAllTdCounts(rule), all);
}

void TestPricePaneRules::shortTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withYear");
    QTest::addColumn<QString>("shown");
    QTest::newRow("without the year") << u"2024-03-01T08:05:00Z"_s << false << u"03-01 08:05"_s;
    QTest::newRow("with the year") << u"2024-03-01T08:05:00Z"_s << true << u"2024-03-01 08:05"_s;
    // Too short to cut the year off, so the text stays whole and only the T becomes a space.
    QTest::newRow("short text kept") << u"2024T03-01"_s << false << u"2024 03-01"_s;
    QTest::newRow("empty") << QString() << true << QString();
}

void TestPricePaneRules::shortTime()
{
    QFETCH(QString, text);
    QFETCH(bool, withYear);
    QFETCH(QString, shown);
    QCOMPARE(shortCandleTime(text, withYear), shown);
}

void TestPricePaneRules::timeAxisText_data()
{
    QTest::addColumn<QString>("timestamp");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("shown");
    // Without a previous label there is no day to compare with, so the date is shown along with
    // the time.
    QTest::newRow("the first label") << u"2026-12-18T05:00:00"_s << QString() << u"12-18 05:00"_s;
    QTest::newRow("the same day") << u"2026-12-18T09:00:00"_s << u"2026-12-18T05:00:00"_s << u"09:00"_s;
    // At midnight the date alone is enough; the row below has 04:00 on a new day and keeps its
    // time.
    QTest::newRow("the next day at midnight") << u"2026-12-19T00:00:00"_s << u"2026-12-18T20:00:00"_s << u"12-19"_s;
    QTest::newRow("the next day later on") << u"2026-12-19T04:00:00"_s << u"2026-12-18T20:00:00"_s
                                           << u"12-19 04:00"_s;
    QTest::newRow("a new month") << u"2027-01-01T00:00:00"_s << u"2026-12-31T00:00:00"_s << u"2027-01-01"_s;
    // A new year shows the full date and drops the time even at 04:00, unlike a plain new day.
    QTest::newRow("a new year later on") << u"2027-01-01T04:00:00"_s << u"2026-12-31T20:00:00"_s << u"2027-01-01"_s;
    QTest::newRow("daily candles") << u"2026-12-19T00:00:00"_s << u"2026-12-14T00:00:00"_s << u"12-19"_s;
    QTest::newRow("a space for the T") << u"2026-12-18 09:00:00"_s << u"2026-12-18 05:00:00"_s << u"09:00"_s;
    // A text without a time part cannot be cut into date and time, so it is returned unchanged
    // although the day differs.
    QTest::newRow("a short text as it is") << u"2026-12-18"_s << u"2026-12-17"_s << u"2026-12-18"_s;
}

void TestPricePaneRules::timeAxisText()
{
    QFETCH(QString, timestamp);
    QFETCH(QString, previous);
    QFETCH(QString, shown);
    // The slot has the same name as the free function and hides it inside the class, so the
    // namespace has to be written out.
    QCOMPARE(vantorel::timeAxisText(timestamp, previous), shown);
}

void TestPricePaneRules::timeLabelFits_data()
{
    QTest::addColumn<double>("labelWidth");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("plot");
    QTest::addColumn<bool>("fits");
    // 100 candles on 1670 px: candle 0 is centred 10 px in, each next one 16.67 px further.
    QTest::newRow("centre 10 px in, 30 px wide") << 30.0 << 0 << 1670.0 << false;
    QTest::newRow("well inside") << 30.0 << 5 << 1670.0 << true;
    // Candle 99 is centred at 99.6 x 16.67 = 1660 px. Half of a 30 px label is 15, more than the
    // 10 px left, so the label would be cut off.
    QTest::newRow("10 px from the right edge") << 30.0 << 99 << 1670.0 << false;
    // While the width is unknown the label counts as fitting, even for candle 0, which is refused
    // once the width is there.
    QTest::newRow("width not known yet") << 30.0 << 0 << -1.0 << true;
}

void TestPricePaneRules::timeLabelFits()
{
    QFETCH(double, labelWidth);
    QFETCH(int, index);
    QFETCH(double, plot);
    QFETCH(bool, fits);
    QCOMPARE(vantorel::timeLabelFits(labelWidth, 100, index, plot > 0 ? std::optional(plot) : std::nullopt, 1, 0), fits);
}

void TestPricePaneRules::visibleAndReadout_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("readout");
    // With no candles the range is the empty 0 to -1 and the readout is -1, so callers have to
    // check before using either as an index.
    QTest::newRow("no candles") << 0 << 0 << -1 << -1 << 0 << -1 << -1;
    QTest::newRow("window inside") << 100 << 10 << 40 << -1 << 10 << 40 << 40;
    QTest::newRow("end before start runs to the last") << 100 << 50 << 20 << -1 << 50 << 99 << 99;
    QTest::newRow("clamped") << 100 << -5 << 500 << -1 << 0 << 99 << 99;
    QTest::newRow("selected wins") << 100 << 10 << 40 << 12 << 10 << 40 << 12;
    // 150 lies past the last of the 100 candles, so the readout falls back to the end of the
    // window, 40.
    QTest::newRow("selected outside is ignored") << 100 << 10 << 40 << 150 << 10 << 40 << 40;
}

void TestPricePaneRules::visibleAndReadout()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, selected);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, readout);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(visibleCandleRange(count, start, end), (IndexRange{first, last}));
    // The readout gets the raw start and end, not the range checked above, so it has to apply the
    // same limits itself: -5 to 500 still reads candle 99.
    QCOMPARE(readoutCandleIndex(count, selected >= 0 ? std::optional<qsizetype>(selected) : std::nullopt, start, end),
             readout);
}

void TestPricePaneRules::panelLayoutAndVisibleSet()
{
    const QStringList panels{u"volume"_s, u"macd"_s, u"rsi"_s, u"kdj"_s};
    const QList<PanelSlotLayout> layout = panelLayout(panels, 400, true, std::nullopt, 0);
    // Each panel starts where the one before ends, beginning at the given 400: 400 + 132 = 532,
    // 532 + 156 = 688, 688 + 148 = 836.
    QCOMPARE(layout, (QList<PanelSlotLayout>{{u"volume"_s, 400, 132}, {u"macd"_s, 532, 156}, {u"rsi"_s, 688, 148},
                                             {u"kdj"_s, 836, 148}}));
    // Focused: the one panel at the top, with the focused height.
    QCOMPARE(panelLayout(panels, 400, false, u"rsi"_s, 500), (QList<PanelSlotLayout>{{u"rsi"_s, 0, 500}}));
    // A focused panel that is not enabled is not laid out alone.
    QCOMPARE(panelLayout(panels, 400, true, u"obv"_s, 500).size(), 4);

    // Without a scroll position every panel is built.
    QCOMPARE(visiblePanelSet(layout, std::nullopt, std::nullopt).size(), 4);
    // Viewport 0..300 grown by 150 below reaches 450: only the first panel.
    QCOMPARE(visiblePanelSet(layout, 0.0, 300.0), (QSet<QString>{u"volume"_s}));
    // Scrolled to 500: 350 .. 950.
    QCOMPARE(visiblePanelSet(layout, 500.0, 300.0), (QSet<QString>{u"volume"_s, u"macd"_s, u"rsi"_s, u"kdj"_s}));
    // The growth is half the viewport's height, not a fixed 150: 100 gives 50, so 850 to 1050 is
    // covered. That takes kdj, at 836 to 984, and leaves out rsi, which ends at 836; with 150 rsi
    // would be in as well.
    QCOMPARE(visiblePanelSet(layout, 900.0, 100.0), (QSet<QString>{u"kdj"_s}));
}


void TestPricePaneRules::nearestCandle_data()
{
    QTest::addColumn<QString>("opens");
    QTest::addColumn<double>("time");
    QTest::addColumn<int>("index");
    QTest::newRow("on a candle") << u"0,60000,120000"_s << 60000.0 << 1;
    QTest::newRow("just before halfway") << u"0,60000,120000"_s << 29999.0 << 0;
    // 30000 is equally far from candles 0 and 1. The later one is taken, as rounding a half up
    // would.
    QTest::newRow("halfway takes the later") << u"0,60000,120000"_s << 30000.0 << 1;
    QTest::newRow("after the last") << u"0,60000,120000"_s << 900000.0 << 2;
    QTest::newRow("before the first") << u"0,60000,120000"_s << -50000.0 << 0;
    QTest::newRow("one candle") << u"60000"_s << 0.0 << 0;
    // Digits as text are read as the same number; text that does not parse reads as 0.
    QTest::newRow("digits as text") << u"'0,'60000,'120000"_s << 100000.0 << 2;
    // The unreadable first time becomes 0, and 10000 is nearer to 0 than to 60000.
    QTest::newRow("unreadable text is 0") << u"'x,60000"_s << 10000.0 << 0;
}

void TestPricePaneRules::nearestCandle()
{
    QFETCH(QString, opens);
    QFETCH(double, time);
    QFETCH(int, index);
    QJsonArray maps;
    for (const QString &open : opens.split(u',')) {
        // A leading apostrophe marks a time to be stored as a JSON string, the others are stored
        // as numbers, so both forms go through the same reading of the rows.
        if (open.startsWith(u'\''))
            maps.append(QJsonObject{{u"open_time_ms"_s, open.mid(1)}});
        else
            maps.append(QJsonObject{{u"open_time_ms"_s, open.toDouble()}});
    }
    // The rows as the chart keeps them.
    const std::vector<double> rows = ChartCandles::fromRows(maps).columns().openTime;
    QCOMPARE(nearestCandleIndex(rows, time), std::optional<qsizetype>(index));
    // The time of a fractional index maps back to the same candle when rounded.
    QCOMPARE(nearestCandleIndex(rows, timeAtIndex(rows, index + 0.4)), std::optional<qsizetype>(index));
}

void TestPricePaneRules::tooltipPlacement_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QPointF>("at");
    const QSizeF small(100, 40);
    // The box is centred on the anchor and ends 8 px above it: 200 - 50 = 150 and 150 - 40 - 8 =
    // 102.
    QTest::newRow("above, centred") << QPointF(200, 150) << small << QPointF(150, 102);
    QTest::newRow("5 px from the top goes 8 px below") << QPointF(200, 5) << small << QPointF(150, 13);
    // Above would be 30 - 180 - 8, outside the container, and below would end at 38 + 180 = 218,
    // past its 200. The box is moved up to 200 - 180 - 8 = 12, over the anchor.
    QTest::newRow("near the bottom stays inside") << QPointF(200, 30) << QSizeF(100, 180) << QPointF(150, 12);
    QTest::newRow("near the left edge") << QPointF(10, 150) << small << QPointF(8, 102);
    QTest::newRow("near the right edge") << QPointF(395, 150) << small << QPointF(292, 102);
    // A box of 390 cannot keep 8 px on both sides of 400. The left margin wins and the right side
    // gives way; in the next row the top margin wins in the same way.
    QTest::newRow("wider than the container less 16") << QPointF(200, 150) << QSizeF(390, 40) << QPointF(8, 102);
    QTest::newRow("taller than the container less 16") << QPointF(200, 150) << QSizeF(100, 190) << QPointF(150, 8);
}

void TestPricePaneRules::tooltipPlacement()
{
    QFETCH(QPointF, anchor);
    QFETCH(QSizeF, box);
    QFETCH(QPointF, at);
    QCOMPARE(HoverCardLayout{anchor}.position(QSizeF(400, 200), box), at);
    // The pointer moving within one reading keeps the anchor, so the card stays; a margin change
    // alone does not move it either.
    const HoverCardLayout shown{anchor};
    QVERIFY(!(HoverCardLayout{anchor, 12}.movesFrom(shown)));
    QVERIFY(HoverCardLayout{anchor + QPointF(1, 0)}.movesFrom(shown));
}

// Runs with a core application only. That is enough as long as the rules take widths and font
// sizes as plain numbers and measure no fonts here.
QTEST_GUILESS_MAIN(TestPricePaneRules)
#include "test_price_pane_rules.moc"
