#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <QTest>

#include "exchange_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
constexpr qint64 kNow = kMarketNow;
constexpr qint64 kMinute = 60000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// Gives the open of the step that holds ms: 130000 with a step of 60000 gives 120000, and a value
// on the grid stays as it is. It expects ms not to be negative, since the remainder would then
// round towards zero, that is up.
qint64 alignDown(qint64 ms, qint64 step)
{
    return ms - ms % step;
}
} // namespace

// The stand-in exchange's REST answers over its seeded market.
class TestStandinExchange final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameSeedGivesSameAnswers();
    void coarseCandleIsItsFinerCandles_data();
    void coarseCandleIsItsFinerCandles();
    void klinesPaging_data();
    void klinesPaging();
    void refusals_data();
    void refusals();
    void badTimesAndLimits_data();
    void badTimesAndLimits();
    void calendarCandlesAreTheirDays_data();
    void calendarCandlesAreTheirDays();
    void historyTimestampsAsText();
    void historyPages_data();
    void historyPages();
    void tickerAndPremiumFollowTheLastTrade();
    void aggTradesMakeUpTheMinute();

private:
    ExchangeAnswer get(const QString &server, const QString &pathAndQuery) const;

    // One process serves the whole class; sameSeedGivesSameAnswers starts two more of its own for
    // comparison.
    std::unique_ptr<StandinProcess> m_standin;
};

// Seed 7 is repeated in sameSeedGivesSameAnswers for the twin, so the two have to be changed
// together.
void TestStandinExchange::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(7)});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

// The server is named by a word, "futures" or "spot", so that a data row can choose it; the path
// begins with the slash.
ExchangeAnswer TestStandinExchange::get(const QString &server, const QString &pathAndQuery) const
{
    return exchangeGet(*m_standin, server, pathAndQuery);
}

void TestStandinExchange::sameSeedGivesSameAnswers()
{
    // Each entry is the server's name, a space and the path. The list mixes candles, trades,
    // prices and histories, so that a source of chance in one of them would show.
    const QStringList requests{
        u"futures /fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=300"_s,
        u"futures /fapi/v1/klines?symbol=ETHUSDT&interval=1d&limit=200&endTime={now-864000000}"_s,
        u"futures /fapi/v1/aggTrades?symbol=SOLUSDT&fromId=1000&limit=1000"_s,
        u"futures /fapi/v1/ticker/price"_s,
        u"futures /fapi/v1/premiumIndex?symbol=BTCUSDT"_s,
        u"futures /futures/data/globalLongShortAccountRatio?symbol=BTCUSDT&period=1h&limit=500"_s,
        u"futures /futures/data/basis?pair=ETHUSDT&contractType=PERPETUAL&period=5m&limit=100"_s,
        u"spot /api/v3/klines?symbol=BTCUSDT&interval=15m&limit=1000"_s,
    };
    // The twin has the shared process's seed and must answer alike; the other has a different one
    // and must not.
    StandinProcess twin(StandinProcess::Options{.extraArgs = marketArgs(7)});
    StandinProcess other(StandinProcess::Options{.extraArgs = marketArgs(8)});
    QVERIFY2(twin.start(), twin.output().constData());
    QVERIFY2(other.start(), other.output().constData());
    for (const QString &request : requests) {
        const QString server = request.section(u' ', 0, 0);
        // The times in braces are put in once, before the two requests, so both processes get the
        // same path.
        const QString path = withMarketTimes(request.section(u' ', 1));
        const ExchangeAnswer first = get(server, path);
        const ExchangeAnswer second
            = exchangeGet((server == u"spot"_s ? twin.spotRestUrl() : twin.futuresRestUrl()) + path);
        // An empty JSON list or object is two bytes long. Asking for more than two keeps a pair of
        // empty answers from counting as equal.
        QVERIFY2(first.status == 200 && first.body.size() > 2, qPrintable(request));
        QVERIFY2(first.body == second.body, qPrintable(request));
    }
    const QString klines = u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=300"_s;
    // Without this the test would also pass if the seed had no effect at all.
    QVERIFY(get(u"futures"_s, klines).body != exchangeGet(other.futuresRestUrl() + klines).body);
}

// In each row the coarse length is a whole multiple of the fine one, and the fine candles number
// at most 240, below the limit of 1000 used in the request.
void TestStandinExchange::coarseCandleIsItsFinerCandles_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("coarse");
    QTest::addColumn<qint64>("coarseMs");
    QTest::addColumn<QString>("fine");
    QTest::addColumn<qint64>("fineMs");
    QTest::addColumn<bool>("forming"); // the newest candle, still taking trades

    QTest::newRow("15m of 1m") << u"futures"_s << u"BTCUSDT"_s << u"15m"_s << 15 * kMinute << u"1m"_s << kMinute
                               << false;
    QTest::newRow("1h of 5m") << u"futures"_s << u"ETHUSDT"_s << u"1h"_s << kHour << u"5m"_s << 5 * kMinute << false;
    QTest::newRow("1d of 1h") << u"futures"_s << u"SOLUSDT"_s << u"1d"_s << kDay << u"1h"_s << kHour << false;
    QTest::newRow("4h of 1m, a new listing")
        << u"futures"_s << u"NOVAUSDT"_s << u"4h"_s << 4 * kHour << u"1m"_s << kMinute << false;
    // A forming candle has to agree with the fine ones up to now, the last of which is forming
    // too.
    QTest::newRow("forming 15m of its 1m so far")
        << u"futures"_s << u"BTCUSDT"_s << u"15m"_s << 15 * kMinute << u"1m"_s << kMinute << true;
    QTest::newRow("forming 1d of its 1h so far")
        << u"futures"_s << u"DOGEUSDT"_s << u"1d"_s << kDay << u"1h"_s << kHour << true;
    QTest::newRow("spot 15m of 1m") << u"spot"_s << u"BTCUSDT"_s << u"15m"_s << 15 * kMinute << u"1m"_s << kMinute
                                    << false;
    QTest::newRow("spot 12h of 4h") << u"spot"_s << u"XRPUSDT"_s << u"12h"_s << 12 * kHour << u"4h"_s << 4 * kHour
                                    << false;
}

