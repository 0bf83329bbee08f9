/*
 * Exercises the functions that turn scanner readings and candles into the parts of a JSON answer,
 * with inputs small enough to work out by hand. The helpers in the unnamed namespace build candles
 * and readings on a fixed clock. Each test passes these to one of the functions, or to the tally
 * or the cache, and compares the resulting JSON with literal values. Market time is passed in as
 * an argument where it matters, so results do not depend on when the tests run. Tests share
 * constants and helpers but no mutable state, so they can run in any order.
 */
#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

#include "backend/scanner_answer_cache.h"
#include "backend/scanner_follow_through.h"
#include "backend/scanner_readings.h"
#include "backend/scanner_views.h"

using namespace Qt::StringLiterals;
using namespace vantorel::standin;

namespace {
// Times are milliseconds since the epoch, so spans such as 7 * kFive can be added straight to
// kStart.
constexpr qint64 kFive = 300000;
constexpr qint64 kHour = 3600000;
// 2026-01-01 00:00 UTC, a whole hour.
constexpr qint64 kStart = 1767225600000;

// Five-minute candles from `openMs` on, each with its high, low and close.
struct Bar
{
    // Bars are written as Bar{high, low, close} throughout, so reordering these fields would
    // silently change the meaning of the test data.
    double high;
    double low;
    double close;
};
// `openMs` is a by-value copy used as a running clock: bar i opens at openMs + i * 300000 and
// closes five minutes later. The result is ascending and has no holes, so a test gets missing data
// by passing too few bars or by joining two calls.
std::vector<ScannerCandle> fiveMinute(qint64 openMs, const QList<Bar> &bars)
{
    std::vector<ScannerCandle> candles;
    for (const Bar &bar : bars) {
        candles.push_back(ScannerCandle{openMs, bar.close, bar.high, bar.low, bar.close});
        openMs += kFive;
    }
    return candles;
}

// `count` quiet candles around 100 that touch neither barrier at +-1.
QList<Bar> quiet(int count, double close = 100.2)
{
    // With reference 100 and ATR 1 the barriers are 101 and 99, and 100.4 and 99.8 stay inside
    // both. The default close of 100.2 also lies on the breakout side of the level for a long
    // (99.5) and for a short (100.5).
    return QList<Bar>(count, Bar{100.4, 99.8, close});
}

// An empty status and side stand for a reading without a breakout. The ATR defaults to 1 so that
// price distances read directly as ATR multiples.
ScannerReading reading(qint64 closeMs, double close, const QString &status = {}, const QString &side = {},
                       double level = 0, double atr = 1)
{
    ScannerReading r;
    // The reading spans one hour whatever the spacing in a test, even where readings follow each
    // other by five or thirty minutes.
    r.openMs = closeMs - kHour;
    r.closeMs = closeMs;
    r.close = close;
    r.atr14 = atr;
    r.status = status;
    r.breakoutDirection = side;
    r.breakoutLevel = level;
    r.direction = u"NEUTRAL"_s;
    return r;
}

// Flattens each window to text such as "30 DATA_GAP", so that one comparison covers the order,
// length and status of all windows.
QStringList statusesOf(const QJsonObject &episode)
{
    QStringList list;
    for (const QJsonValue &w : episode.value(u"windows"_s).toArray())
        list.append(QString::number(w[u"minutes"_s].toInt()) + u' ' + w[u"status"_s].toString());
    return list;
}
} // namespace

// The members of the Scanner Intelligence answer worked out from small hand-made readings and
// candles.
class TestStandinScannerViews final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data to fill a table, then runs the slot of the same name
    // once for each row. The two names must stay in step.
    void followThroughWindow_data();
    void followThroughWindow();
    void followThroughWindowMeasures();
    void episodes_data();
    void episodes();
    void summaryCountsTheWindowsEpisodes();
    void rotationSamplesColumnsEvenly_data();
    void rotationSamplesColumnsEvenly();
    void funnelCountsAndAfterBreakoutMoves();
    void confluenceRow();
    void outcomeRows();
    void replayRows();
    void tradeOutcomes();
    void cacheKeepsTheRecentlyUsed();
};

