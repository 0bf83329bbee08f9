#include <QJsonArray>
#include <QTest>

#include "exchange_https.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
constexpr qint64 kMinute = 60000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;
// Epoch day 0 was a Thursday: weeks open four days later.
constexpr qint64 kMondayOffset = 4 * kDay;
const QString kDemo = u"demo@vantorel.local"_s;

// Takes a point's time as a JSON number or as text, because the lists may mix the two. A missing
// or unreadable time becomes 0, which lies far outside the windows asked for here.
qint64 timeOf(const QJsonValue &item)
{
    const QJsonValue time = item.toObject().value(u"time_ms"_s);
    return time.isString() ? time.toString().toLongLong() : time.toInteger();
}
} // namespace

// The backend's open interest and funding over the stand-in market, as the chart's derivatives
// panels ask for them.
class TestStandinDerivatives final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusals_data();
    void refusals();
    void pointsInsideTheWindow_data();
    void pointsInsideTheWindow();
    void openInterestAtEachCandlesClose_data();
    void openInterestAtEachCandlesClose();
    void aLongCandleReadsTheSameFunding_data();
    void aLongCandleReadsTheSameFunding();
    void openInterestFollowsTheSameMarket();

private:
    HttpsAnswer get(const QString &symbol, const QString &timeframe, const QString &from, const QString &to,
                    const QString &token);

    // Kept for the whole run and shared by the tests, so a setting changed in the process by one
    // test would be seen by the next.
    std::unique_ptr<StandinProcess> m_standin;
    QString m_token;
};

// Runs once before the other slots; when a check here fails, Qt Test doesn't run the tests that
// need the process. The number given to marketArgs settles the market, which makes a run
// repeatable. The process's own output serves as the failure text.
void TestStandinDerivatives::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(7)});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_token = m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, kDemo}}).value(u"token"_s).toString();
    QVERIFY(!m_token.isEmpty());
}

// Times are passed as text rather than numbers so that the refusal rows can send something like
// "soon".
HttpsAnswer TestStandinDerivatives::get(const QString &symbol, const QString &timeframe, const QString &from,
                                        const QString &to, const QString &token)
{
    // The slash in a symbol has to be escaped: "BTC/USDT" goes out as "BTC%2FUSDT".
    const QString query = u"?symbol="_s + QString::fromLatin1(QUrl::toPercentEncoding(symbol)) + u"&timeframe="_s
                          + timeframe + u"&from_ms="_s + from + u"&to_ms="_s + to;
    return httpsCall("GET", m_standin->backendUrl() + u"/dashboard/price-derivatives"_s + query, token);
}

void TestStandinDerivatives::refusals_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    // A day of hourly candles is far below the candle limit, so in the rows that use this window
    // the refusal must come from the one value that is odd.
    const QString from = QString::number(kMarketNow - 24 * kHour);
    const QString to = QString::number(kMarketNow);
    QTest::newRow("no token") << u"BTC/USDT"_s << u"1h"_s << from << to << false << 401;
    QTest::newRow("unknown symbol") << u"NOPE/USDT"_s << u"1h"_s << from << to << true << 422;
    QTest::newRow("no symbol") << QString() << u"1h"_s << from << to << true << 422;
    QTest::newRow("unknown timeframe") << u"BTC/USDT"_s << u"7x"_s << from << to << true << 422;
    QTest::newRow("from after to") << u"BTC/USDT"_s << u"1h"_s << to << from << true << 422;
    QTest::newRow("not a number") << u"BTC/USDT"_s << u"1h"_s << u"soon"_s << to << true << 422;
    QTest::newRow("more than 1500 candles")
        << u"BTC/USDT"_s << u"1m"_s << QString::number(kMarketNow - 1501 * kMinute) << to << true << 422;
    QTest::newRow("1500 candles") << u"BTC/USDT"_s << u"1m"_s << QString::number(kMarketNow - 1500 * kMinute) << to
                                  << true << 200;
    // The limit counts candles, not time: 1500 weeks pass while 1501 minutes are refused.
    QTest::newRow("1500 weeks") << u"BTC/USDT"_s << u"1w"_s << QString::number(kMarketNow - 1500 * kWeek) << to
                                << true << 200;
    QTest::newRow("more than 1500 weeks")
        << u"BTC/USDT"_s << u"1w"_s << QString::number(kMarketNow - 1501 * kWeek) << to << true << 422;
    // The exchange itself does serve 3d klines; the refusal is the backend's own choice of
    // timeframes.
    QTest::newRow("3d is not a chart timeframe") << u"BTC/USDT"_s << u"3d"_s << from << to << true << 422;
}