void TestStandinExchange::coarseCandleIsItsFinerCandles()
{
    QFETCH(QString, server);
    QFETCH(QString, symbol);
    QFETCH(QString, coarse);
    QFETCH(qint64, coarseMs);
    QFETCH(QString, fine);
    QFETCH(qint64, fineMs);
    QFETCH(bool, forming);

    const QString path = server == u"spot"_s ? u"/api/v3/klines"_s : u"/fapi/v1/klines"_s;
    // With limit=1 the end picks the candle that holds it. Two lengths back that candle has surely
    // closed: for 15m the end is 30 minutes ago, so the candle closed at least 15 minutes ago.
    // Without an end the newest candle comes, which is the forming one.
    const QString end = forming ? QString() : u"&endTime="_s + QString::number(kNow - 2 * coarseMs);
    const QJsonArray coarseRows
        = get(server, path + u"?symbol="_s + symbol + u"&interval="_s + coarse + u"&limit=1"_s + end).array();
    QCOMPARE(coarseRows.size(), 1);
    const QJsonArray c = coarseRows.at(0).toArray();
    const qint64 open = c.at(0).toInteger();
    // The close time is the last millisecond of the candle, one before the next open.
    QCOMPARE(c.at(6).toInteger(), open + coarseMs - 1);
    // The fine candles are asked for by the coarse one's own open and close, so the test needn't
    // work out where it lies. Both ends are inclusive, and the end one millisecond before the next
    // open keeps that next candle out.
    const QJsonArray fineRows = get(server,
                                    path + u"?symbol="_s + symbol + u"&interval="_s + fine + u"&limit=1000&startTime="_s
                                        + QString::number(open) + u"&endTime="_s + QString::number(open + coarseMs - 1))
                                    .array();
    QVERIFY(!fineRows.isEmpty());
    qint64 high = 0;
    // Starting from the largest value makes the first row set the low; the high can start from 0
    // because prices are positive.
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 sums[5] = {};
    // The columns that add up over time: volume, quote volume, number of trades, and the taker's
    // buying in both units. Open, high, low and close combine in other ways and are checked one by
    // one.
    const int summed[5] = {5, 7, 8, 9, 10};
    for (const QJsonValue &value : fineRows) {
        const QJsonArray row = value.toArray();
        QCOMPARE(row.size(), 12);
        high = std::max(high, decimalUnits(row.at(2).toString()));
        low = std::min(low, decimalUnits(row.at(3).toString()));
        // The number of trades, column 8, is a JSON number while the amounts are texts, so each
        // cell is read by its type.
        for (int i = 0; i < 5; ++i)
            sums[i] += row.at(summed[i]).isString() ? decimalUnits(row.at(summed[i]).toString())
                                                    : row.at(summed[i]).toInteger();
    }
    // Open and close are compared as text, so the number of decimals has to agree as well.
    QCOMPARE(c.at(1).toString(), fineRows.first().toArray().at(1).toString());
    QCOMPARE(decimalUnits(c.at(2).toString()), high);
    QCOMPARE(decimalUnits(c.at(3).toString()), low);
    QCOMPARE(c.at(4).toString(), fineRows.last().toArray().at(4).toString());
    QCOMPARE(decimalUnits(c.at(5).toString()), sums[0]);
    QCOMPARE(decimalUnits(c.at(7).toString()), sums[1]);
    QCOMPARE(c.at(8).toInteger(), sums[2]);
    QCOMPARE(decimalUnits(c.at(9).toString()), sums[3]);
    QCOMPARE(decimalUnits(c.at(10).toString()), sums[4]);
    // A market without trades would meet all the sums above with zeros.
    QVERIFY(sums[2] > 0);
    // A closed 15m candle has 15 minutes. A forming one that opened at 10:00 has 8 at 10:07:30:
    // seven full ones and the one under way, which is what the added 1 stands for.
    const qint64 fineCount = forming ? (alignDown(kNow, fineMs) - open) / fineMs + 1 : coarseMs / fineMs;
    QCOMPARE(fineRows.size(), qsizetype(fineCount));
}

// Weeks open on Mondays, months on their first day, three days every third epoch day; each is
// the sum of its days (from the listing on, for the candle that holds it).
void TestStandinExchange::calendarCandlesAreTheirDays_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("query"); // picks the candle
    QTest::addColumn<bool>("holdsTheListing");

    // Picks the candle that holds the moment ms before now. The distances of 14, 9 and 62 days are
    // at least twice the candle's length, so the candle has closed.
    const auto before = [](qint64 ms) -> QString { return u"&limit=1&endTime="_s + QString::number(kNow - ms); };
    QTest::newRow("a week") << u"BTCUSDT"_s << u"1w"_s << before(14 * kDay) << false;
    QTest::newRow("three days") << u"ETHUSDT"_s << u"3d"_s << before(9 * kDay) << false;
    QTest::newRow("a month") << u"SOLUSDT"_s << u"1M"_s << before(62 * kDay) << false;
    // This start is the first millisecond of a February with 29 days, so a month of fixed length
    // would fail here.
    QTest::newRow("a February") << u"BTCUSDT"_s << u"1M"_s << u"&limit=1&startTime=1706745600000"_s << false;
    QTest::newRow("the forming week") << u"BTCUSDT"_s << u"1w"_s << u"&limit=1"_s << false;
    QTest::newRow("the forming month") << u"DOGEUSDT"_s << u"1M"_s << u"&limit=1"_s << false;
    // A start of 0 with limit=1 gives the oldest candle there is, the one in which trading began.
    QTest::newRow("the first week, opening before the listing")
        << u"BTCUSDT"_s << u"1w"_s << u"&limit=1&startTime=0"_s << true;
    QTest::newRow("the first month of a new listing") << u"KITEUSDT"_s << u"1M"_s << u"&limit=1&startTime=0"_s << true;
    QTest::newRow("the first three days of a new listing")
        << u"NOVAUSDT"_s << u"3d"_s << u"&limit=1&startTime=0"_s << true;
}