void TestStandinScannerViews::followThroughWindow_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<Bar>>("bars"); // from the confirmation on; reference 100, ATR 1, level 99.5
    QTest::addColumn<qint64>("asOf");     // after the confirmation
    QTest::addColumn<double>("atr");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("mature");
    QTest::addColumn<qint64>("firstTouch"); // after the confirmation, 0 for none

    // Seven candles of five minutes fill the 35-minute window exactly, so with this offset the
    // market time stands at the window's end.
    const qint64 all = 7 * kFive;
    // The third candle's high of 101.1 passes 101. A touch is stamped with the close of its
    // candle, since the moment inside it is not known: the third candle closes at 3 * kFive.
    QTest::newRow("+1 ATR first") << 1 << (quiet(2) << Bar{101.1, 99.9, 100.9} << quiet(4)) << all << 1.0
                                  << u"CONTINUED"_s << true << 3 * kFive;
    // The low of 98.9 in the second candle decides the outcome. The next candle's 101.5 would
    // reach the upper barrier, but it comes later and changes nothing.
    QTest::newRow("-1 ATR first") << 1 << (quiet(1) << Bar{100.2, 98.9, 99.0} << Bar{101.5, 99, 101} << quiet(4))
                                  << all << 1.0 << u"REVERSED"_s << true << 2 * kFive;
    // One candle spans both 101 and 99, and its high and low do not tell which came first. The
    // status is therefore its own, while the touch time is still reported.
    QTest::newRow("both in one candle") << 1 << (quiet(1) << Bar{101.2, 98.8, 100} << quiet(5)) << all << 1.0
                                        << u"AMBIGUOUS"_s << true << 2 * kFive;
    QTest::newRow("neither") << 1 << quiet(7) << all << 1.0 << u"UNRESOLVED"_s << true << qint64(0);
    // For a short the barriers swap roles: 99 is the favourable one, and the fourth candle's low
    // of 98.9 reaches it.
    QTest::newRow("short: a fall is +1 ATR") << -1 << (quiet(3) << Bar{100.2, 98.9, 99.1} << quiet(3)) << all << 1.0
                                             << u"CONTINUED"_s << true << 4 * kFive;
    // The high is exactly 100 + 1, so this row also fixes that reaching a barrier counts as
    // touching it.
    QTest::newRow("short: a rise is -1 ATR") << -1 << (QList<Bar>{Bar{101.0, 99.9, 100.8}} << quiet(6)) << all << 1.0
                                             << u"REVERSED"_s << true << kFive;
    // Four candles and a market time 20 minutes in: the candles are complete so far, but the
    // window has 15 minutes left, so it is pending and not mature.
    QTest::newRow("running past the market time") << 1 << quiet(4) << 4 * kFive << 1.0 << u"PENDING"_s << false
                                                   << qint64(0);
    // A touch does not settle the status early. The window stays PENDING until its end, but the
    // touch time is already given.
    QTest::newRow("touched, still running") << 1 << (quiet(1) << Bar{101.1, 99.9, 100.9}) << 2 * kFive << 1.0
                                            << u"PENDING"_s << false << 2 * kFive;
    QTest::newRow("no candle closed yet") << 1 << QList<Bar>() << qint64(0) << 1.0 << u"PENDING"_s << false
                                          << qint64(0);
    // The market time has reached the window's end, yet only six of seven candles exist. That
    // separates a gap, which is mature, from a window still running.
    QTest::newRow("a candle missing") << 1 << quiet(6) << all << 1.0 << u"DATA_GAP"_s << true << qint64(0);
    // With an ATR of 0 both barriers would fall on the reference price, so there is nothing to
    // measure even though all candles are there.
    QTest::newRow("no ATR") << 1 << quiet(7) << all << 0.0 << u"NO_REFERENCE"_s << true << qint64(0);
}

void TestStandinScannerViews::followThroughWindow()
{
    QFETCH(int, side);
    QFETCH(QList<Bar>, bars);
    QFETCH(qint64, asOf);
    QFETCH(double, atr);
    QFETCH(QString, status);
    QFETCH(bool, mature);
    QFETCH(qint64, firstTouch);

    // A 35-minute window over 5-minute candles: seven of them.
    const std::vector<ScannerCandle> candles = fiveMinute(kStart, bars);
    const QJsonObject w
        = measureFollowThroughWindow(35, side, 100, atr, side > 0 ? 99.5 : 100.5, kStart, candles, kStart + asOf);
    QCOMPARE(w.value(u"minutes"_s).toInt(), 35);
    QCOMPARE(w.value(u"status"_s).toString(), status);
    QCOMPARE(w.value(u"mature"_s).toBool(), mature);
    // QJsonObject::value gives Undefined for an absent key, so a `firstTouch` of 0 requires the
    // member to be left out, not to be null or zero.
    QCOMPARE(w.value(u"first_touch_at_ms"_s), firstTouch > 0 ? QJsonValue(kStart + firstTouch) : QJsonValue::Undefined);
}

void TestStandinScannerViews::followThroughWindowMeasures()
{
    // A long from 100 with ATR 2 over a 15-minute window; later candles do not count.
    const std::vector<ScannerCandle> candles
        = fiveMinute(kStart - kFive, {Bar{110, 90, 100}, Bar{101, 99.4, 100.5}, Bar{102.4, 99.2, 99.3},
                                      Bar{100, 99, 99.5}, Bar{130, 60, 120}});
    // The candles start five minutes before the confirmation. The first one (110 to 90) lies
    // before the window and the last (130 to 60) after its 15 minutes. Either would reach both
    // barriers, 102 and 98, if it were counted, so the three in between must give every figure.
    const QJsonObject w = measureFollowThroughWindow(15, 1, 100, 2, 99.4, kStart, candles, kStart + kHour);
    QCOMPARE(w.value(u"status"_s).toString(), u"CONTINUED"_s);
    // The second candle inside the window has a high of 102.4, above 102, and closes ten minutes
    // after the confirmation.
    QCOMPARE(w.value(u"first_touch_at_ms"_s).toInteger(), kStart + 2 * kFive);
    QCOMPARE(w.value(u"observed_until_ms"_s).toInteger(), kStart + 3 * kFive);
    // Excursions are in ATR units: the best high gives (102.4 - 100) / 2 = 1.2, and the worst low
    // gives (100 - 99) / 2 = 0.5, reported as a positive number.
    QCOMPARE(w.value(u"mfe_atr"_s).toDouble(), 1.2);
    QCOMPARE(w.value(u"mae_atr"_s).toDouble(), 0.5);
    // The return uses the last close in the window, 99.5 against 100, and is in percent. It can be
    // negative although the status is CONTINUED, because the status depends on the first touch
    // alone.
    QCOMPARE(w.value(u"directional_return_pct"_s).toDouble(), -0.5);
    // The first close back below the level.
    QCOMPARE(w.value(u"level_reclaimed_at_ms"_s).toInteger(), kStart + 2 * kFive);

    // Neither a touch nor a reclaim: those members are left out.
    const QJsonObject calm = measureFollowThroughWindow(15, 1, 100, 5, 90, kStart, candles, kStart + kHour);
    // ATR 5 moves the barriers to 105 and 95, outside the window's range of 99 to 102.4, and no
    // close falls below the level of 90.
    QCOMPARE(calm.value(u"status"_s).toString(), u"UNRESOLVED"_s);
    QVERIFY(!calm.contains(u"first_touch_at_ms"_s));
    QVERIFY(!calm.contains(u"level_reclaimed_at_ms"_s));
    QVERIFY(calm.contains(u"observed_until_ms"_s));
}