void TestStandinDerivatives::refusals()
{
    QFETCH(QString, symbol);
    QFETCH(QString, timeframe);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, signedIn);
    const HttpsAnswer answer = get(symbol, timeframe, from, to, signedIn ? m_token : QString());
    QTEST(answer.status, "status");
}

void TestStandinDerivatives::pointsInsideTheWindow_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<qint64>("fundingHours");
    // The cast matters: Qt Test checks that the data's type is the column's, and a plain 8 would
    // be an int.
    QTest::newRow("eight hours") << u"BTC/USDT"_s << qint64(8);
    QTest::newRow("exchange form") << u"ETHUSDT"_s << qint64(8);
    QTest::newRow("four hours") << u"WIF/USDT"_s << qint64(4);
    QTest::newRow("one hour") << u"KITE/USDT"_s << qint64(1);
}

// The window starts 123 ms after a multiple of five minutes or not at all on the grid, so a point
// at the start can't be taken for granted. Both lists are walked by the same loop, open interest
// with a step of one hour and funding with the symbol's own settlement interval.
void TestStandinDerivatives::pointsInsideTheWindow()
{
    QFETCH(QString, symbol);
    QFETCH(qint64, fundingHours);
    // A window that ends in the future: nothing after now is served.
    const qint64 from = kMarketNow - 3 * 24 * kHour + 123;
    const qint64 to = kMarketNow + 6 * kHour;
    const HttpsAnswer answer = get(symbol, u"1h"_s, QString::number(from), QString::number(to), m_token);
    QCOMPARE(answer.status, 200);
    const QJsonObject body = answer.json();
    for (const auto &[list, step] : {std::pair{u"open_interest"_s, kHour}, std::pair{u"funding"_s, fundingHours * kHour}}) {
        QJsonArray items = body.value(list).toArray();
        QVERIFY2(items.size() > 3, qPrintable(list));
        if (list == u"open_interest"_s) {
            // After the hours' closes, the newest reading of the forming hour.
            QCOMPARE(timeOf(items.last()), kMarketNow - kMarketNow % (5 * kMinute));
            items.removeLast();
        }
        // Times have to come as text at least once in each list, which proves that the mixed form
        // really reaches the reader and that timeOf's text branch is used.
        bool someAsText = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const qint64 at = timeOf(items.at(i));
            QVERIFY(at >= from && at <= kMarketNow);
            // Being a multiple of the step and exactly one step after its neighbour rules out
            // gaps, duplicates and wrong order together.
            QCOMPARE(at % step, 0);
            if (i > 0)
                QCOMPARE(at - timeOf(items.at(i - 1)), step);
            someAsText = someAsText || items.at(i).toObject().value(u"time_ms"_s).isString();
            const QJsonValue value = items.at(i).toObject().value(list == u"funding"_s ? u"rate"_s : u"value"_s);
            QVERIFY(value.isDouble());
            if (list == u"funding"_s)
                QVERIFY(std::abs(value.toDouble()) < 0.01);
            else
                QVERIFY(value.toDouble() > 0);
        }
        QVERIFY(someAsText);
    }
}