// Takes one candle, checks that it opens and closes where the calendar says, then fetches the days
// between and adds them up. The days are taken from the candle's own open and close.
void TestStandinExchange::calendarCandlesAreTheirDays()
{
    QFETCH(QString, symbol);
    QFETCH(QString, interval);
    QFETCH(QString, query);
    QFETCH(bool, holdsTheListing);

    const QString path = u"/fapi/v1/klines?symbol="_s + symbol + u"&interval="_s;
    const ExchangeAnswer coarse = get(u"futures"_s, path + interval + query);
    QCOMPARE(coarse.status, 200);
    QCOMPARE(coarse.array().size(), 1);
    const QJsonArray c = coarse.array().at(0).toArray();
    const qint64 open = c.at(0).toInteger();
    const qint64 close = c.at(6).toInteger();
    // Read in UTC, since the candles' days are UTC days; local time would move midnight and the
    // weekday.
    const QDateTime opened = QDateTime::fromMSecsSinceEpoch(open, QTimeZone::utc());
    QCOMPARE(opened.time(), QTime(0, 0));
    if (interval == u"1w"_s) {
        // Qt counts weekdays from 1 for Monday.
        QCOMPARE(opened.date().dayOfWeek(), 1);
        QCOMPARE(close, open + 7 * kDay - 1);
    } else if (interval == u"3d"_s) {
        // Three days have no calendar anchor, so the open is simply a multiple of three days since
        // the epoch.
        QCOMPARE(open % (3 * kDay), 0);
        QCOMPARE(close, open + 3 * kDay - 1);
    } else {
        QCOMPARE(opened.date().day(), 1);
        // The next month's first moment, less a millisecond, is the close; addMonths takes care of
        // 28 to 31 days.
        QCOMPARE(close, opened.addMonths(1).toMSecsSinceEpoch() - 1);
    }
    QVERIFY(open <= kNow);

    const QJsonArray days = get(u"futures"_s, path + u"1d&limit=1000&startTime="_s + QString::number(open)
                                                  + u"&endTime="_s + QString::number(close))
                                .array();
    QVERIFY(!days.isEmpty());
    const qint64 firstDay = days.first().toArray().at(0).toInteger();
    const qint64 lastDay = days.last().toArray().at(0).toInteger();
    // Only where trading began inside the candle does the first day come after its open. In the
    // other rows a missing first day would be caught here.
    QCOMPARE(firstDay > open, holdsTheListing);
    // A closed candle ends with the day before its close plus one millisecond, a forming one with
    // today; the smaller of the two fits both.
    QCOMPARE(lastDay, std::min(close + 1 - kDay, alignDown(kNow, kDay)));
    // First and last day fix the number of days between, so a gap or a repeated day shows as a
    // wrong count. Monday to Sunday gives 6 + 1 = 7.
    QCOMPARE(days.size(), qsizetype((lastDay - firstDay) / kDay + 1));
    qint64 high = 0;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 sums[5] = {};
    const int summed[5] = {5, 7, 8, 9, 10};
    for (const QJsonValue &value : days) {
        const QJsonArray row = value.toArray();
        high = std::max(high, decimalUnits(row.at(2).toString()));
        low = std::min(low, decimalUnits(row.at(3).toString()));
        for (int i = 0; i < 5; ++i)
            sums[i] += row.at(summed[i]).isString() ? decimalUnits(row.at(summed[i]).toString())
                                                    : row.at(summed[i]).toInteger();
    }
    // Open and close come from the first and last day, the high and low from the extremes, and the
    // remaining columns are sums, the same rules as for the finer candles of a plain interval.
    QCOMPARE(c.at(1).toString(), days.first().toArray().at(1).toString());
    QCOMPARE(decimalUnits(c.at(2).toString()), high);
    QCOMPARE(decimalUnits(c.at(3).toString()), low);
    QCOMPARE(c.at(4).toString(), days.last().toArray().at(4).toString());
    QCOMPARE(decimalUnits(c.at(5).toString()), sums[0]);
    QCOMPARE(decimalUnits(c.at(7).toString()), sums[1]);
    QCOMPARE(c.at(8).toInteger(), sums[2]);
    QCOMPARE(decimalUnits(c.at(9).toString()), sums[3]);
    QCOMPARE(decimalUnits(c.at(10).toString()), sums[4]);
}

