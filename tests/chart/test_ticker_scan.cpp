/*
 * Holds the fast ticker reader to the answer of the general JSON path. Each body goes to
 * scanTickerPrices, which may decline it, and to decodeTickerPrices, whose result must equal
 * decodeJsonBody followed by parseTickerPrices. Declining a body costs only time, while reading
 * one differently would give other prices, so unusual forms are expected to be declined.
 */
#include <QTest>

#include "chart/market/exchange_converters.h"
#include "chart/market/ticker_scan.h"
#include "foundation/net/body_text.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Test bodies are written with ' for " to keep them readable.
QByteArray json(const char *text)
{
    // Every apostrophe becomes a quote, so a body made here cannot contain one.
    return QByteArray(text).replace('\'', '"');
}

std::optional<TickerPrices> parsedInFull(const HttpResponse &answer)
{
    // A body that does not decode gives nullopt, so failure is compared like any other result.
    const std::optional<QJsonValue> body = decodeJsonBody(answer);
    return body ? parseTickerPrices(*body) : std::nullopt;
}
} // namespace

// The ticker's direct scan gives what the full JSON parse gives, for every body; the usual form
// takes the scan.
class TickerScanTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheFullParse_data()
    {
        QTest::addColumn<QByteArray>("body");
        // False means that the scan returns nothing for the body, not that the body is invalid
        // JSON.
        QTest::addColumn<bool>("scanned");
        QTest::newRow("usual form") << json("[{'symbol':'BTCUSDT','price':'65000.10','time':1780000000000},"
                                            "{'symbol':'ETHUSDT','price':'3000.5','time':1780000000001}]")
                                    << true;
        QTest::newRow("spaces and other order") << json("[ {\n 'time' : 1 , 'price' : ' 12.5 ' , 'symbol' : 'SOLUSDT' } ]")
                                                << true;
        QTest::newRow("empty list") << " [ ] "_ba << true;
        QTest::newRow("number price and literals") << json("[{'symbol':'X','price':1.5e2,'a':null,'b':true}]") << true;
        // An unusable price costs only its own entry; the scan goes on and C remains.
        QTest::newRow("unreadable and infinite prices skipped")
            << json("[{'symbol':'A','price':'abc'},{'symbol':'B','price':'inf'},{'symbol':'C','price':'2'}]") << true;
        QTest::newRow("missing or numeric symbol skipped") << json("[{'price':'1'},{'symbol':7,'price':'1'},{}]") << true;
        QTest::newRow("later member wins") << json("[{'symbol':'A','price':'1','price':'2'}]") << true;
        QTest::newRow("later symbol wins") << json("[{'symbol':'A','price':'1'},{'symbol':'A','price':'3'}]") << true;
        // The doubled backslash puts a JSON escape into the body, which would have to be decoded
        // to get the symbol.
        QTest::newRow("escaped text goes to the full parse") << json("[{'symbol':'A\\u0042','price':'1'}]") << false;
        QTest::newRow("non-ASCII goes to the full parse") << "[{\"symbol\":\"\xC3\xA9\",\"price\":\"1\"}]"_ba << false;
        QTest::newRow("nested value goes to the full parse") << json("[{'symbol':'A','price':'1','x':{'y':1}}]") << false;
        QTest::newRow("element not an object") << json("[1,{'symbol':'A','price':'1'}]") << false;
        QTest::newRow("object body") << json("{'symbol':'A','price':'1'}") << false;
        QTest::newRow("trailing garbage") << json("[{'symbol':'A','price':'1'}] x") << false;
        QTest::newRow("missing comma") << json("[{'symbol':'A','price':'1'} {'symbol':'B','price':'1'}]") << false;
        QTest::newRow("trailing comma") << json("[{'symbol':'A','price':'1'},]") << false;
        // JSON allows neither a leading zero nor a plus sign, though many number readers accept
        // both. The scan must not be more lenient than the full parse.
        QTest::newRow("leading zero number") << json("[{'symbol':'A','price':01}]") << false;
        QTest::newRow("plus sign number") << json("[{'symbol':'A','price':+1}]") << false;
        QTest::newRow("cut short") << json("[{'symbol':'A','pri") << false;
        QTest::newRow("not JSON") << "<html>busy</html>"_ba << false;
    }
    void agreesWithTheFullParse()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, scanned);
        const HttpResponse answer{.status = 200, .body = body, .contentType = "application/json"};
        // An empty list is a successful scan too, so the presence of a result is checked and not
        // the number of prices.
        QCOMPARE(scanTickerPrices(body).has_value(), scanned);
        QCOMPARE(decodeTickerPrices(answer), parsedInFull(answer));
    }
};

QTEST_GUILESS_MAIN(TickerScanTest)
#include "test_ticker_scan.moc"
