/*
 * Builds minute-by-minute rows from a fixed start, passes them through the history functions and
 * reads back which rows survived by the number written into each. The central path is the merge of
 * an older page with the answer already loaded, followed by thinning to the row bound; the
 * functions that decide which rows matter are also tested alone. The remaining slots cover index
 * ranges, the pairing of timeframe and window, the request key and small JSON readers. Stored
 * choices are tested against a preferences file in a temporary directory, so no real settings are
 * touched.
 */
#include <QDateTime>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/settings/preferences_store.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_history_paging.h"
#include "panels/macd/insights/macd_sample_table.h"
#include "panels/macd/insights/macd_signal_insights_state.h"
#include "panels/macd/smallest_fitting_window.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// A fixed UTC start keeps the texts the same on any machine. Row 4099 falls on
// 2026-03-03T20:19:00Z.
const QDateTime kStart = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);

QString minuteText(int i)
{
    return kStart.addSecs(60 * qint64(i)).toString(Qt::ISODate);
}

// One row a minute; `turnEvery` > 0 flips the profile's direction every that many rows.
QJsonObject rowAt(int i, int turnEvery = 0)
{
    // With turnEvery at 100, rows 0 to 99 are up, 100 to 199 down, and so on. At 0 the first test
    // is already true, so the division by zero is not reached.
    const bool up = turnEvery <= 0 || (i / turnEvery) % 2 == 0;
    const QJsonObject profile{{u"histogram"_s, up ? 0.5 : -0.5}, {u"direction"_s, up ? u"LONG"_s : u"SHORT"_s}};
    // The index field is the test's own tag. It travels with the row through merging and thinning
    // and lets indicesOf tell which rows came out.
    return QJsonObject{{u"timestamp"_s, minuteText(i)},
                       {u"timestamp_ms"_s, double(kStart.addSecs(60 * qint64(i)).toMSecsSinceEpoch())},
                       {u"index"_s, i},
                       {u"macd_profiles"_s, QJsonObject{{u"fast"_s, profile}}}};
}

// Numbering begins at from, so rowsOf(100, 0, 4000) holds rows 4000 to 4099 and follows directly
// after rowsOf(4000).
QList<QJsonObject> rowsOf(int count, int turnEvery = 0, int from = 0)
{
    QList<QJsonObject> rows;
    for (int i = from; i < from + count; ++i)
        rows.append(rowAt(i, turnEvery));
    return rows;
}

// A row without an index would read as 0, so a repeated 0 in the result points to a row that lost
// its fields.
QList<int> indicesOf(const QList<QJsonObject> &rows)
{
    QList<int> indices;
    for (const QJsonObject &row : rows)
        indices.append(row.value(u"index"_s).toInt());
    return indices;
}

QJsonArray arrayOf(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return array;
}
} // namespace

// Makes IndexRange known to Qt's meta-type system, through which addColumn and QFETCH pass their
// values. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(IndexRange)

