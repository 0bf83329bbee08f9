/*
 * Calls the synthetic market, the request-weight limiter, the market clock and the command-line
 * parser directly, with no server process in between. Code that depends on time gets it from a
 * function or argument passed in, so a test sets the moment itself, around kNow or from a small
 * counter. Tests of generated data build a SyntheticMarket from a seed and a clock, take a
 * SymbolMarket from it by name, and ask that for candles, trades or liquidations as seen at a
 * given time. Table tests read their cases from the slot of the same name ending in _data.
 */
#include <QTest>

#include <cmath>
#include <set>

#include "exchange/exchange_limits.h"
#include "market/market_clock.h"
#include "market/market_symbols.h"
#include "market/synthetic_market.h"
#include "standin_options.h"

using namespace Qt::StringLiterals;
using namespace vantorel::standin;

namespace {
// This moment lies inside its periods, not on an edge: 20803 whole days leave 20812345 ms, so it
// is 05:46:52.345 UTC. The current minute, hour and day are therefore unfinished, and dividing by
// a period's length and multiplying back gives that period's start.
constexpr qint64 kNow = 1797400012345;
constexpr qint64 kMinute = 60000;

// Name and value must both match byte for byte. The comparison is case-sensitive, so callers pass
// the name in the lower case in which the answer stores it.
bool hasHeader(const HttpResponse &response, const QByteArray &name, const QByteArray &value)
{
    return response.headers.contains(std::pair<QByteArray, QByteArray>(name, value));
}

// Splits each power of ten into 16 logarithmic steps; the divisor is the natural logarithm of 10.
// A notional of 2500 has a decimal logarithm of about 3.398, times 16 is 54.4, so its class is 54,
// and 54 / 16 gives decade 3. Amounts of 1 or less fall into class 0, which keeps the logarithm
// from going negative.
int sizeClass(double notional)
{
    return notional > 1 ? int(std::floor(std::log(notional) / 2.302585092994046 * 16)) : 0;
}
} // namespace

// The seeded market and the exchange's weight window, without the program around them.
class TestStandinMarket final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chartSymbolsComeFirst();
    void liquidationsAtMostOneASecondAndMoreOnSharpMoves();
    void liquidationOrdersAreWorseThanTheirFills();
    void fillIdsRunOnAcrossHoursAndDays_data();
    void fillIdsRunOnAcrossHoursAndDays();
    void preparedHoursAreTheHoursMadeOneByOne();
    void tradeSizesSpanTheSizeClasses();
    void spotSharesTheDayAnchors();
    void weightWindow_data();
    void weightWindow();
    void forcedLimitsCountDown();
    void marketClock_data();
    void marketClock();
    void aFasterClockMakesTheSameTrades();
    void marketSpeedOption_data();
    void marketSpeedOption();
};

// The leading symbols must match the chart's list in order, not merely be present. A set drops
// repeats, so the final size comparison fails if any name occurs twice. Adding or removing a
// symbol also means changing the count of 40.
void TestStandinMarket::chartSymbolsComeFirst()
{
    const QStringList chart{u"BTCUSDT"_s, u"ETHUSDT"_s, u"BNBUSDT"_s,  u"SOLUSDT"_s,  u"XRPUSDT"_s, u"DOGEUSDT"_s,
                            u"ADAUSDT"_s, u"TRXUSDT"_s, u"LINKUSDT"_s, u"AVAXUSDT"_s, u"DOTUSDT"_s, u"LTCUSDT"_s};
    const auto specs = marketSymbolSpecs();
    QCOMPARE(specs.size(), std::size_t(40));
    std::set<QString> names;
    int recent = 0;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const QString name = QString::fromUtf16(specs[i].name);
        if (i < std::size_t(chart.size()))
            QCOMPARE(name, chart.at(qsizetype(i)));
        names.insert(name);
        recent += specs[i].listedDaysAgo > 0 ? 1 : 0;
        // The listing day is a number of whole days since the epoch, so the product is that day's
        // UTC midnight in milliseconds. It must be past for every symbol, and under 60 days back
        // where listedDaysAgo is positive.
        const qint64 listed = SyntheticMarket::listingDayFor(specs[i], kNow) * 86400000;
        QVERIFY(listed < kNow);
        if (specs[i].listedDaysAgo > 0)
            QVERIFY2(kNow - listed < 60LL * 86400000, qPrintable(name));
    }
    QCOMPARE(names.size(), specs.size());
    QVERIFY(recent >= 3);
}