void TestStandinExchange::klinesPaging_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<qint64>("firstOpen");
    QTest::addColumn<int>("count");

    const qint64 q = 15 * kMinute;
    // The open of the forming candle; the rows count back from it in whole candles.
    const qint64 open = alignDown(kNow, q);
    const auto at = [](qint64 ms) { return QString::number(ms); };
    const QString btc = u"symbol=BTCUSDT&interval=15m"_s;
    // Five candles with the forming one as the last, so the first opens four steps back.
    QTest::newRow("newest without times") << btc + u"&limit=5"_s << q << open - 4 * q << 5;
    // An end counts by the candle's open: the candle opening ten steps back starts before the end
    // and is included whole. Five candles ending there begin fourteen steps back.
    QTest::newRow("end only, inside a candle")
        << btc + u"&limit=5&endTime="_s + at(open - 10 * q + 1234) << q << open - 14 * q << 5;
    QTest::newRow("end only, at an open")
        << btc + u"&limit=5&endTime="_s + at(open - 10 * q) << q << open - 14 * q << 5;
    QTest::newRow("end only, after now") << btc + u"&limit=3&endTime="_s + at(kNow + kDay) << q << open - 2 * q << 3;
    // A start just one millisecond after an open leaves that candle out, so the first is the next
    // one, 19 steps back and not 20.
    QTest::newRow("start only, inside a candle")
        << btc + u"&limit=5&startTime="_s + at(open - 20 * q + 1) << q << open - 19 * q << 5;
    // Ten are asked for but just three have opened since: two closed ones and the forming one.
    QTest::newRow("start only, up to the forming candle")
        << btc + u"&limit=10&startTime="_s + at(open - 2 * q) << q << open - 2 * q << 3;
    // Both ends count, so steps 30 to 21 back make ten candles, not nine.
    QTest::newRow("both, fewer than the limit")
        << btc + u"&limit=500&startTime="_s + at(open - 30 * q) + u"&endTime="_s + at(open - 21 * q) << q
        << open - 30 * q << 10;
    // When the window holds more than the limit, the page is filled from the start and the later
    // candles are left out. With an end alone it is the older ones that are left out.
    QTest::newRow("both, more than the limit")
        << btc + u"&limit=5&startTime="_s + at(open - 30 * q) + u"&endTime="_s + at(open - 10 * q) << q << open - 30 * q
        << 5;
    // A start in the future is no error: the answer is an empty list with status 200. The first
    // open is then not looked at.
    QTest::newRow("start after now") << btc + u"&startTime="_s + at(open + q) << q << qint64(0) << 0;
    QTest::newRow("default limit") << u"symbol=ETHUSDT&interval=1m"_s << kMinute
                                   << alignDown(kNow, kMinute) - 499 * kMinute << 500;
    // Listed on the Monday three weeks before this week's.
    const qint64 today = kNow / kDay;
    // Adding 3 makes the remainder the days since Monday, as epoch day 0 was a Thursday. For day
    // 30 it is 33 % 7 = 5, so this week's Monday is day 25, and 21 days earlier gives day 4, a
    // Monday again.
    const qint64 listed = (today - (today + 3) % 7 - 21) * kDay;
    QTest::newRow("start before the listing")
        << u"symbol=NOVAUSDT&interval=1d&limit=3&startTime=0"_s << kDay << listed << 3;
    QTest::newRow("end before the listing")
        << u"symbol=NOVAUSDT&interval=1d&endTime="_s + at(listed - 1) << kDay << qint64(0) << 0;
}

// With the first open, the step and the count fixed, each row's place is known, so a gap, a shift
// or a wrong order fails at the row where it starts.
void TestStandinExchange::klinesPaging()
{
    QFETCH(QString, query);
    QFETCH(qint64, step);
    QFETCH(qint64, firstOpen);
    QFETCH(int, count);

    const ExchangeAnswer answer = get(u"futures"_s, u"/fapi/v1/klines?"_s + query);
    QCOMPARE(answer.status, 200);
    const QJsonArray rows = answer.array();
    QCOMPARE(rows.size(), qsizetype(count));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonArray row = rows.at(i).toArray();
        QCOMPARE(row.size(), 12);
        QCOMPARE(row.at(0).toInteger(), firstOpen + i * step);
        QCOMPARE(row.at(6).toInteger(), firstOpen + (i + 1) * step - 1);
    }
}

// The rows give the limits from both sides: the largest page that is served and the first that
// isn't. Futures klines stop at 1500, spot klines and aggTrades at 1000, and the ratios at 500.
void TestStandinExchange::refusals_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code"); // of a 400; 0 for a 200

    QTest::newRow("futures limit 1500") << u"futures"_s << u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=1500"_s
                                        << 200 << 0;
    QTest::newRow("futures limit 1501") << u"futures"_s << u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=1501"_s
                                        << 400 << -1130;
    QTest::newRow("spot limit 1000") << u"spot"_s << u"/api/v3/klines?symbol=BTCUSDT&interval=1m&limit=1000"_s << 200
                                     << 0;
    QTest::newRow("spot limit 1001") << u"spot"_s << u"/api/v3/klines?symbol=BTCUSDT&interval=1m&limit=1001"_s << 400
                                     << -1130;
    // Zero is a number out of range and gives -1130, while "ten" can't be read as a number and
    // gives -1100. The same split runs through badTimesAndLimits_data.
    QTest::newRow("limit 0") << u"futures"_s << u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=0"_s << 400 << -1130;
    QTest::newRow("limit not a number") << u"futures"_s << u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=ten"_s
                                        << 400 << -1100;
    QTest::newRow("klines unknown symbol")
        << u"futures"_s << u"/fapi/v1/klines?symbol=NOPEUSDT&interval=1m"_s << 400 << -1121;
    // Symbols are matched with their case, so the lower-case form is unknown rather than
    // corrected.
    QTest::newRow("klines lower-case symbol")
        << u"futures"_s << u"/fapi/v1/klines?symbol=btcusdt&interval=1m"_s << 400 << -1121;
    QTest::newRow("klines without symbol") << u"futures"_s << u"/fapi/v1/klines?interval=1m"_s << 400 << -1102;
    QTest::newRow("klines unknown interval")
        << u"futures"_s << u"/fapi/v1/klines?symbol=BTCUSDT&interval=7m"_s << 400 << -1120;
    // The two servers have their own lists of symbols: NOVAUSDT is served by futures, yet spot
    // must refuse it.
    QTest::newRow("spot klines of a futures-only symbol")
        << u"spot"_s << u"/api/v3/klines?symbol=NOVAUSDT&interval=1m"_s << 400 << -1121;
    QTest::newRow("aggTrades unknown symbol")
        << u"futures"_s << u"/fapi/v1/aggTrades?symbol=NOPEUSDT"_s << 400 << -1121;
    // The rows with status 200 need a request that finds something, because refusals() asks for a
    // list that isn't empty.
    QTest::newRow("aggTrades limit 1000")
        << u"futures"_s << u"/fapi/v1/aggTrades?symbol=BTCUSDT&fromId=5&limit=1000"_s << 200 << 0;
    QTest::newRow("aggTrades limit 1001")
        << u"futures"_s << u"/fapi/v1/aggTrades?symbol=BTCUSDT&fromId=5&limit=1001"_s << 400 << -1130;
    QTest::newRow("ticker unknown symbol")
        << u"futures"_s << u"/fapi/v1/ticker/price?symbol=NOPEUSDT"_s << 400 << -1121;
    QTest::newRow("premium index unknown symbol")
        << u"futures"_s << u"/fapi/v1/premiumIndex?symbol=NOPEUSDT"_s << 400 << -1121;
    QTest::newRow("ratio unknown symbol")
        << u"futures"_s << u"/futures/data/topLongShortAccountRatio?symbol=NOPEUSDT&period=1h"_s << 400 << -1121;
    QTest::newRow("ratio limit 501")
        << u"futures"_s << u"/futures/data/globalLongShortAccountRatio?symbol=BTCUSDT&period=1h&limit=501"_s << 400
        << -1130;
    QTest::newRow("ratio unknown period")
        << u"futures"_s << u"/futures/data/topLongShortPositionRatio?symbol=BTCUSDT&period=3m"_s << 400 << -1120;
    QTest::newRow("basis unknown pair")
        << u"futures"_s << u"/futures/data/basis?pair=NOPEUSDT&contractType=PERPETUAL&period=1h&limit=30"_s << 400
        << -1121;
    // Basis requires its limit and reports the lack as a missing parameter, while klines and the
    // ratios fall back to a default.
    QTest::newRow("basis without a limit")
        << u"futures"_s << u"/futures/data/basis?pair=BTCUSDT&contractType=PERPETUAL&period=1h"_s << 400 << -1102;
    QTest::newRow("spot klines of a week") << u"spot"_s << u"/api/v3/klines?symbol=BTCUSDT&interval=1w&limit=2"_s
                                           << 200 << 0;
    QTest::newRow("klines of two weeks") << u"futures"_s << u"/fapi/v1/klines?symbol=BTCUSDT&interval=2w"_s << 400
                                         << -1120;
}