// Older pages, the 4,000-row bound, visible rows, window fitting and the stored choices.
class MacdHistoryPagingTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first and last items are kept and the others spaced evenly between them. For 4 of 5
    // items the positions are 0, 1.33, 2.67 and 4, rounded to 0, 1, 3 and 4, which gives 10, 20,
    // 40 and 50. A single pick has no spacing to compute and takes the middle.
    void pickEvenly_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("picked");
        QTest::newRow("3") << 3 << QList<int>{10, 30, 50};
        QTest::newRow("1: the middle") << 1 << QList<int>{30};
        QTest::newRow("4: halves away from zero") << 4 << QList<int>{10, 20, 40, 50};
        QTest::newRow("5: all") << 5 << QList<int>{10, 20, 30, 40, 50};
        QTest::newRow("7: unchanged") << 7 << QList<int>{10, 20, 30, 40, 50};
        QTest::newRow("0: none") << 0 << QList<int>{};
    }
    void pickEvenly()
    {
        QFETCH(int, n);
        QFETCH(QList<int>, picked);
        // The namespace must be spelled out: inside the class, the plain name would find this
        // slot, which takes no arguments.
        QCOMPARE(vantorel::pickEvenly({10, 20, 30, 40, 50}, n), picked);
        QCOMPARE(vantorel::pickEvenly({}, n), QList<int>{});
    }

    // Two samples differ when a profile found in both has another direction or its histogram
    // changes sign. A new value of the same sign, or a direction in other letter case, is no
    // difference.
    void samplesDiffer_data()
    {
        QTest::addColumn<QJsonObject>("a");
        QTest::addColumn<QJsonObject>("b");
        QTest::addColumn<bool>("differ");
        const auto row = [](const QJsonValue &profile) {
            return QJsonObject{{u"macd_profiles"_s, QJsonObject{{u"p"_s, profile}}}};
        };
        const auto profile = [](const QJsonValue &histogram, const QJsonValue &direction) {
            return QJsonObject{{u"histogram"_s, histogram}, {u"direction"_s, direction}};
        };
        QTest::newRow("same") << row(profile(0.2, u"LONG"_s)) << row(profile(0.3, u"long"_s)) << false;
        QTest::newRow("direction") << row(profile(0.2, u"LONG"_s)) << row(profile(0.2, u"SHORT"_s)) << true;
        // Numeric texts are read as numbers, so "0.2" to "-0.1" is a crossing.
        QTest::newRow("crossing as text") << row(profile(u"0.2"_s, u"LONG"_s)) << row(profile(u"-0.1"_s, u"LONG"_s))
                                          << true;
        // The value has to pass zero: going from 0.2 to 0.0 stops on it and does not count.
        QTest::newRow("to zero is no crossing") << row(profile(0.2, u"LONG"_s)) << row(profile(0.0, u"LONG"_s))
                                                << false;
        // No direction at all counts as a different one from LONG.
        QTest::newRow("a missing direction") << row(profile(0.2, u"LONG"_s)) << row(QJsonObject{{u"histogram"_s, 0.2}})
                                             << true;
        QTest::newRow("profiles not an object") << QJsonObject{{u"macd_profiles"_s, 3}}
                                                << row(profile(0.2, u"LONG"_s)) << false;
        // A profile that one sample lacks has nothing to be compared with, so it is passed over
        // instead of counting as a change.
        QTest::newRow("a profile on one side only") << row(profile(0.2, u"LONG"_s))
                                                    << QJsonObject{{u"macd_profiles"_s, QJsonObject()}} << false;
    }
    void samplesDiffer()
    {
        QFETCH(QJsonObject, a);
        QFETCH(QJsonObject, b);
        QFETCH(bool, differ);
        QCOMPARE(macdSamplesDiffer(a, b), differ);
    }

    // The two ends take 2 of the 4,000 places, which leaves 3,998 for events. With 3,999 there is
    // one too many, and the events themselves have to be thinned.
    void thinningKeepsEndsAndEvents_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("allEventsKept");
        QTest::newRow("50 events") << 50 << true;
        QTest::newRow("3,998 events") << 3998 << true;
        QTest::newRow("3,999 events: spread") << 3999 << false;
    }
    void thinningKeepsEndsAndEvents()
    {
        QFETCH(int, events);
        QFETCH(bool, allEventsKept);
        const QList<QJsonObject> rows = rowsOf(4100);
        // This key must not use up a place: with 3,998 real events the budget is already exactly
        // full.
        QSet<QString> keys{u"1999-01-01T00:00"_s}; // a minute no row holds
        QList<int> eventRows;
        for (int k = 0; k < events; ++k) {
            // Spreads the events over the rows strictly between 0 and 4099. As there are fewer
            // events than the factor 4098, no two share a row. With 50 events the first rows are
            // 1, 82 and 164.
            const int i = 1 + k * 4098 / std::max(events, 1);
            eventRows.append(i);
            // Events are matched by minute: the first 16 characters, as in 2026-03-01T00:07.
            keys.insert(minuteText(i).left(16));
        }
        const QList<int> kept = indicesOf(thinMacdSamples(rows, keys));
        QCOMPARE(kept.size(), 4000);
        QCOMPARE(kept.first(), 0);
        QCOMPARE(kept.last(), 4099);
        QVERIFY(std::is_sorted(kept.begin(), kept.end()));
        const bool all = std::all_of(eventRows.begin(), eventRows.end(), [&](int i) { return kept.contains(i); });
        QCOMPARE(all, allEventsKept);
    }

    // Among 4,100 rows there are 40 turns, at 100, 200 and on to 4000. Their 80 rows fit easily
    // into the bound, so losing one would mean that turns were not given priority.
    void thinningPrefersTurnsToTheRest()
    {
        // A turn every 100 rows: both sides of each are kept before any plain row.
        const QList<int> kept = indicesOf(thinMacdSamples(rowsOf(4100, 100), {}));
        QCOMPARE(kept.size(), 4000);
        for (int turn = 100; turn < 4100; turn += 100) {
            QVERIFY2(kept.contains(turn - 1) && kept.contains(turn), qPrintable(QString::number(turn)));
        }
        // Exactly 4,000 rows are within the bound, and none is dropped.
        QCOMPARE(indicesOf(thinMacdSamples(rowsOf(4000), {})).size(), 4000);
    }

    // The page holds rows 0 to 3999 and the answer rows 4000 to 4099, so the merge has 4,100 rows
    // and must lose 100. Prices have to shrink along with the rows.
    void olderPageMergesAndDropsUnmatchedPrices()
    {
        const QList<QJsonObject> current = rowsOf(100, 0, 4000);
        const QList<QJsonObject> page = rowsOf(4000);
        const auto prices = [](const QList<QJsonObject> &rows) {
            QJsonArray points;
            for (const QJsonObject &row : rows)
                points.append(QJsonObject{{u"timestamp"_s, row.value(u"timestamp"_s)}, {u"close"_s, 1.0}});
            return points;
        };
        QJsonArray pagePrices = prices(page);
        // A price whose minute matches no row. It must disappear in the merge, or it would come
        // first in the price list.
        pagePrices.append(QJsonObject{{u"timestamp"_s, u"1999-01-01T00:00:00Z"_s}, {u"close"_s, 2.0}});
        const QJsonObject answer{{u"data"_s, arrayOf(current)},
                                 {u"price_data"_s, prices(current)},
                                 {u"signal_events"_s, QJsonArray{QJsonObject{{u"timestamp"_s, minuteText(4050)}}}},
                                 {u"symbol"_s, u"BTCUSDT"_s}};
        const QJsonObject older{{u"data"_s, arrayOf(page)},
                                {u"price_data"_s, pagePrices},
                                {u"signal_events"_s, QJsonArray{QJsonObject{{u"timestamp"_s, minuteText(7)}}}},
                                {u"trade_events"_s, QJsonArray{QJsonObject{{u"entry_time"_s, minuteText(9)},
                                                                           {u"exit_time"_s, minuteText(11)}}}}};
        const MacdPageMerge merge = mergeOlderMacdPage(answer, older);
        QCOMPARE(merge.keptRows, 4000);
        const QList<int> kept = indicesOf(macdRowsOf(merge.response));
        QCOMPARE(kept.size(), 4000);
        // These rows must survive the thinning: the ends 0 and 4099, the signal events at 7 from
        // the page and 4050 from the answer, and the trade's entry at 9 and exit at 11.
        for (const int event : {0, 7, 9, 11, 4050, 4099})
            QVERIFY2(kept.contains(event), qPrintable(QString::number(event)));
        const QList<QJsonObject> keptPrices = mapListOf(merge.response.value(u"price_data"_s));
        QCOMPARE(keptPrices.size(), 4000);
        QCOMPARE(keptPrices.first().value(u"timestamp"_s).toString(), minuteText(0));
        const QList<QJsonObject> events = mapListOf(merge.response.value(u"signal_events"_s));
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.first().value(u"timestamp"_s).toString(), minuteText(7)); // the page's first
        // Neither side carries divergences, and reading them from the result gives an empty list.
        QCOMPARE(mapListOf(merge.response.value(u"divergences"_s)).size(), 0);
        // The page has no symbol, so this one can come just from the newer answer, whose other
        // fields must outlast the merge.
        QCOMPARE(merge.response.value(u"symbol"_s).toString(), u"BTCUSDT"_s);
    }

    void joinedTablesMapTheirKeys()
    {
        const auto row = [](const QJsonObject &profiles) { return QJsonObject{{u"macd_profiles"_s, profiles}}; };
        const auto profile = [](double histogram, const QString &direction) {
            return QJsonObject{{u"histogram"_s, histogram}, {u"direction"_s, direction}};
        };
        // The page knows b and a, the answer a and c: a turns across the join, c is new.
        const MacdSampleTable page = MacdSampleTable::of(
            {row({{u"b"_s, profile(1, u"LONG"_s)}, {u"a"_s, profile(0.5, u"LONG"_s)}})});
        // This table numbers its profiles by itself, apart from the page's table. Joining has to
        // translate those numbers, or a cell would end up under another profile.
        const MacdSampleTable current = MacdSampleTable::of(
            {row({{u"a"_s, profile(-0.5, u"LONG"_s)}, {u"c"_s, profile(2, u"short"_s)}}),
             row({{u"a"_s, profile(-0.4, u"long"_s)}, {u"c"_s, profile(2, u"SHORT"_s)}})});
        const MacdSampleTable joined = MacdSampleTable::joined(page, current);
        QCOMPARE(joined.rowCount(), 3);
        QCOMPARE(joined.keys().size(), 3);
        QCOMPARE(joined.cell(0, joined.keyIndex(u"b"_s)).histogram, MacdHistogram(1));
        // The page's row has no profile c, so the joined table marks that cell as not present
        // instead of giving it a histogram of 0.
        QVERIFY(!joined.cell(0, joined.keyIndex(u"c"_s)).present);
        QCOMPARE(joined.cell(1, joined.keyIndex(u"a"_s)).histogram, MacdHistogram(-0.5));
        QCOMPARE(joined.cell(2, joined.keyIndex(u"c"_s)).bias, MacdDirectionBias::bearish);
        // Profile a goes from 0.5 to -0.5 across the join. Profiles b and c exist on one side each
        // and have no say.
        QVERIFY(joined.rowsDiffer(0, 1));  // a crosses zero
        QVERIFY(!joined.rowsDiffer(1, 2)); // only the case of the texts differs
        // Selected rows are numbered anew: row 2 of the joined table becomes row 1 here, which is
        // why -0.4 is expected there.
        const MacdSampleTable ends = joined.selected({0, 2});
        QCOMPARE(ends.rowCount(), 2);
        QCOMPARE(ends.cell(1, ends.keyIndex(u"a"_s)).histogram, MacdHistogram(-0.4));
    }

    // With zoom 2 and a shift of -300, a 600 px view shows the stretch from 150 to 450 of the
    // unzoomed width. That is rows 24.75 to 74.25 on a scale of 0 to 99. The expected 22 to 77 is
    // a little wider on both sides, so rows just beyond the edges are included.
    void visibleRange_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("width");
        QTest::addColumn<IndexRange>("range");
        QTest::newRow("100 rows, zoom 2, tx -300, 600 wide") << 100 << 2.0 << -300.0 << 600.0 << IndexRange{22, 77};
        QTest::newRow("whole view") << 100 << 1.0 << 0.0 << 600.0 << IndexRange{0, 99};
        // A width of 0 cannot be divided by, so the whole list counts as visible until there is a
        // layout.
        QTest::newRow("not laid out") << 100 << 2.0 << -300.0 << 0.0 << IndexRange{0, 99};
        // An end of -1 before a start of 0 is the empty range. A loop from start to end then runs
        // zero times.
        QTest::newRow("no rows") << 0 << 2.0 << -300.0 << 600.0 << IndexRange{0, -1};
        QTest::newRow("one row") << 1 << 1.0 << 0.0 << 600.0 << IndexRange{0, 0};
    }
    void visibleRange()
    {
        QFETCH(int, rows);
        QFETCH(double, zoom);
        QFETCH(double, tx);
        QFETCH(double, width);
        QFETCH(IndexRange, range);
        QCOMPARE(macdVisibleRange(rows, zoom, tx, width), range);
    }

    // Stored bounds may come from a longer list. With 50 rows, 60 to 80 shrinks to the last row,
    // 49 to 49. An end before the start stands for the last row, so 10 to -1 becomes 10 to 99.
    void storedRange_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<IndexRange>("range");
        QTest::newRow("inside") << 100 << 10 << 20 << IndexRange{10, 20};
        QTest::newRow("beyond the rows") << 50 << 60 << 80 << IndexRange{49, 49};
        QTest::newRow("end before start: to the last") << 100 << 10 << -1 << IndexRange{10, 99};
        QTest::newRow("no rows") << 0 << 0 << 5 << IndexRange{0, -1};
    }
    void storedRange()
    {
        QFETCH(int, rows);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(IndexRange, range);
        QCOMPARE(clampMacdVisibleRange(rows, start, end), range);
    }

    // The smallest column uses 0 for "no window fits", matching value_or(0) below. The last column
    // is what a 6-hour window turns into: 30m leaves it alone, 1h raises it to 24, and 1d, which
    // fits nowhere, still moves it to 168.
    void fitting_data()
    {
        QTest::addColumn<QString>("timeframe");
        QTest::addColumn<int>("smallest");
        QTest::addColumn<int>("windowFrom6");
        QTest::newRow("30m") << u"30m"_s << 6 << 6;
        QTest::newRow("1h") << u"1h"_s << 24 << 24;
        QTest::newRow("4h") << u"4h"_s << 168 << 168;
        QTest::newRow("1d: none fits") << u"1d"_s << 0 << 168;
    }
    void fitting()
    {
        QFETCH(QString, timeframe);
        QFETCH(int, smallest);
        QFETCH(int, windowFrom6);
        QCOMPARE(smallestFittingWindow(timeframe).value_or(0), smallest);
        MacdSignalInsightsState state;
        state.windowHours = 6;
        fitMacdWindowToTimeframe(state, timeframe);
        QCOMPARE(state.windowHours, windowFrom6);
    }

    // Here the window stays and the timeframe gives way. At 6 hours, 1h does not fit and 15m is
    // chosen over 5m, so the longest fitting one wins. The return value reports a change, hence
    // false on the second call.
    void timeframeFitsTheWindow()
    {
        MacdSignalInsightsState state;
        state.windowHours = 6;
        state.timeframe = u"1h"_s;
        QVERIFY(fitMacdTimeframeToWindow(state, {u"5m"_s, u"15m"_s, u"1h"_s}));
        QCOMPARE(state.timeframe, u"15m"_s);
        QVERIFY(!fitMacdTimeframeToWindow(state, {u"5m"_s, u"15m"_s, u"1h"_s}));
        state.timeframe = u"4h"_s;
        // Neither offered timeframe fits into 6 hours. The state keeps 4h, and the call reports no
        // change.
        QVERIFY(!fitMacdTimeframeToWindow(state, {u"4h"_s, u"1d"_s}));
        QCOMPARE(state.timeframe, u"4h"_s);
    }

    void storedPreferences_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<SignalHistoryMode>("readMode");
        QTest::addColumn<int>("readWindow");
        QTest::newRow("window 12 reads 24") << u"signals"_s << qint64(12) << SignalHistoryMode::Signals << 24;
        QTest::newRow("an unknown mode reads macd") << u"candles"_s << qint64(168) << SignalHistoryMode::Macd << 168;
        QTest::newRow("breadth, 6 h") << u"breadth"_s << qint64(6) << SignalHistoryMode::Breadth << 6;
    }
    void storedPreferences()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, window);
        QFETCH(SignalHistoryMode, readMode);
        QFETCH(int, readWindow);
        // The directory is removed when it goes out of scope. It is declared before the store, so
        // the store is destroyed first.
        QTemporaryDir dir;
        PreferencesStore store(dir.filePath(u"preferences.json"_s));
        // The leading space and the capitals are deliberate input: the keys used below carry the
        // trimmed, lower-case form, and reading must arrive at the same keys.
        const QString email = u" Trader@Example.com"_s;
        store.setString(u"dashboard_signal_history_mode_trader@example.com"_s, mode);
        store.setInt(u"dashboard_signal_history_window_hours_trader@example.com"_s, window);
        store.setBool(u"dashboard_signal_history_show_legend_trader@example.com"_s, false);
        const MacdInsightsPreferences read = readMacdInsightsPreferences(store, email);
        QCOMPARE(read.mode, readMode);
        QCOMPARE(read.windowHours, readWindow);
        // Timeframe and symbol were not stored, so these are the values a reader gets for absent
        // keys.
        QCOMPARE(read.timeframe, u"15m"_s);
        QCOMPARE(read.symbol, QString());
        QVERIFY(!read.showLegend);

        MacdSignalInsightsState state;
        state.showLegend = true;
        // With false as the last argument the legend choice is left out: the state says true, but
        // the stored false stays. The mode is written in both cases. The second call, with true,
        // stores the legend as well.
        QVERIFY(writeMacdInsightsPreferences(store, email, state, false));
        QCOMPARE(store.getString(u"dashboard_signal_history_mode_trader@example.com"_s), std::optional(u"macd"_s));
        QCOMPARE(store.getBool(u"dashboard_signal_history_show_legend_trader@example.com"_s), std::optional(false));
        QVERIFY(writeMacdInsightsPreferences(store, email, state, true));
        QCOMPARE(store.getBool(u"dashboard_signal_history_show_legend_trader@example.com"_s), std::optional(true));
    }

    // Mode, symbol, timeframe, window hours and time zone are joined in this order. Just the
    // symbol is set here, so the text also fixes the state's starting values: macd, 15m and 24.
    void requestKeyJoinsTheParameters()
    {
        MacdSignalInsightsState state;
        state.symbol = u"ETHUSDT"_s;
        QCOMPARE(macdRequestKey(state, u"Asia/Kuala_Lumpur"_s), u"macd|ETHUSDT|15m|24|Asia/Kuala_Lumpur"_s);
    }

    void answerReaders()
    {
        // Surrounding spaces are removed before the cut to 16 characters. In the other order, the
        // two leading spaces would cost two characters of the minute.
        QCOMPARE(truncateLabel(u"  2026-03-01T10:07:50Z"_s), u"2026-03-01T10:07"_s);
        QCOMPARE(truncateLabel(QJsonValue()), QString());
        QCOMPARE(textOrEmpty(QJsonValue(1.5)), u"1.5"_s);
        // Entries that are not objects are skipped, so a number and a text beside one object leave
        // a list of one. A value that is no array gives an empty list.
        QCOMPARE(mapListOf(QJsonArray{1, QJsonObject{{u"a"_s, 1}}, u"x"_s}).size(), 1);
        QCOMPARE(mapListOf(QJsonObject()).size(), 0);
        // Empty texts and nulls are dropped, while the order of the remaining entries is kept.
        QCOMPARE(macdTextListOf(QJsonArray{u"5m"_s, u""_s, QJsonValue(), u"1h"_s}), (QStringList{u"5m"_s, u"1h"_s}));
        // The text "true" does not count; the field has to be a JSON boolean.
        QVERIFY(!hasMoreHistory(QJsonObject{{u"has_more_history"_s, u"true"_s}}));
        QVERIFY(hasMoreHistory(QJsonObject{{u"has_more_history"_s, true}}));
    }
};

// Runs without a display on a QCoreApplication. The .moc include must follow the class, since it
// refers to its full definition.
QTEST_GUILESS_MAIN(MacdHistoryPagingTest)
#include "test_macd_history_paging.moc"