void TestStandinMarket::liquidationsAtMostOneASecondAndMoreOnSharpMoves()
{
    SyntheticMarket market(3, [] { return kNow; });
    SymbolMarket *symbol = market.futures(u"SOLUSDT"_s);
    // The newest complete minute. The loop stops just before it and covers 6000 finished minutes,
    // so each has a candle to dereference and no count is cut short by the present.
    const qint64 last = kNow / kMinute - 1;
    std::vector<std::pair<double, int>> byMove; // |move| of the minute, liquidations in it
    for (qint64 minute = last - 6000; minute < last; ++minute) {
        const std::vector<MarketLiquidation> liquidations = symbol->liquidations(minute, kNow);
        std::set<qint64> seconds;
        for (const MarketLiquidation &liquidation : liquidations) {
            QVERIFY(liquidation.time / kMinute == minute);
            // Inserting reports false when the second is already in the set, so this is the check
            // that no two liquidations share a second.
            QVERIFY(seconds.insert(liquidation.time / 1000).second);
            QVERIFY(liquidation.price > 0 && liquidation.quantity > 0);
        }
        const std::optional<MarketCandle> candle = symbol->candle(minute * kMinute, kMinute, kNow);
        // The price one millisecond before the minute opens. Measuring the move from there rather
        // than from the candle's open also counts a jump between the two minutes.
        const qint64 before = symbol->priceAt(minute * kMinute - 1);
        byMove.emplace_back(std::abs(std::log(double(candle->close) / double(before))), int(liquidations.size()));
    }
    // Pairs sort by their first member, so the calmest minutes come first and the sharpest last.
    // The averages below rely on this order.
    std::sort(byMove.begin(), byMove.end());
    const auto average = [&byMove](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += byMove[i].second;
        return sum / double(to - from);
    };
    const std::size_t n = byMove.size();
    // With 6000 minutes, the sharpest twentieth is entries 5700 to 5999 and the calm half is 0 to
    // 2999. The first group must average more than three times the liquidations of the second;
    // comparing groups keeps single minutes, which vary by chance, from deciding the result.
    QVERIFY2(average(n - n / 20, n) > 3 * average(0, n / 2),
             qPrintable(QString::number(average(n - n / 20, n)) + u" vs "_s + QString::number(average(0, n / 2))));
}

// A forced order's limit lies past its fills, on the side that is worse for it, and some orders
// are not filled in full.
void TestStandinMarket::liquidationOrdersAreWorseThanTheirFills()
{
    SyntheticMarket market(4, [] { return kNow; });
    SymbolMarket *symbol = market.futures(u"ETHUSDT"_s);
    const qint64 last = kNow / kMinute - 1;
    int orders = 0;
    int partly = 0;
    for (qint64 minute = last - 3000; minute < last; ++minute) {
        for (const MarketLiquidation &liquidation : symbol->liquidations(minute, kNow)) {
            ++orders;
            QVERIFY(liquidation.isSell ? liquidation.orderPrice < liquidation.price
                                       : liquidation.orderPrice > liquidation.price);
            // Within a few percent of the fills.
            QVERIFY(std::abs(double(liquidation.orderPrice) / double(liquidation.price) - 1) < 0.02);
            // The filled quantity may equal the ordered one but not exceed it. Only a strictly
            // larger order counts as partly filled.
            QVERIFY(liquidation.orderQuantity >= liquidation.quantity);
            partly += liquidation.orderQuantity > liquidation.quantity ? 1 : 0;
        }
    }
    QVERIFY(orders > 100);
    // The share of partly filled orders must lie between a fifth and three fifths: of 500 orders,
    // more than 100 and fewer than 300. The lower bound on orders above keeps these integer
    // divisions meaningful.
    QVERIFY2(partly > orders / 5 && partly < orders * 3 / 5, qPrintable(QString::number(partly)));
}