void TestStandinScannerViews::episodes_data()
{
    QTest::addColumn<QList<ScannerReading>>("readings"); // hourly; the window starts after kStart
    QTest::addColumn<QStringList>("rows");     // the follow-through of each confirmed row: status episode
    QTest::addColumn<QStringList>("measured"); // the episode ids measured

    const auto at = [](int hours) { return kStart + hours * kHour; };
    // An episode id is symbol, timeframe and the close time of the confirmation that began it,
    // joined by colons. Rows that share an id belong to the same episode.
    const QString a = u"BTCUSDT:1h:"_s;
    // The plain reading at hour 1 shows that no breakout was running before, so the start at hour
    // 2 is known and the episode can be measured.
    QTest::newRow("one in the window") << QList<ScannerReading>{reading(at(1), 100),
                                                                 reading(at(2), 102, u"CONFIRMED"_s, u"LONG"_s, 101)}
                                       << QStringList{u"MEASURED "_s + a + QString::number(at(2))}
                                       << QStringList{a + QString::number(at(2))};
    // The close of 103 at hour 1 stays above the level of 101, so the long from hour -1 still runs
    // when hour 2 confirms again. That row points back to the old id, and nothing is measured.
    QTest::newRow("started before the window")
        << QList<ScannerReading>{reading(at(-1), 102, u"CONFIRMED"_s, u"LONG"_s, 101), reading(at(1), 103),
                                 reading(at(2), 104, u"CONFIRMED"_s, u"LONG"_s, 103)}
        << QStringList{u"LEFT_CENSORED "_s + a + QString::number(at(-1))} << QStringList();
    // The close of 100.5 is below the level of 101 and ends the first episode. The confirmation at
    // hour 2 then starts a new one inside the window, with its own id.
    QTest::newRow("back inside ends the episode")
        << QList<ScannerReading>{reading(at(-1), 102, u"CONFIRMED"_s, u"LONG"_s, 101), reading(at(1), 100.5),
                                 reading(at(2), 102, u"CONFIRMED"_s, u"LONG"_s, 101)}
        << QStringList{u"MEASURED "_s + a + QString::number(at(2))} << QStringList{a + QString::number(at(2))};
    // The list opens with a confirmation, so nothing shows whether the long began there or
    // earlier. Hour 3 joins it and takes over its id and its status. The short at hour 4 has
    // readings before it and is measured.
    QTest::newRow("a later confirmation joins the episode")
        << QList<ScannerReading>{reading(at(1), 102, u"CONFIRMED"_s, u"LONG"_s, 101), reading(at(2), 103),
                                 reading(at(3), 104, u"CONFIRMED"_s, u"LONG"_s, 103),
                                 reading(at(4), 98, u"CONFIRMED"_s, u"SHORT"_s, 99)}
        // Two episodes, none from before: the first counts as of unknown origin.
        << QStringList{u"LEFT_CENSORED "_s + a + QString::number(at(1)), u"LEFT_CENSORED "_s + a + QString::number(at(1)),
                       u"MEASURED "_s + a + QString::number(at(4))}
        << QStringList{a + QString::number(at(4))};
    // The short's level is 99 and the closes of 98.5 and 98.8 stay below it, so the short is still
    // running by price. The long confirmation at hour 2 nevertheless starts an episode of its own.
    QTest::newRow("sides are apart")
        << QList<ScannerReading>{reading(at(-2), 98, u"CONFIRMED"_s, u"SHORT"_s, 99), reading(at(1), 98.5),
                                 reading(at(2), 98.8, u"CONFIRMED"_s, u"LONG"_s, 98.6)}
        << QStringList{u"MEASURED "_s + a + QString::number(at(2))} << QStringList{a + QString::number(at(2))};
    // A BREAKOUT alone gives neither a row nor an episode.
    QTest::newRow("no confirmation") << QList<ScannerReading>{reading(at(1), 100, u"BREAKOUT"_s, u"LONG"_s, 99)}
                                     << QStringList() << QStringList();
}

void TestStandinScannerViews::episodes()
{
    QFETCH(QList<ScannerReading>, readings);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, measured);

    const std::vector<ScannerReading> list(readings.begin(), readings.end());
    const FollowThrough f = followThroughOf(u"BTCUSDT"_s, u"1h"_s, list, kStart, {}, kStart + 10 * kHour);
    QStringList seen;
    for (const ScannerReading &r : list) {
        const auto it = f.byReading.find(r.closeMs);
        // Records are keyed by the close time of a reading. One must exist exactly for the
        // confirmed readings that close after kStart, so the window's start is itself excluded.
        QCOMPARE(it != f.byReading.end(), r.closeMs > kStart && r.status == u"CONFIRMED"_s);
        if (it == f.byReading.end())
            continue;
        seen.append(it->second.value(u"status"_s).toString() + u' ' + it->second.value(u"episode_id"_s).toString());
        if (it->second.value(u"status"_s) == u"LEFT_CENSORED"_s) {
            // The row carries its own record, which has no measures.
            QCOMPARE(it->second.value(u"windows"_s).toArray().size(), 0);
            QCOMPARE(it->second.value(u"direction"_s).toString(), r.breakoutDirection);
        }
    }
    QCOMPARE(seen, rows);
    // QJsonObject returns its keys sorted, so the expected ids are sorted too. Censored episodes
    // must not appear here, since `measured` does not list them.
    QCOMPARE(f.episodes.keys(), [&] {
        QStringList sorted = measured;
        sorted.sort();
        return sorted;
    }());
    for (const QString &id : measured) {
        const QJsonObject e = f.episodes.value(id).toObject();
        QCOMPARE(e.value(u"episode_id"_s).toString(), id);
        // Section 2, counted from zero, is the part after the second colon: the confirmation's
        // close time.
        QCOMPARE(e.value(u"confirmed_at_ms"_s).toInteger(), id.section(u':', 2).toLongLong());
        // The latest confirmation in the table is at hour 4, and its 240-minute window ends at
        // hour 8. At hour 10 each window is over, which makes the missing candles a gap and not a
        // pending window.
        QCOMPARE(e.value(u"as_of_ms"_s).toInteger(), kStart + 10 * kHour);
        QCOMPARE(e.value(u"atr"_s).toDouble(), 1.0);
        // No five-minute candles at all: every window lacks data.
        QCOMPARE(statusesOf(e), (QStringList{u"30 DATA_GAP"_s, u"60 DATA_GAP"_s, u"240 DATA_GAP"_s}));
    }
}