void TestStandinDerivatives::openInterestAtEachCandlesClose_data()
{
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<qint64>("step"); // between readings
    QTest::addColumn<qint64>("offset"); // of the readings' times within the step
    QTest::addColumn<int>("candles");
    // Below five minutes the stored readings are all there is.
    QTest::newRow("1m") << u"1m"_s << 5 * kMinute << qint64(0) << 300;
    QTest::newRow("5m") << u"5m"_s << 5 * kMinute << qint64(0) << 300;
    QTest::newRow("4h") << u"4h"_s << 4 * kHour << qint64(0) << 300;
    QTest::newRow("1d, 300 days") << u"1d"_s << kDay << qint64(0) << 300;
    // Weekly readings fall on Mondays, four days off the multiples of a week since the epoch,
    // hence the offset.
    QTest::newRow("1w, from Monday") << u"1w"_s << kWeek << kMondayOffset << 120;
}

// A long chart gets one reading a candle, at its close, and the newest one: never the
// 5-minute store of the whole window.
void TestStandinDerivatives::openInterestAtEachCandlesClose()
{
    QFETCH(QString, timeframe);
    QFETCH(qint64, step);
    QFETCH(qint64, offset);
    QFETCH(int, candles);
    // Only for 1m do candle and reading step differ: candles last one minute, readings are five
    // minutes apart.
    const qint64 candleMs = timeframe == u"1m"_s ? kMinute : step;
    // As the chart asks: from the first candle's close to the forming candle's close.
    const qint64 forming = kMarketNow - (kMarketNow - offset) % candleMs;
    // Of N candles the first opens N - 1 candles before the forming one and so closes N - 2 before
    // it. With 300 candles that is 298 steps back, which gives 299 closes up to the forming
    // candle's open.
    const qint64 from = forming - (candles - 2) * candleMs;
    const qint64 to = forming + candleMs;
    const HttpsAnswer answer = get(u"BTC/USDT"_s, timeframe, QString::number(from), QString::number(to), m_token);
    QCOMPARE(answer.status, 200);
    QJsonArray items = answer.json().value(u"open_interest"_s).toArray();
    const qint64 newest = kMarketNow - kMarketNow % (5 * kMinute);
    QCOMPARE(timeOf(items.last()), newest);
    // The newest reading is an extra one only when it lies after the forming candle's open. For 1m
    // and 5m it can't, so there it belongs to the regular grid and has to stay.
    if (newest > forming)
        items.removeLast();
    // Rounds the start up to the next reading. With five-minute steps a start at minute 7 is 2
    // past the grid, so 3 are added and minute 10 is expected; at minute 10 the outer remainder
    // turns 5 into 0 and nothing is added.
    QCOMPARE(timeOf(items.first()), from + (step - (from - offset) % step) % step);
    QCOMPARE(timeOf(items.last()), forming - (forming - offset) % step);
    for (qsizetype i = 1; i < items.size(); ++i)
        QCOMPARE(timeOf(items.at(i)) - timeOf(items.at(i - 1)), step);
    QVERIFY(items.size() <= candles);
}

void TestStandinDerivatives::aLongCandleReadsTheSameFunding_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("timeframe");
    QTest::addColumn<qint64>("candleMs");
    QTest::addColumn<qint64>("offset");
    QTest::newRow("daily, 8-hour settlements") << u"BTC/USDT"_s << u"1d"_s << kDay << qint64(0);
    QTest::newRow("12-hourly, 8-hour settlements") << u"ETH/USDT"_s << u"12h"_s << 12 * kHour << qint64(0);
    QTest::newRow("weekly, hourly settlements") << u"KITE/USDT"_s << u"1w"_s << kWeek << kMondayOffset;
}