// The exchange's own trade ids run on from one aggregate trade to the next, across minutes,
// hours and days; some aggregate trades hold several.
void TestStandinMarket::fillIdsRunOnAcrossHoursAndDays_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<qint64>("at"); // the boundary in the middle of the span

    const qint64 midnight = kNow / 86400000 * 86400000;
    // Ten hours before midnight is 14:00 UTC on the previous day, an hour change with no day
    // change, so a failure here but not at midnight points at the hours alone.
    QTest::newRow("an hour") << u"BTCUSDT"_s << midnight - 10 * 3600000;
    QTest::newRow("midnight") << u"BTCUSDT"_s << midnight;
    QTest::newRow("midnight, a quiet symbol") << u"TRXUSDT"_s << midnight - 86400000;
    // A listing starts at its day's midnight, so one hour later is the earliest hour boundary with
    // trades on both sides. There is no earlier day for the ids to run on from.
    QTest::newRow("the listing's first hour") << u"NOVAUSDT"_s
                                              << SyntheticMarket::listingDayFor(*findMarketSymbol(u"NOVAUSDT"_s), kNow)
                                                         * 86400000
                                                     + 3600000;
}

void TestStandinMarket::fillIdsRunOnAcrossHoursAndDays()
{
    QFETCH(QString, symbol);
    QFETCH(qint64, at);
    SyntheticMarket market(6, [] { return kNow; });
    SymbolMarket *walk = market.futures(symbol);
    // Three minutes on each side of the boundary, with the end taken as the last millisecond of
    // the sixth minute. The check on the first and last times then proves that the trades really
    // straddle the boundary.
    const std::vector<MarketTrade> trades = walk->tradesBetween(at - 3 * kMinute, at + 3 * kMinute - 1, 100000, kNow);
    QVERIFY(trades.size() > 6);
    QVERIFY(trades.front().time < at && trades.back().time >= at);
    int aggregated = 0;
    for (std::size_t i = 0; i < trades.size(); ++i) {
        QVERIFY(trades[i].firstFillId <= trades[i].lastFillId);
        QVERIFY(trades[i].normalQuantity >= 0 && trades[i].normalQuantity <= trades[i].quantity);
        if (i > 0) {
            // Two sequences are checked: aggregate ids rise by exactly one, while fill ids
            // continue after the previous trade's last. If one trade holds fills 10 to 12, the
            // next has to start at 13.
            QCOMPARE(trades[i].id, trades[i - 1].id + 1);
            QCOMPARE(trades[i].firstFillId, trades[i - 1].lastFillId + 1);
        }
        aggregated += trades[i].firstFillId < trades[i].lastFillId ? 1 : 0;
    }
    QVERIFY(aggregated > 0);
    // The same trades come the same way from their ids.
    const std::vector<MarketTrade> again = walk->tradesFrom(trades.front().id, int(trades.size()), kNow);
    // Looking up by id reaches the hours another way than looking up by time, so the last fill id
    // agrees only if both ways count the fills alike.
    QCOMPARE(again.size(), trades.size());
    QCOMPARE(again.back().lastFillId, trades.back().lastFillId);
}

// Hours made ahead on several threads are the hours made one by one.
void TestStandinMarket::preparedHoursAreTheHoursMadeOneByOne()
{
    constexpr qint64 kDay = 86400000;
    SyntheticMarket ahead(2, [] { return kNow; });
    SyntheticMarket oneByOne(2, [] { return kNow; });
    const qint64 today = kNow / kDay * kDay;
    const qint64 from = today - 20 * kDay;
    // Only one of two markets with the same seed prepares its hours, so any difference below comes
    // from the preparation. The range ends at the next midnight, after kNow, and so includes hours
    // that have not happened yet.
    ahead.futures(u"SOLUSDT"_s)->prepareHours(from, today + kDay, kNow);
    // Twenty days of four candles each, plus the one opening at today's midnight. That last one
    // would end at 06:00 but now is 05:46:52, so an unfinished candle is compared as well.
    for (qint64 open = from; open <= today; open += 6 * 3600000) {
        const std::optional<MarketCandle> a = ahead.futures(u"SOLUSDT"_s)->candle(open, 6 * 3600000, kNow);
        const std::optional<MarketCandle> b = oneByOne.futures(u"SOLUSDT"_s)->candle(open, 6 * 3600000, kNow);
        QVERIFY(a && b);
        // Puts the candle's numbers in one list, so a single comparison covers them all. A field
        // added to the candle is not compared until it is listed here.
        const auto fields = [](const MarketCandle &c) {
            return QList<qint64>{c.openTime, c.open, c.high, c.low, c.close, c.volume, c.quoteVolume,
                                 c.takerBuyVolume, c.takerBuyQuoteVolume, c.trades, c.fills, c.firstTradeId};
        };
        QCOMPARE(fields(*a), fields(*b));
    }
}