void TestStandinScannerViews::summaryCountsTheWindowsEpisodes()
{
    // Three long episodes an hour apart from 01:00: the first of unknown origin, one that rises
    // at once, one that falls at once; the market time stops 45 minutes after the last.
    std::vector<ScannerReading> readings;
    // 72 candles reach 06:00, well past the market time of 03:45 used below. Windows that are
    // still running therefore run because of the market time, not for lack of candles.
    QList<Bar> bars = quiet(12 * 6);
    const auto confirm = [&](int hour, double close) {
        // The level is half a point below the close: for a close of 100 it is 99.5, and the
        // reading half an hour later closes at 99, below it.
        readings.push_back(reading(kStart + hour * kHour, close, u"CONFIRMED"_s, u"LONG"_s, close - 0.5));
        // Back inside before the next one, so that each is an episode of its own.
        readings.push_back(reading(kStart + hour * kHour + kHour / 2, close - 1));
    };
    confirm(1, 100);
    confirm(2, 100);
    confirm(3, 100);
    // Index 24 opens at 24 * 5 minutes = 02:00, the moment of the second confirmation. Its high of
    // 101.5 passes 101 and its low stays above 99, so this episode continues.
    bars[2 * 12] = Bar{101.5, 99.9, 101}; // the first candle after the second
    // Index 36 opens at 03:00, and its low of 98.5 passes 99 without a high at 101, so this
    // episode reverses.
    bars[3 * 12] = Bar{100.1, 98.5, 99};  // the first candle after the third
    const std::vector<ScannerCandle> candles = fiveMinute(kStart, bars);
    const FollowThrough f = followThroughOf(u"ETHUSDT"_s, u"1h"_s, readings, kStart, candles,
                                            kStart + 3 * kHour + 45 * 60000);
    // The measured episodes are the second and third. The summary below counts the censored one as
    // well, hence 3 there.
    QCOMPARE(f.episodes.size(), 2);
    QCOMPARE(f.summary.value(u"episodes"_s).toInt(), 3);
    QStringList entries;
    for (const QJsonValue &v : f.summary.value(u"windows"_s).toArray()) {
        const QJsonObject w = v.toObject();
        QVERIFY(w.value(u"insufficient_evidence"_s).toBool());
        // Each entry reads "side minutes: continued/reversed/unresolved of eligible xexcluded
        // rate", with a dash for a null rate. For the 30-minute long window the rate is 1
        // continued of 2 eligible, 0.5. With no eligible episode there is nothing to divide by,
        // and the rate is null.
        entries.append(w.value(u"direction"_s).toString() + u' ' + QString::number(w.value(u"minutes"_s).toInt())
                       + u": "_s + QString::number(w.value(u"continued"_s).toInt()) + u'/'
                       + QString::number(w.value(u"reversed"_s).toInt()) + u'/'
                       + QString::number(w.value(u"unresolved"_s).toInt()) + u" of "_s
                       + QString::number(w.value(u"eligible"_s).toInt()) + u" x"_s
                       + QString::number(w.value(u"excluded"_s).toInt()) + u' '
                       + (w.value(u"continuation_rate"_s).isNull()
                              ? u"-"_s
                              : QString::number(w.value(u"continuation_rate"_s).toDouble())));
    }
    // The third one's 60- and 240-minute windows still run: excluded, as is the censored one.
    QCOMPARE(entries, (QStringList{u"LONG 30: 1/1/0 of 2 x1 0.5"_s, u"LONG 60: 1/0/0 of 1 x2 1"_s,
                                   u"LONG 240: 0/0/0 of 0 x3 -"_s, u"SHORT 30: 0/0/0 of 0 x0 -"_s,
                                   u"SHORT 60: 0/0/0 of 0 x0 -"_s, u"SHORT 240: 0/0/0 of 0 x0 -"_s}));
}

void TestStandinScannerViews::rotationSamplesColumnsEvenly_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("columns");

    QTest::newRow("fewer than the bound") << 12 << 12;
    QTest::newRow("the bound") << 288 << 288;
    // 2016 readings over 288 columns is one column for every seven readings.
    QTest::newRow("a week of five minutes") << 2016 << 288;
    // A single reading too many cannot be spread with a whole-number step, yet the result must
    // still fill all 288 columns and keep both ends.
    QTest::newRow("one more than the bound") << 289 << 288;
}