// Over long candles the funding list thins to what the chart reads: at each candle's close the
// same last settlement as the full list of an hourly chart, and the newest settlements in full.
void TestStandinDerivatives::aLongCandleReadsTheSameFunding()
{
    QFETCH(QString, symbol);
    QFETCH(QString, timeframe);
    QFETCH(qint64, candleMs);
    QFETCH(qint64, offset);
    // Both lists are fetched through this, over the same window, so only the timeframe can make
    // them differ. The map sorts the settlements by time, which the upperBound lookups below need.
    const auto settlements = [&](const QString &asked, qint64 from) {
        QMap<qint64, double> out;
        const HttpsAnswer answer =
            get(symbol, asked, QString::number(from), QString::number(kMarketNow + candleMs), m_token);
        for (const QJsonValue &item : answer.json().value(u"funding"_s).toArray())
            out.insert(timeOf(item), item.toObject().value(u"rate"_s).toDouble());
        return out;
    };
    // The offset is taken off before the remainder, so that a week is counted from Monday and not
    // from the epoch's Thursday.
    const qint64 forming = kMarketNow - (kMarketNow - offset) % candleMs;
    // Seven candles back: within the hourly chart's 1500 candles.
    const qint64 from = forming - 7 * candleMs;
    const QMap<qint64, double> full = settlements(u"1h"_s, from);
    const QMap<qint64, double> thinned = settlements(timeframe, from);
    // Two empty lists would pass the loop below without a single comparison, so the sizes are
    // checked first.
    QVERIFY(full.size() > 10);
    QVERIFY(thinned.size() < full.size());
    // The newest seven, as they are.
    QCOMPARE(thinned.keys().mid(thinned.size() - 7), full.keys().mid(full.size() - 7));
    for (qint64 close = from; close <= kMarketNow; close += candleMs) {
        // Before the window's first settlement neither has one.
        QCOMPARE(thinned.upperBound(close) == thinned.cbegin(), full.upperBound(close) == full.cbegin());
        if (full.upperBound(close) == full.cbegin())
            continue;
        // upperBound finds the first settlement after the close, and the one before it is the last
        // at or before the close. Stepping back is allowed only because the check above has left
        // out the case where there is none.
        const auto inFull = std::prev(full.upperBound(close));
        const auto inThinned = std::prev(thinned.upperBound(close));
        QCOMPARE(inThinned.key(), inFull.key());
        QCOMPARE(inThinned.value(), inFull.value());
    }
}

void TestStandinDerivatives::openInterestFollowsTheSameMarket()
{
    // Asked twice over overlapping windows, a time has one value; neighbours differ by little.
    const auto fetch = [&](qint64 from, qint64 to) {
        QMap<qint64, double> out;
        const HttpsAnswer answer = get(u"BTC/USDT"_s, u"15m"_s, QString::number(from), QString::number(to), m_token);
        for (const QJsonValue &item : answer.json().value(u"open_interest"_s).toArray())
            out.insert(timeOf(item), item.toObject().value(u"value"_s).toDouble());
        return out;
    };
    // The windows overlap for four hours, from six to two hours before now. At 15 minutes that is
    // about 16 common times, so more than 10 are asked for below.
    const QMap<qint64, double> first = fetch(kMarketNow - 12 * kHour, kMarketNow - 2 * kHour);
    const QMap<qint64, double> second = fetch(kMarketNow - 6 * kHour, kMarketNow);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    int shared = 0;
    for (auto it = second.cbegin(); it != second.cend(); ++it) {
        if (first.contains(it.key())) {
            QCOMPARE(first.value(it.key()), it.value());
            ++shared;
        }
    }
    QVERIFY(shared > 10);
    // Zero stands for "no neighbour yet" and skips the first value; the map gives the rest in
    // order of time.
    double previous = 0;
    for (const double value : second) {
        if (previous > 0)
            QVERIFY2(std::abs(value / previous - 1) < 0.05, qPrintable(QString::number(value / previous)));
        previous = value;
    }
}

// The moc file is included below because the class with Q_OBJECT is declared in this source and
// not in a header.
QTEST_MAIN(TestStandinDerivatives)
#include "test_standin_derivatives.moc"