void TestStandinMarket::tradeSizesSpanTheSizeClasses()
{
    SyntheticMarket market(5, [] { return kNow; });
    SymbolMarket *symbol = market.futures(u"BTCUSDT"_s);
    std::set<int> decades;
    const qint64 from = symbol->lastTrade(kNow).id - 60000;
    // Prices are whole ticks and quantities whole lots, so their product needs both sizes to
    // become a notional in the quote currency.
    const double scale = symbol->walk().tick() * symbol->walk().lot();
    for (const MarketTrade &trade : symbol->tradesFrom(from, 60000, kNow)) {
        QVERIFY(trade.price > 0 && trade.quantity > 0);
        decades.insert(sizeClass(double(trade.price) * double(trade.quantity) * scale) / 16);
    }
    // Notional from tens to millions: every power of ten from 10 to 1,000,000.
    for (int decade = 1; decade <= 6; ++decade)
        QVERIFY2(decades.contains(decade), qPrintable(QString::number(decade)));
}

void TestStandinMarket::spotSharesTheDayAnchors()
{
    SyntheticMarket market(9, [] { return kNow; });
    // The start of the day three days before today, far enough back that the minutes on both sides
    // of it are finished.
    const qint64 midnight = (kNow / 86400000 - 3) * 86400000;
    SymbolMarket *futures = market.futures(u"ETHUSDT"_s);
    SymbolMarket *spot = market.spot(u"ETHUSDT"_s);
    // A symbol traded only on futures gives a null spot market, so callers have to test the
    // pointer before using it.
    QVERIFY(spot && !market.spot(u"NOVAUSDT"_s) && market.futures(u"NOVAUSDT"_s));
    // The last minute of a day closes on the next day's anchor on both venues.
    QCOMPARE(futures->candle(midnight - kMinute, kMinute, kNow)->close,
             spot->candle(midnight - kMinute, kMinute, kNow)->close);
    // Minute 600 is 10:00, well away from the shared anchor. Different volumes there show that
    // spot is a walk of its own and not a copy of futures.
    QVERIFY(futures->candle(midnight + 600 * kMinute, kMinute, kNow)->volume
            != spot->candle(midnight + 600 * kMinute, kMinute, kNow)->volume);
}

void TestStandinMarket::weightWindow_data()
{
    QTest::addColumn<QList<qint64>>("times"); // ms of each request
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<QList<int>>("used"); // the header of each answer
    QTest::addColumn<QList<int>>("statuses");

    QTest::newRow("adds up") << QList<qint64>{0, 10, 20} << QList<int>{1, 5, 10} << QList<int>{1, 6, 16}
                             << QList<int>{200, 200, 200};
    // A weight counts for less than 60000 ms. At 59999 the first 10 is still in (10 + 20 + 1 =
    // 31); at 60000 it has left (20 + 1 + 1 = 22).
    QTest::newRow("oldest leaves after 60 s") << QList<qint64>{0, 30000, 59999, 60000} << QList<int>{10, 20, 1, 1}
                                              << QList<int>{10, 30, 31, 22} << QList<int>{200, 200, 200, 200};
    QTest::newRow("exactly 2400 passes") << QList<qint64>{0, 1} << QList<int>{2390, 10} << QList<int>{2390, 2400}
                                         << QList<int>{200, 200};
    // A refused request still adds its weight: 2395 + 10 gives 2405, and the next request of
    // weight 1 makes it 2406 and is refused too.
    QTest::newRow("past 2400 is refused and counted") << QList<qint64>{0, 1, 2} << QList<int>{2395, 10, 1}
                                                      << QList<int>{2395, 2405, 2406} << QList<int>{200, 429, 429};
    // At 60000 the 2395 has left, but the refused 10 from 1 ms is still counted, so the answer
    // shows 10 + 1 = 11.
    QTest::newRow("room again when the weight leaves") << QList<qint64>{0, 1, 60000} << QList<int>{2395, 10, 1}
                                                       << QList<int>{2395, 2405, 11} << QList<int>{200, 429, 200};
}

