#include <QJsonDocument>
#include <QTest>

#include "exchange_https.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

// The stand-in exchange's request weight, its forced 429 and 418 answers and their controls.
class TestStandinExchangeLimits final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each row of a data-driven test too, not just once per method, so
    // rows may rely on counters that start at zero.
    void init();
    void weightOfEachRequest_data();
    void weightOfEachRequest();
    void weightPastTheLimitIsRefused();
    void spotWeightPastItsLimitIsRefused();
    void dataRoutesHaveTheirOwnBudget();
    void forcedAnswers_data();
    void forcedAnswers();
    void banRefusesEveryRequestUntilReset();
    void bansTellTheirEnd_data();
    void bansTellTheirEnd();
    void badControlBodies_data();
    void badControlBodies();
    void faultLayerStandsBeforeTheExchange();

private:
    ExchangeAnswer get(const QString &server, const QString &pathAndQuery) const;

    // Empty until initTestCase() fills it, so no process is launched by constructing the test
    // object; it then lives as long as that object.
    std::unique_ptr<StandinProcess> m_standin;
};

// Runs once before the other tests. If the start fails, Qt Test skips them all, so they may use
// m_standin without checking it; the process output becomes the failure message.
void TestStandinExchangeLimits::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(7)});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

void TestStandinExchangeLimits::init()
{
    // Two resets: the plain one and the exchange's own. The status checked below belongs to the
    // last call, the exchange reset, on which the weights and forced answers of these tests
    // depend.
    m_standin->control("POST", u"/control/reset"_s);
    m_standin->control("POST", u"/control/exchange/reset"_s);
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

// Binds the shared process to exchangeGet(), so that the tests name just the server ("futures" or
// "spot") and the path with its query.
ExchangeAnswer TestStandinExchangeLimits::get(const QString &server, const QString &pathAndQuery) const
{
    return exchangeGet(*m_standin, server, pathAndQuery);
}

void TestStandinExchangeLimits::weightOfEachRequest_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("weight");

    // The futures rows sit on both sides of each step in the price: 99 costs 1, 100 to 499 cost 2,
    // 500 to 1000 cost 5 and 1001 costs 10. Without a limit the request costs 5, as in the 500 to
    // 1000 band.
    const QString klines = u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m"_s;
    QTest::newRow("klines 99") << u"futures"_s << klines + u"&limit=99"_s << 1;
    QTest::newRow("klines 100") << u"futures"_s << klines + u"&limit=100"_s << 2;
    QTest::newRow("klines 499") << u"futures"_s << klines + u"&limit=499"_s << 2;
    QTest::newRow("klines 500") << u"futures"_s << klines + u"&limit=500"_s << 5;
    QTest::newRow("klines default") << u"futures"_s << klines << 5;
    QTest::newRow("klines 1000") << u"futures"_s << klines + u"&limit=1000"_s << 5;
    QTest::newRow("klines 1001") << u"futures"_s << klines + u"&limit=1001"_s << 10;
    // Spot klines cost 2 at a small limit, at 1000 and with none given, so the futures bands must
    // not be applied to them.
    QTest::newRow("spot klines 99") << u"spot"_s << u"/api/v3/klines?symbol=BTCUSDT&interval=1m&limit=99"_s << 2;
    QTest::newRow("spot klines 1000") << u"spot"_s << u"/api/v3/klines?symbol=BTCUSDT&interval=1m&limit=1000"_s << 2;
    QTest::newRow("spot klines default") << u"spot"_s << u"/api/v3/klines?symbol=BTCUSDT&interval=1m"_s << 2;
    QTest::newRow("every v2 ticker") << u"futures"_s << u"/fapi/v2/ticker/price"_s << 2;
    // The data routes weigh 0 here, yet their answers must still carry the weight header, with the
    // text "0"; their own count is checked in dataRoutesHaveTheirOwnBudget().
    QTest::newRow("long/short ratio") << u"futures"_s
                                      << u"/futures/data/globalLongShortAccountRatio?symbol=BTCUSDT&period=1h"_s << 0;
    QTest::newRow("basis") << u"futures"_s
                           << u"/futures/data/basis?pair=BTCUSDT&contractType=PERPETUAL&period=1h&limit=30"_s << 0;
    // An unknown symbol makes the exchange refuse the request, but its weight is spent all the
    // same: limit=5 is below 100, so 1.
    QTest::newRow("refused klines still weigh")
        << u"futures"_s << u"/fapi/v1/klines?symbol=NOPEUSDT&interval=1m&limit=5"_s << 1;
    QTest::newRow("aggTrades") << u"futures"_s << u"/fapi/v1/aggTrades?symbol=BTCUSDT&limit=1"_s << 20;
    // The same route costs 1 with a symbol and 2 without one, so the weight depends on the query
    // and not on the path alone.
    QTest::newRow("one ticker") << u"futures"_s << u"/fapi/v1/ticker/price?symbol=BTCUSDT"_s << 1;
    QTest::newRow("every ticker") << u"futures"_s << u"/fapi/v1/ticker/price"_s << 2;
    QTest::newRow("one premium index") << u"futures"_s << u"/fapi/v1/premiumIndex?symbol=BTCUSDT"_s << 1;
}

