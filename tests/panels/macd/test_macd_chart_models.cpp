/*
 * Feeds small JSON answers, built in memory, to the models behind the MACD insight charts and
 * compares what comes back with fixed numbers, texts and colours. The helpers stack up: profile
 * entries go into samples, samples into an answer, and the answer into a chart series from which
 * frames and readout lines are derived. Slots that have a partner ending in _data run once per row
 * of that table. The slots share just the constants and helpers above the class, so they can run
 * in any order.
 */
#include <cmath>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/macd/insights/charts/breadth_chart_model.h"
#include "panels/macd/insights/charts/insight_chart_rules.h"
#include "panels/macd/insights/charts/macd_chart_model.h"
#include "panels/macd/insights/charts/timeline_chart_model.h"
#include "panels/macd/insights/macd_analytics.h"
#include "panels/macd/insights/screen/macd_screen_rules.h"
#include "panels/macd/insights/screen/macd_signal_summary.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Written out as literals instead of being read from MarketColors, so a changed palette makes the
// colour checks fail rather than follow along.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kGrey(0x9E, 0x9E, 0x9E);

const AppLocalizations &english()
{
    return AppLocalizations::english();
}

// One profile entry; a null histogram or direction is left out.
QJsonObject entry(const QJsonValue &histogram, const QJsonValue &previous = QJsonValue(),
                  const QString &direction = QString(), const QString &role = QString())
{
    // Left out means the key is absent, not present with a null. A numeric 0 is not null, so
    // entry(1, 0) does write prev_histogram as 0.
    QJsonObject e;
    if (!histogram.isNull())
        e.insert(u"histogram"_s, histogram);
    if (!previous.isNull())
        e.insert(u"prev_histogram"_s, previous);
    if (!direction.isEmpty())
        e.insert(u"direction"_s, direction);
    if (!role.isEmpty())
        e.insert(u"role"_s, role);
    return e;
}

// The minute is padded to two digits, so 5 gives 2024-05-01T12:05:00Z. Callers must stay within 0
// to 59 for the text to be a valid time.
QJsonObject sample(int minute, const QJsonObject &profiles = {})
{
    return QJsonObject{{u"timestamp"_s, u"2024-05-01T12:%1:00Z"_s.arg(minute, 2, 10, QChar(u'0'))},
                       {u"macd_profiles"_s, profiles}};
}

// Samples whose profile "a" has these histograms.
QList<QJsonObject> histogramSamples(const QList<double> &values)
{
    QList<QJsonObject> out;
    // The list position doubles as the minute, which gives the samples rising, distinct
    // timestamps.
    for (int i = 0; i < values.size(); ++i)
        out.append(sample(i, {{u"a"_s, entry(values[i])}}));
    return out;
}

// Takes the rows out of the answer's own data list and passes both on, so that the rows and the
// answer cannot disagree.
MacdChartSeries seriesOf(const QJsonObject &answer, const QStringList &profiles)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &row : answer.value(u"data"_s).toArray())
        rows.append(row.toObject());
    return macdChartSeriesOf(answer, rows, profiles, {});
}

QJsonArray arrayOf(const QList<QJsonObject> &rows)
{
    QJsonArray out;
    for (const QJsonObject &row : rows)
        out.append(row);
    return out;
}
} // namespace