void TestStandinMarket::weightWindow()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<int>, weights);
    QFETCH(QList<int>, used);
    QFETCH(QList<int>, statuses);

    qint64 now = 0;
    // The limiter reads the time through this reference at each call, so assigning to now in the
    // loop moves its window.
    ExchangeLimits limits([&now] { return now; });
    for (qsizetype i = 0; i < times.size(); ++i) {
        now = times.at(i);
        const ExchangeLimits::Verdict verdict
            = limits.admit(u"futures"_s, u"/fapi/v1/klines"_s, u"127.0.0.1"_s, weights.at(i));
        QCOMPARE(verdict.usedWeight, used.at(i));
        QCOMPARE(verdict.refusal ? verdict.refusal->status : 200, statuses.at(i));
        // The wait is rounded up to whole seconds: at 1 ms, 59999 ms remain and (59999 + 999) /
        // 1000 gives 60. Counting from the first time holds as long as that first weight is still
        // in the window at each refusal, which is so in these rows.
        if (verdict.refusal) {
            // Waits until the oldest weight leaves the window.
            const QByteArray expected = QByteArray::number((times.first() + 60000 - now + 999) / 1000);
            QVERIFY(hasHeader(*verdict.refusal, "retry-after", expected));
        }
    }
    // Another client and the other server count apart.
    QCOMPARE(limits.admit(u"futures"_s, u"/fapi/v1/klines"_s, u"127.0.0.2"_s, 1).usedWeight, 1);
    QCOMPARE(limits.admit(u"spot"_s, u"/api/v3/klines"_s, u"127.0.0.1"_s, 2).usedWeight, 2);
}

void TestStandinMarket::forcedLimitsCountDown()
{
    qint64 now = 1000;
    ExchangeLimits limits([&now] { return now; });
    // Two limits are in force together, one bounded by a count and one by an end time. Their waits
    // differ, 7 seconds against the time left, so the header tells which of them answered.
    limits.force(ForcedLimit{.status = 418, .remaining = 2, .retryAfter = 7});
    limits.force(ForcedLimit{.status = 418, .remaining = 1, .untilMs = 31000, .retryAfterUntilEnd = true});
    const auto answer = [&limits] {
        const ExchangeLimits::Verdict verdict = limits.admit(u"spot"_s, u"/api/v3/klines"_s, u"127.0.0.1"_s, 1);
        return verdict.refusal ? verdict.refusal->status : 200;
    };
    QCOMPARE(answer(), 418);
    QCOMPARE(answer(), 418);
    // The counted one is used up; the timed one holds until its end, saying how long is left.
    now = 21000;
    const ExchangeLimits::Verdict verdict = limits.admit(u"spot"_s, u"/api/v3/klines"_s, u"127.0.0.1"_s, 1);
    QVERIFY(verdict.refusal && hasHeader(*verdict.refusal, "retry-after", "10"));
    // The earlier refusals at 1000 ms would still be inside the window at 21000, so a used weight
    // of 0 shows that a forced refusal adds nothing to it, unlike one for passing the limit.
    QVERIFY(hasHeader(*verdict.refusal, "x-mbx-used-weight-1m", "0"));
    // The end itself is already outside the forced period: a request at exactly 31000 is let
    // through.
    now = 31000;
    QCOMPARE(answer(), 200);
}

void TestStandinMarket::marketClock_data()
{
    QTest::addColumn<std::optional<qint64>>("start");
    QTest::addColumn<std::optional<double>>("speed");
    QTest::addColumn<qint64>("expected"); // after the wall clock went back 5 s and the steady one on 2 s
    QTest::newRow("the wall clock") << std::optional<qint64>() << std::optional<double>() << kNow - 5000;
    QTest::newRow("standing still") << std::optional<qint64>(kNow) << std::optional<double>() << kNow;
    QTest::newRow("from the start time")
        << std::optional<qint64>(kNow) << std::optional<double>(600) << kNow + 1200000;
    QTest::newRow("from the wall clock, steady")
        << std::optional<qint64>() << std::optional<double>(3) << kNow + 6000;
    QTest::newRow("slower") << std::optional<qint64>(kNow) << std::optional<double>(0.25) << kNow + 500;
}

void TestStandinMarket::marketClock()
{
    QFETCH(std::optional<qint64>, start);
    QFETCH(std::optional<double>, speed);
    QFETCH(qint64, expected);
    qint64 wall = kNow;
    // Starting at 777 rather than 0 shows that the clock measures from the steady reading taken
    // when it was made, not from the reading itself.
    qint64 steady = 777;
    const MillisecondClock clock
        = makeMarketClock(start, speed, [&wall] { return wall; }, [&steady] { return steady; });
    // The two sources move in opposite directions, so each row reveals which one the clock
    // follows. With a speed, only the steady 2000 ms count: 2000 x 600 = 1200000 ms and 2000 x
    // 0.25 = 500 ms. With neither option the 5 s step back shows through.
    wall -= 5000;
    steady += 2000;
    QCOMPARE(clock(), expected);
}

