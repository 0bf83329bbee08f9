/*
 * Checks the backend's price-candle route against a fixed market clock, kMarketNow, and against
 * the klines of the exchange side. initTestCase starts one process and takes a token from it, and
 * the tests after it share both. Requests go through get, which builds the address, and mostly by
 * way of candles, which turns a refused request into an empty object so that the comparisons after
 * it fail. Because the clock is fixed, the tests can compute the open times they expect instead of
 * reading them back.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include "exchange_https.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
constexpr qint64 kMinute = 60000;
constexpr qint64 kHour = 60 * kMinute;
const QString kDemo = u"demo@vantorel.local"_s;
constexpr qint64 kDay = 24 * kHour;
// Compared as a whole with available_timeframes, so the order counts as much as the entries. 1m
// and 5m are absent, and askedRows expects 15m in their place.
const QStringList kServedTimeframes{u"15m"_s, u"30m"_s, u"1h"_s,  u"2h"_s, u"4h"_s,
                                    u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s, u"1w"_s};

// Rounds down to a multiple of step counted from the epoch: with a step of 900000, 1000000 gives
// 900000. This fits steps that divide a day. It does not fit weeks that open on a Monday, because
// the epoch fell on a Thursday.
qint64 alignDown(qint64 ms, qint64 step)
{
    return ms - ms % step;
}

// A row without the field, or with a value that is no whole number, reads as 0 and so shows up as
// a wrong open time or a broken step.
qint64 openOf(const QJsonValue &row)
{
    return row.toObject().value(u"open_time_ms"_s).toInteger();
}

// Ascending, one step apart.
bool isContiguous(const QJsonArray &rows, qint64 step)
{
    // Starts at 1 because each row is compared with the one before it. An empty array or a single
    // row therefore counts as contiguous, so the number of rows has to be checked separately.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (openOf(rows.at(i)) - openOf(rows.at(i - 1)) != step)
            return false;
    }
    return true;
}
} // namespace

// The backend's price candles over the stand-in market, as the chart asks for them.
class TestStandinPriceCandles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void defaultAnswer();
    void askedRows_data();
    void askedRows();
    void pagingReachesTheListing_data();
    void pagingReachesTheListing();
    void sameCandlesAsTheExchange_data();
    void sameCandlesAsTheExchange();
    void timestampsInTheAskedZone_data();
    void timestampsInTheAskedZone();
    void refusals_data();
    void refusals();

private:
    HttpsAnswer get(const QList<std::pair<QString, QString>> &query, const QString &token);
    QJsonObject candles(const QList<std::pair<QString, QString>> &query);

    // Made in initTestCase and kept as long as the test object, so the tests talk to one process
    // and one market.
    std::unique_ptr<StandinProcess> m_standin;
    QString m_token;
};

// Qt Test calls this before the other slots and skips them if a check here fails, so the tests can
// use m_standin and m_token without checking them again.
void TestStandinPriceCandles::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(7)});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    // Has to follow start(), since the running process answers the control call. An answer without
    // a token gives an empty string, which the next check catches.
    m_token = m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, kDemo}}).value(u"token"_s).toString();
    QVERIFY(!m_token.isEmpty());
}

// Returns the answer whatever its status, so that refusals can look at the code. The token is a
// parameter because one of those requests is sent without it.
HttpsAnswer TestStandinPriceCandles::get(const QList<std::pair<QString, QString>> &query, const QString &token)
{
    QString suffix;
    // The first pair is joined with "?" and later ones with "&"; an empty query leaves the bare
    // path. Values are percent-encoded, so the slash in BTC/USDT travels as %2F. Keys are written
    // as they stand and have to be plain names.
    for (const auto &[key, value] : query)
        suffix += (suffix.isEmpty() ? u"?"_s : u"&"_s) + key + u'='
                  + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return httpsCall("GET", m_standin->backendUrl() + u"/dashboard/price-candles"_s + suffix, token);
}

// For requests that should succeed. The check macros return without a value and so cannot be used
// in this method; another status is logged instead, and the empty object makes the caller's
// comparisons fail.
QJsonObject TestStandinPriceCandles::candles(const QList<std::pair<QString, QString>> &query)
{
    const HttpsAnswer answer = get(query, m_token);
    if (answer.status != 200)
        qWarning() << answer.status << answer.body;
    return answer.status == 200 ? answer.json() : QJsonObject();
}

// Without a query: 120 rows of the backend's own timeframe for BTC, up to the forming candle.
void TestStandinPriceCandles::defaultAnswer()
{
    const QJsonObject answer = candles({});
    // QJsonObject::keys() is sorted, so this list and the one for a row below have to be in
    // alphabetical order.
    QStringList keys{u"available_symbols"_s, u"available_timeframes"_s, u"data"_s, u"has_more_history"_s,
                     u"last_updated"_s, u"symbol"_s, u"timeframe"_s};
    QCOMPARE(answer.keys(), keys);
    QCOMPARE(answer.value(u"symbol"_s).toString(), u"BTC/USDT"_s);
    QCOMPARE(answer.value(u"timeframe"_s).toString(), u"15m"_s);
    QCOMPARE(answer.value(u"available_timeframes"_s).toArray(), QJsonArray::fromStringList(kServedTimeframes));
    const QJsonArray symbols = answer.value(u"available_symbols"_s).toArray();
    // The place of the first symbol alone is fixed; the others checked here may stand anywhere in
    // the list.
    QCOMPARE(symbols.first().toString(), u"BTC/USDT"_s);
    QVERIFY(symbols.contains(u"LTC/USDT"_s));
    QVERIFY(symbols.contains(u"1000PEPE/USDT"_s));
    QCOMPARE(answer.value(u"has_more_history"_s), QJsonValue(true));
    // No timezone was sent, so the time of the market clock is expected in UTC.
    QCOMPARE(answer.value(u"last_updated"_s).toString(),
             QDateTime::fromMSecsSinceEpoch(kMarketNow, QTimeZone::utc()).toString(u"yyyy-MM-dd HH:mm:ss"_s));

    const QJsonArray rows = answer.value(u"data"_s).toArray();
    QCOMPARE(rows.size(), 120);
    QVERIFY(isContiguous(rows, 15 * kMinute));
    // The newest row is the candle still forming: it opens at the last quarter hour at or before
    // kMarketNow.
    QCOMPARE(openOf(rows.last()), alignDown(kMarketNow, 15 * kMinute));
    const QJsonObject row = rows.last().toObject();
    QCOMPARE(row.keys(), QStringList({u"close"_s, u"high"_s, u"low"_s, u"open"_s, u"open_time_ms"_s,
                                      u"timestamp"_s, u"volume"_s}));
    QVERIFY(row.value(u"low"_s).toDouble() <= row.value(u"open"_s).toDouble());
    QVERIFY(row.value(u"high"_s).toDouble() >= row.value(u"close"_s).toDouble());
}

void TestStandinPriceCandles::askedRows_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("timeframe"); // empty: not sent
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("symbolAnswered");
    QTest::addColumn<QString>("timeframeAnswered");
    QTest::newRow("full load") << u"300"_s << u"ETH/USDT"_s << u"1h"_s << 300 << u"ETH/USDT"_s << u"1h"_s;
    QTest::newRow("exchange-only timeframe: 20, none sent")
        << u"20"_s << u"ETH/USDT"_s << QString() << 20 << u"ETH/USDT"_s << u"15m"_s;
    QTest::newRow("older page default") << u"120"_s << u"SOL/USDT"_s << u"4h"_s << 120 << u"SOL/USDT"_s
                                        << u"4h"_s;
    QTest::newRow("Market Brief") << u"25"_s << u"BTC/USDT"_s << u"1h"_s << 25 << u"BTC/USDT"_s << u"1h"_s;
    // A timeframe that is not served is not refused. The answer falls back to 15m, says so in its
    // timeframe field and still holds as many rows as were asked for.
    QTest::newRow("1m is not served: own timeframe")
        << u"300"_s << u"BTC/USDT"_s << u"1m"_s << 300 << u"BTC/USDT"_s << u"15m"_s;
    QTest::newRow("5m is not served") << u"20"_s << u"BTC/USDT"_s << u"5m"_s << 20 << u"BTC/USDT"_s << u"15m"_s;
    // Whatever form is asked, the answer names the symbol as base, slash and quote: XRPUSDT gives
    // XRP/USDT, and doge gives DOGE/USDT.
    QTest::newRow("exchange form of the symbol") << u"5"_s << u"XRPUSDT"_s << u"1d"_s << 5 << u"XRP/USDT"_s
                                                 << u"1d"_s;
    QTest::newRow("base alone, lower case") << u"5"_s << u"doge"_s << u"12h"_s << 5 << u"DOGE/USDT"_s << u"12h"_s;
}

void TestStandinPriceCandles::askedRows()
{
    QFETCH(QString, limit);
    QFETCH(QString, symbol);
    QFETCH(QString, timeframe);
    QFETCH(int, rows);
    QFETCH(QString, symbolAnswered);
    QFETCH(QString, timeframeAnswered);
    QList<std::pair<QString, QString>> query{{u"limit"_s, limit}, {u"symbol"_s, symbol}};
    // An empty column leaves the parameter out, which is not the same as sending it with an empty
    // value.
    if (!timeframe.isEmpty())
        query.append({u"timeframe"_s, timeframe});
    query.append({u"timezone"_s, u"UTC"_s});
    const QJsonObject answer = candles(query);
    QCOMPARE(answer.value(u"symbol"_s).toString(), symbolAnswered);
    QCOMPARE(answer.value(u"timeframe"_s).toString(), timeframeAnswered);
    const QJsonArray data = answer.value(u"data"_s).toArray();
    QCOMPARE(data.size(), rows);
    // Follows the timeframe answered, not the one asked: a request for 1m comes back as 15m, so
    // the step is 900000 ms. Timeframes not named here fall through to a day, so a data row with
    // 2h, for example, would need its own branch.
    const qint64 step = timeframeAnswered == u"15m"_s ? 15 * kMinute
                        : timeframeAnswered == u"1h"_s ? kHour
                        : timeframeAnswered == u"4h"_s ? 4 * kHour
                        : timeframeAnswered == u"12h"_s ? 12 * kHour
                                                        : 24 * kHour;
    QVERIFY(isContiguous(data, step));
    QCOMPARE(openOf(data.last()), alignDown(kMarketNow, step));
}

void TestStandinPriceCandles::pagingReachesTheListing_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("timeframe");
    // In milliseconds. It has to match the timeframe of the same row, as nothing derives one from
    // the other.
    QTest::addColumn<qint64>("step");
    // Listed two and five weeks before this week: several pages of 120, the last one short.
    QTest::newRow("ORB hourly") << u"ORB/USDT"_s << u"1h"_s << kHour;
    QTest::newRow("LUMA 4-hourly") << u"LUMA/USDT"_s << u"4h"_s << 4 * kHour;
}

// Pages asked before the first open time join without gaps or overlaps until the listing.
void TestStandinPriceCandles::pagingReachesTheListing()
{
    QFETCH(QString, symbol);
    QFETCH(QString, timeframe);
    QFETCH(qint64, step);
    // Without before_time_ms this is the newest page; the loop works back from it.
    QJsonObject page = candles({{u"limit"_s, u"120"_s}, {u"symbol"_s, symbol}, {u"timeframe"_s, timeframe}});
    QJsonArray all = page.value(u"data"_s).toArray();
    int pages = 1;
    while (page.value(u"has_more_history"_s).toBool()) {
        // Ends the test if the twentieth page still promises more, where a has_more_history stuck
        // at true would otherwise keep the loop running.
        QVERIFY2(pages < 20, "the history never ends");
        // The pages are ascending and older ones are put in front, so the first row is the oldest
        // one seen so far.
        const qint64 before = openOf(all.first());
        page = candles({{u"limit"_s, u"120"_s},
                        {u"symbol"_s, symbol},
                        {u"timeframe"_s, timeframe},
                        {u"before_time_ms"_s, QString::number(before)}});
        const QJsonArray older = page.value(u"data"_s).toArray();
        // A page promised by has_more_history must hold rows. This also catches a failed request,
        // whose data is empty, before last() is called on it.
        QVERIFY(!older.isEmpty());
        QVERIFY(older.size() <= 120);
        // The time asked for is itself excluded. If the oldest hourly candle so far opens at
        // 10:00, the older page must end with 09:00; ending with 10:00 would be an overlap and
        // 08:00 a gap.
        QCOMPARE(openOf(older.last()), before - step);
        // The older page comes first, so the joined rows stay ascending and the next round again
        // finds the oldest at the front.
        QJsonArray joined = older;
        for (const QJsonValue &row : all)
            joined.append(row);
        all = joined;
        ++pages;
    }
    // Makes sure that at least two pages were joined to the first, so that the check for gaps
    // below covers page borders.
    QVERIFY(pages >= 3);
    QVERIFY(isContiguous(all, step));
    // The loop also stops on a missing field, which toBool() reads as false. Comparing the JSON
    // value accepts nothing but a real false.
    QCOMPARE(page.value(u"has_more_history"_s), QJsonValue(false));
    // The first candle of the listing, and nothing before it.
    const QJsonObject beyond = candles({{u"limit"_s, u"120"_s},
                                        {u"symbol"_s, symbol},
                                        {u"timeframe"_s, timeframe},
                                        {u"before_time_ms"_s, QString::number(openOf(all.first()))}});
    QCOMPARE(beyond.value(u"data"_s).toArray().size(), 0);
    // Empty data could also come from a failed request; the explicit false shows that the route
    // did answer.
    QCOMPARE(beyond.value(u"has_more_history"_s), QJsonValue(false));
    // A start time of 0 with a limit of 1 asks for the earliest kline there is, so the exchange
    // side confirms where the listing begins. Its symbols have no slash: ORB/USDT becomes ORBUSDT.
    const ExchangeAnswer exchange = exchangeGet(*m_standin, u"futures"_s,
                                                u"/fapi/v1/klines?symbol="_s + QString(symbol).remove(u'/')
                                                    + u"&interval="_s + timeframe + u"&startTime=0&limit=1"_s);
    QCOMPARE(exchange.status, 200);
    // Element 0 of a kline is its open time in milliseconds, small enough for a double to hold
    // exactly.
    QCOMPARE(qint64(exchange.array().first().toArray().first().toDouble()), openOf(all.first()));
}

void TestStandinPriceCandles::sameCandlesAsTheExchange_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<int>("limit");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<bool>("moreHistory");
    QTest::newRow("hourly") << u"ETH/USDT"_s << u"1h"_s << 30 << kHour << true;
    QTest::newRow("daily") << u"BTC/USDT"_s << u"1d"_s << 300 << kDay << true;
    QTest::newRow("weekly, from Monday") << u"BTC/USDT"_s << u"1w"_s << 300 << 7 * kDay << true;
    // Listed seven weeks before this one: every week of it in one page, and no more history.
    QTest::newRow("weekly up to the listing") << u"LUMA/USDT"_s << u"1w"_s << 120 << 7 * kDay << false;
}

// The backend and the exchange serve one market: the same candles, to the last digit.
void TestStandinPriceCandles::sameCandlesAsTheExchange()
{
    QFETCH(QString, symbol);
    QFETCH(QString, timeframe);
    QFETCH(int, limit);
    QFETCH(qint64, step);
    QFETCH(bool, moreHistory);
    const QJsonObject answer =
        candles({{u"limit"_s, QString::number(limit)}, {u"symbol"_s, symbol}, {u"timeframe"_s, timeframe}});
    QCOMPARE(answer.value(u"timeframe"_s).toString(), timeframe);
    QCOMPARE(answer.value(u"has_more_history"_s).toBool(), moreHistory);
    const QJsonArray rows = answer.value(u"data"_s).toArray();
    // The same symbol, timeframe and limit as above, again without a time, so both answers should
    // end with the newest candle and can be compared row by row.
    const ExchangeAnswer exchange = exchangeGet(*m_standin, u"futures"_s,
                                                u"/fapi/v1/klines?symbol="_s + QString(symbol).remove(u'/')
                                                    + u"&interval="_s + timeframe + u"&limit="_s + QString::number(limit));
    QCOMPARE(exchange.status, 200);
    const QJsonArray klines = exchange.array();
    // Keeps two empty answers from passing as equal.
    QVERIFY(rows.size() > 3);
    // With history left the page must be full, 300 rows for a limit of 300. At the listing the
    // exchange side sets the count instead.
    QCOMPARE(rows.size(), moreHistory ? limit : klines.size());
    QCOMPARE(klines.size(), rows.size());
    QVERIFY(isContiguous(rows, step));
    // The newest candle is the forming one.
    QVERIFY(openOf(rows.last()) <= kMarketNow && kMarketNow < openOf(rows.last()) + step);
    // The order matters: field f is compared with kline element f + 1, so open meets element 1 and
    // volume element 5.
    const QStringList fields{u"open"_s, u"high"_s, u"low"_s, u"close"_s, u"volume"_s};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const QJsonArray kline = klines.at(i).toArray();
        QCOMPARE(openOf(row), qint64(kline.at(0).toDouble()));
        for (qsizetype f = 0; f < fields.size(); ++f)
            QCOMPARE(row.value(fields.at(f)).toDouble(), kline.at(f + 1).toString().toDouble());
    }
}

void TestStandinPriceCandles::timestampsInTheAskedZone_data()
{
    QTest::addColumn<QString>("zone"); // empty: not sent
    QTest::addColumn<int>("offsetHours");
    QTest::newRow("eight hours ahead") << u"Asia/Kuala_Lumpur"_s << 8;
    QTest::newRow("UTC") << u"UTC"_s << 0;
    QTest::newRow("not sent") << QString() << 0;
    // An unknown zone is not refused; its times are expected in UTC, as when no zone is sent.
    QTest::newRow("unknown zone") << u"Mars/Olympus"_s << 0;
}

void TestStandinPriceCandles::timestampsInTheAskedZone()
{
    QFETCH(QString, zone);
    QFETCH(int, offsetHours);
    QList<std::pair<QString, QString>> query{{u"limit"_s, u"3"_s}, {u"timeframe"_s, u"1d"_s}};
    if (!zone.isEmpty())
        query.append({u"timezone"_s, zone});
    const QJsonObject answer = candles(query);
    const QJsonArray rows = answer.value(u"data"_s).toArray();
    QCOMPARE(rows.size(), 3);
    for (const QJsonValue &row : rows) {
        // The expected text comes from moving the UTC time by a fixed offset, so the test needs no
        // zone data of its own. A daily candle that opens at 00:00 UTC must read 08:00:00 for
        // Kuala Lumpur, while open_time_ms stays the same in each zone.
        const QDateTime shown = QDateTime::fromMSecsSinceEpoch(openOf(row) + offsetHours * kHour, QTimeZone::utc());
        QCOMPARE(row.toObject().value(u"timestamp"_s).toString(), shown.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    }
    const QDateTime updated = QDateTime::fromMSecsSinceEpoch(kMarketNow + offsetHours * kHour, QTimeZone::utc());
    QCOMPARE(answer.value(u"last_updated"_s).toString(), updated.toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

void TestStandinPriceCandles::refusals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<int>("status");
    QTest::newRow("no token") << u"limit"_s << u"20"_s << false << 401;
    QTest::newRow("limit 0") << u"limit"_s << u"0"_s << true << 422;
    QTest::newRow("limit 1501") << u"limit"_s << u"1501"_s << true << 422;
    // The largest limit accepted. Together with the row above it pins the bound: 1500 is answered
    // and 1501 refused.
    QTest::newRow("limit 1500") << u"limit"_s << u"1500"_s << true << 200;
    QTest::newRow("limit not a number") << u"limit"_s << u"many"_s << true << 422;
    // A number, but not a whole one, and refused all the same.
    QTest::newRow("before_time_ms not a number") << u"before_time_ms"_s << u"1.5"_s << true << 422;
    QTest::newRow("unknown symbol") << u"symbol"_s << u"NOPE/USDT"_s << true << 404;
}

void TestStandinPriceCandles::refusals()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, withToken);
    QFETCH(int, status);
    // Calls get directly because candles would hide the status. An empty token stands for a caller
    // who is not signed in.
    const HttpsAnswer answer = get({{key, value}}, withToken ? m_token : QString());
    QCOMPARE(answer.status, status);
    if (status != 200)
        QVERIFY(!answer.json().value(u"detail"_s).toString().isEmpty());
}

// Runs without a GUI. The moc include after it is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestStandinPriceCandles)
#include "test_standin_price_candles.moc"