void TestStandinScannerViews::rotationSamplesColumnsEvenly()
{
    QFETCH(int, times);
    QFETCH(int, columns);

    // Two coins; the second starts later (listed since) and breaks out every tenth reading.
    std::vector<ScannerReading> first;
    std::vector<ScannerReading> second;
    int events = 0;
    for (int i = 0; i < times; ++i) {
        ScannerReading r = reading(kStart + i * kFive, 100 + i);
        r.direction = u"BULLISH"_s;
        r.confidence = 55.56;
        // The first coin's copy is stored before a status is set below, so its readings carry no
        // breakout and the counted events belong to the second coin.
        first.push_back(r);
        if (i >= times / 2) {
            // The WATCH that follows each breakout is there to show that it does not count as an
            // event. With 12 readings the second coin covers 6 to 11, so 10 is its single breakout
            // and 11 a watch.
            r.status = i % 10 == 0 ? u"BREAKOUT"_s : i % 10 == 1 ? u"WATCH"_s : QString();
            events += r.status == u"BREAKOUT"_s ? 1 : 0;
            second.push_back(r);
        }
    }
    const CoinReadings coins[] = {{u"AAAUSDT"_s, first}, {u"BBBUSDT"_s, second}};
    const QJsonArray cells = rotationMember(coins, QTimeZone::utc());
    QSet<QString> stamps;
    int secondEvents = 0;
    for (const QJsonValue &v : cells) {
        const QJsonObject cell = v.toObject();
        // Keys come back sorted, and comparing the whole list also catches a member too many.
        QCOMPARE(cell.keys(), (QStringList{u"confidence"_s, u"direction"_s, u"event_count"_s, u"last_price"_s,
                                           u"resistance_level"_s, u"support_level"_s, u"symbol"_s, u"timestamp"_s}));
        // 55.56 is rounded to one decimal.
        QCOMPARE(cell.value(u"confidence"_s).toDouble(), 55.6);
        // Both coins use the same columns, so the set of distinct stamps gives the number of
        // columns, not of cells.
        stamps.insert(cell.value(u"timestamp"_s).toString());
        if (cell.value(u"symbol"_s) == u"BBBUSDT"_s)
            secondEvents += cell.value(u"event_count"_s).toInt();
    }
    QCOMPARE(stamps.size(), columns);
    // The first and the last reading must both survive the sampling, so the series spans its full
    // range and ends at the newest value.
    QVERIFY(stamps.contains(u"2026-01-01 00:00:00"_s));
    QVERIFY(stamps.contains(QDateTime::fromMSecsSinceEpoch(kStart + (times - 1) * kFive, QTimeZone::utc())
                                .toString(u"yyyy-MM-dd HH:mm:ss"_s)));
    // A sampled cell counts the events since the column before, so none is lost.
    QCOMPARE(secondEvents, events);
}

void TestStandinScannerViews::funnelCountsAndAfterBreakoutMoves()
{
    std::vector<ScannerReading> readings{
        reading(kStart, 100, u"BREAKOUT"_s, u"LONG"_s, 99),
        reading(kStart + kHour, 100, u"CONFIRMED"_s, u"LONG"_s, 99),
        reading(kStart + 2 * kHour, 100, u"WATCH"_s, u"SHORT"_s, 101),
        reading(kStart + 3 * kHour, 100, u"BREAKOUT"_s, u"SHORT"_s, 101),
        reading(kStart + 4 * kHour, 100, u"FAILED"_s, u"SHORT"_s, 101),
    };
    // This reading is also the WATCH, so one reading counts in two stages, early and watch.
    readings[2].earlyWarningDirection = u"SHORT"_s;
    // Five-minute closes after each breakout: the long rises 1 % then 2 %, then 1 % down after an
    // hour; the short's 60-minute candle is missing.
    QList<Bar> bars = quiet(12, 100);
    // The close m minutes after the breakout is in bar m / 5 - 1: bars 2, 5 and 11 hold the closes
    // at 15, 30 and 60 minutes.
    bars[2] = Bar{101, 99, 101};
    bars[5] = Bar{102, 99, 102};
    bars[11] = Bar{101, 99, 99};
    std::vector<ScannerCandle> candles = fiveMinute(kStart, bars);
    // Seven candles from the short breakout on reach 35 minutes, enough for the 15- and 30-minute
    // moves. The close of 99 is a 1 % gain for a short.
    std::vector<ScannerCandle> shortAfter = fiveMinute(kStart + 3 * kHour, quiet(7, 99));
    candles.insert(candles.end(), shortAfter.begin(), shortAfter.end());

    FunnelTally coin;
    coin.add(readings, candles);
    FunnelTally all;
    // Adding the same tally twice must double both the counts and the sample sizes, which the
    // checks on `all` below rely on.
    all.add(coin);
    all.add(coin);
    const QJsonObject one = coin.toJson();
    QCOMPARE(one.value(u"breakout_long_count"_s).toInt(), 1);
    QCOMPARE(one.value(u"breakout_short_count"_s).toInt(), 1);
    QCOMPARE(one.value(u"confirmed_long_count"_s).toInt(), 1);
    QCOMPARE(one.value(u"watch_short_count"_s).toInt(), 1);
    QCOMPARE(one.value(u"failed_short_count"_s).toInt(), 1);
    QCOMPARE(one.value(u"early_short_count"_s).toInt(), 1);
    QCOMPARE(one.value(u"early_long_count"_s).toInt(), 0);
    // The long gains 1 % and the short 1 %, so two samples average 1.
    QCOMPARE(one.value(u"follow_through_15m"_s).toObject(),
             (QJsonObject{{u"sample_size"_s, 2}, {u"success_rate"_s, 100}, {u"average_return_pct"_s, 1}}));
    // The long gains 2 % and the short 1 %, which averages 1.5.
    QCOMPARE(one.value(u"follow_through_30m"_s).toObject(),
             (QJsonObject{{u"sample_size"_s, 2}, {u"success_rate"_s, 100}, {u"average_return_pct"_s, 1.5}}));
    // Only the long has a candle here, and it closes at 99: one sample, a return of -1 % and no
    // success. The missing short leaves the sample and is not counted as a zero.
    QCOMPARE(one.value(u"follow_through_60m"_s).toObject(),
             (QJsonObject{{u"sample_size"_s, 1}, {u"success_rate"_s, 0}, {u"average_return_pct"_s, -1}}));
    QCOMPARE(all.toJson().value(u"breakout_long_count"_s).toInt(), 2);
    QCOMPARE(all.toJson().value(u"follow_through_60m"_s).toObject().value(u"sample_size"_s).toInt(), 2);
    // Nothing measured: only the size.
    QCOMPARE(FunnelTally().toJson().value(u"follow_through_30m"_s).toObject(), (QJsonObject{{u"sample_size"_s, 0}}));
    // The count members and the three follow-through windows are present even when nothing was
    // tallied.
    QCOMPARE(FunnelTally().toJson().keys().size(), 13);
}