// The trades are made from the seed and the time alone: a market asked at the end of a fast
// hour holds, id for id, what a market standing still there holds.
void TestStandinMarket::aFasterClockMakesTheSameTrades()
{
    qint64 steady = 0;
    // The wall clock passed here returns 0 and has no effect, because a start time is given.
    // Steady time is still 0 at this point, so the market begins at kNow.
    SyntheticMarket fast(5, makeMarketClock(kNow, 600.0, [] { return qint64(0); }, [&steady] { return steady; }));
    const qint64 firstId = fast.futures(u"BTCUSDT"_s)->lastTrade(fast.nowMs()).id + 1;
    std::vector<MarketTrade> streamed;
    // Each step of 250 ms at speed 600 is 150000 ms, or two and a half minutes, of market time; 24
    // steps make one hour.
    for (int step = 0; step < 24; ++step) {
        steady += 250;
        // Continues after the last trade received. A step that yields nothing, or more than the
        // 1000 asked for, loses no trade, since the next step resumes from the same place.
        const qint64 from = streamed.empty() ? firstId : streamed.back().id + 1;
        for (const MarketTrade &trade : fast.futures(u"BTCUSDT"_s)->tradesFrom(from, 1000, fast.nowMs()))
            streamed.push_back(trade);
    }
    // This has to come before the next line, which takes the last element and needs a trade to be
    // there.
    QVERIFY(streamed.size() > 10);
    SyntheticMarket still(5, [at = streamed.back().time] { return at; });
    // Asks for five more trades than were streamed. Getting exactly the streamed number shows that
    // a market does not hand out trades later than its own clock.
    const std::vector<MarketTrade> page
        = still.futures(u"BTCUSDT"_s)->tradesFrom(firstId, int(streamed.size()) + 5, still.nowMs());
    QCOMPARE(page.size(), streamed.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        QCOMPARE(page[i].id, firstId + qint64(i));
        QCOMPARE(page[i].id, streamed[i].id);
        QCOMPARE(page[i].time, streamed[i].time);
        QCOMPARE(page[i].price, streamed[i].price);
        QCOMPARE(page[i].quantity, streamed[i].quantity);
        QCOMPARE(page[i].buyerIsMaker, streamed[i].buyerIsMaker);
    }
}

void TestStandinMarket::marketSpeedOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<double>>("speed"); // none with refused: the line is refused
    QTest::addColumn<bool>("refused");
    QTest::newRow("none") << QStringList{u"--market-time"_s, u"1000"_s} << std::optional<double>() << false;
    QTest::newRow("faster") << QStringList{u"--market-speed"_s, u"600"_s} << std::optional<double>(600) << false;
    QTest::newRow("slower") << QStringList{u"--market-speed"_s, u"0.5"_s} << std::optional<double>(0.5) << false;
    // The upper bound is inclusive: 10000 is accepted here and 10001 is refused below.
    QTest::newRow("the fastest") << QStringList{u"--market-speed"_s, u"10000"_s} << std::optional<double>(10000)
                                 << false;
    // Besides values out of range and plain text, nan and inf are refused. Both can parse as
    // floating-point numbers, so a successful conversion alone is not enough.
    for (const QString &bad : {u"0"_s, u"-2"_s, u"10001"_s, u"fast"_s, u"nan"_s, u"inf"_s, u""_s})
        QTest::newRow(qPrintable(u"refused "_s + bad))
            << QStringList{u"--market-speed"_s, bad} << std::optional<double>() << true;
}

void TestStandinMarket::marketSpeedOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<double>, speed);
    QFETCH(bool, refused);
    QString error;
    const std::optional<StandinOptions> options
        = parseStandinOptions(QStringList{u"vantorel-standin"_s} + arguments, error);
    // A mismatch ends the test here, so the options are dereferenced at the end only when parsing
    // gave a value.
    QCOMPARE(!options, refused);
    if (refused) {
        QVERIFY2(error.startsWith(u"--market-speed must be"_s), qPrintable(error));
        return;
    }
    QCOMPARE(options->marketSpeed, speed);
}

QTEST_GUILESS_MAIN(TestStandinMarket)
#include "test_standin_market.moc"
