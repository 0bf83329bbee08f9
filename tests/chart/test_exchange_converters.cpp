/*
 * Feeds hand-written exchange answers to the parsers and helpers that read them and compares the
 * results, without a window or a network. The slots come in pairs: one ending in _data fills a
 * table, and its partner runs once per row of it. A refused answer is an empty optional, which the
 * tables write as -1, false or an empty text, so that it stays apart from a valid answer with
 * nothing in it. Where a result depends on the present, the time is held at kNowMs, through a
 * FakeClock or as an argument.
 */
#include <QJsonDocument>
#include <QTest>

#include "chart/market/exchange_converters.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "chart/market/exchange_symbol.h"
#include "fake_clock.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::FakeClock;

namespace {
// Stops the whole run on broken JSON, so that a typing slip in a table cannot pass for an answer
// the parser refused.
QJsonValue json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture JSON: %s", text.constData());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

constexpr qint64 kNowMs = 1'780'000'000'000;
// About eleven and a half days before kNowMs (1,000,000,000 ms), so well inside the times accepted
// for a candle.
constexpr qint64 kOpen0 = 1'779'000'000'000;
const QByteArray kT0 = QByteArray::number(kOpen0);
// One hour, 3,600,000 ms, after kT0. Both are kept as text because they are spliced into JSON
// bodies.
const QByteArray kT1 = QByteArray::number(kOpen0 + 3'600'000);

// Both fields are raw JSON, pasted in as they are. A table row can therefore leave out an item,
// drop the quotes or write something unreadable.
struct KlineRow
{
    QByteArray openTime;
    QByteArray prices; // open, high, low, close, volume
};

QByteArray klineRows(const QList<KlineRow> &rows)
{
    QByteArray body = "[";
    for (const KlineRow &row : rows)
        body += (body.size() > 1 ? ",[" : "[") + row.openTime + "," + row.prices + "]";
    return body + "]";
}

// The overloads for one and two rows let the tables pass bare braces without naming a list type.
QByteArray klineBody(const KlineRow &a, const KlineRow &b)
{
    return klineRows({a, b});
}

QByteArray klineBody(const KlineRow &a)
{
    return klineRows({a});
}

// A twelve-item taker row: open time, quote volume (item 7), trades (item 8), taker-buy quote volume (item 10).
QByteArray takerRow(const QByteArray &openTime, const QByteArray &quoteVolume, const QByteArray &trades,
                    const QByteArray &takerBuy)
{
    // Items are counted from 0. The arguments go in without added quotes, so the caller chooses
    // between text ("\"10\"") and a number ("10"). Item 6 just repeats the open time.
    return "[" + openTime + ",\"1\",\"2\",\"0.5\",\"1.5\",\"10\"," + openTime + "," + quoteVolume + "," + trades
           + ",\"4\"," + takerBuy + ",\"0\"]";
}
} // namespace