void TestStandinScannerViews::confluenceRow()
{
    // The first reading closes exactly at the window's start, which is excluded, so its early
    // warning must not be counted.
    std::vector<ScannerReading> readings{reading(kStart, 100), reading(kStart + kHour, 101),
                                         reading(kStart + 2 * kHour, 102, u"BREAKOUT"_s, u"LONG"_s, 101.5)};
    readings[0].earlyWarningDirection = u"LONG"_s; // before the window
    readings[1].earlyWarningDirection = u"SHORT"_s;
    readings[2].direction = u"BULLISH"_s;
    readings[2].confidence = 72.46;
    // The call is qualified because this slot has the same name as the function, and inside the
    // class the unqualified name would find the slot.
    const QJsonObject row
        = vantorel::standin::confluenceRow(u"SOLUSDT"_s, u"1h"_s, readings, kStart, QTimeZone(QByteArray("Asia/Singapore")));
    // Direction, confidence and time come from the newest reading, while the early warnings and
    // breakouts are counted over the window. 72.46 rounds to 72.5, and 02:00 UTC is 10:00 in
    // Singapore.
    QCOMPARE(row, (QJsonObject{{u"symbol"_s, u"SOLUSDT"_s},
                               {u"timeframe"_s, u"1h"_s},
                               {u"direction"_s, u"BULLISH"_s},
                               {u"confidence"_s, 72.5},
                               {u"early_warning"_s, 1},
                               {u"breakout"_s, 1},
                               {u"last_observed_at"_s, u"2026-01-01 10:00:00"_s}}));
    // Without readings there is no newest one to describe, so the row is an empty object.
    QVERIFY(vantorel::standin::confluenceRow(u"SOLUSDT"_s, u"1h"_s, {}, kStart, QTimeZone::utc()).isEmpty());
}

void TestStandinScannerViews::outcomeRows()
{
    // Hourly candles at 100; a long breakout at the first, a short confirmation at the second,
    // an early warning too near the end to have 6 candles after it.
    std::vector<ScannerCandle> candles;
    for (int i = 0; i < 10; ++i)
        candles.push_back(ScannerCandle{kStart + i * kHour, 100, 100.5, 99.5, 100});
    // The breakout closes at 01:00, where candle 1 opens, so its six candles are 1 to 6. The sixth
    // close, 103, gives the return of 3 %, the high of 104 gives 4 and the low of 98 gives -2.
    candles[6].close = 103;
    candles[3].high = 104;
    candles[4].low = 98;
    std::vector<ScannerReading> readings{reading(kStart + kHour, 100, u"BREAKOUT"_s, u"LONG"_s, 99),
                                         reading(kStart + 2 * kHour, 100, u"CONFIRMED"_s, u"SHORT"_s, 101),
                                         reading(kStart + 5 * kHour, 100)};
    // This reading closes at 05:00 and has candles 5 to 9 after it, five instead of six.
    readings[2].earlyWarningDirection = u"LONG"_s;
    QJsonArray rows;
    appendOutcomeRows(rows, u"BTCUSDT"_s, u"1h"_s, readings, candles);
    // The early warning gives no row at all, not one with an empty sample.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toObject(), (QJsonObject{{u"symbol"_s, u"BTCUSDT"_s},
                                              {u"timeframe"_s, u"1h"_s},
                                              {u"event_type"_s, u"BREAKOUT"_s},
                                              {u"direction"_s, u"LONG"_s},
                                              {u"sample_size"_s, 1},
                                              {u"success_rate"_s, 100},
                                              {u"average_return_pct"_s, 3},
                                              {u"maximum_favorable_excursion_pct"_s, 4},
                                              {u"maximum_adverse_excursion_pct"_s, -2}}));
    // Short: the close after 6 candles is the flat 100, the rise to 104 is adverse.
    const QJsonObject confirmed = rows[1].toObject();
    QCOMPARE(confirmed.value(u"event_type"_s).toString(), u"CONFIRMED"_s);
    QCOMPARE(confirmed.value(u"direction"_s).toString(), u"SHORT"_s);
    // The short's six candles are 2 to 7, and candle 7 closes at 100. A flat result is not a
    // success.
    QCOMPARE(confirmed.value(u"success_rate"_s).toDouble(), 0.0);
    // For a short the low of 98 is the favourable side. The adverse excursion keeps a negative
    // sign for either direction.
    QCOMPARE(confirmed.value(u"maximum_favorable_excursion_pct"_s).toDouble(), 2.0);
    QCOMPARE(confirmed.value(u"maximum_adverse_excursion_pct"_s).toDouble(), -4.0);
}

