/*
 * Checks parseLiquidationEvent with a table of raw messages and the event, or the lack of one,
 * that each must give. A single function runs all rows and compares field by field; a separate
 * case covers the call with a QString. The table fixes the order in which fields are preferred,
 * which values count as absent and which messages yield nothing.
 */
#include <QTest>

#include "chart/market/liquidation_event.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// Lets QTest store the optional in a data column and fetch it again.
Q_DECLARE_METATYPE(std::optional<LiquidationEvent>)

namespace {
// Returns the optional type itself, because the streamed value has to match the column's type
// exactly.
std::optional<LiquidationEvent> liquidationOf(qint64 time, double price, double quantity, bool isSell)
{
    return LiquidationEvent{time, price, quantity, isSell};
}
} // namespace

// Forced-liquidation messages into events: fallbacks between fields and what is dropped.
class LiquidationEventTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<std::optional<LiquidationEvent>>("expected");
        // All fallbacks are present at once: ap 101.5 beats p 100, z 2 beats q 3, and T 1000 beats
        // the message's E 9.
        QTest::newRow("positive ap wins over p, z over q")
            << R"({"e":"forceOrder","E":9,"o":{"S":"SELL","p":"100","ap":"101.5","q":"3","z":"2","T":1000}})"_ba
            << liquidationOf(1000, 101.5, 2, true);
        QTest::newRow("ap zero takes p")
            << R"({"e":"forceOrder","o":{"S":"SELL","p":"100","ap":"0","q":"3","z":"2","T":1000}})"_ba
            << liquidationOf(1000, 100, 2, true);
        // "0.000" is compared as a number, so it counts as zero and the quantity becomes q, 3.
        QTest::newRow("z zero takes q")
            << R"({"e":"forceOrder","o":{"S":"BUY","p":"100","ap":"99","q":"3","z":"0.000","T":1000}})"_ba
            << liquidationOf(1000, 99, 3, false);
        // The text "n/a" doesn't drop the message: the price falls back to p, 100. With z absent,
        // the quantity is q, 3.
        QTest::newRow("unparsable ap counts as zero")
            << R"({"e":"forceOrder","o":{"S":"BUY","p":"100","ap":"n/a","q":"3","T":1000}})"_ba
            << liquidationOf(1000, 100, 3, false);
        QTest::newRow("numbers instead of texts")
            << R"({"e":"forceOrder","o":{"S":"SELL","p":42.25,"q":0.5,"T":1000}})"_ba << liquidationOf(1000, 42.25, 0.5, true);
        QTest::newRow("no T takes the message's E")
            << R"({"e":"forceOrder","E":777,"o":{"S":"SELL","p":"1","q":"1"}})"_ba << liquidationOf(777, 1, 1, true);
        QTest::newRow("neither T nor E is dropped")
            << R"({"e":"forceOrder","o":{"S":"SELL","p":"1","q":"1"}})"_ba << std::optional<LiquidationEvent>();
        // Prices and quantities may be texts, but a time may not: "1000" in quotes is no time, and
        // there is no E to fall back to.
        QTest::newRow("text time is dropped")
            << R"({"e":"forceOrder","o":{"S":"SELL","p":"1","q":"1","T":"1000"}})"_ba
            << std::optional<LiquidationEvent>();
        // The side is matched with its case, so "sell" gives an event with isSell false instead of
        // being dropped.
        QTest::newRow("S other than SELL is not a sell")
            << R"({"e":"forceOrder","o":{"S":"sell","p":"1","q":"1","T":5}})"_ba << liquidationOf(5, 1, 1, false);
        QTest::newRow("wrapped in stream and data")
            << R"({"stream":"btcusdt@forceOrder","data":{"e":"forceOrder","o":{"S":"SELL","p":"2","q":"3","T":5}}})"_ba
            << liquidationOf(5, 2, 3, true);
        QTest::newRow("aggTrade message is ignored")
            << R"({"e":"aggTrade","o":{"S":"SELL","p":"1","q":"1","T":5}})"_ba << std::optional<LiquidationEvent>();
        QTest::newRow("order not an object")
            << R"({"e":"forceOrder","o":[1,2]})"_ba << std::optional<LiquidationEvent>();
        // Both candidates fail the test for a positive number, ap with -3 and p with 0, so no
        // event is made.
        QTest::newRow("no positive price at all")
            << R"({"e":"forceOrder","o":{"S":"SELL","p":"0","ap":"-3","q":"1","T":5}})"_ba
            << std::optional<LiquidationEvent>();
        QTest::newRow("no positive quantity at all")
            << R"({"e":"forceOrder","o":{"S":"SELL","p":"1","q":"-1","T":5}})"_ba << std::optional<LiquidationEvent>();
        QTest::newRow("not JSON") << "forceOrder"_ba << std::optional<LiquidationEvent>();
        QTest::newRow("JSON array") << R"([{"e":"forceOrder"}])"_ba << std::optional<LiquidationEvent>();
        // The byte 0xff can't occur in UTF-8, so the text is malformed although its braces and
        // quotes are complete.
        QTest::newRow("invalid UTF-8") << "{\"e\":\"forceOrder\xff\"}"_ba << std::optional<LiquidationEvent>();
    }

    void parse()
    {
        QFETCH(QByteArray, message);
        QFETCH(std::optional<LiquidationEvent>, expected);
        const std::optional<LiquidationEvent> got = parseLiquidationEvent(message);
        // Compared first, so that after the early return below both optionals are known to hold a
        // value before they are dereferenced.
        QCOMPARE(got.has_value(), expected.has_value());
        if (!expected)
            return;
        QCOMPARE(got->time, expected->time);
        QCOMPARE(got->price, expected->price);
        QCOMPARE(got->quantity, expected->quantity);
        QCOMPARE(got->isSell, expected->isSell);
    }

    // A text frame reads the same as its bytes, also with characters beyond ASCII around it.
    void textFrame()
    {
        const std::optional<LiquidationEvent> got = parseLiquidationEvent(
            uR"({"note":"清算","e":"forceOrder","o":{"S":"SELL","p":"7","q":"2","T":9}})"_s);
        QVERIFY(got.has_value());
        QCOMPARE(got->price, 7.0);
        QCOMPARE(got->time, qint64(9));
    }
};

QTEST_GUILESS_MAIN(LiquidationEventTest)
#include "test_liquidation_event.moc"