// Times and counts are checked before anything is worked out from them, as the exchange does.
void TestStandinExchange::badTimesAndLimits_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("code"); // of the 400; 0 for a 200

    const QString klines = u"/fapi/v1/klines?symbol=BTCUSDT&interval=1h"_s;
    const QString trades = u"/fapi/v1/aggTrades?symbol=BTCUSDT"_s;
    const QString ratio = u"/futures/data/globalLongShortAccountRatio?symbol=BTCUSDT&period=1h"_s;
    const QString basis = u"/futures/data/basis?pair=BTCUSDT&contractType=PERPETUAL&period=1h&limit=10"_s;
    // A time may carry a minus sign and is then out of range, -1130. For limit and fromId a minus
    // makes the text itself malformed, -1100, as the rows further down show.
    QTest::newRow("negative start") << klines + u"&startTime=-1"_s << -1130;
    QTest::newRow("negative end") << klines + u"&endTime=-86400000"_s << -1130;
    QTest::newRow("start at 0") << klines + u"&startTime=0&limit=2"_s << 0;
    // This is the last millisecond accepted as a time; the next row, one more, is refused.
    // Although far in the future it is a valid end and gives the newest candles.
    QTest::newRow("end at the last ms of 9999") << klines + u"&endTime=253402300799999&limit=2"_s << 0;
    QTest::newRow("end after 9999") << klines + u"&endTime=253402300800000"_s << -1130;
    // Twenty digits still count as a number, though too large for 64 bits, and are out of range.
    // The next row has 21 digits and is refused as malformed, so the length is judged before the
    // value.
    QTest::newRow("start far past 64 bits") << klines + u"&startTime=99999999999999999999"_s << -1130;
    QTest::newRow("start of 21 digits") << klines + u"&startTime=100000000000000000000"_s << -1100;
    QTest::newRow("most negative start") << klines + u"&startTime=-9223372036854775808"_s << -1130;
    // The order of two valid times is its own refusal, -1023. Equal times, as in the next row, are
    // allowed.
    QTest::newRow("end before start") << klines + u"&startTime=1000&endTime=999"_s << -1023;
    QTest::newRow("end at start") << klines + u"&startTime={now-7200000}&endTime={now-7200000}"_s << 0;
    QTest::newRow("start with a fraction") << klines + u"&startTime=1.5"_s << -1100;
    // The plus is sent escaped, since a bare one in a query may be read as a space. The same goes
    // for the space written as %20.
    QTest::newRow("start with a plus") << klines + u"&startTime=%2B1000"_s << -1100;
    QTest::newRow("limit with a space") << klines + u"&limit=%205"_s << -1100;
    QTest::newRow("limit with a plus") << klines + u"&limit=%2B5"_s << -1100;
    QTest::newRow("negative limit") << klines + u"&limit=-5"_s << -1100;
    QTest::newRow("limit in hex") << klines + u"&limit=0x10"_s << -1100;
    QTest::newRow("empty limit") << klines + u"&limit="_s << -1100;
    // Leading zeros are fine: 005 is read as 5.
    QTest::newRow("limit with leading zeros") << klines + u"&limit=005"_s << 0;
    QTest::newRow("limit past 64 bits") << klines + u"&limit=99999999999999999999"_s << -1130;
    QTest::newRow("trades negative start") << trades + u"&startTime=-1&endTime=1000"_s << -1130;
    QTest::newRow("trades end before start") << trades + u"&startTime=2000&endTime=1000"_s << -1023;
    QTest::newRow("trades end only, at 0") << trades + u"&endTime=0"_s << 0;
    // A start in the far future has nothing to give, but it is within range. badTimesAndLimits
    // asks only for a list here, and that list may be empty.
    QTest::newRow("trades start only, in 9999") << trades + u"&startTime=253402300799999"_s << 0;
    QTest::newRow("trades negative id") << trades + u"&fromId=-5"_s << -1100;
    QTest::newRow("trades id past 64 bits") << trades + u"&fromId=99999999999999999999"_s << -1130;
    QTest::newRow("ratio start after 9999") << ratio + u"&startTime=253402300800000"_s << -1130;
    QTest::newRow("ratio end before start") << ratio + u"&startTime={now-3600000}&endTime={now-7200000}"_s << -1023;
    QTest::newRow("ratio limit with a space") << ratio + u"&limit=%2030"_s << -1100;
    QTest::newRow("basis negative end") << basis + u"&endTime=-1"_s << -1130;
}

