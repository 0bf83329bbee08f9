#include <QJsonDocument>
#include <QTest>

#include "chart/market/exchange_converters.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "chart/market/exchange_symbol.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QJsonValue json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture JSON: %s", text.constData());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// A twelve-item taker row: open time, quote volume (item 7), trades (item 8), taker-buy quote volume (item 10).
QByteArray takerRow(const QByteArray &openTime, const QByteArray &quoteVolume, const QByteArray &trades,
                    const QByteArray &takerBuy)
{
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
        QTest::newRow("rows sorted by open time")
            << QByteArray(R"([[2000,"1","2","0.5","1.6","10"],[1000,"1","2","0.5","1.2","5"]])") << 2 << qint64(1000) << 1.2;
        QTest::newRow("twelve items, numbers and a fractional open time")
            << QByteArray(R"([[1000.9,1,2,0.5,1.5,10,1999,"20",3,"4","5","0"]])") << 1 << qint64(1000) << 1.5;
        QTest::newRow("empty list") << QByteArray("[]") << 0 << qint64(0) << 0.0;
        QTest::newRow("a five-item row rejects the whole answer")
            << QByteArray(R"([[1000,"1","2","0.5","1.5","10"],[2000,"1","2","0.5","1.5"]])") << -1 << qint64(0) << 0.0;
        QTest::newRow("an unreadable price rejects the whole answer")
            << QByteArray(R"([[1000,"1","2","0.5","1.5","10"],[2000,"1","x","0.5","1.5","10"]])") << -1 << qint64(0) << 0.0;
        QTest::newRow("a null volume rejects the whole answer")
            << QByteArray(R"([[1000,"1","2","0.5","1.5",null]])") << -1 << qint64(0) << 0.0;
        QTest::newRow("an open time as text rejects the whole answer")
            << QByteArray(R"([["1000","1","2","0.5","1.5","10"]])") << -1 << qint64(0) << 0.0;
        QTest::newRow("a row that is no list rejects the whole answer")
            << QByteArray(R"([{"t":1000}])") << -1 << qint64(0) << 0.0;
        QTest::newRow("an error object is no answer") << QByteArray(R"({"code":-1121,"msg":"Invalid symbol."})") << -1
                                                      << qint64(0) << 0.0;
    }

    void futuresKlines()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        const auto klines = parseFuturesKlines(json(body));
        QCOMPARE(klines.has_value(), count >= 0);
        if (!klines)
            return;
        QCOMPARE(klines->size(), count);
        if (count == 0)
            return;
        QTEST(klines->first().openTime, "firstOpenTime");
        QTEST(klines->first().close, "firstClose");
        for (qsizetype i = 1; i < klines->size(); ++i)
            QVERIFY(klines->at(i - 1).openTime <= klines->at(i).openTime);
    }

    void takerVolumes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the whole answer is none
        QTest::addColumn<qint64>("openTime");
        QTest::addColumn<double>("buy");
        QTest::addColumn<double>("sell");
        QTest::addColumn<qint64>("trades");
        QTest::newRow("sell is the quote volume less the taker buy")
            << "[" + takerRow("1000", "\"1000\"", "42", "\"400\"") + "]" << 1 << qint64(1000) << 400.0 << 600.0 << qint64(42);
        QTest::newRow("taker item 10 above item 7 gives 0")
            << "[" + takerRow("1000", "\"100\"", "42", "\"150\"") + "]" << 1 << qint64(1000) << 150.0 << 0.0 << qint64(42);
        QTest::newRow("equal volumes give 0")
            << "[" + takerRow("1000", "100", "42", "100") + "]" << 1 << qint64(1000) << 100.0 << 0.0 << qint64(42);
        QTest::newRow("trades \"12.5\" gives 0")
            << "[" + takerRow("1000", "\"10\"", "\"12.5\"", "\"4\"") + "]" << 1 << qint64(1000) << 4.0 << 6.0 << qint64(0);
        QTest::newRow("trades 12.5 as a number gives 0")
            << "[" + takerRow("1000", "\"10\"", "12.5", "\"4\"") + "]" << 1 << qint64(1000) << 4.0 << 6.0 << qint64(0);
        QTest::newRow("trades as text kept")
            << "[" + takerRow("1000", "\"10\"", "\"17\"", "\"4\"") + "]" << 1 << qint64(1000) << 4.0 << 6.0 << qint64(17);
        QTest::newRow("sorted by open time")
            << "[" + takerRow("2000", "\"10\"", "1", "\"4\"") + "," + takerRow("1000", "\"20\"", "2", "\"5\"") + "]" << 2
            << qint64(1000) << 5.0 << 15.0 << qint64(2);
        QTest::newRow("an infinite volume skips only its row")
            << "[" + takerRow("1000", "\"inf\"", "1", "\"4\"") + "," + takerRow("2000", "\"20\"", "2", "\"5\"") + "]" << 1
            << qint64(2000) << 5.0 << 15.0 << qint64(2);
        QTest::newRow("an unreadable volume rejects the whole answer")
            << "[" + takerRow("1000", "\"x\"", "1", "\"4\"") + "," + takerRow("2000", "\"20\"", "2", "\"5\"") + "]" << -1
            << qint64(0) << 0.0 << 0.0 << qint64(0);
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
        QCOMPARE(bars->size(), count);
        QTEST(bars->first().openTime, "openTime");
        QTEST(bars->first().takerBuyQuoteVolume, "buy");
        QTEST(bars->first().takerSellQuoteVolume, "sell");
        QTEST(bars->first().trades, "trades");
    }

    void tickerPrices_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<double>("lastPrice"); // of the last symbol in sorted order
        QTest::newRow("a numeric price kept")
            << QByteArray(R"([{"symbol":"BTCUSDT","price":65000.5}])") << true << QStringList{u"BTCUSDT"_s} << 65000.5;
        QTest::newRow("a text price kept")
            << QByteArray(R"([{"symbol":"ETHUSDT","price":" 3500.25"}])") << true << QStringList{u"ETHUSDT"_s} << 3500.25;
        QTest::newRow("a numeric symbol skipped")
            << QByteArray(R"([{"symbol":1000,"price":"1"},{"symbol":"XRPUSDT","price":"0.5"}])") << true
            << QStringList{u"XRPUSDT"_s} << 0.5;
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
        QTest::newRow("numeric rate and a fractional time")
            << QByteArray(R"({"lastFundingRate":-0.0002,"nextFundingTime":1780000000000.7})") << true << qint64(1780000000000)
            << -0.0002;
        QTest::newRow("nextFundingTime 0 gives none")
            << QByteArray(R"({"lastFundingRate":"0.0001","nextFundingTime":0})") << false << qint64(0) << 0.0;
        QTest::newRow("nextFundingTime as text gives none")
            << QByteArray(R"({"lastFundingRate":"0.0001","nextFundingTime":"1780000000000"})") << false << qint64(0) << 0.0;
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
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("sorted, text and numeric ratios")
            << QByteArray(R"([{"timestamp":3000,"longShortRatio":"1.5"},{"timestamp":1000,"longShortRatio":0.8}])") << true
            << QList<qint64>{1000, 3000} << QList<double>{0.8, 1.5};
        QTest::newRow("elements without a numeric time or a ratio skipped")
            << QByteArray(R"([{"timestamp":"1000","longShortRatio":"1"},{"timestamp":2000},)"
                          R"({"timestamp":3000,"longShortRatio":"x"},7,{"timestamp":4000,"longShortRatio":"2"}])")
            << true << QList<qint64>{4000} << QList<double>{2.0};
        QTest::newRow("an object is no answer") << QByteArray(R"({"code":-1})") << false << QList<qint64>{}
                                                << QList<double>{};
    }

    void ratioPoints()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, valid);
        QFETCH(QList<qint64>, times);
        QFETCH(QList<double>, values);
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
        QTest::addColumn<int>("minutes");
        QTest::newRow("minutes") << u"5m"_s << 5;
        QTest::newRow("hours") << u"4h"_s << 240;
        QTest::newRow("a day") << u"1d"_s << 1440;
        QTest::newRow("weeks are no period") << u"1w"_s << 0;
        QTest::newRow("no number") << u"h"_s << 0;
        QTest::newRow("a fraction") << u"1.5h"_s << 0;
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
        QTest::newRow("base coin") << u" btc "_s << u"BTCUSDT"_s;
        QTest::newRow("pair with a slash") << u"eth/usdt"_s << u"ETHUSDT"_s;
        QTest::newRow("already the exchange form") << u"BTCUSDT"_s << u"BTCUSDT"_s;
        QTest::newRow("digits") << u"1000pepe"_s << u"1000PEPEUSDT"_s;
        QTest::newRow("a query delimiter") << u"btc&x"_s << QString();
        QTest::newRow("a path climb") << u"../"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only a slash") << u"/"_s << QString();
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
        QTest::newRow("429 without retry-after") << 429 << QByteArray() << 60;
        QTest::newRow("418 without retry-after") << 418 << QByteArray() << 300;
        QTest::newRow("retry-after 17") << 429 << QByteArray("17") << 17;
        QTest::newRow("418 with retry-after 17") << 418 << QByteArray(" 17 ") << 17;
        QTest::newRow("retry-after 0") << 429 << QByteArray("0") << 0;
        QTest::newRow("a fraction is the default") << 429 << QByteArray("1.5") << 60;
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

    void usedWeightHeader_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("weight"); // -1: none
        QTest::newRow("whole number") << QByteArray("1200") << 1200;
        QTest::newRow("absent") << QByteArray() << -1;
        QTest::newRow("a fraction") << QByteArray("12.5") << -1;
        QTest::newRow("text") << QByteArray("many") << -1;
    }

    void usedWeightHeader()
    {
        QFETCH(QByteArray, header);
        QTEST(exchangeHeaderInteger(header).value_or(-1), "weight");
    }
};

QTEST_GUILESS_MAIN(ExchangeConvertersTest)
#include "test_exchange_converters.moc"