void TestStandinScannerViews::replayRows()
{
    const qint64 step = 3600000;
    std::vector<ScannerReading> readings;
    for (int i = 0; i < 26; ++i) {
        ScannerReading r = reading(kStart + (i + 1) * step, 100 + i * 0.125);
        r.openMs = kStart + i * step;
        // Odd rows are bullish and even rows neutral. Rows 3 and 5, checked for contributing
        // timeframes below, therefore have a direction, while rows 0 and 2 have none.
        r.direction = i % 2 ? u"BULLISH"_s : u"NEUTRAL"_s;
        r.confidence = 61.26;
        r.support = 98.123456789;
        r.resistance = 104;
        r.emaTag = u"EMA_TRIPLE_UPTREND"_s;
        readings.push_back(r);
    }
    readings[3].status = u"CONFIRMED"_s;
    readings[3].breakoutDirection = u"LONG"_s;
    readings[3].breakoutLevel = 100.25;
    readings[3].breakoutReason = u"PRICE_ABOVE_RESISTANCE"_s;
    readings[3].volumeRatio = 1.876;
    readings[3].atrRatio = 0.333;
    // No level, reason or ratios are set on this reading, so the row can show which breakout
    // members are left out.
    readings[4].status = u"WATCH"_s;
    readings[4].breakoutDirection = u"SHORT"_s;
    readings[5].earlyWarningDirection = u"SHORT"_s;
    // Four-hourly readings: bullish up to the fourth row, then bearish.
    std::vector<ScannerReading> slower{reading(kStart, 0), reading(kStart + 5 * step, 0)};
    slower[0].direction = u"BULLISH"_s;
    slower[1].direction = u"BEARISH"_s;
    // The pairs hold spans over `readings` and `slower`. Both vectors must be complete by now and
    // must neither grow nor go away before replayMember has run.
    const std::pair<QString, std::span<const ScannerReading>> others[]
        = {{u"1h"_s, readings}, {u"4h"_s, slower}};
    // Records are found by the close time of a reading. The content is a stub, since the row has
    // to pass it on, not work it out.
    const std::unordered_map<qint64, QJsonObject> followThrough{
        {readings[3].closeMs, QJsonObject{{u"status"_s, u"MEASURED"_s}, {u"episode_id"_s, u"x"_s}}}};
    ReplayInputs inputs;
    inputs.symbol = u"ETHUSDT"_s;
    inputs.timeframe = u"1h"_s;
    inputs.seriesCode = 19;
    inputs.readings = readings;
    inputs.others = others;
    inputs.followThrough = &followThrough;
    const QJsonArray rows = replayMember(inputs, QTimeZone::utc());
    QCOMPARE(rows.size(), 26);

    const QJsonObject plain = rows[0].toObject();
    // A neutral row without a breakout has just these members. The tags appear even where the
    // reading set none, while the breakout, early warning and contributing members are absent.
    QCOMPARE(plain.keys(), (QStringList{u"bbi_tag"_s, u"confidence_score"_s, u"direction"_s, u"ema_tag"_s, u"id"_s,
                                        u"kdj_tag"_s, u"macd_tag"_s, u"price"_s, u"resistance_level"_s, u"rsi_tag"_s,
                                        u"support_level"_s, u"symbol"_s, u"timeframe"_s, u"timestamp"_s}));
    // The stamp is the close of the first hourly candle, 01:00, although its id is built from the
    // open time.
    QCOMPARE(plain.value(u"timestamp"_s).toString(), u"2026-01-01 01:00:00"_s);
    QCOMPARE(plain.value(u"confidence_score"_s).toDouble(), 61.3);
    // Levels are rounded to eight decimals, and the confidence above to one.
    QCOMPARE(plain.value(u"support_level"_s).toDouble(), 98.12345679);
    // The id is the open time in minutes since the epoch times 10000, plus the series code:
    // 29453760 * 10000 + 19 = 294537600019. Codes below 10000 cannot run into the next minute's
    // ids.
    QCOMPARE(plain.value(u"id"_s).toInteger(), kStart / 60000 * 10000 + 19);

    const QJsonObject confirmed = rows[3].toObject();
    QCOMPARE(confirmed.value(u"breakout_status"_s).toString(), u"CONFIRMED"_s);
    QCOMPARE(confirmed.value(u"breakout_direction"_s).toString(), u"LONG"_s);
    QCOMPARE(confirmed.value(u"breakout_level"_s).toDouble(), 100.25);
    QCOMPARE(confirmed.value(u"breakout_reason"_s).toString(), u"PRICE_ABOVE_RESISTANCE"_s);
    // Both ratios are rounded to two decimals: 1.876 to 1.88 and 0.333 to 0.33.
    QCOMPARE(confirmed.value(u"breakout_volume_ratio"_s).toDouble(), 1.88);
    QCOMPARE(confirmed.value(u"breakout_atr_ratio"_s).toDouble(), 0.33);
    QCOMPARE(confirmed.value(u"follow_through"_s).toObject().value(u"episode_id"_s).toString(), u"x"_s);
    // Bullish at 04:00: its own timeframe, and the 4h reading that closed by then.
    QCOMPARE(confirmed.value(u"contributing_timeframes"_s).toArray(), (QJsonArray{u"1h"_s, u"4h"_s}));
    // Row 5 closes at 06:00. The 4h reading from 05:00 is bearish by then and replaces the bullish
    // one, so only the row's own timeframe agrees.
    QCOMPARE(rows[5].toObject().value(u"contributing_timeframes"_s).toArray(), (QJsonArray{u"1h"_s}));
    QVERIFY(!rows[2].toObject().contains(u"contributing_timeframes"_s)); // neutral

    const QJsonObject watch = rows[4].toObject();
    QCOMPARE(watch.value(u"breakout_status"_s).toString(), u"WATCH"_s);
    QVERIFY(!watch.contains(u"breakout_volume_ratio"_s));
    QVERIFY(!watch.contains(u"breakout_reason"_s));
    QVERIFY(!watch.contains(u"follow_through"_s));
    QCOMPARE(rows[5].toObject().value(u"early_warning_direction"_s).toString(), u"SHORT"_s);

    // Most rows are records; the 13-hour rule leaves out one in 13.
    int withId = 0;
    for (const QJsonValue &row : rows)
        withId += row.toObject().contains(u"id"_s) ? 1 : 0;
    // 26 hourly rows cover two full rounds of 13, so two rows lack an id: 26 - 2 = 24. The rows
    // themselves stay, as the size of 26 checked above shows.
    QCOMPARE(withId, 24);
}