// The rows go to the futures server. A code of 0 marks a request that must be accepted; otherwise
// the status is 400 and the body an object with the code and a message.
void TestStandinExchange::badTimesAndLimits()
{
    QFETCH(QString, request);
    QFETCH(int, code);

    const ExchangeAnswer answer = get(u"futures"_s, request);
    if (code == 0) {
        QCOMPARE(answer.status, 200);
        // Looks only at the first byte: a list begins with a bracket, a refusal's object with a
        // brace. What the list holds is left to the paging tests.
        QVERIFY(answer.body.startsWith('['));
        return;
    }
    QCOMPARE(answer.status, 400);
    QCOMPARE(answer.object().value(u"code"_s).toInt(), code);
    QVERIFY(!answer.object().value(u"msg"_s).toString().isEmpty());
}

// Besides the status, a refusal must bring the expected code and a message that isn't empty. The
// codes are compared only for refusals, so the 0 in the accepted rows is never read.
void TestStandinExchange::refusals()
{
    QFETCH(QString, server);
    QFETCH(QString, request);
    QFETCH(int, status);
    QFETCH(int, code);

    const ExchangeAnswer answer = get(server, request);
    QCOMPARE(answer.status, status);
    if (status != 200) {
        QCOMPARE(answer.object().value(u"code"_s).toInt(), code);
        QVERIFY(!answer.object().value(u"msg"_s).toString().isEmpty());
    } else {
        QVERIFY(!answer.array().isEmpty());
    }
}

void TestStandinExchange::historyPages_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<qint64>("firstTime");
    QTest::addColumn<int>("count");

    const qint64 oldest = kNow - 30 * kDay; // nothing older is served
    // Rounds up to the grid, the opposite of alignDown: with a step of 60000, 61000 becomes 120000
    // and 60000 stays. The first point served is the first one at or after the start.
    const auto up = [](qint64 ms, qint64 step) { return ms % step == 0 ? ms : alignDown(ms, step) + step; };
    // Without a limit 30 points come, the last at the hour of now, so the first is 29 hours back.
    QTest::newRow("latest 30 without times") << u"/futures/data/globalLongShortAccountRatio?symbol=BTCUSDT&period=1h"_s
                                             << kHour << alignDown(kNow, kHour) - 29 * kHour << 30;
    QTest::newRow("500 of 5m") << u"/futures/data/topLongShortPositionRatio?symbol=ETHUSDT&period=5m&limit=500"_s
                               << 5 * kMinute << alignDown(kNow, 5 * kMinute) - 499 * 5 * kMinute << 500;
    // The start of 40 days ago is moved up to the 30 days that are kept, without an error. The
    // page is then filled from there: those 30 days hold more than 700 hours, so the limit of 500
    // cuts off the newest.
    QTest::newRow("start 40 days back begins at 30")
        << u"/futures/data/topLongShortAccountRatio?symbol=BTCUSDT&period=1h&limit=500&startTime={now-3456000000}"_s
        << kHour << up(oldest, kHour) << 500;
    // An end before all that is kept leaves nothing, and the answer is an empty list rather than a
    // refusal.
    QTest::newRow("end 40 days back has none")
        << u"/futures/data/globalLongShortAccountRatio?symbol=BTCUSDT&period=1h&endTime={now-3456000000}"_s << kHour
        << qint64(0) << 0;
    // The count is computed because it depends on the time of day of now: 30 days reach back to 30
    // daily points, or to 31 when now is exactly midnight.
    QTest::newRow("basis of every day kept")
        << u"/futures/data/basis?pair=BTCUSDT&contractType=PERPETUAL&period=1d&limit=500"_s << kDay << up(oldest, kDay)
        << int((alignDown(kNow, kDay) - up(oldest, kDay)) / kDay + 1);
    // As the client asks: from the exchange's cut-off (30 days less an hour) to the end of the
    // forming day.
    QTest::newRow("a day's ratio over 30 days")
        << u"/futures/data/topLongShortAccountRatio?symbol=BTCUSDT&period=1d&limit=500&startTime={now-2588400000}&endTime={now+86400000}"_s
        << kDay << up(kNow - 2588400000, kDay) << int((alignDown(kNow, kDay) - up(kNow - 2588400000, kDay)) / kDay + 1);
    // The window runs from ten hours to five hours before now. That makes 20 points of 15 minutes,
    // or 21 when both ends lie on the grid, so this count is computed too.
    QTest::newRow("basis with both times")
        << u"/futures/data/basis?pair=SOLUSDT&contractType=PERPETUAL&period=15m&limit=500&startTime={now-36000000}&endTime={now-18000000}"_s
        << 15 * kMinute << up(kNow - 36000000, 15 * kMinute)
        << int((alignDown(kNow - 18000000, 15 * kMinute) - up(kNow - 36000000, 15 * kMinute)) / (15 * kMinute) + 1);
}

// Serves both kinds of history. The times are checked alike; after that the path decides whether a
// point is read as a basis or as a ratio of accounts.
void TestStandinExchange::historyPages()
{
    QFETCH(QString, request);
    QFETCH(qint64, step);
    QFETCH(qint64, firstTime);
    QFETCH(int, count);

    const ExchangeAnswer answer = get(u"futures"_s, request);
    QCOMPARE(answer.status, 200);
    const QJsonArray points = answer.array();
    QCOMPARE(points.size(), qsizetype(count));
    const bool basis = request.contains(u"/basis"_s);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonObject point = points.at(i).toObject();
        QCOMPARE(point.value(u"timestamp"_s).toInteger(), firstTime + i * step);
        if (basis) {
            const double futures = point.value(u"futuresPrice"_s).toString().toDouble();
            const double index = point.value(u"indexPrice"_s).toString().toDouble();
            // The three figures come as rounded decimals, so their difference is compared with a
            // tolerance of a millionth of the price and not for equality.
            QVERIFY(qAbs(point.value(u"basis"_s).toString().toDouble() - (futures - index)) < 1e-6 * futures);
            QVERIFY(qAbs(futures / index - 1) < 0.005);
            continue;
        }
        // The shares of long and short must add up to 1, and the ratio be their quotient: 0.6 and
        // 0.4 give 1.5. The ratio gets the wider tolerance because it is rounded separately.
        const double longs = point.value(u"longAccount"_s).toString().toDouble();
        const double shorts = point.value(u"shortAccount"_s).toString().toDouble();
        QVERIFY(qAbs(longs + shorts - 1) < 1e-9);
        QVERIFY(qAbs(point.value(u"longShortRatio"_s).toString().toDouble() - longs / shorts) < 1e-4);
    }
}