// What the exchange's answers become, row by row, and which malformed rows spoil a whole answer.
class ExchangeConvertersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void futuresKlines_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the whole answer is none
        QTest::addColumn<qint64>("firstOpenTime");
        QTest::addColumn<double>("firstClose");
        // The later candle is sent first. The expected first close, 1.2, belongs to kT0, so the
        // parser has to sort.
        QTest::newRow("rows sorted by open time")
            << klineBody({kT1, "\"1\",\"2\",\"0.5\",\"1.6\",\"10\""}, {kT0, "\"1\",\"2\",\"0.5\",\"1.2\",\"5\""}) << 2
            << kOpen0 << 1.2;
        // The .9 is cut off and not rounded up, so the open time is exactly kOpen0. Prices may be
        // plain numbers, and items after the sixth do no harm.
        QTest::newRow("twelve items, numbers and a fractional open time")
            << "[[" + kT0 + ".9,1,2,0.5,1.5,10,1999,\"20\",3,\"4\",\"5\",\"0\"]]" << 1 << kOpen0 << 1.5;
        QTest::newRow("an open time as text reads as its number")
            << "[[\"" + kT0 + "\",\"1\",\"2\",\"0.5\",\"1.5\",\"10\"]]" << 1 << kOpen0 << 1.5;
        // An empty list is a valid answer with 0 candles, unlike the -1 of a refused one. The last
        // two columns are not compared here.
        QTest::newRow("empty list") << QByteArray("[]") << 0 << qint64(0) << 0.0;
        // The second row lacks its volume. The sound first row is lost with it, since the parser
        // returns either the whole answer or nothing.
        QTest::newRow("a five-item row rejects the whole answer")
            << klineBody({kT0, "\"1\",\"2\",\"0.5\",\"1.5\",\"10\""}, {kT1, "\"1\",\"2\",\"0.5\",\"1.5\""}) << -1
            << qint64(0) << 0.0;
        QTest::newRow("an unreadable price rejects the whole answer")
            << klineBody({kT0, "\"1\",\"2\",\"0.5\",\"1.5\",\"10\""}, {kT1, "\"1\",\"x\",\"0.5\",\"1.5\",\"10\""}) << -1
            << qint64(0) << 0.0;
        QTest::newRow("a null volume rejects the whole answer")
            << "[[" + kT0 + ",\"1\",\"2\",\"0.5\",\"1.5\",null]]" << -1 << qint64(0) << 0.0;
        QTest::newRow("an open time that is no number rejects the whole answer")
            << QByteArray(R"([["soon","1","2","0.5","1.5","10"]])") << -1 << qint64(0) << 0.0;
        QTest::newRow("a row that is no list rejects the whole answer")
            << QByteArray(R"([{"t":1000}])") << -1 << qint64(0) << 0.0;
        // Well-formed JSON of the wrong shape: an object where a list of rows is expected.
        QTest::newRow("an error object is no answer") << QByteArray(R"({"code":-1121,"msg":"Invalid symbol."})") << -1
                                                      << qint64(0) << 0.0;
        // One absurd candle among good ones spoils the answer: nothing of it is drawn.
        const QByteArray good = "\"1\",\"2\",\"0.5\",\"1.5\",\"10\"";
        QTest::newRow("a zero price rejects the whole answer")
            << klineBody({kT0, good}, {kT1, "\"1\",\"2\",\"0\",\"1.5\",\"10\""}) << -1 << qint64(0) << 0.0;
        QTest::newRow("a negative price rejects the whole answer")
            << klineBody({kT0, good}, {kT1, "\"-1\",\"2\",\"-2\",\"1.5\",\"10\""}) << -1 << qint64(0) << 0.0;
        QTest::newRow("high below low rejects the whole answer")
            << klineBody({kT0, good}, {kT1, "\"1\",\"0.5\",\"2\",\"1\",\"10\""}) << -1 << qint64(0) << 0.0;
        QTest::newRow("a close above the high rejects the whole answer")
            << klineBody({kT0, good}, {kT1, "\"1\",\"2\",\"0.5\",\"2.5\",\"10\""}) << -1 << qint64(0) << 0.0;
        // The limit is 1483228800000, midnight UTC on 1 January 2017; this open time is one
        // millisecond short of it.
        QTest::newRow("an open before 2017 rejects the whole answer")
            << klineBody({kT0, good}, {"1483228799999", good}) << -1 << qint64(0) << 0.0;
        // A day is 86,400,000 ms. The limit is counted from the clock, so this result depends on
        // the FakeClock in futuresKlines().
        QTest::newRow("a candle more than a day ahead rejects the whole answer")
            << klineBody({kT0, good}, {QByteArray::number(kNowMs + 86'400'001), good}) << -1 << qint64(0) << 0.0;
        // Both limits are inclusive: the exact first millisecond of 2017 and exactly one day ahead
        // pass.
        QTest::newRow("the first candle of 2017 and one a day ahead are kept")
            << klineBody({"1483228800000", good}, {QByteArray::number(kNowMs + 86'400'000), good}) << 2
            << qint64(1483228800000) << 1.5;
        // High may equal low, and open and close may equal both. A volume of 0 is accepted,
        // although a price of 0 is not.
        QTest::newRow("a flat candle at one price is kept")
            << klineBody({kT0, "\"3\",\"3\",\"3\",\"3\",\"0\""}) << 1 << kOpen0 << 3.0;
    }

    void futuresKlines()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        // parseFuturesKlines() is given no time, so the clock has to be held still for the rows
        // about candles too far ahead. The object must stay alive until the parse is done.
        FakeClock clock(QDateTime::fromMSecsSinceEpoch(kNowMs, QTimeZone::utc()));
        const auto klines = parseFuturesKlines(json(body));
        // Whether there is an answer at all is settled first; the list is opened only after that,
        // and first() is called only when it has an element.
        QCOMPARE(klines.has_value(), count >= 0);
        if (!klines)
            return;
        QCOMPARE(klines->size(), count);
        if (count == 0)
            return;
        QTEST(klines->first().openTime, "firstOpenTime");
        QTEST(klines->first().close, "firstClose");
        // Checks the order of the whole list and not just its first row. Equal open times would
        // pass.
        for (qsizetype i = 1; i < klines->size(); ++i)
            QVERIFY(klines->at(i - 1).openTime <= klines->at(i).openTime);
    }

    // Each refused candle is refused for its own fault, at the edges of each rule.
    void klineFaults_data()
    {
        QTest::addColumn<qint64>("openTime");
        // The four values stand in the order open, high, low, close, which klineFaults() reads by
        // index.
        QTest::addColumn<QList<double>>("ohlc");
        QTest::addColumn<int>("fault"); // -1: none
        const QList<double> fine{1, 2, 0.5, 1.5};
        QTest::newRow("a real candle") << kOpen0 << fine << -1;
        QTest::newRow("a millisecond before 2017") << qint64(1483228799999) << fine << int(KlineFault::TooEarly);
        // An open time of 0 has no fault of its own; it counts as too early.
        QTest::newRow("a zero open time") << qint64(0) << fine << int(KlineFault::TooEarly);
        QTest::newRow("a day ahead, to the millisecond") << kNowMs + 86'400'000 << fine << -1;
        QTest::newRow("a day and a millisecond ahead") << kNowMs + 86'400'001 << fine << int(KlineFault::TooLate);
        QTest::newRow("a zero low") << kOpen0 << QList<double>{1, 2, 0, 1.5} << int(KlineFault::NotPositive);
        // The values agree with each other (high -0.5 is above low -2, and open and close lie
        // between), so the sign is the one thing wrong.
        QTest::newRow("everything negative") << kOpen0 << QList<double>{-1, -0.5, -2, -1} << int(KlineFault::NotPositive);
        // The open and close of 1 are also outside the range, above the high of 0.9 and below the
        // low of 1.1. The crossed range has to be the fault that is reported.
        QTest::newRow("high below low") << kOpen0 << QList<double>{1, 0.9, 1.1, 1} << int(KlineFault::HighBelowLow);
        QTest::newRow("open above the high") << kOpen0 << QList<double>{2.1, 2, 0.5, 1.5} << int(KlineFault::OutsideRange);
        QTest::newRow("open below the low") << kOpen0 << QList<double>{0.4, 2, 0.5, 1.5} << int(KlineFault::OutsideRange);
        // The close is just 0.01 under the low; the last row shows that touching the low or the
        // high exactly is allowed.
        QTest::newRow("close below the low") << kOpen0 << QList<double>{1, 2, 0.5, 0.49} << int(KlineFault::OutsideRange);
        QTest::newRow("open and close at the extremes") << kOpen0 << QList<double>{2, 2, 0.5, 0.5} << -1;
    }

    void klineFaults()
    {
        QFETCH(qint64, openTime);
        QFETCH(QList<double>, ohlc);
        const ExchangeKline kline{.openTime = openTime, .open = ohlc[0], .high = ohlc[1], .low = ohlc[2], .close = ohlc[3]};
        // Here the present is an argument, so no FakeClock is needed.
        const std::optional<KlineFault> fault = klineFault(kline, kNowMs);
        // No fault is written as -1, so that one int column can hold both outcomes.
        QTEST(fault ? int(*fault) : -1, "fault");
    }

    void takerVolumes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the whole answer is none
        QTest::addColumn<qint64>("openTime");
        QTest::addColumn<double>("buy");
        QTest::addColumn<double>("sell");
        QTest::addColumn<qint64>("trades");
        // 1000 in all less 400 bought leaves 600 sold. An open time of 1000 ms is accepted, so the
        // date limits for candles do not apply here.
        QTest::newRow("sell is the quote volume less the taker buy")
            << "[" + takerRow("1000", "\"1000\"", "42", "\"400\"") + "]" << 1 << qint64(1000) << 400.0 << 600.0 << qint64(42);
        // 100 - 150 would be -50; the sell volume stops at 0, while the buy volume stays at 150 as
        // sent.
        QTest::newRow("taker item 10 above item 7 gives 0")
            << "[" + takerRow("1000", "\"100\"", "42", "\"150\"") + "]" << 1 << qint64(1000) << 150.0 << 0.0 << qint64(42);
        QTest::newRow("equal volumes give 0")
            << "[" + takerRow("1000", "100", "42", "100") + "]" << 1 << qint64(1000) << 100.0 << 0.0 << qint64(42);
        // The number of trades matters less than the volumes: one that is not whole becomes 0 and
        // the row is kept.
        QTest::newRow("trades \"12.5\" gives 0")
            << "[" + takerRow("1000", "\"10\"", "\"12.5\"", "\"4\"") + "]" << 1 << qint64(1000) << 4.0 << 6.0 << qint64(0);
        QTest::newRow("trades 12.5 as a number gives 0")
            << "[" + takerRow("1000", "\"10\"", "12.5", "\"4\"") + "]" << 1 << qint64(1000) << 4.0 << 6.0 << qint64(0);
        QTest::newRow("trades as text kept")
            << "[" + takerRow("1000", "\"10\"", "\"17\"", "\"4\"") + "]" << 1 << qint64(1000) << 4.0 << 6.0 << qint64(17);
        // The row for 1000 is sent second but must come out first, with 20 - 5 = 15 sold and its
        // own 2 trades.
        QTest::newRow("sorted by open time")
            << "[" + takerRow("2000", "\"10\"", "1", "\"4\"") + "," + takerRow("1000", "\"20\"", "2", "\"5\"") + "]" << 2
            << qint64(1000) << 5.0 << 15.0 << qint64(2);
        // "inf" is dealt with more mildly than "x" in the next row: the infinite volume costs only
        // its own row, the unreadable one costs the whole answer.
        QTest::newRow("an infinite volume skips only its row")
            << "[" + takerRow("1000", "\"inf\"", "1", "\"4\"") + "," + takerRow("2000", "\"20\"", "2", "\"5\"") + "]" << 1
            << qint64(2000) << 5.0 << 15.0 << qint64(2);
        QTest::newRow("an unreadable volume rejects the whole answer")
            << "[" + takerRow("1000", "\"x\"", "1", "\"4\"") + "," + takerRow("2000", "\"20\"", "2", "\"5\"") + "]" << -1
            << qint64(0) << 0.0 << 0.0 << qint64(0);
        // With ten items the last index is 9, so there is no item 10 to read the taker-buy volume
        // from.
        QTest::newRow("a ten-item row rejects the whole answer")
            << QByteArray(R"([[1000,"1","2","0.5","1.5","10",1999,"20",3,"4"]])") << -1 << qint64(0) << 0.0 << 0.0 << qint64(0);
        QTest::newRow("an object is no answer") << QByteArray("{}") << -1 << qint64(0) << 0.0 << 0.0 << qint64(0);
    }

    void takerVolumes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        const auto bars = parseTakerVolumes(json(body));
        QCOMPARE(bars.has_value(), count >= 0);
        if (!bars)
            return;
        // The rows that get this far expect at least one bar, which the calls to first() below
        // rely on.
        QCOMPARE(bars->size(), count);
        QTEST(bars->first().openTime, "openTime");
        QTEST(bars->first().takerBuyQuoteVolume, "buy");
        QTEST(bars->first().takerSellQuoteVolume, "sell");
        QTEST(bars->first().trades, "trades");
    }

    // Prices are read more leniently than candles: a bad element is left out and the others stay.
    // Only an outermost value that is not a list refuses the answer.
    void tickerPrices_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<double>("lastPrice"); // of the last symbol in sorted order
        QTest::newRow("a numeric price kept")
            << QByteArray(R"([{"symbol":"BTCUSDT","price":65000.5}])") << true << QStringList{u"BTCUSDT"_s} << 65000.5;
        // The blank before the number is part of the case: it must not make the price unreadable.
        QTest::newRow("a text price kept")
            << QByteArray(R"([{"symbol":"ETHUSDT","price":" 3500.25"}])") << true << QStringList{u"ETHUSDT"_s} << 3500.25;
        QTest::newRow("a numeric symbol skipped")
            << QByteArray(R"([{"symbol":1000,"price":"1"},{"symbol":"XRPUSDT","price":"0.5"}])") << true
            << QStringList{u"XRPUSDT"_s} << 0.5;
        // Neither element can be used, yet the answer is valid and simply empty. Ratio points
        // treat the same situation as a refusal.
        QTest::newRow("an unreadable price skipped")
            << QByteArray(R"([{"symbol":"BTCUSDT","price":"n/a"},{"symbol":"XRPUSDT"}])") << true << QStringList{} << 0.0;
        QTest::newRow("an element that is no object skipped")
            << QByteArray(R"([["BTCUSDT","1"],{"symbol":"XRPUSDT","price":"0.5"}])") << true << QStringList{u"XRPUSDT"_s} << 0.5;
        QTest::newRow("an object is no answer") << QByteArray(R"({"symbol":"BTCUSDT","price":"1"})") << false
                                                << QStringList{} << 0.0;
    }

    void tickerPrices()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(QStringList, symbols);
        const auto prices = parseTickerPrices(json(body));
        QCOMPARE(prices.has_value(), valid);
        if (!prices)
            return;
        // The keys are sorted so that the comparison does not depend on the order in which the
        // container returns them.
        QStringList keys = prices->keys();
        keys.sort();
        QCOMPARE(keys, symbols);
        if (!keys.isEmpty())
            QTEST(prices->value(keys.last()), "lastPrice");
    }

    void premiumIndex_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("nextFundingTime");
        QTest::addColumn<double>("rate");
        QTest::newRow("text rate")
            << QByteArray(R"({"symbol":"BTCUSDT","lastFundingRate":"0.00010000","nextFundingTime":1780000000000})") << true
            << qint64(1780000000000) << 0.0001;
        // The time loses its .7 and is not rounded up. A negative funding rate is an ordinary
        // value.
        QTest::newRow("numeric rate and a fractional time")
            << QByteArray(R"({"lastFundingRate":-0.0002,"nextFundingTime":1780000000000.7})") << true << qint64(1780000000000)
            << -0.0002;
        // A time of 0 means that no next funding is named, so the whole reading is refused even
        // though the rate is readable. The text "0" further down is treated alike.
        QTest::newRow("nextFundingTime 0 gives none")
            << QByteArray(R"({"lastFundingRate":"0.0001","nextFundingTime":0})") << false << qint64(0) << 0.0;
        // Text and number forms of the time must lead to the same reading.
        QTest::newRow("nextFundingTime as text reads as its number")
            << QByteArray(R"({"lastFundingRate":"0.0001","nextFundingTime":"1780000000000"})") << true
            << qint64(1780000000000) << 0.0001;
        QTest::newRow("nextFundingTime \"0\" gives none")
            << QByteArray(R"({"lastFundingRate":"0.0001","nextFundingTime":"0"})") << false << qint64(0) << 0.0;
        QTest::newRow("an unreadable rate gives none")
            << QByteArray(R"({"lastFundingRate":"","nextFundingTime":1780000000000})") << false << qint64(0) << 0.0;
        QTest::newRow("a list is no answer") << QByteArray("[]") << false << qint64(0) << 0.0;
    }

    void premiumIndex()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        const auto reading = parsePremiumIndex(json(body));
        QCOMPARE(reading.has_value(), valid);
        if (!reading)
            return;
        QTEST(reading->nextFundingTime, "nextFundingTime");
        QTEST(reading->lastFundingRate, "rate");
    }

    void ratioPoints_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        // Times and values are parallel lists: the value at an index belongs to the time at the
        // same index.
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("sorted, text and numeric ratios")
            << QByteArray(R"([{"timestamp":3000,"longShortRatio":"1.5"},{"timestamp":1000,"longShortRatio":0.8}])") << true
            << QList<qint64>{1000, 3000} << QList<double>{0.8, 1.5};
        // Four of the five elements fail, each in its own way: a time that is no number, no ratio,
        // an unreadable ratio and a bare 7. Only the point at 4000 remains.
        QTest::newRow("elements without a readable time or a ratio skipped")
            << QByteArray(R"([{"timestamp":"soon","longShortRatio":"1"},{"timestamp":2000},)"
                          R"({"timestamp":3000,"longShortRatio":"x"},7,{"timestamp":4000,"longShortRatio":"2"}])")
            << true << QList<qint64>{4000} << QList<double>{2.0};
        // The exchange's documented examples send the time as text, its live answers as a number.
        QTest::newRow("times as text, as in the documented examples")
            << QByteArray(R"([{"symbol":"BTCUSDT","longShortAccount":"0.5","longShortRatio":"1.5",)"
                          R"("shortAccount":"0.4","timestamp":"1583139600000"},)"
                          R"({"longShortRatio":"0.8","timestamp":"1583139300000"}])")
            << true << QList<qint64>{1583139300000, 1583139600000} << QList<double>{0.8, 1.5};
        QTest::newRow("the same times as numbers")
            << QByteArray(R"([{"symbol":"BTCUSDT","longShortAccount":"0.5","longShortRatio":"1.5",)"
                          R"("shortAccount":"0.4","timestamp":1583139600000},)"
                          R"({"longShortRatio":"0.8","timestamp":1583139300000}])")
            << true << QList<qint64>{1583139300000, 1583139600000} << QList<double>{0.8, 1.5};
        QTest::newRow("an empty list is an empty history") << QByteArray("[]") << true << QList<qint64>{}
                                                           << QList<double>{};
        // A list that has elements but no readable point is refused, while the empty list above is
        // a valid, empty history. The difference lets a caller tell "no data" from "data in an
        // unknown form".
        QTest::newRow("points of which none can be read are no answer")
            << QByteArray(R"([{"timestamp":null,"longShortRatio":"1"},{"timestamp":2000}])") << false << QList<qint64>{}
            << QList<double>{};
        QTest::newRow("an object is no answer") << QByteArray(R"({"code":-1})") << false << QList<qint64>{}
                                                << QList<double>{};
    }

    void ratioPoints()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(QList<qint64>, times);
        QFETCH(QList<double>, values);
        // The parser is handed the function that supplies the value, so how the ratio is read is
        // decided by the caller and not fixed in the parser.
        const auto points = parseRatioPoints(json(body), &longShortRatioOf);
        QCOMPARE(points.has_value(), valid);
        if (!points)
            return;
        QList<qint64> gotTimes;
        QList<double> gotValues;
        for (const RatioPoint &point : *points) {
            gotTimes.append(point.time);
            gotValues.append(point.value);
        }
        QCOMPARE(gotTimes, times);
        QCOMPARE(gotValues, values);
    }

    void periodMinutes_data()
    {
        QTest::addColumn<QString>("period");
        // 0 stands for a text that is no period. The others are minutes: 4h is 4 * 60 = 240 and 1d
        // is 24 * 60 = 1440.
        QTest::addColumn<int>("minutes");
        QTest::newRow("minutes") << u"5m"_s << 5;
        QTest::newRow("hours") << u"4h"_s << 240;
        QTest::newRow("a day") << u"1d"_s << 1440;
        QTest::newRow("weeks are no period") << u"1w"_s << 0;
        QTest::newRow("no number") << u"h"_s << 0;
        QTest::newRow("a fraction") << u"1.5h"_s << 0;
        // The unit is case-sensitive, unlike the coin names below, which are turned into upper
        // case.
        QTest::newRow("upper-case unit") << u"1H"_s << 0;
        QTest::newRow("empty") << QString() << 0;
    }

    void periodMinutes()
    {
        QFETCH(QString, period);
        QTEST(ratioPeriodMinutes(period), "minutes");
    }

    void symbolCheck_data()
    {
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QString>("symbol"); // empty: refused
        // Outer blanks go, letters become upper case and USDT is added.
        QTest::newRow("base coin") << u" btc "_s << u"BTCUSDT"_s;
        // The slash is dropped, and USDT is not added a second time because the pair already ends
        // in it.
        QTest::newRow("pair with a slash") << u"eth/usdt"_s << u"ETHUSDT"_s;
        QTest::newRow("already the exchange form") << u"BTCUSDT"_s << u"BTCUSDT"_s;
        QTest::newRow("digits") << u"1000pepe"_s << u"1000PEPEUSDT"_s;
        // A character that does not belong refuses the whole name; it is not stripped out, which
        // would quietly give another symbol.
        QTest::newRow("a query delimiter") << u"btc&x"_s << QString();
        QTest::newRow("a path climb") << u"../"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        // Nothing is left once the slash is gone, and the result must not be a bare "USDT".
        QTest::newRow("only a slash") << u"/"_s << QString();
        // Blanks are forgiven only at the ends; one in the middle is refused.
        QTest::newRow("a blank inside") << u"btc usdt"_s << QString();
        QTest::newRow("a letter beyond A-Z") << u"ÉTH"_s << QString();
    }

    void symbolCheck()
    {
        QFETCH(QString, coin);
        QFETCH(QString, symbol);
        QCOMPARE(exchangeSymbolOf(coin).value_or(QString()), symbol);
    }

    void retryAfter_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("seconds");
        // Without a usable header the wait depends on the status: 60 seconds for 429 and 300 for
        // 418.
        QTest::newRow("429 without retry-after") << 429 << QByteArray() << 60;
        QTest::newRow("418 without retry-after") << 418 << QByteArray() << 300;
        QTest::newRow("retry-after 17") << 429 << QByteArray("17") << 17;
        QTest::newRow("418 with retry-after 17") << 418 << QByteArray(" 17 ") << 17;
        // 0 is a real answer, meaning no wait, and must not be mistaken for a missing header.
        QTest::newRow("retry-after 0") << 429 << QByteArray("0") << 0;
        QTest::newRow("a fraction is the default") << 429 << QByteArray("1.5") << 60;
        // HTTP also allows a date in this header, but only whole seconds are read here, so a date
        // leads to the default for the status.
        QTest::newRow("a date is the default") << 418 << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT") << 300;
        QTest::newRow("a negative wait is the default") << 429 << QByteArray("-5") << 60;
    }

    void retryAfter()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, header);
        QFETCH(int, seconds);
        QCOMPARE(ExchangeRateLimitError::fromAnswer(status, header).retryAfter().count(), seconds);
    }

    // A ban's answer may name its end instead of a retry-after.
    void bannedUntil_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("seconds");
        // Builds an answer that names the end of the ban in milliseconds inside its message text,
        // so the time has to be found within the sentence.
        const auto ban = [](qint64 untilMs) -> QByteArray {
            return "{\"code\":-1003,\"msg\":\"Way too many requests; IP(127.0.0.1) banned until "
                   + QByteArray::number(untilMs) + ". Please use the websocket for live updates to avoid bans.\"}";
        };
        QTest::newRow("banned for 90 s") << 418 << QByteArray() << ban(kNowMs + 90'000) << 90;
        // 89,001 ms is rounded up to 90 seconds; rounding down to 89 would end the wait one
        // millisecond before the ban does.
        QTest::newRow("a part second counts as a second") << 418 << QByteArray() << ban(kNowMs + 89'001) << 90;
        // This body is plain text and not JSON, so the search for the time cannot depend on a
        // parsed object. 600,000 ms give 600 seconds.
        QTest::newRow("spot's wording") << 418 << QByteArray()
                                        << "Way too much request weight used; IP banned until "
                                               + QByteArray::number(kNowMs + 600'000) + ". Please use WebSocket Streams."
                                        << 600;
        // An end five seconds ago gives 0, neither a negative wait nor the 300-second default.
        QTest::newRow("a ban already over waits nothing") << 418 << QByteArray() << ban(kNowMs - 5'000) << 0;
        // Ten days are cut down to 3 * 86,400 = 259,200 seconds, so a far-off time cannot block
        // requests for longer. The next row sits exactly on that limit.
        QTest::newRow("three days at most") << 418 << QByteArray() << ban(kNowMs + 10LL * 86'400'000) << 3 * 86'400;
        QTest::newRow("exactly three days") << 418 << QByteArray() << ban(kNowMs + 3LL * 86'400'000) << 3 * 86'400;
        // The header's 30 seconds win even though the body names a longer wait of 90.
        QTest::newRow("retry-after comes first") << 418 << QByteArray("30") << ban(kNowMs + 90'000) << 30;
        // The body is read for a 429 as well: 120 seconds replace the default of 60.
        QTest::newRow("a 429 naming a ban") << 429 << QByteArray() << ban(kNowMs + 120'000) << 120;
        QTest::newRow("no time named gives the default")
            << 418 << QByteArray() << QByteArray(R"({"code":-1003,"msg":"Way too many requests; IP banned."})") << 300;
        QTest::newRow("a time that is no number gives the default")
            << 418 << QByteArray() << QByteArray(R"({"msg":"banned until tomorrow"})") << 300;
    }

    void bannedUntil()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, body);
        // The wait is the named end less the present, so the clock is held at the same kNowMs that
        // the table counts from.
        FakeClock clock(QDateTime::fromMSecsSinceEpoch(kNowMs, QTimeZone::utc()));
        QTEST(int(ExchangeRateLimitError::fromAnswer(status, header, body).retryAfter().count()), "seconds");
    }

    void usedWeightHeader_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("weight"); // -1: none
        QTest::newRow("whole number") << QByteArray("1200") << 1200;
        QTest::newRow("absent") << QByteArray() << -1;
        // Only whole numbers are read; 12.5 gives no weight at all and is not cut to 12.
        QTest::newRow("a fraction") << QByteArray("12.5") << -1;
        QTest::newRow("text") << QByteArray("many") << -1;
    }

    void usedWeightHeader()
    {
        QFETCH(QByteArray, header);
        QTEST(exchangeHeaderInteger(header).value_or(-1), "weight");
    }
};

// No widgets are used, so the test runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(ExchangeConvertersTest)
#include "test_exchange_converters.moc"