void TestStandinScannerViews::tradeOutcomes()
{
    // Builds a seeded trade row. The exit members are added for closed trades alone, so an open
    // one lacks the keys altogether, and its `exit` argument goes unused.
    const auto trade = [](const QString &symbol, const QString &status, const QString &entry, double exit) {
        QVariantMap row{{u"id"_s, 7},          {u"symbol"_s, symbol},    {u"timeframe"_s, u"1h"_s},
                        {u"strategy"_s, u"EMA Trend"_s}, {u"direction"_s, u"LONG"_s}, {u"status"_s, status},
                        {u"entry_time"_s, entry}, {u"entry_price"_s, 50.0}, {u"sl"_s, 49.0},
                        {u"tp"_s, 52.0},       {u"tp2"_s, 53.0},         {u"tp3"_s, 54.0}};
        if (status == u"closed"_s) {
            row.insert(u"exit_price"_s, exit);
            row.insert(u"exit_time"_s, u"2026-01-01T05:00:00Z"_s);
            row.insert(u"pnl"_s, 12.5);
            row.insert(u"pnl_pct"_s, 4.0);
        }
        return row;
    };
    const std::vector<QVariantMap> trades{
        trade(u"ETH/USDT"_s, u"closed"_s, u"2026-01-01T02:00:00Z"_s, 49.0),
        trade(u"ETHUSDT"_s, u"closed"_s, u"2026-01-01T02:30:00Z"_s, 53.0),
        trade(u"ETHUSDT"_s, u"closed"_s, u"2026-01-01T03:00:00Z"_s, 50.5),
        trade(u"ETHUSDT"_s, u"closed"_s, u"2025-12-30T03:00:00Z"_s, 52.0), // before the window
        trade(u"ETHUSDT"_s, u"open"_s, u"2025-12-30T04:00:00Z"_s, 0),     // open: always in
        trade(u"BTCUSDT"_s, u"open"_s, u"2026-01-01T04:00:00Z"_s, 0),
    };
    // The market stands at twice the seeded price.
    const auto priceAt = [](const QString &symbol, qint64) { return symbol == u"ETHUSDT"_s ? 100.0 : 0.0; };
    // Here 0.0 means that no market price is known. The lookup matches the spelling without a
    // slash, so ETH/USDT has to be reduced to ETHUSDT both for the coin filter and for the price.
    const QJsonArray eth = tradeOutcomesMember(trades, u"ETHUSDT"_s, kStart, QTimeZone::utc(), priceAt);
    // Three closed trades inside the window and the open one, in the order given. The closed trade
    // from before the window and the BTC trade drop out.
    QCOMPARE(eth.size(), 4);
    const QJsonObject stopped = eth[0].toObject();
    // The slash is ignored for matching, but the row keeps the symbol as it was stored.
    QCOMPARE(stopped.value(u"symbol"_s).toString(), u"ETH/USDT"_s);
    QCOMPARE(stopped.value(u"status"_s).toString(), u"CLOSED"_s);
    // The seeded exit of 49 equals the stop.
    QCOMPARE(stopped.value(u"exit_reason"_s).toString(), u"SL_HIT"_s);
    QCOMPARE(stopped.value(u"entry_time"_s).toString(), u"2026-01-01 02:00:00"_s);
    QCOMPARE(stopped.value(u"exit_time"_s).toString(), u"2026-01-01 05:00:00"_s);
    // The market price of 100 against the seeded 50 gives a factor of 2, applied to every price of
    // the trade: 49 becomes 98 and 52 becomes 104. The distances keep their proportions, and the
    // pnl of 12.5 is not scaled.
    QCOMPARE(stopped.value(u"entry_price"_s).toDouble(), 100.0);
    QCOMPARE(stopped.value(u"exit_price"_s).toDouble(), 98.0);
    QCOMPARE(stopped.value(u"sl"_s).toDouble(), 98.0);
    QCOMPARE(stopped.value(u"tp"_s).toDouble(), 104.0);
    QCOMPARE(stopped.value(u"pnl"_s).toDouble(), 12.5);
    // The exit of 53 lies at the second target, beyond the first at 52.
    QCOMPARE(eth[1].toObject().value(u"exit_reason"_s).toString(), u"TP_HIT"_s);
    // An exit of 50.5 lies between the stop at 49 and the first target at 52, so neither explains
    // it.
    QCOMPARE(eth[2].toObject().value(u"exit_reason"_s).toString(), u"MANUAL"_s);
    const QJsonObject open = eth[3].toObject();
    QCOMPARE(open.value(u"status"_s).toString(), u"OPEN"_s);
    for (const QString &key : {u"exit_price"_s, u"exit_reason"_s, u"exit_time"_s, u"pnl"_s})
        QVERIFY2(!open.contains(key), qPrintable(key));

    // Every coin; one without a market price keeps the seeded prices.
    const QJsonArray all = tradeOutcomesMember(trades, QString(), kStart, QTimeZone::utc(), priceAt);
    // An empty symbol means no filter: six trades less the closed one from before the window.
    QCOMPARE(all.size(), 5);
    QCOMPARE(all[4].toObject().value(u"entry_price"_s).toDouble(), 50.0);
}

void TestStandinScannerViews::cacheKeepsTheRecentlyUsed()
{
    ScannerAnswerCache cache;
    // Fills the cache exactly to its bound, so the next new key must push one out. The cast is
    // needed because QJsonValue has no constructor for std::size_t.
    for (std::size_t i = 0; i < ScannerAnswerCache::kBound; ++i)
        cache.insert(QString::number(i), QJsonObject{{u"n"_s, qint64(i)}});
    // The lookup counts as a use. Without it "0" would be the oldest entry, and the insert below
    // would remove it in place of "1".
    QCOMPARE(cache.find(u"0"_s).value_or(QJsonObject()).value(u"n"_s).toInt(), 0); // now the most recent
    cache.insert(u"new"_s, {});
    QVERIFY(cache.find(u"0"_s).has_value());
    QVERIFY(!cache.find(u"1"_s).has_value()); // the least recently used went
    QVERIFY(cache.find(u"new"_s).has_value());
    // Inserting under a key already present replaces its answer.
    cache.insert(u"new"_s, QJsonObject{{u"n"_s, 9}});
    QCOMPARE(cache.find(u"new"_s)->value(u"n"_s).toInt(), 9);
}

// Provides a main with a QCoreApplication and no GUI. The .moc include has to follow because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestStandinScannerViews)
#include "test_standin_scanner_views.moc"