// The exchange's documentation shows the histories' "timestamp" as a text: on request they come so.
void TestStandinExchange::historyTimestampsAsText()
{
    const QString ratio = u"/futures/data/globalLongShortAccountRatio?symbol=ETHUSDT&period=4h&limit=20"_s;
    const QString basis = u"/futures/data/basis?pair=ETHUSDT&contractType=PERPETUAL&period=4h&limit=20"_s;
    // The answers with numbers are kept first, as the measure for the same requests after the
    // switch.
    const QJsonArray numbers = get(u"futures"_s, ratio).array();
    const QJsonArray basisNumbers = get(u"futures"_s, basis).array();
    QCOMPARE(numbers.size(), 20);
    QVERIFY(numbers.at(0).toObject().value(u"timestamp"_s).isDouble());
    // Makes sure that the switch starts out off; otherwise the comparison below would have no
    // numbers to start from.
    QCOMPARE(m_standin->control("GET", u"/control/exchange/ratio-timestamps"_s), QJsonObject({{u"text"_s, false}}));

    QCOMPARE(m_standin->control("POST", u"/control/exchange/ratio-timestamps"_s, {{u"text"_s, true}}),
             QJsonObject({{u"text"_s, true}}));
    for (const auto &[request, before] : {std::pair{ratio, numbers}, std::pair{basis, basisNumbers}}) {
        const QJsonArray texts = get(u"futures"_s, request).array();
        QCOMPARE(texts.size(), before.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QJsonObject asText = texts.at(i).toObject();
            const QJsonValue stamp = asText.value(u"timestamp"_s);
            QVERIFY(stamp.isString());
            QCOMPARE(stamp.toString(), QString::number(before.at(i).toObject().value(u"timestamp"_s).toInteger()));
            // Once the stamp has been checked, the number is put back in its place, so that
            // comparing whole points shows that nothing else has changed with the switch.
            asText.insert(u"timestamp"_s, before.at(i).toObject().value(u"timestamp"_s));
            QCOMPARE(asText, before.at(i).toObject());
        }
    }
    // Klines keep their numbers; a reset brings the histories' back.
    QVERIFY(get(u"futures"_s, u"/fapi/v1/klines?symbol=ETHUSDT&interval=1m&limit=1"_s).array().at(0).toArray().at(0).isDouble());
    // The process is shared with the tests that follow, and historyPages reads the stamps as
    // numbers.
    QVERIFY(m_standin->resetControls());
    QVERIFY(get(u"futures"_s, ratio).array().at(0).toObject().value(u"timestamp"_s).isDouble());

    // The switch takes a JSON boolean and nothing that merely resembles one: the number 1 is
    // refused with a reason in "detail".
    const QJsonObject refused = m_standin->control("POST", u"/control/exchange/ratio-timestamps"_s, {{u"text"_s, 1}});
    QCOMPARE(m_standin->lastControlStatus(), 400);
    QVERIFY(!refused.value(u"detail"_s).toString().isEmpty());
}