// The pure models of MACD Signal Insights: the summary chips, the three charts and their frame,
// and the screen's own rules.
class MacdChartModelsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Five samples form the pairs (0,1), (1,2), (2,3) and (3,4), and the last three count. A
    // change from -1 to 1 in (0,1) is therefore too old, while 1 to -2 in (1,2) still counts. Zero
    // behaves unevenly: moving from -1 to 0 is no crossover, but moving from 0 to 1 is one.
    void crossoverLooksAtTheLastThreePairs_data()
    {
        QTest::addColumn<QList<double>>("histograms");
        QTest::addColumn<bool>("crossover");
        QTest::newRow("one sample") << QList<double>{-1} << false;
        QTest::newRow("five samples, change in the first pair only") << QList<double>{-1, 1, 2, 3, 4} << false;
        QTest::newRow("five samples, change in the last pair") << QList<double>{1, 1, 2, 3, -4} << true;
        QTest::newRow("five samples, change in pair (1,2)") << QList<double>{1, 1, -2, -3, -4} << true;
        QTest::newRow("zero after a negative") << QList<double>{-1, 0} << false;
        QTest::newRow("positive after zero") << QList<double>{0, 1} << true;
    }
    void crossoverLooksAtTheLastThreePairs()
    {
        QFETCH(QList<double>, histograms);
        QFETCH(bool, crossover);
        QCOMPARE(macdRecentCrossover(histogramSamples(histograms), {u"a"_s}), crossover);
    }

    // Profile c is asked for but appears in no sample. It still counts in the total of 3, which
    // makes the agreement 2 of 3, yet it adds nothing to the strengthening or opposing counts.
    void aMissingProfileAddsNoMomentumOrOpposition()
    {
        const QList<QJsonObject> samples{
            sample(0, {{u"a"_s, entry(1, 0, u"BULLISH"_s)}, {u"b"_s, entry(1, 0, u"BULLISH"_s)}}),
            sample(1, {{u"a"_s, entry(2, 1, u"BULLISH"_s)}, {u"b"_s, entry(2, 1, u"BULLISH"_s)}})};
        const std::optional<MacdSignalSummary> summary =
            macdSignalSummary(samples, {u"a"_s, u"b"_s, u"c"_s}, {}, {});
        QVERIFY(summary);
        QCOMPARE(summary->agreement.bias, MacdDirectionBias::bullish);
        QCOMPARE(summary->agreement.totalProfiles, 3);
        QCOMPARE(summary->agreement.agreeingProfiles, 2);
        QCOMPARE(summary->strengthening, 2);
        QCOMPARE(summary->opposing, 0);
        // Without samples, or without profiles to look at, there is no summary at all rather than
        // one full of zeros.
        QVERIFY(!macdSignalSummary({}, {u"a"_s}, {}, {}));
        QVERIFY(!macdSignalSummary(samples, {}, {}, {}));
    }

    // Profiles b and c both hold the setup role, and the one later in the profile list wins, so
    // three profiles give two roles. Role names are matched without regard to case: EARLY comes
    // back as early.
    void rolesTakeTheLaterHolderAndTheShortTime()
    {
        const QList<QJsonObject> samples{
            sample(29, {{u"a"_s, entry(1, 0, u"BEARISH"_s, u"EARLY"_s)}, {u"b"_s, entry(1, 0, u"LONG"_s, u"setup"_s)},
                        {u"c"_s, entry(1, 0, u"UP"_s, u"setup"_s)}}),
            sample(30, {{u"a"_s, entry(1, 0, u"BULLISH"_s, u"EARLY"_s)}, {u"b"_s, entry(1, 0, u"LONG"_s, u"setup"_s)},
                        {u"c"_s, entry(1, 0, u"UP"_s, u"setup"_s)}})};
        // Just profile a has a recorded change, at 12:30. Its role gets that time, with the year
        // cut off, while the setup role held by c has to say that nothing changed.
        const QList<MacdDirectionSample> changes{{u"a"_s, u"BULLISH"_s, u"2024-05-01T12:30"_s, 1}};
        const std::optional<MacdSignalSummary> summary = macdSignalSummary(samples, {u"a"_s, u"b"_s, u"c"_s}, {}, changes);
        QVERIFY(summary);
        QCOMPARE(summary->roles.size(), 2);
        QCOMPARE(summary->roles[0].role, u"early"_s);
        QCOMPARE(summary->roles[0].time, std::optional(u"05-01T12:30"_s));
        QCOMPARE(summary->roles[1].profile, u"c"_s);
        QCOMPARE(macdRoleLabel(u"EARLY"_s, english()), u"Early"_s);
        const QStringList tooltip = macdAgreementTooltip(*summary, english()).split(u'\n');
        QCOMPARE(tooltip[1], u"Early: Bullish · 05-01T12:30"_s);
        // A direction such as UP appears in the tooltip as it was sent, whereas BULLISH is turned
        // into the English label.
        QCOMPARE(tooltip[2], u"Setup: UP · No change in selected period"_s);
        QCOMPARE(macdSampleTimeLabel(QJsonObject{{u"timestamp"_s, u"2024-05-01T12:30:00Z"_s}}), u"05-01T12:30"_s);
        // A text too short to hold a date passes through whole instead of losing its first
        // characters.
        QCOMPARE(macdSampleTimeLabel(QJsonObject{{u"timestamp"_s, u"12:30"_s}}), u"12:30"_s);
    }

    // The rows 70 and 69 sit on either side of the green limit, so 70 itself is already green.
    void strengthColourAndTooltip_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("70") << 70 << kGreen;
        QTest::newRow("69") << 69 << QColor(0xFF, 0x8F, 0x00);
        QTest::newRow("44") << 44 << kGrey;
    }
    void strengthColourAndTooltip()
    {
        QFETCH(int, total);
        QFETCH(QColor, colour);
        QCOMPARE(macdStrengthColor(total, MarketColors(RisingColor::Green)), colour);
        MacdSignalStrength strength;
        // The penalty is held as a positive number and gets its minus sign in the tooltip, where
        // it takes the last line.
        strength.oppositionPenalty = 20;
        QCOMPARE(macdStrengthTooltip(strength, english()).split(u'\n').last(), u"Opposition penalty: -20"_s);
    }

    // Histograms that are zero throughout would give a scale of 0, which is useless as a divisor,
    // so 1 takes its place. Otherwise there is headroom above the largest absolute value: for 0.5
    // and -1 that value is 1, and the scale becomes 1.2.
    void flatHistogramsScaleToOne()
    {
        const QJsonObject answer{{u"data"_s, arrayOf(histogramSamples({0, 0, 0}))}};
        const MacdChartSeries series = seriesOf(answer, {u"a"_s});
        const MacdChartFrame frame = macdChartFrameOf(series, 0, -1, true, std::nullopt);
        QCOMPARE(frame.q, 1.0);
        QCOMPARE(macdHistogramScale(seriesOf(QJsonObject{{u"data"_s, arrayOf(histogramSamples({0.5, -1}))}}, {u"a"_s}),
                                    {0, 1}),
                 1.2);
    }

    // The price range 100 to 110 is stretched over -1.2 to 1.2. Its middle, 105, lands on 0 and
    // the two ends land on the edges.
    void priceMapsIntoTheHistogramRange_data()
    {
        QTest::addColumn<double>("close");
        QTest::addColumn<double>("mapped");
        QTest::newRow("middle") << 105.0 << 0.0;
        QTest::newRow("top") << 110.0 << 1.2;
        QTest::newRow("bottom") << 100.0 << -1.2;
    }
    void priceMapsIntoTheHistogramRange()
    {
        QFETCH(double, close);
        QFETCH(double, mapped);
        QVERIFY(std::abs(macdPriceMapping(close, 1.2, std::pair(100.0, 110.0)) - mapped) < 1e-12);
        // A range of no height would mean dividing by zero. It maps to the centre line, as does a
        // missing range.
        QCOMPARE(macdPriceMapping(close, 1.2, std::pair(100.0, 100.0)), 0.0);
        QCOMPARE(macdPriceMapping(close, 1.2, std::nullopt), 0.0);
    }

    // Closes may be numbers or numeric text, so 100 and the text "100" are the same price. The
    // text "n/a" gives no price and must not disturb the others.
    void flatPriceShowsNoAxisButTheReadoutKeepsTheClose()
    {
        QList<QJsonObject> rows = histogramSamples({1, 2});
        const QJsonArray prices{QJsonObject{{u"timestamp"_s, u"2024-05-01T12:00:30Z"_s}, {u"close"_s, 100}},
                                QJsonObject{{u"timestamp"_s, u"2024-05-01T12:01:00Z"_s}, {u"close"_s, u"100"_s}},
                                QJsonObject{{u"timestamp"_s, u"2024-05-01T12:01:00Z"_s}, {u"close"_s, u"n/a"_s}}};
        const QJsonObject answer{{u"data"_s, arrayOf(rows)}, {u"price_data"_s, prices}};
        const MacdChartSeries series = seriesOf(answer, {u"a"_s});
        const MacdChartFrame flat = macdChartFrameOf(series, 0, -1, true, std::nullopt);
        // A range exists, from 100 to 100, but it has no height, so there is nothing to label on
        // an axis. The range and the axis are for this reason checked apart.
        QVERIFY(flat.priceRange);
        QVERIFY(!flat.priceAxis);
        QVERIFY(!showsPriceAxis(InsightPriceScale{flat.q, 100, 100}));
        const MacdChartFrame off = macdChartFrameOf(series, 0, -1, false, std::nullopt);
        QVERIFY(!off.priceAxis);
        // Row 1 is 12:01, for which the answer holds "100" and then "n/a". The unreadable later
        // point does not displace the readable one.
        const QList<ReadoutLine> lines = macdReadoutLines(series, 1, {}, english(), MarketColors());
        QCOMPARE(readoutLineText(lines[0]), u"Price 100.00"_s);
    }

    // One row with seven profiles and one trade gives 11 lines: two heading lines, seven profiles,
    // then the trade's entry and exit. The shortened list holds 8 of them.
    void readoutLinesOfOneSample()
    {
        QJsonObject profiles;
        QStringList keys;
        for (int p = 0; p < 7; ++p) {
            keys.append(u"p%1"_s.arg(p));
            // Profile p0 gets a text that is no number as its histogram. It has to read as 0 with
            // unchanged momentum, even though its previous value is 0.25.
            profiles.insert(keys.last(), entry(p == 0 ? QJsonValue(u"abc"_s) : QJsonValue(0.5), 0.25, u"BULLISH"_s));
        }
        const QJsonObject row = sample(5, profiles);
        // Entry and exit fall at 12:05:10 and 12:05:50, both inside the minute of the single row,
        // so both must attach to that row although its own timestamp is 12:05:00.
        const QJsonArray trades{QJsonObject{{u"entry_time"_s, u"2024-05-01T12:05:10Z"_s},
                                            {u"exit_time"_s, u"2024-05-01T12:05:50Z"_s},
                                            {u"direction"_s, u"LONG"_s},
                                            {u"entry_price"_s, 100},
                                            {u"exit_price"_s, 101},
                                            {u"pnl"_s, 1}}};
        const QJsonObject answer{{u"data"_s, QJsonArray{row}}, {u"trade_events"_s, trades}};
        const MacdChartSeries series = seriesOf(answer, keys);
        const QList<ReadoutLine> all = macdReadoutLines(series, 0, {}, english(), MarketColors());
        QCOMPARE(all.size(), 2 + 7 + 2);
        QVERIFY(readoutLineText(all[2]).endsWith(u"H 0  Momentum unchanged"_s));
        QVERIFY(readoutLineText(all[9]).startsWith(u"● "_s));
        QVERIFY(readoutLineText(all[10]).startsWith(u"● "_s));
        const QList<ReadoutLine> shown = shownReadoutLines(all);
        QCOMPARE(shown.size(), 8);
        QVERIFY(readoutLineText(shown[1]).startsWith(u"Profile agreement: Bullish 7/7"_s));
        QVERIFY(readoutLineText(shown[7]).startsWith(u"p5 "_s));
        QCOMPARE(series.histograms[0][0], 0.0);
        QCOMPARE(series.entriesByKey.value(series.keys[0]), QList<int>{0});
        QCOMPARE(series.exitsByKey.value(series.keys[0]), QList<int>{0});
    }

    void eventLabels_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("label");
        QTest::newRow("underscores") << QJsonObject{{u"event"_s, u"BULL_RUN"_s}} << u"BULL RUN"_s;
        // The type stands in when a row has no event, and underscores turn into spaces either way.
        QTest::newRow("type when no event") << QJsonObject{{u"type"_s, u"BULL_RUN"_s}} << u"BULL RUN"_s;
    }
    void eventLabels()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, label);
        QCOMPARE(macdEventLabel(item, english()), label);
    }

    // Five samples stand at 0, 0.25, 0.5, 0.75 and 1, and a colour changes halfway between two
    // neighbours. Bullish to bearish lies between 0.25 and 0.5, hence 0.375; bearish to neutral
    // lies between 0.75 and 1, hence 0.875. Two stops at one position make a hard edge instead of
    // a blend.
    void trendGradientStops()
    {
        using B = MacdDirectionBias;
        const MarketColors colors(RisingColor::Green);
        const std::vector<GradientStop> stops =
            trendGradient({B::bullish, B::bullish, B::bearish, B::bearish, B::neutral}, colors);
        const QList<double> at{0, 0.375, 0.375, 0.875, 0.875, 1};
        const QList<QColor> colours{kGreen, kGreen, kRed, kRed, kGrey, kGrey};
        // QCOMPARE leaves the function when it fails, so the indexing below is not reached with a
        // list of another length.
        QCOMPARE(stops.size(), std::size_t(6));
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(stops[std::size_t(i)].position, at[i]);
            QCOMPARE(stops[std::size_t(i)].colour, colours[i]);
        }
        // One sample has no neighbour to measure a distance to. It yields two stops of the same
        // colour, which fill the whole width.
        const std::vector<GradientStop> single = trendGradient({B::bearish}, colors);
        QCOMPARE(single.size(), std::size_t(2));
        QCOMPARE(single[0].position, 0.0);
        QCOMPARE(single[1].position, 1.0);
        QCOMPARE(single[0].colour, kRed);
        QCOMPARE(single[1].colour, kRed);
    }

    // The score 87.6 is rounded to 88. A row with just these three fields still gives three lines,
    // the last of them a bare dash.
    void timelineReadout()
    {
        const QJsonObject row{{u"trend"_s, u"BULLISH"_s}, {u"confidence_score"_s, 87.6}, {u"price"_s, u"101.5"_s}};
        const QList<ReadoutLine> lines = timelineReadoutLines(row, english(), MarketColors());
        QCOMPARE(readoutLineText(lines[0]), u"Bullish  88"_s);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(readoutLineText(lines[2]), u"-"_s);
    }

    // The top is 1.15 times the largest total, so 100 gives 115 and 70 gives 80.5. The step is a
    // quarter of the total made whole: 70 / 4 = 17.5 becomes 18. Rows of zeros count as a total of
    // 1, which keeps both the step and the height above zero.
    void breadthScale_data()
    {
        QTest::addColumn<QList<double>>("counts");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("top");
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << 1.0 << 1.0 << 1.15;
        QTest::newRow("30/50/20") << QList<double>{30, 50, 20} << 100.0 << 25.0 << 115.0;
        QTest::newRow("a text that is no number") << QList<double>{-1, 50, 20} << 70.0 << 18.0 << 80.5;
    }
    void breadthScale()
    {
        QFETCH(QList<double>, counts);
        QFETCH(double, total);
        QFETCH(double, step);
        QFETCH(double, top);
        // Neutral goes as numeric text; a bullish of -1 goes as the text "x", which counts as 0.
        const QJsonValue bullish = counts[0] < 0 ? QJsonValue(u"x"_s) : QJsonValue(counts[0]);
        const QJsonObject row{{u"bullish"_s, bullish}, {u"neutral"_s, QString::number(counts[1])},
                              {u"bearish"_s, counts[2]}};
        // The same row goes in twice, to show that the largest total is taken per row: 100 for
        // 30/50/20, not 200.
        const BreadthChartModel model = breadthChartModelOf({row, row});
        QCOMPARE(model.largestTotal, total);
        QCOMPARE(model.valueStep, step);
        QVERIFY(std::abs(model.rangeTop - top) < 1e-9);
    }

    void breadthBarsAndTooltip()
    {
        // The expected widths follow 14 - n / 18 with a floor of 3: 36 bars give 12, 99 give 8.5,
        // and 198 reach 3 exactly. More bars than that stay at 3.
        QVERIFY(std::abs(breadthBarWidth(1) - 13.944) < 0.001);
        QCOMPARE(breadthBarWidth(36), 12.0);
        QCOMPARE(breadthBarWidth(99), 8.5);
        QCOMPARE(breadthBarWidth(198), 3.0);
        QCOMPARE(breadthBarWidth(500), 3.0);
        QList<QJsonObject> rows(36, QJsonObject{{u"timestamp"_s, u"2024-05-01T12:30:00Z"_s}});
        const BreadthChartModel model = breadthChartModelOf(rows);
        // A quarter of 36 rows is 9, which leaves four labels, at 0, 9, 18 and 27.
        QCOMPARE(model.timeStep, 9);
        QList<int> labelled;
        for (int i = 0; i < 36; ++i)
            if (timeLabelIndex(i, 36, model.timeStep))
                labelled.append(i);
        QCOMPARE(labelled, (QList<int>{0, 9, 18, 27}));
        const QJsonObject row{{u"timestamp"_s, u"2024-05-01T12:30:00Z"_s}, {u"bullish"_s, 12.5}, {u"neutral"_s, 2},
                              {u"bearish"_s, u"2.4"_s}};
        // Counts are rounded to whole numbers for display, halves upward: 12.5 shows as 13, and
        // the numeric text "2.4" as 2.
        QCOMPARE(breadthTooltipText(row, english()), u"05-01T12:30\nBullish: 13  Neutral: 2\nBearish: 2"_s);
        // The same row is drawn under both colour conventions. The first part, bullish, and the
        // last part, bearish, must swap their colours.
        const StackedGroup green = breadthBarGroup(row, 0, MarketColors(RisingColor::Green));
        const StackedGroup red = breadthBarGroup(row, 0, MarketColors(RisingColor::Red));
        QCOMPARE(green.parts[0].colour, kGreen);
        QCOMPARE(green.parts[2].colour, kRed);
        QCOMPARE(red.parts[0].colour, kRed);
        QCOMPARE(red.parts[2].colour, kGreen);
    }

    void timeLabelsStandOnTheStep()
    {
        QList<int> labelled;
        // Steps of 0.5 are exact in binary, so x meets whole numbers without drift. The distance
        // check drops any answer given for a half position, and -1 and 10 lie outside the ten
        // indices.
        for (double x = -1; x <= 10; x += 0.5)
            if (const std::optional<int> i = timeLabelIndex(x, 10, 3); i && std::abs(x - *i) < 0.01)
                labelled.append(*i);
        QCOMPARE(labelled, (QList<int>{0, 3, 6, 9}));
        // Ten rows need a step of 3, since 10 / 4 = 2.5 is rounded up. No rows give 1, so the step
        // can serve as a divisor.
        QCOMPARE(timeLabelStep(10), 3);
        QCOMPARE(timeLabelStep(0), 1);
        QCOMPARE(priceAtValue(0, InsightPriceScale{1, 100, 200}), 150.0);
        // A value beyond the scale is held at its edge: 5 on a scale of 1 gives the top price,
        // 200.
        QCOMPARE(priceAtValue(5, InsightPriceScale{1, 100, 200}), 200.0);
    }

    // Moves add up with their signs, and a page turns once the distance reaches 8 px. After -5 and
    // +12 the sum is 7, so nothing happens. A touch pages with no button set, while a mouse needs
    // the primary one.
    void dragPagesOncePerPull_data()
    {
        QTest::addColumn<PointerKind>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QList<double>>("moves");
        QTest::addColumn<int>("pages");
        QTest::newRow("7 px") << PointerKind::Mouse << kPrimaryButton << QList<double>{7} << 0;
        QTest::newRow("8 px") << PointerKind::Mouse << kPrimaryButton << QList<double>{8} << 1;
        QTest::newRow("far past 8 px pages once") << PointerKind::Mouse << kPrimaryButton << QList<double>{8, 20, 40} << 1;
        QTest::newRow("-5 then +12") << PointerKind::Mouse << kPrimaryButton << QList<double>{-5, 12} << 0;
        QTest::newRow("right button") << PointerKind::Mouse << kSecondaryButton << QList<double>{20} << 0;
        QTest::newRow("touch") << PointerKind::Touch << 0 << QList<double>{9} << 1;
    }
    void dragPagesOncePerPull()
    {
        QFETCH(PointerKind, kind);
        QFETCH(int, buttons);
        QFETCH(QList<double>, moves);
        QFETCH(int, pages);
        std::optional<int> pointer;
        double distance = 0;
        bool triggered = false;
        // The drag functions keep their state in the caller's variables through these pointers, so
        // the three variables must outlive the struct. The order is begin, any number of moves,
        // then end.
        const InsightDragFields fields{&pointer, &distance, &triggered};
        beginInsightDrag(fields, 1, kind, buttons);
        int paged = 0;
        for (const double dx : moves)
            paged += moveInsightDrag(fields, 1, kind, buttons, dx, 0.0) ? 1 : 0;
        QCOMPARE(paged, pages);
        // Pointer 2 did not begin this drag, so its 50 px must not turn a page.
        QCOMPARE(moveInsightDrag(fields, 2, kind, buttons, 50, 0.0), false);
        endInsightDrag(fields, 1);
        QVERIFY(!pointer);
    }

    // With the flag set, the limit is the first number, where 639 scrolls and 640 does not. With
    // the flag clear, a last number of 599 scrolls. Without a first number there is no scrolling,
    // even at 400.
    void screenRules()
    {
        QCOMPARE(macdFilterSummary(QString(), u"15m"_s, 24), u" · 15m · 24h"_s);
        QCOMPARE(macdFilterSummary(u"BTCUSDT"_s, u"15m"_s, 168), u"BTCUSDT · 15m · 168h"_s);
        QVERIFY(macdUsesScrollLayout(639, true, 1400));
        QVERIFY(!macdUsesScrollLayout(640, true, 1400));
        QVERIFY(macdUsesScrollLayout(800, false, 599));
        QVERIFY(!macdUsesScrollLayout(800, true, 599));
        QVERIFY(!macdUsesScrollLayout(std::nullopt, false, 400));
        // A timeframe missing from the offered list gives nothing instead of falling back to
        // another entry.
        QCOMPARE(macdShownTimeframe(u"2h"_s, {u"15m"_s, u"1h"_s}), std::nullopt);
        QCOMPARE(macdShownTimeframe(u"1h"_s, {u"15m"_s, u"1h"_s}), std::optional(u"1h"_s));
        // A 6-hour window is too short for 1h. The entry stays in the menu but is disabled, so the
        // list keeps its length.
        const QList<SelectorOption> menu = macdTimeframeMenu(english(), {u"15m"_s, u"1h"_s}, 6);
        QCOMPARE(menu.size(), 2);
        QVERIFY(menu[0].enabled);
        QVERIFY(!menu[1].enabled);
    }
};

// The guiless main starts a QCoreApplication, so no display is needed. The .moc include after it
// has to stay, because a class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(MacdChartModelsTest)
#include "test_macd_chart_models.moc"