// Sends the same request twice. The first answer shows its weight on a fresh counter, the second
// that weights add up: klines with limit=500 must give "5", then "10". This holds just because
// init() has set the counter back to zero for the row.
void TestStandinExchangeLimits::weightOfEachRequest()
{
    QFETCH(QString, server);
    QFETCH(QString, request);
    QFETCH(int, weight);

    const ExchangeAnswer first = get(server, request);
    QCOMPARE(first.headers.value("x-mbx-used-weight-1m"), QByteArray::number(weight));
    const ExchangeAnswer second = get(server, request);
    QCOMPARE(second.headers.value("x-mbx-used-weight-1m"), QByteArray::number(2 * weight));
}

void TestStandinExchangeLimits::weightPastTheLimitIsRefused()
{
    // No server is named, so the weight goes to futures. 2395 leaves room for exactly one request
    // of weight 5.
    const QJsonObject set = m_standin->control("POST", u"/control/exchange/weight"_s, {{u"weight"_s, 2395}});
    QCOMPARE(set.value(u"used_weight"_s).toInt(), 2395);
    const QString klines = u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit="_s;

    // 2395 + 5 = 2400: reaching the limit is still allowed, and only going past it is refused.
    const ExchangeAnswer atLimit = get(u"futures"_s, klines + u"1000"_s);
    QCOMPARE(atLimit.status, 200);
    QCOMPARE(atLimit.headers.value("x-mbx-used-weight-1m"), QByteArray("2400"));

    // limit=50 weighs 1, giving 2401. The refused request is counted as well, which the header
    // shows.
    const ExchangeAnswer past = get(u"futures"_s, klines + u"50"_s);
    QCOMPARE(past.status, 429);
    QCOMPARE(past.headers.value("x-mbx-used-weight-1m"), QByteArray("2401"));
    // toInt() gives 0 for a missing or unreadable header, so the lower bound of 1 also proves that
    // the header is there. The upper bound is the length of the one-minute window.
    const int retryAfter = past.headers.value("retry-after").toInt();
    QVERIFY2(retryAfter >= 1 && retryAfter <= 60, past.headers.value("retry-after").constData());
    QCOMPARE(past.object().value(u"code"_s).toInt(), -1003);
    QCOMPARE(past.object().value(u"msg"_s).toString(),
             u"Too many requests; current limit is 2400 requests per minute. Please use the websocket for live "
             "updates to avoid polling the API."_s);

    // Spot counts its own weight.
    const ExchangeAnswer spot = get(u"spot"_s, u"/api/v3/klines?symbol=BTCUSDT&interval=1m&limit=50"_s);
    QCOMPARE(spot.status, 200);
    QCOMPARE(spot.headers.value("x-mbx-used-weight-1m"), QByteArray("2"));
}