void TestStandinExchange::tickerAndPremiumFollowTheLastTrade()
{
    // The forming minute's close is the last trade's price, and the ticker has to show it with the
    // same text, decimals included.
    const QJsonArray minute = get(u"futures"_s, u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=1"_s).array();
    const QJsonObject ticker = get(u"futures"_s, u"/fapi/v1/ticker/price?symbol=BTCUSDT"_s).object();
    QCOMPARE(ticker.value(u"price"_s).toString(), minute.at(0).toArray().at(4).toString());

    const QJsonArray all = get(u"futures"_s, u"/fapi/v1/ticker/price"_s).array();
    QStringList symbols;
    for (const QJsonValue &value : all)
        symbols.append(value.toObject().value(u"symbol"_s).toString());
    // An exact count: a symbol added to the futures market or taken from it means changing this
    // number too.
    QCOMPARE(symbols.size(), 40);
    for (const QString &chartSymbol :
         {u"BTCUSDT"_s, u"ETHUSDT"_s, u"BNBUSDT"_s, u"SOLUSDT"_s, u"XRPUSDT"_s, u"DOGEUSDT"_s, u"ADAUSDT"_s,
          u"TRXUSDT"_s, u"LINKUSDT"_s, u"AVAXUSDT"_s, u"DOTUSDT"_s, u"LTCUSDT"_s})
        QVERIFY2(symbols.contains(chartSymbol), qPrintable(chartSymbol));

    // The second version answers in the same shape, pinned prices included.
    QCOMPARE(get(u"futures"_s, u"/fapi/v2/ticker/price"_s).array(), all);
    QCOMPARE(get(u"futures"_s, u"/fapi/v2/ticker/price?symbol=BTCUSDT"_s).object(), ticker);
    // A pinned price replaces the market's in both versions. It is given with a trailing zero, and
    // the comparison as text below shows that the zero is kept.
    m_standin->control("POST", u"/control/exchange/prices"_s, {{u"prices"_s, QJsonObject{{u"BTCUSDT"_s, u"100.50"_s}}}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    for (const QString &version : {u"v1"_s, u"v2"_s}) {
        const QJsonObject pinned
            = get(u"futures"_s, u"/fapi/"_s + version + u"/ticker/price?symbol=BTCUSDT"_s).object();
        QCOMPARE(pinned.value(u"price"_s).toString(), u"100.50"_s);
    }
    // An empty set of prices follows the pin before the mark price is compared with the ticker
    // read earlier, and before other tests ask for BTCUSDT.
    m_standin->control("POST", u"/control/exchange/prices"_s, {{u"prices"_s, QJsonObject{}}});

    const QJsonObject premium = get(u"futures"_s, u"/fapi/v1/premiumIndex?symbol=BTCUSDT"_s).object();
    const double mark = premium.value(u"markPrice"_s).toString().toDouble();
    QCOMPARE(mark, ticker.value(u"price"_s).toString().toDouble());
    QVERIFY(qAbs(mark / premium.value(u"indexPrice"_s).toString().toDouble() - 1) < 0.005);
    QVERIFY(qAbs(premium.value(u"lastFundingRate"_s).toString().toDouble()) <= 0.0075);
    const qint64 next = premium.value(u"nextFundingTime"_s).toInteger();
    // The next settlement lies strictly after now, at most eight hours ahead and on a multiple of
    // eight hours. At 08:00 exactly it would be 16:00, not 08:00.
    QVERIFY(next > kNow && next <= kNow + 8 * kHour && next % (8 * kHour) == 0);
}

void TestStandinExchange::aggTradesMakeUpTheMinute()
{
    // Five minutes before the forming one, so the minute has closed and there are later trades for
    // the page by id to run into.
    const qint64 open = alignDown(kNow, kMinute) - 5 * kMinute;
    const QJsonArray candle
        = get(u"futures"_s, u"/fapi/v1/klines?symbol=ETHUSDT&interval=1m&limit=1&startTime="_s + QString::number(open))
              .array()
              .at(0)
              .toArray();
    const QJsonArray inMinute = get(u"futures"_s,
                                    u"/fapi/v1/aggTrades?symbol=ETHUSDT&limit=1000&startTime="_s + QString::number(open)
                                        + u"&endTime="_s + QString::number(open + kMinute - 1))
                                    .array();
    const qint64 firstId = inMinute.first().toObject().value(u"a"_s).toInteger();
    // The same trades are asked for again, this time by id from the minute's first one, so that
    // the two ways of paging can be compared.
    const QJsonArray page
        = get(u"futures"_s, u"/fapi/v1/aggTrades?symbol=ETHUSDT&limit=1000&fromId="_s + QString::number(firstId))
              .array();
    // The page must reach past the minute, because the trade after the last is read below. It also
    // shows that the minute's own list wasn't cut: with 1000 trades or more in it, a page of at
    // most 1000 couldn't be longer.
    QVERIFY(page.size() > inMinute.size());
    qint64 high = 0;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 volume = 0;
    qint64 takerBuy = 0;
    qint64 aggregated = 0; // trades of several fills
    qint64 fills = 0;
    for (qsizetype i = 0; i < inMinute.size(); ++i) {
        const QJsonObject trade = page.at(i).toObject();
        QCOMPARE(trade, inMinute.at(i).toObject());
        QCOMPARE(trade.value(u"a"_s).toInteger(), firstId + i);
        // Fills follow on from one trade to the next.
        const qint64 firstFill = trade.value(u"f"_s).toInteger();
        const qint64 lastFill = trade.value(u"l"_s).toInteger();
        QVERIFY(firstFill <= lastFill);
        if (i > 0)
            QCOMPARE(firstFill, page.at(i - 1).toObject().value(u"l"_s).toInteger() + 1);
        aggregated += firstFill < lastFill ? 1 : 0;
        // Both ends of the range count: fills 10 to 12 are three.
        fills += lastFill - firstFill + 1;
        const qint64 price = decimalUnits(trade.value(u"p"_s).toString());
        high = std::max(high, price);
        low = std::min(low, price);
        volume += decimalUnits(trade.value(u"q"_s).toString());
        // A trade counts as the taker's buying when its m flag is false; the sum is held against
        // the candle's column 9.
        if (!trade.value(u"m"_s).toBool())
            takerBuy += decimalUnits(trade.value(u"q"_s).toString());
    }
    QCOMPARE(inMinute.first().toObject().value(u"p"_s).toString(), candle.at(1).toString());
    QCOMPARE(decimalUnits(candle.at(2).toString()), high);
    QCOMPARE(decimalUnits(candle.at(3).toString()), low);
    QCOMPARE(inMinute.last().toObject().value(u"p"_s).toString(), candle.at(4).toString());
    QCOMPARE(decimalUnits(candle.at(5).toString()), volume);
    QCOMPARE(decimalUnits(candle.at(9).toString()), takerBuy);
    // Without at least one trade of several fills, counting trades and counting fills would give
    // the same number, and the next comparison couldn't tell them apart.
    QVERIFY(aggregated > 0);
    // The klines count the fills, as the exchange does, not the aggregate trades.
    QCOMPARE(candle.at(8).toInteger(), fills);
    QVERIFY(fills > inMinute.size());
    // The chain of fills goes on without a gap into the following minute.
    QCOMPARE(page.at(inMinute.size()).toObject().value(u"f"_s).toInteger(),
             inMinute.last().toObject().value(u"l"_s).toInteger() + 1);
    // The next id opens the next minute.
    const QJsonObject next = page.at(inMinute.size()).toObject();
    QCOMPARE(next.value(u"a"_s).toInteger(), firstId + inMinute.size());
    QVERIFY(next.value(u"T"_s).toInteger() >= open + kMinute);

    const QJsonArray newest = get(u"futures"_s, u"/fapi/v1/aggTrades?symbol=ETHUSDT&limit=1"_s).array();
    QCOMPARE(newest.size(), 1);
    const qint64 newestId = newest.at(0).toObject().value(u"a"_s).toInteger();
    QVERIFY(newest.at(0).toObject().value(u"T"_s).toInteger() <= kNow);
    // Paging from the newest id gives that trade itself and nothing more: fromId is inclusive, and
    // the end of the market is a short page, not an error.
    const QJsonArray beyond
        = get(u"futures"_s, u"/fapi/v1/aggTrades?symbol=ETHUSDT&limit=1000&fromId="_s + QString::number(newestId))
              .array();
    QCOMPARE(beyond.size(), 1);
    QCOMPARE(beyond.at(0).toObject(), newest.at(0).toObject());
}

// These tests need no window, so the main function sets up a plain QCoreApplication and runs
// without a display.
QTEST_GUILESS_MAIN(TestStandinExchange)
#include "test_standin_exchange.moc"
