/*
 * Reads candle answers with decodeCandleAnswer and holds the result against Qt's own JSON parser
 * followed by the row-map reader. The expected values of the first table are therefore not written
 * down: they are whatever the reference path makes of the same body. Columns are compared by their
 * bits, then the timestamps, then the members beside the candle list. The second table holds
 * bodies that neither path may take for an answer.
 */
#include <bit>
#include <cstdint>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "chart/candle_body_decoder.h"
#include "chart/candles/candle_row.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {

// Compared as bits: the decoder must give the very doubles the map reader gives, NaN included.
bool sameColumn(const std::vector<double> &a, const std::vector<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // With == a NaN would differ from itself and 0.0 would equal -0.0; the tables contain both
        // kinds of value.
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i]))
            return false;
    }
    return true;
}

// The reference rows, also used for the expected timestamps. Which entries count as rows is left
// to candleMapRows, so the decoder is measured against that same choice.
QList<QJsonObject> mapRowsOf(const QJsonObject &answer)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &row : candleMapRows(answer.value(u"data"_s)))
        rows.append(row.toObject());
    return rows;
}

// JSON text written with ' for ", so that the tables stay readable.
QByteArray json(const char *text)
{
    // Every single quote is turned, so a table body cannot contain an apostrophe. An escaped one
    // works as an escaped double quote: a\'b becomes a\"b.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class CandleBodyDecoderTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each body is read twice, by the document parser with the map reader and by the decoder;
    // columns, timestamps and the other members must agree.
    void readsAsTheMapsRead_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("backend rows") << json(
            "{'symbol':'BTC/USDT','timeframe':'1m','has_more_history':true,'available_timeframes':['1m','1h'],"
            "'data':[{'open_time_ms':1704067200000,'timestamp':'2024-01-01T08:00:00+08:00','open':1000,"
            "'high':1000.15,'low':999.8,'close':1000.05,'volume':512},"
            "{'open_time_ms':1704067260000,'timestamp':'2024-01-01T08:01:00+08:00','open':1000.05,"
            "'high':1000.2,'low':1000,'close':1000.1,'volume':100.5}]}");
        QTest::newRow("numeric texts and odd values") << json(
            "{'data':[{'open_time_ms':'1704067200000','open':' 12.5 ','high':'1e3','low':'abc','close':true,"
            "'volume':null},{'open_time_ms':'12.5','open':'NaN','high':'-Infinity','low':'0x10','close':[1],"
            "'volume':{'v':2}}]}");
        // 99999999999999999999 is above the largest signed 64-bit value, 9223372036854775807, and
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly.
        QTest::newRow("times as reals and beyond 64 bits") << json(
            "{'data':[{'open_time_ms':1.7e12},{'open_time_ms':1704067200000.9},"
            "{'open_time_ms':99999999999999999999},{'open_time_ms':-5.5},{'open_time_ms':9007199254740993}]}");
        // The nested value under 'extra' has to be passed over to its matching end before the next
        // row can be found, and 'close' is given twice with different values in one map.
        QTest::newRow("missing fields, other entries, repeated keys") << json(
            "{'data':[{},3,'x',null,[1,2],{'close':1,'close':2,'extra':{'deep':[{'a':[]}]}},"
            "{'timestamp':42,'open':-0.0}]}");
        QTest::newRow("escapes") << json(
            "{'note':'a\\'b\\\\c\\u00e9','data':[{'timestamp':'2024-01-01 \\u4e2d\\ud83d\\ude00\\n','cl\\u006fse':7.25}]}");
        QTest::newRow("numbers with zero fractions")
            << json("{'data':[{'open_time_ms':1704067200000.000,'open':-0.0,'high':12.50,'low':-0,'close':7.0e0}]}");
        QTest::newRow("an unknown escape is its character") << json("{'data':[{'timestamp':'\\q\\x'}]}");
        QTest::newRow("white space") << json(" {\n 'data' : [ { 'open' : 1 , 'close' : 2 } ] ,\r\n"
                                              " 'symbol' : 'ETH/USDT' } \n");
        QTest::newRow("data not a list") << json("{'data':{'open':1},'symbol':'BTC/USDT'}");
        QTest::newRow("no data") << json("{'symbol':'BTC/USDT'}");
        QTest::newRow("empty data") << json("{'data':[],'has_more_history':false}");
        // Both lists have different lengths, so the row count alone shows which of them was used.
        QTest::newRow("data twice") << json("{'data':[{'open':1}],'data':[{'open':2},{'open':3}]}");
    }
    void readsAsTheMapsRead()
    {
        QFETCH(QByteArray, body);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        // Guards the table itself: a body the reference parser refused would yield an empty
        // document, and the comparison below would mean nothing.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QList<QJsonObject> rows = mapRowsOf(document.object());
        const CandleColumns expected = readCandleColumns(rows);

        const std::optional<DecodedCandleAnswer> decoded = decodeCandleAnswer(body);
        QVERIFY(decoded);
        const CandleColumns &c = decoded->columns;
        QCOMPARE(c.size(), expected.size());
        QVERIFY(sameColumn(c.openTime, expected.openTime));
        QVERIFY(sameColumn(c.open, expected.open));
        QVERIFY(sameColumn(c.high, expected.high));
        QVERIFY(sameColumn(c.low, expected.low));
        QVERIFY(sameColumn(c.close, expected.close));
        QVERIFY(sameColumn(c.volume, expected.volume));
        // QCOMPARE leaves the function on a difference, so the loop below never indexes past
        // either list.
        QCOMPARE(decoded->timestamps.size(), rows.size());
        // toString() gives an empty string for a missing timestamp or one that is not text, so
        // 'timestamp':42 is expected to come out empty.
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(decoded->timestamps.at(i), rows.at(i).value(u"timestamp"_s).toString());
        QJsonObject others = document.object();
        // The decoder must return the top-level members without the candle list, which it has
        // already turned into columns.
        others.remove(u"data"_s);
        QCOMPARE(decoded->fields, others);
    }

    void refusesWhatIsNotAnAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a list") << json("[{'open':1}]");
        QTest::newRow("cut short") << json("{'data':[{'open':1},{'open':");
        QTest::newRow("unclosed text") << json("{'data':[{'timestamp':'2024}]}");
        QTest::newRow("bad hex escape") << json("{'data':[{'timestamp':'\\u00g1'}]}");
        QTest::newRow("bad number") << json("{'data':[{'open':1.2.3}]}");
        QTest::newRow("trailing text") << json("{'data':[]} x");
        QTest::newRow("missing colon") << json("{'data' []");
        // The bad value stands outside the candle list, so reading the rows correctly is not
        // enough; the other members have to be checked too.
        QTest::newRow("bad other member") << json("{'symbol':tru,'data':[]}");
    }
    void refusesWhatIsNotAnAnswer()
    {
        QFETCH(QByteArray, body);
        // Confirms that the reference refuses the body as well. The second half is for the list:
        // it is valid JSON and so not null, but it is no object.
        QVERIFY(QJsonDocument::fromJson(body).isNull() || !QJsonDocument::fromJson(body).isObject());
        QVERIFY(!decodeCandleAnswer(body));
    }
};

QTEST_GUILESS_MAIN(CandleBodyDecoderTest)
#include "test_candle_body_decoder.moc"
