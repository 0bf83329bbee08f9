/*
 * Checks the path of an aggregate trade from its JSON message to per-minute totals of large
 * trades. Parsing gives an optional trade, empty when the message is refused; trades are added to
 * minute buckets by size class; the statistics then sum the classes from a minimum upwards. The
 * parse and size-class tests run once per row of their _data slots, and the bucket tests build
 * their trades directly.
 */
#include <QTest>

#include "chart/market/agg_trade.h"
#include "chart/market/minute_flow_buckets.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets an optional trade be a test-data column. It has to stand outside any namespace and before
// the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(std::optional<AggTrade>)

namespace {
// Returns the optional and not the plain trade, because a value streamed into a row must have
// exactly the type of its column.
std::optional<AggTrade> trade(std::optional<qint64> id, qint64 time, double price, double quantity, bool isTakerBuy)
{
    return AggTrade{id, time, price, quantity, isTakerBuy};
}

// A multiple of 60'000 ms, so an offset below 60'000 stays in this minute and 60'000 begins the
// next.
constexpr qint64 kMinute = 1'780'000'020'000; // a minute start
} // namespace

// Aggregate-trade messages, the size classes and the per-minute large-trade sums.
class AggTradeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The field m says that the buyer was the maker, so true means the taker sold and isTakerBuy
    // is false. Only the JSON value true counts; a missing m or the text "true" reads as a taker
    // buy.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("fromStream");
        QTest::addColumn<std::optional<AggTrade>>("expected");
        const QByteArray streamTrade = R"({"e":"aggTrade","a":5,"p":"1.5","q":"2","T":1000,"m":true})"_ba;
        const QByteArray restTrade = R"({"a":5,"p":"1.5","q":"2","T":1000,"m":true})"_ba;
        QTest::newRow("stream trade, buyer maker is a taker sell")
            << streamTrade << true << trade(5, 1000, 1.5, 2, false);
        QTest::newRow("without e accepted from REST") << restTrade << false << trade(5, 1000, 1.5, 2, false);
        QTest::newRow("without e refused from the stream") << restTrade << true << std::optional<AggTrade>();
        QTest::newRow("other event refused from the stream")
            << R"({"e":"forceOrder","a":5,"p":"1.5","q":"2","T":1000})"_ba << true << std::optional<AggTrade>();
        QTest::newRow("wrapped in stream and data")
            << R"({"stream":"btcusdt@aggTrade","data":{"e":"aggTrade","a":6,"p":"3","q":"4","T":7,"m":false}})"_ba
            << true << trade(6, 7, 3, 4, true);
        QTest::newRow("m missing is a taker buy")
            << R"({"a":5,"p":2,"q":3,"T":1000})"_ba << false << trade(5, 1000, 2, 3, true);
        QTest::newRow("m other than true is a taker buy")
            << R"({"a":5,"p":2,"q":3,"T":1000,"m":"true"})"_ba << false << trade(5, 1000, 2, 3, true);
        // E stands in only when T is absent. In the next row T is present as text, and the message
        // is refused.
        QTest::newRow("no T takes E") << R"({"a":5,"p":"2","q":"3","E":44})"_ba << false << trade(5, 44, 2, 3, true);
        QTest::newRow("no numeric time") << R"({"a":5,"p":"2","q":"3","T":"44"})"_ba << false
                                         << std::optional<AggTrade>();
        // A bad id costs only the id, while a bad time, price or quantity costs the whole trade.
        QTest::newRow("text id is none") << R"({"a":"5","p":"2","q":"3","T":1})"_ba << false
                                         << trade(std::nullopt, 1, 2, 3, true);
        QTest::newRow("quantity zero") << R"({"a":5,"p":"2","q":"0","T":1})"_ba << false << std::optional<AggTrade>();
        QTest::newRow("price does not parse") << R"({"a":5,"p":"x","q":"1","T":1})"_ba << false
                                              << std::optional<AggTrade>();
        QTest::newRow("not an object") << "[1]"_ba << false << std::optional<AggTrade>();
        QTest::newRow("not JSON") << "aggTrade"_ba << true << std::optional<AggTrade>();
    }

    void parse()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, fromStream);
        QFETCH(std::optional<AggTrade>, expected);
        const std::optional<AggTrade> got = parseAggTrade(message, fromStream);
        QCOMPARE(got.has_value(), expected.has_value());
        // Stops here for refused messages: there is no trade on either side, and reading through
        // an empty optional is undefined.
        if (!expected)
            return;
        QCOMPARE(got->id, expected->id);
        QCOMPARE(got->time, expected->time);
        QCOMPARE(got->price, expected->price);
        QCOMPARE(got->quantity, expected->quantity);
        QCOMPARE(got->isTakerBuy, expected->isTakerBuy);
    }

    // A REST answer's elements arrive as JSON values, not bytes.
    void parseValue()
    {
        const QJsonValue element(QJsonObject{{u"a"_s, 9}, {u"p"_s, u"10"_s}, {u"q"_s, u"1"_s}, {u"T"_s, 3}});
        const std::optional<AggTrade> got = parseAggTrade(element, false);
        QVERIFY(got.has_value());
        QCOMPARE(got->id, std::optional<qint64>(9));
        // The rule for streams holds for this overload too: without e the same element is refused.
        QVERIFY(!parseAggTrade(element, true).has_value());
    }

    // The classes are logarithmic, about 16 to each factor of ten: 100 gives 32 and 10,000 gives
    // 64. The rows at exact powers pin the class on the boundary itself, 47 for 1,000 and 95 for
    // 1,000,000. Notionals of 1 and below, 0 included, share class 0.
    void sizeClass_data()
    {
        QTest::addColumn<double>("notional");
        QTest::addColumn<int>("expected");
        QTest::newRow("1,000 exactly") << 1000.0 << 47;
        QTest::newRow("10,000 exactly (50,000 x 0.2)") << 50000.0 * 0.2 << 64;
        QTest::newRow("1,000,000 exactly") << 1000000.0 << 95;
        QTest::newRow("just above 1") << 1.0001 << 0;
        QTest::newRow("1") << 1.0 << 0;
        QTest::newRow("below 1") << 0.5 << 0;
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("100") << 100.0 << 32;
    }

    void sizeClass()
    {
        QFETCH(double, notional);
        QFETCH(int, expected);
        QCOMPARE(tradeSizeClass(notional), expected);
    }

    // A trade without notional creates no minute and does not raise the version.
    void bucketsIgnoreEmptyNotional()
    {
        MinuteFlowBuckets buckets;
        addTradeToBuckets(buckets, AggTrade{1, kMinute, 100, 0, true});
        QVERIFY(buckets.minutes.empty());
        QCOMPARE(buckets.version, qint64(0));
    }

    // Only classes at or above the minimum count; every minute appears, ascending, even one with
    // only small trades.
    void largeTradeStats()
    {
        MinuteFlowBuckets buckets;
        // The trades are added out of time order, so the ascending minutes checked below can't
        // come from the order of arrival.
        addTradeToBuckets(buckets, AggTrade{1, kMinute + 61'000, 50000, 0.2, true});  // 10,000, class 64
        addTradeToBuckets(buckets, AggTrade{2, kMinute + 5'000, 50000, 0.4, false});  // 20,000
        addTradeToBuckets(buckets, AggTrade{3, kMinute + 59'999, 9999, 1, true});     // below 10,000
        addTradeToBuckets(buckets, AggTrade{4, kMinute + 30'000, 1000000, 1, true});  // 1,000,000
        addTradeToBuckets(buckets, AggTrade{5, kMinute + 120'000, 10, 1, false});     // small only
        // The version rises by one for each trade added, small ones included.
        QCOMPARE(buckets.version, qint64(5));

        // Class 64 is the minimum and is included, so the trade of exactly 10,000 counts while
        // 9,999 does not. The first minute keeps two of its three trades: a sell of 20,000 and a
        // buy of 1,000,000.
        const std::vector<MinuteLargeTrades> stats = minuteLargeTradeStats(buckets, 64);
        QCOMPARE(stats.size(), std::size_t(3));
        QCOMPARE(stats[0].minute, kMinute);
        QCOMPARE(stats[0].buyNotional, 1000000.0);
        QCOMPARE(stats[0].sellNotional, 20000.0);
        QCOMPARE(stats[0].count, qint64(2));
        QCOMPARE(stats[1].minute, kMinute + 60'000);
        QCOMPARE(stats[1].buyNotional, 10000.0);
        QCOMPARE(stats[1].count, qint64(1));
        // A trade exactly on the minute boundary belongs to the minute that starts there. Its
        // notional of 10 is too small to count, yet the minute is listed with a count of 0.
        QCOMPARE(stats[2].minute, kMinute + 120'000);
        QCOMPARE(stats[2].count, qint64(0));

        // With minimum 0 the small trade joins the first minute: three trades, and buys of
        // 1,009,999.
        const std::vector<MinuteLargeTrades> all = minuteLargeTradeStats(buckets, 0);
        QCOMPARE(all[0].count, qint64(3));
        QCOMPARE(all[0].buyNotional, 1000000.0 + 9999.0);
    }
};

QTEST_GUILESS_MAIN(AggTradeTest)
#include "test_agg_trade.moc"