// Spot's limit is its own, in its own words.
void TestStandinExchangeLimits::spotWeightPastItsLimitIsRefused()
{
    // Spot klines weigh 2, so 5999 + 2 = 6001 steps over the limit of 6000 without ever standing
    // on it.
    m_standin->control("POST", u"/control/exchange/weight"_s, {{u"weight"_s, 5999}, {u"server"_s, u"spot"_s}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    const QString klines = u"/api/v3/klines?symbol=BTCUSDT&interval=1m&limit=5"_s;
    const ExchangeAnswer past = get(u"spot"_s, klines);
    QCOMPARE(past.status, 429);
    QCOMPARE(past.headers.value("x-mbx-used-weight-1m"), QByteArray("6001"));
    QVERIFY(past.headers.contains("retry-after"));
    QCOMPARE(past.object().value(u"msg"_s).toString(),
             u"Too much request weight used; current limit is 6000 request weight per 1 MINUTE. Please use "
             "WebSocket Streams for live updates to avoid polling the API."_s);
    // The futures counter is still near zero, so a spot refusal must not spill over to it.
    QCOMPARE(get(u"futures"_s, u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=5"_s).status, 200);
}

// The "/futures/data/" routes spend nothing of the klines' weight and have a budget of their own:
// 1,000 requests in 5 minutes.
void TestStandinExchangeLimits::dataRoutesHaveTheirOwnBudget()
{
    const QString klines = u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=5"_s;
    const QString ratio = u"/futures/data/topLongShortPositionRatio?symbol=BTCUSDT&period=5m"_s;
    // Sets the futures weight to 1, a value that the data answers below must repeat unchanged.
    QCOMPARE(get(u"futures"_s, klines).headers.value("x-mbx-used-weight-1m"), QByteArray("1"));
    for (int i = 0; i < 3; ++i) {
        const ExchangeAnswer answer = get(u"futures"_s, ratio);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.headers.value("x-mbx-used-weight-1m"), QByteArray("1"));
    }
    // 2 and not 5: the three ratio requests in between added nothing to this counter.
    QCOMPARE(get(u"futures"_s, klines).headers.value("x-mbx-used-weight-1m"), QByteArray("2"));
    // The data budget has no part in the weight header, so its count is read through the control
    // route, where the server is named in the query instead of a body.
    const QJsonObject spent = m_standin->control("GET", u"/control/exchange/weight?server=data"_s);
    QCOMPARE(spent.value(u"used_weight"_s).toInt(), 3);

    // The klines' limit leaves the data routes alone, and the other way round.
    m_standin->control("POST", u"/control/exchange/weight"_s, {{u"weight"_s, 2400}});
    // 2400 + 1 = 2401, so klines are refused while the ratio route, with 3 requests spent, still
    // answers.
    QCOMPARE(get(u"futures"_s, klines).status, 429);
    QCOMPARE(get(u"futures"_s, ratio).status, 200);
    // Needed for the last check of this method: with the futures weight left above 2400, klines
    // would be refused for their own limit and would say nothing about the data budget.
    m_standin->control("POST", u"/control/exchange/reset"_s);
    m_standin->control("POST", u"/control/exchange/weight"_s, {{u"weight"_s, 999}, {u"server"_s, u"data"_s}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    // This is request 1000 of the budget and still passes; the basis request after it is number
    // 1001. Using another route for it shows that the data routes share one count.
    QCOMPARE(get(u"futures"_s, ratio).status, 200);
    const ExchangeAnswer past
        = get(u"futures"_s, u"/futures/data/basis?pair=BTCUSDT&contractType=PERPETUAL&period=1h&limit=30"_s);
    QCOMPARE(past.status, 429);
    QCOMPARE(past.object().value(u"code"_s).toInt(), -1003);
    QCOMPARE(past.object().value(u"msg"_s).toString(),
             u"Too many requests; current limit is 1000 requests per 5 minutes. Please use the websocket for live "
             "updates to avoid polling the API."_s);
    const int retryAfter = past.headers.value("retry-after").toInt();
    // The window is five minutes, so up to 300 seconds may be left; a missing header would read as
    // 0 and fail.
    QVERIFY2(retryAfter >= 1 && retryAfter <= 300, past.headers.value("retry-after").constData());
    QCOMPARE(get(u"futures"_s, klines).status, 200);
}

// Each row posts one limit and then plays its steps in order, as a step may use up the forced
// answer. Members left out take their defaults, which the rows show: status 429, one answer, both
// servers, any path and no retry-after.
void TestStandinExchangeLimits::forcedAnswers_data()
{
    QTest::addColumn<QJsonObject>("limit");
    // Each step: "<server> <path> <status> <retry-after or ->".
    QTest::addColumn<QStringList>("steps");

    // fromJson() reports no error here: a mistyped literal would turn into an empty object, and
    // the row would then run with the defaults alone.
    const auto object = [](const char *json) { return QJsonDocument::fromJson(json).object(); };
    QTest::newRow("429 without retry-after, once")
        << object(R"({"status":429})")
        << QStringList{u"futures /fapi/v1/klines 429 -"_s, u"futures /fapi/v1/klines 200 -"_s};
    QTest::newRow("429 with retry-after 17")
        << object(R"({"status":429,"retry_after":17})")
        << QStringList{u"futures /fapi/v1/klines 429 17"_s, u"futures /fapi/v1/klines 200 -"_s};
    // The count is shared between the servers: one futures and one spot request use up both
    // answers, and the third request goes through.
    QTest::newRow("418 twice") << object(R"({"status":418,"count":2})")
                               << QStringList{u"futures /fapi/v1/klines 418 -"_s, u"spot /api/v3/klines 418 -"_s,
                                              u"futures /fapi/v1/klines 200 -"_s};
    // The futures request comes first to show that a request which doesn't match neither gets the
    // forced answer nor uses it up.
    QTest::newRow("spot only") << object(R"({"server":"spot"})")
                               << QStringList{u"futures /fapi/v1/klines 200 -"_s, u"spot /api/v3/klines 429 -"_s,
                                              u"spot /api/v3/klines 200 -"_s};
    QTest::newRow("one path only") << object(R"({"path":"/fapi/v1/aggTrades","retry_after":3})")
                                   << QStringList{u"futures /fapi/v1/klines 200 -"_s,
                                                  u"futures /fapi/v1/aggTrades 429 3"_s};
    // A count of -1 never runs out, so the answer must hold across paths and servers until a
    // reset, which init() sends before the next row.
    QTest::newRow("until reset") << object(R"({"count":-1})")
                                 << QStringList{u"futures /fapi/v1/klines 429 -"_s,
                                                u"futures /fapi/v1/aggTrades 429 -"_s, u"spot /api/v3/klines 429 -"_s};
    // 600 seconds far outlast the row, so both requests fall inside the time. The retry-after
    // stays at the given 30 and isn't derived from the time left.
    QTest::newRow("for a time") << object(R"({"seconds":600,"retry_after":30})")
                                << QStringList{u"futures /fapi/v1/klines 429 30"_s,
                                               u"futures /fapi/v1/klines 429 30"_s};
}

void TestStandinExchangeLimits::forcedAnswers()
{
    QFETCH(QJsonObject, limit);
    QFETCH(QStringList, steps);

    m_standin->control("POST", u"/control/exchange/limit"_s, limit);
    QCOMPARE(m_standin->lastControlStatus(), 200);
    for (const QString &step : steps) {
        const QStringList parts = step.split(u' ');
        // aggTrades takes no interval, so it gets a query of its own. Klines need a valid one,
        // since some of their steps expect 200.
        const QString query = parts.at(1).contains(u"aggTrades"_s) ? u"?symbol=BTCUSDT&limit=1"_s
                                                                   : u"?symbol=BTCUSDT&interval=1m&limit=2"_s;
        const ExchangeAnswer answer = get(parts.at(0), parts.at(1) + query);
        QVERIFY2(answer.status == parts.at(2).toInt(), qPrintable(step + u" got "_s + QString::number(answer.status)));
        // value() gives an empty array for an absent header, so "-" is compared as empty.
        const QByteArray retryAfter = parts.at(3) == u"-"_s ? QByteArray() : parts.at(3).toLatin1();
        QVERIFY2(answer.headers.value("retry-after") == retryAfter, qPrintable(step));
        // Forced answers must report the used weight too, just as ordinary ones do.
        QVERIFY2(answer.headers.contains("x-mbx-used-weight-1m"), qPrintable(step));
    }
}

void TestStandinExchangeLimits::banRefusesEveryRequestUntilReset()
{
    m_standin->control("POST", u"/control/exchange/ban"_s, {{u"seconds"_s, 120}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    // Futures is asked again after spot to show that a ban, unlike a single forced answer, isn't
    // used up by requests. With no server in the body it covers both.
    for (const QString &server : {u"futures"_s, u"spot"_s, u"futures"_s}) {
        const QString path = server == u"spot"_s ? u"/api/v3/klines"_s : u"/fapi/v1/klines"_s;
        const ExchangeAnswer answer = get(server, path + u"?symbol=BTCUSDT&interval=1m&limit=2"_s);
        QCOMPARE(answer.status, 418);
        // The ban sends retry-after without being asked to. It counts down from 120, so a range is
        // checked instead of one value.
        const int retryAfter = answer.headers.value("retry-after").toInt();
        QVERIFY2(retryAfter >= 1 && retryAfter <= 120, answer.headers.value("retry-after").constData());
    }
    m_standin->control("POST", u"/control/exchange/reset"_s);
    QCOMPARE(get(u"futures"_s, u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=2"_s).status, 200);
}

// A 418 tells when the ban ends, in the exchange's words and on its clock (the market's, standing
// at kMarketNow); "retry-after" comes only where it was asked for.
void TestStandinExchangeLimits::bansTellTheirEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("server");
    QTest::addColumn<qint64>("bannedForMs");
    QTest::addColumn<QByteArray>("retryAfter"); // empty: no header

    QTest::newRow("ban") << u"/control/exchange/ban"_s << QJsonObject{{u"seconds"_s, 90}} << u"futures"_s
                         << qint64(90000) << QByteArray("90");
    // For a ban the retry_after member is a switch, true when left out; for a forced limit it is
    // the number of seconds itself.
    QTest::newRow("ban without retry-after")
        << u"/control/exchange/ban"_s << QJsonObject{{u"seconds"_s, 90}, {u"retry_after"_s, false}} << u"futures"_s
        << qint64(90000) << QByteArray();
    QTest::newRow("spot ban") << u"/control/exchange/ban"_s << QJsonObject{{u"seconds"_s, 600}} << u"spot"_s
                              << qint64(600000) << QByteArray("600");
    // Here retry_after sets both the header and the end told in the message: 30 seconds give 30000
    // ms.
    QTest::newRow("one 418 with retry-after")
        << u"/control/exchange/limit"_s << QJsonObject{{u"status"_s, 418}, {u"retry_after"_s, 30}} << u"futures"_s
        << qint64(30000) << QByteArray("30");
    QTest::newRow("one 418 alone: the first ban's two minutes")
        << u"/control/exchange/limit"_s << QJsonObject{{u"status"_s, 418}} << u"futures"_s << qint64(120000)
        << QByteArray();
    // The time for which the answer is forced is also the ban's length, 45 seconds or 45000 ms,
    // but it brings no header.
    QTest::newRow("418 for a time") << u"/control/exchange/limit"_s
                                    << QJsonObject{{u"status"_s, 418}, {u"seconds"_s, 45}} << u"futures"_s
                                    << qint64(45000) << QByteArray();
}

// Checks the message in pieces, since the end of the ban inside it can vary slightly: fixed words
// before and after, and the number between them against a range.
void TestStandinExchangeLimits::bansTellTheirEnd()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(QString, server);
    QFETCH(qint64, bannedForMs);
    QFETCH(QByteArray, retryAfter);

    m_standin->control("POST", path, body);
    QCOMPARE(m_standin->lastControlStatus(), 200);
    const bool spot = server == u"spot"_s;
    const ExchangeAnswer answer
        = get(server, (spot ? u"/api/v3/klines"_s : u"/fapi/v1/klines"_s) + u"?symbol=BTCUSDT&interval=1m&limit=2"_s);
    QCOMPARE(answer.status, 418);
    QCOMPARE(answer.object().value(u"code"_s).toInt(), -1003);
    // The ban counts down on the stand-in's own clock: its end may have slipped by a moment while
    // the request went, never forwards.
    const QString message = answer.object().value(u"msg"_s).toString();
    const QString lead = spot ? u"Way too much request weight used; IP banned until "_s
                              : u"Way too many requests; IP banned until "_s;
    const QString tail = spot ? u". Please use WebSocket Streams for live updates to avoid bans."_s
                              : u". Please use the websocket for live updates to avoid bans."_s;
    QVERIFY2(message.startsWith(lead) && message.endsWith(tail), qPrintable(message));
    // Cuts out what stands between the two fixed texts. Anything but a plain number gives 0, which
    // fails the range check below.
    const qint64 until = message.mid(lead.size(), message.size() - lead.size() - tail.size()).toLongLong();
    // The end is in milliseconds and may be up to one second early. For a ban of 90 seconds it
    // must lie from kMarketNow + 89000 to kMarketNow + 90000.
    QVERIFY2(until <= kMarketNow + bannedForMs && until >= kMarketNow + bannedForMs - 1000, qPrintable(message));
    if (retryAfter.isEmpty()) {
        QVERIFY(!answer.headers.contains("retry-after"));
    } else {
        // The seconds left may have ticked by one while the request went.
        const qint64 seconds = answer.headers.value("retry-after").toLongLong();
        QVERIFY2(seconds <= retryAfter.toLongLong() && seconds >= retryAfter.toLongLong() - 1,
                 answer.headers.value("retry-after").constData());
    }
}

// Each row breaks one rule of a control route: a member missing, unknown, of the wrong type or out
// of range, two that exclude each other, or a body that isn't JSON.
void TestStandinExchangeLimits::badControlBodies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("weight missing") << u"/control/exchange/weight"_s << QByteArray(R"({"server":"futures"})");
    QTest::newRow("weight negative") << u"/control/exchange/weight"_s << QByteArray(R"({"weight":-1})");
    QTest::newRow("weight a text") << u"/control/exchange/weight"_s << QByteArray(R"({"weight":"10"})");
    QTest::newRow("weight of an unknown server")
        << u"/control/exchange/weight"_s << QByteArray(R"({"weight":1,"server":"web"})");
    QTest::newRow("unknown member") << u"/control/exchange/limit"_s << QByteArray(R"({"status":429,"headers":{}})");
    QTest::newRow("status 500") << u"/control/exchange/limit"_s << QByteArray(R"({"status":500})");
    QTest::newRow("count 0") << u"/control/exchange/limit"_s << QByteArray(R"({"count":0})");
    // A forced limit ends either after a number of answers or after a time, so giving both is
    // refused.
    QTest::newRow("count and seconds") << u"/control/exchange/limit"_s << QByteArray(R"({"count":2,"seconds":5})");
    QTest::newRow("retry-after a fraction") << u"/control/exchange/limit"_s << QByteArray(R"({"retry_after":1.5})");
    QTest::newRow("path without slash") << u"/control/exchange/limit"_s << QByteArray(R"({"path":"fapi/v1/klines"})");
    QTest::newRow("ban without seconds") << u"/control/exchange/ban"_s << QByteArray(R"({})");
    QTest::newRow("ban of 0 s") << u"/control/exchange/ban"_s << QByteArray(R"({"seconds":0})");
    // The ban's retry_after must be true or false, although a number is right for the limit route.
    QTest::newRow("ban's retry-after a number")
        << u"/control/exchange/ban"_s << QByteArray(R"({"seconds":5,"retry_after":5})");
    QTest::newRow("weight of the data routes negative")
        << u"/control/exchange/weight"_s << QByteArray(R"({"weight":-1,"server":"data"})");
    QTest::newRow("not JSON") << u"/control/exchange/ban"_s << QByteArray("seconds=5");
}

void TestStandinExchangeLimits::badControlBodies()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);

    // Posts the raw bytes with httpsCall() because control() is given JSON members in these tests,
    // and a body such as "seconds=5" can't be written that way.
    const HttpsAnswer answer = httpsCall("POST", m_standin->controlUrl() + path, {}, body);
    QCOMPARE(answer.status, 400);
    QVERIFY(!answer.json().value(u"detail"_s).toString().isEmpty());
    // Nothing was forced.
    QCOMPARE(get(u"futures"_s, u"/fapi/v1/klines?symbol=BTCUSDT&interval=1m&limit=2"_s).status, 200);
}

// Bad bodies and delays of the exchange come from the fault layer, which stands before its routes.
void TestStandinExchangeLimits::faultLayerStandsBeforeTheExchange()
{
    // One row with just five members, to be told apart from a real answer, which has two rows for
    // limit=2.
    const QByteArray shortRow = R"([[1700000000000,"1","2","0.5","1.5"]])";
    m_standin->control("POST", u"/control/faults"_s,
                       {{u"server"_s, u"futures"_s},
                        {u"path"_s, u"/fapi/v1/klines"_s},
                        {u"status"_s, 200},
                        {u"body"_s, QString::fromLatin1(shortRow)},
                        {u"delay_ms"_s, 100}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    const QString klines = u"?symbol=BTCUSDT&interval=1m&limit=2"_s;
    // Spot is asked first: the fault names futures, so this request must get real klines and leave
    // the fault waiting.
    QCOMPARE(get(u"spot"_s, u"/api/v3/klines"_s + klines).array().size(), 2);
    // Compared byte for byte, as the fault's body must arrive unchanged and not be rebuilt by the
    // exchange.
    QCOMPARE(get(u"futures"_s, u"/fapi/v1/klines"_s + klines).body, shortRow);
    // The fault served one request, so the same request now reaches the exchange and gets its two
    // rows.
    QCOMPARE(get(u"futures"_s, u"/fapi/v1/klines"_s + klines).array().size(), 2);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestStandinExchangeLimits)
#include "test_standin_exchange_limits.moc"
