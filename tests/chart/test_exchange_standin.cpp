#include <functional>
#include <limits>

#include <QStandardPaths>
#include <QTest>

#include "await.h"
#include "chart/market/exchange_converters.h"
#include "chart/market/exchange_market_client.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "exchange_https.h"
#include "fake_clock.h"
#include "standin_process.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// Times and steps are in milliseconds throughout, as the exchange's open times are.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
const QString kRatioPath = u"/futures/data/globalLongShortAccountRatio"_s;

// Rounds down to a multiple of the step counted from the epoch: 125000 with a step of 60000 gives
// 120000. Days therefore start at midnight UTC. It holds for times after the epoch; a negative one
// would be rounded up towards zero.
qint64 alignDown(qint64 ms, qint64 step)
{
    return ms - ms % step;
}

// What every time-ordered answer comes down to: its times and one value per row.
struct Series
{
    // Both lists share one index: the functions below append to them in pairs.
    QList<qint64> times;
    QList<double> values;
};
using SeriesOperation = std::function<QCoro::Task<std::optional<Series>>(ExchangeMarketClient &)>;
// Runs one operation; true when it gave a result.
using Operation = std::function<QCoro::Task<bool>(ExchangeMarketClient &)>;

// Keeps only whether there was a result, so operations with different result types fit one table
// column. An exception from the awaited task passes through, which the rate-limit tests rely on.
template <typename T>
QCoro::Task<bool> present(QCoro::Task<std::optional<T>> task)
{
    const std::optional<T> result = co_await std::move(task);
    co_return result.has_value();
}

// A candle's close, or 0 when its high and low do not hold its open and close.
QCoro::Task<std::optional<Series>> closes(QCoro::Task<std::optional<QList<ExchangeKline>>> task)
{
    const std::optional<QList<ExchangeKline>> rows = co_await std::move(task);
    // No answer stays apart from an answer with no rows, which gives an empty series.
    if (!rows)
        co_return std::nullopt;
    Series series;
    for (const ExchangeKline &row : *rows) {
        // A candle with open 10, close 12, low 9 and high 11 does not hold its close and becomes
        // 0. So does one without volume. The callers check with a strict lower bound of 0, so such
        // a row fails the test without a check of its own.
        const bool held = row.low <= std::min(row.open, row.close) && row.high >= std::max(row.open, row.close);
        series.times.append(row.openTime);
        series.values.append(held && row.volume > 0 ? row.close : 0);
    }
    co_return series;
}

// A bar's quote volume, or 0 when it has no trades.
QCoro::Task<std::optional<Series>> quoteVolumes(QCoro::Task<std::optional<QList<TakerVolumeBar>>> task)
{
    const std::optional<QList<TakerVolumeBar>> bars = co_await std::move(task);
    if (!bars)
        co_return std::nullopt;
    Series series;
    for (const TakerVolumeBar &bar : *bars) {
        series.times.append(bar.openTime);
        // The two taker sides add up to the bar's whole quote volume. A bar without trades gives
        // 0, which again fails the strict lower bound.
        series.values.append(bar.trades > 0 ? bar.takerBuyQuoteVolume + bar.takerSellQuoteVolume : 0);
    }
    co_return series;
}

QCoro::Task<std::optional<Series>> ratios(QCoro::Task<std::optional<RatioHistory>> task)
{
    const std::optional<RatioHistory> points = co_await std::move(task);
    if (!points)
        co_return std::nullopt;
    Series series;
    for (const RatioPoint &point : *points) {
        series.times.append(point.time);
        series.values.append(point.value);
    }
    co_return series;
}

// The basis as a share of the index price, the way the indicator panels read it.
std::optional<double> basisShareOf(const QJsonObject &element)
{
    const std::optional<double> basis = exchangeDecimal(element.value(u"basis"_s));
    const std::optional<double> index = exchangeDecimal(element.value(u"indexPrice"_s));
    // The zero index is turned away before the division. A basis of -25 on an index of 50000 gives
    // -0.0005, so the sign is kept.
    if (!basis || !index || *index == 0)
        return std::nullopt;
    return *basis / *index;
}

// The lambda captures by copy, because the operation is stored in a test row and runs after the
// function that built it has returned. Note that the end time comes before the start time, here
// and in the client's call.
SeriesOperation ratioHistory(QString kind, ExchangeQuery parameters, RatioExtractor extractor, QString period,
                             qint64 endMs, qint64 startMs)
{
    return [=](ExchangeMarketClient &client) {
        return ratios(client.fetchRatioHistory(kind, parameters, period, extractor, endMs, startMs));
    };
}

// Fixes the symbol and the extractor, so the long/short tests differ only in kind, period and
// span.
SeriesOperation longShortHistory(QString kind, QString period, qint64 endMs, qint64 startMs)
{
    return ratioHistory(std::move(kind), {{u"symbol"_s, u"BTCUSDT"_s}}, &longShortRatioOf, std::move(period), endMs,
                        startMs);
}

// A failed check returns from this helper alone, not from the test that called it; a caller that
// goes on to read the series must ask QTest::currentTestFailed() first. The count has to be above
// 0, since the last time is read right after the sizes are compared.
void verifySeries(const std::optional<Series> &series, int count, qint64 step, qint64 lastTime, double low, double high)
{
    QVERIFY(series);
    QCOMPARE(series->times.size(), qsizetype(count));
    QCOMPARE(series->values.size(), qsizetype(count));
    QCOMPARE(series->times.last(), lastTime);
    // With the count and the last time already checked, even steps also fix the first time: 24
    // hourly rows ending at 23:00 must start at 00:00.
    for (qsizetype i = 1; i < series->times.size(); ++i)
        QCOMPARE(series->times.at(i) - series->times.at(i - 1), step);
    // The bounds are exclusive, and a value that is not a number fails both comparisons.
    for (const double value : series->values)
        QVERIFY2(value > low && value < high, qPrintable(QString::number(value)));
}
} // namespace
// QFETCH and addColumn need these types known to the meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(SeriesOperation)
Q_DECLARE_METATYPE(Operation)

// The exchange client end to end against the stand-in exchange, whose market stands still.
class ExchangeStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void seriesFromTheMarket_data();
    void seriesFromTheMarket();
    void tickerPricesAndPremiumIndex();
    void longShortRatioSet();
    void klinesPagedByEndTime_data();
    void klinesPagedByEndTime();
    void ratioHistoryOverSixtyDays_data();
    void ratioHistoryOverSixtyDays();
    void ratioHistoryBeforeTheCutoff();
    void rateLimit_data();
    void rateLimit();
    void rateLimitedKlinesRecordTheWeight();
    void takerLimitIsClamped_data();
    void takerLimitIsClamped();

private:
    void control(const QString &path, const QJsonObject &body);

    // Members are destroyed in reverse order, so the client goes first and the process it talks to
    // goes last.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ExchangeMarketClient> m_client;
};

void ExchangeStandinTest::initTestCase()
{
    // Test mode moves the standard paths away from the user's real data; it is set before anything
    // else starts.
    QStandardPaths::setTestModeEnabled(true);
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(11)});
    // The process's own output is the failure message, as otherwise a failed start would say
    // nothing about its reason.
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

void ExchangeStandinTest::init()
{
    QVERIFY(m_standin->resetControls());
    control(u"/control/exchange/reset"_s, {});
    // The ratio history's cut-off is reckoned from the client's clock.
    m_clock = std::make_unique<FakeClock>(QDateTime::fromMSecsSinceEpoch(kMarketNow, QTimeZone::utc()));
    // The client is made after the clock, so whatever time it reads is already the fixed one.
    m_client = std::make_unique<ExchangeMarketClient>(
        ExchangeMarketClient::Options{.futuresBase = m_standin->futuresRestUrl(), .spotBase = m_standin->spotRestUrl()});
}

void ExchangeStandinTest::cleanup()
{
    // The client is dropped while the fake clock still stands, so it does not outlive the time it
    // was built on.
    m_client.reset();
    m_clock.reset();
}

// A refused control request marks the test as failed, but the QCOMPARE leaves only this helper and
// the calling test runs on.
void ExchangeStandinTest::control(const QString &path, const QJsonObject &body)
{
    m_standin->control("POST", path, body);
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

void ExchangeStandinTest::seriesFromTheMarket_data()
{
    QTest::addColumn<SeriesOperation>("operation");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<qint64>("lastTime");
    QTest::addColumn<double>("low"); // every value lies strictly between low and high
    QTest::addColumn<double>("high");

    // The largest double stands for no upper bound, though an infinite value would still fail.
    const double unbounded = std::numeric_limits<double>::max();
    const qint64 now = kMarketNow;
    // The newest row is the hour still forming, so the last open time is the current time aligned
    // down.
    QTest::newRow("futures klines, the newest 300 hours") << SeriesOperation([](ExchangeMarketClient &client) {
        return closes(client.fetchFuturesKlines(u"btc"_s, u"1h"_s, 300));
    }) << 300 << kHour << alignDown(now, kHour) << 0.0 << unbounded;
    // The symbol is given as a pair here and as a bare coin above; both forms have to reach the
    // right market.
    QTest::newRow("futures klines up to an end time") << SeriesOperation([now](ExchangeMarketClient &client) {
        return closes(client.fetchFuturesKlines(u"ETH/USDT"_s, u"15m"_s, 40, now - kDay));
    }) << 40 << 15 * kMinute << alignDown(now - kDay, 15 * kMinute) << 0.0 << unbounded;
    // The start lies 99 steps before the forming bar, which makes 100 bars with that one included.
    // The limit of 500 is above that, so the span decides the count.
    QTest::newRow("futures taker volumes of the last 100 five minutes")
        << SeriesOperation([now](ExchangeMarketClient &client) {
               return quoteVolumes(client.fetchFuturesTakerVolumes(u"btc"_s, u"5m"_s, now, 500,
                                                                   alignDown(now, 5 * kMinute) - 99 * 5 * kMinute));
           })
        << 100 << 5 * kMinute << alignDown(now, 5 * kMinute) << 0.0 << unbounded;
    // The end is the last millisecond of the previous day. The 24 bars open from 00:00 to 23:00,
    // so the last one opens an hour before today's midnight.
    QTest::newRow("spot taker volumes of a past day") << SeriesOperation([now](ExchangeMarketClient &client) {
        const qint64 dayStart = alignDown(now, kDay) - kDay;
        return quoteVolumes(client.fetchSpotKlineTakerVolumes(u"sol"_s, u"1h"_s, dayStart + kDay - 1, 100, dayStart));
    }) << 24 << kHour << alignDown(now, kDay) - kHour << 0.0 << unbounded;
    for (const QString &kind :
         {u"globalLongShortAccountRatio"_s, u"topLongShortAccountRatio"_s, u"topLongShortPositionRatio"_s}) {
        QTest::addRow("%s over the last day", qPrintable(kind))
            << longShortHistory(kind, u"1h"_s, now, now - kDay) << 24 << kHour << alignDown(now, kHour) << 0.0
            << unbounded;
    }
    // The basis can lie on either side of the index, so the range is half a percent both ways and
    // not from 0 up.
    QTest::newRow("basis over the last day")
        << ratioHistory(u"basis"_s, {{u"pair"_s, u"BTCUSDT"_s}, {u"contractType"_s, u"PERPETUAL"_s}}, &basisShareOf,
                        u"1h"_s, now, now - kDay)
        << 24 << kHour << alignDown(now, kHour) << -0.005 << 0.005;
}

void ExchangeStandinTest::seriesFromTheMarket()
{
    QFETCH(SeriesOperation, operation);
    QFETCH(int, count);
    QFETCH(qint64, step);
    QFETCH(qint64, lastTime);
    QFETCH(double, low);
    QFETCH(double, high);
    // Calling the operation makes the task, and runTask() brings it to its result. Nothing follows
    // the check, so a failure inside the helper needs no further test here.
    verifySeries(runTask(operation(*m_client)), count, step, lastTime, low, high);
}

void ExchangeStandinTest::tickerPricesAndPremiumIndex()
{
    const std::optional<TickerPrices> prices = runTask(m_client->fetchAllTickerPrices());
    QVERIFY(prices);
    QCOMPARE(prices->size(), qsizetype(40));
    // The key doubles as the failure message, so a bad price names its symbol.
    for (auto it = prices->cbegin(); it != prices->cend(); ++it)
        QVERIFY2(it.value() > 0 && it.key().endsWith(u"USDT"_s), qPrintable(it.key()));
    // The ticker is the last trade: the close of the forming minute.
    const std::optional<QList<ExchangeKline>> minute = runTask(m_client->fetchFuturesKlines(u"BTC"_s, u"1m"_s, 1));
    // The size is checked before first() is read.
    QVERIFY(minute && minute->size() == 1);
    QCOMPARE(prices->value(u"BTCUSDT"_s), minute->first().close);

    const std::optional<PremiumIndexReading> reading = runTask(m_client->fetchPremiumIndex(u"btc/usdt"_s));
    QVERIFY(reading);
    // The next funding lies after the present and at most 8 hours ahead; a time equal to now would
    // already be past.
    QVERIFY(reading->nextFundingTime > kMarketNow && reading->nextFundingTime <= kMarketNow + 8 * kHour);
    // Counted from the epoch, multiples of 8 hours are 00:00, 08:00 and 16:00 UTC.
    QCOMPARE(reading->nextFundingTime % (8 * kHour), qint64(0));
    // The rate may be negative, so its size is compared with the limit of 0.75%.
    QVERIFY(qAbs(reading->lastFundingRate) <= 0.0075);
}

// The set asked for together is the three histories asked for one by one.
void ExchangeStandinTest::longShortRatioSet()
{
    const qint64 now = kMarketNow;
    const std::optional<LongShortRatioSet> set = runTask(m_client->fetchLongShortRatios(u"btc"_s, u"1h"_s, now, now - kDay));
    QVERIFY(set);
    // This array and the one of kinds below must keep the same order, because one index pairs a
    // history with its kind.
    const RatioHistory *histories[] = {&set->globalAccounts, &set->topAccounts, &set->topPositions};
    const QString kinds[] = {u"globalLongShortAccountRatio"_s, u"topLongShortAccountRatio"_s,
                             u"topLongShortPositionRatio"_s};
    for (int i = 0; i < 3; ++i) {
        const std::optional<Series> alone = runTask(longShortHistory(kinds[i], u"1h"_s, now, now - kDay)(*m_client));
        QVERIFY(alone);
        // The fixed count rules out two empty histories passing as equal. The size comparison
        // after it keeps the index within both lists.
        QCOMPARE(histories[i]->size(), qsizetype(24));
        QCOMPARE(histories[i]->size(), alone->times.size());
        for (qsizetype p = 0; p < histories[i]->size(); ++p) {
            QCOMPARE(histories[i]->at(p).time, alone->times.at(p));
            QCOMPARE(histories[i]->at(p).value, alone->values.at(p));
        }
    }
    // Three kinds of one market are not one series thrice.
    QVERIFY(set->globalAccounts.first().value != set->topPositions.first().value);
}

void ExchangeStandinTest::klinesPagedByEndTime_data()
{
    QTest::addColumn<QString>("coin");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<int>("limit");
    // The value 0 also tells the test to expect a first page that is not full.
    QTest::addColumn<int>("olderRows"); // in the second page

    QTest::newRow("15m, chart pages of 300") << u"BTC"_s << u"15m"_s << 15 * kMinute << 300 << 300;
    QTest::newRow("1m, pages of 1000") << u"eth"_s << u"1m"_s << kMinute << 1000 << 1000;
    QTest::newRow("1d, pages of 30") << u"sol"_s << u"1d"_s << kDay << 30 << 30;
    // Listed three weeks and a few days ago: the first page holds it all, the next one is empty.
    QTest::newRow("1d of a new listing") << u"nova"_s << u"1d"_s << kDay << 300 << 0;
}

void ExchangeStandinTest::klinesPagedByEndTime()
{
    QFETCH(QString, coin);
    QFETCH(QString, interval);
    QFETCH(qint64, step);
    QFETCH(int, limit);
    QFETCH(int, olderRows);

    const std::optional<QList<ExchangeKline>> newer = runTask(m_client->fetchFuturesKlines(coin, interval, limit));
    QVERIFY(newer && !newer->isEmpty());
    // Without an end time the page runs up to the candle still forming.
    QCOMPARE(newer->last().openTime, alignDown(kMarketNow, step));
    const qint64 firstOpen = newer->first().openTime;
    // The end is one millisecond before the oldest candle held, so that candle does not come
    // twice. If it opened at 12:00 on 15m, the older page ends with the one of 11:45.
    const std::optional<QList<ExchangeKline>> older
        = runTask(m_client->fetchFuturesKlines(coin, interval, limit, firstOpen - 1));
    QVERIFY(older);
    QCOMPARE(older->size(), qsizetype(olderRows));
    // A market with no older candles must have given fewer rows than the limit the first time. The
    // test ends here, as last() below needs a row.
    if (olderRows == 0) {
        QVERIFY(newer->size() < limit);
        return;
    }
    QCOMPARE(newer->size(), qsizetype(limit));
    // The pages must meet exactly: one step between them means neither a gap nor a shared candle.
    QCOMPARE(older->last().openTime + step, firstOpen);
    for (qsizetype i = 1; i < older->size(); ++i)
        QCOMPARE(older->at(i).openTime - older->at(i - 1).openTime, step);
}

void ExchangeStandinTest::ratioHistoryOverSixtyDays_data()
{
    QTest::addColumn<bool>("secondFails");
    QTest::addColumn<qint64>("firstTime");

    const qint64 newest = alignDown(kMarketNow, kHour);
    const qint64 cutoff = kMarketNow - ExchangeMarketClient::kRatioHistoryReachMs;
    // The first point is the next whole hour after the cut-off: with a cut-off at 10:20 it is
    // 11:00.
    QTest::newRow("both pages, back to the cut-off") << false << alignDown(cutoff, kHour) + kHour;
    // Counting both ends, 499 hourly points reach back 498 hours from the newest.
    QTest::newRow("second page fails, the first is kept") << true << newest - 498 * kHour;
}

// 1h over 60 days: the newest 499 hours, then the hours back to the cut-off, joined without a gap.
void ExchangeStandinTest::ratioHistoryOverSixtyDays()
{
    QFETCH(bool, secondFails);
    QFETCH(qint64, firstTime);

    if (secondFails) {
        // Faults are taken in order: the first one lets its request through, the second fails.
        const QJsonObject onPath{{u"path"_s, kRatioPath}, {u"server"_s, u"futures"_s}, {u"count"_s, 1}};
        control(u"/control/faults"_s, onPath);
        QJsonObject failing = onPath;
        failing.insert(u"status"_s, 500);
        control(u"/control/faults"_s, failing);
    }
    const int before = m_standin->requestCount(kRatioPath, "GET");
    const qint64 now = kMarketNow;
    const std::optional<Series> history
        = runTask(longShortHistory(u"globalLongShortAccountRatio"_s, u"1h"_s, now, now - 60 * kDay)(*m_client));
    // Two requests are expected in the failing row as well, so the failed page is not asked for
    // again.
    QCOMPARE(m_standin->requestCount(kRatioPath, "GET") - before, 2);
    // Both ends count, hence the 1: from the newest hour back to 498 hours earlier gives 499
    // points.
    const int count = int((alignDown(now, kHour) - firstTime) / kHour + 1);
    verifySeries(history, count, kHour, alignDown(now, kHour), 0.0, std::numeric_limits<double>::max());
    // When the helper has failed, the series may be missing or empty, and first() must not be
    // reached.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(history->times.first(), firstTime);
}

// An end 40 days back lies before the cut-off: one request without times, which gives the latest.
void ExchangeStandinTest::ratioHistoryBeforeTheCutoff()
{
    const int before = m_standin->requestCount(kRatioPath, "GET");
    const qint64 endMs = kMarketNow - 40 * kDay;
    // The span asked for is one day, yet the check below expects 500 hourly points up to the
    // market's present, which shows that the times were left out.
    const std::optional<Series> history
        = runTask(longShortHistory(u"globalLongShortAccountRatio"_s, u"1h"_s, endMs, endMs - kDay)(*m_client));
    QCOMPARE(m_standin->requestCount(kRatioPath, "GET") - before, 1);
    // With the times sent, the stand-in would have nothing that old.
    verifySeries(history, 500, kHour, alignDown(kMarketNow, kHour), 0.0, std::numeric_limits<double>::max());
}

void ExchangeStandinTest::rateLimit_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("retryAfter"); // -1: no header
    QTest::addColumn<int>("seconds");

    const Operation klines = [](ExchangeMarketClient &client) {
        return present(client.fetchFuturesKlines(u"btc"_s, u"1h"_s, 2));
    };
    const Operation spotTaker = [](ExchangeMarketClient &client) {
        return present(client.fetchSpotKlineTakerVolumes(u"btc"_s, u"1m"_s, kMarketNow, 10, kMarketNow - kHour));
    };
    const Operation premium = [](ExchangeMarketClient &client) { return present(client.fetchPremiumIndex(u"eth"_s)); };
    // One day of hourly points fits in a single page, so this operation sends one request like the
    // others, as the counts in rateLimit() require.
    const Operation history = [](ExchangeMarketClient &client) {
        return present(client.fetchRatioHistory(u"topLongShortAccountRatio"_s, {{u"symbol"_s, u"BTCUSDT"_s}}, u"1h"_s,
                                                &longShortRatioOf, kMarketNow, kMarketNow - kDay));
    };
    const QString futures = u"futures"_s;
    QTest::newRow("429 without retry-after gives 60 s") << klines << futures << u"/fapi/v1/klines"_s << 429 << -1 << 60;
    // Without "retry-after" the ban's end comes from the body: the stand-in's first ban is two minutes.
    QTest::newRow("418 without retry-after waits the ban its body names")
        << klines << futures << u"/fapi/v1/klines"_s << 418 << -1 << 120;
    QTest::newRow("retry-after 17 gives 17 s") << klines << futures << u"/fapi/v1/klines"_s << 429 << 17 << 17;
    // The header wins over the body: the same ban without it waits 120 s.
    QTest::newRow("a ban with retry-after 17 gives 17 s") << klines << futures << u"/fapi/v1/klines"_s << 418 << 17
                                                          << 17;
    QTest::newRow("spot taker volumes, 418") << spotTaker << u"spot"_s << u"/api/v3/klines"_s << 418 << -1 << 120;
    QTest::newRow("premium index, 429") << premium << futures << u"/fapi/v1/premiumIndex"_s << 429 << -1 << 60;
    QTest::newRow("ratio history passes its page's 429 on")
        << history << futures << u"/futures/data/topLongShortAccountRatio"_s << 429 << 17 << 17;
}

void ExchangeStandinTest::rateLimit()
{
    QFETCH(Operation, operation);
    QFETCH(QString, server);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(int, retryAfter);

    // The count of 1 spends the limit on the first request, so a later refusal can only come from
    // the client itself.
    QJsonObject limit{{u"status"_s, status}, {u"server"_s, server}, {u"path"_s, path}, {u"count"_s, 1}};
    if (retryAfter >= 0)
        limit.insert(u"retry_after"_s, retryAfter);
    control(u"/control/exchange/limit"_s, limit);
    // A rate limit must arrive as an exception. An empty result would reach QFAIL and end the
    // test.
    try {
        runTask(operation(*m_client));
        QFAIL("no rate-limit error");
    } catch (const ExchangeRateLimitError &error) {
        QTEST(int(error.retryAfter().count()), "seconds");
    }
    // The limit was for one request, but the client waits as asked before it sends another.
    const int asked = m_standin->requestCount(path);
    // The same exception comes again, and the unchanged request count shows that nothing was sent
    // this time.
    QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(operation(*m_client)));
    QCOMPARE(m_standin->requestCount(path), asked);
    QFETCH(int, seconds);
    // Time moves by exactly the wait, so the client has to be free at its end and not a moment
    // later.
    m_clock->advanceSeconds(seconds);
    QVERIFY(runTask(operation(*m_client)));
    QCOMPARE(m_standin->requestCount(path), asked + 1);
}

void ExchangeStandinTest::rateLimitedKlinesRecordTheWeight()
{
    // A new client has no weight until an answer has brought one.
    QVERIFY(!m_client->lastUsedWeight());
    QVERIFY(runTask(m_client->fetchFuturesKlines(u"btc"_s, u"1h"_s, 2)));
    const std::optional<int> first = m_client->lastUsedWeight();
    QVERIFY(first && *first > 0);

    // A forced 429 carries what the window holds.
    control(u"/control/exchange/weight"_s, {{u"weight"_s, 1234}, {u"server"_s, u"futures"_s}});
    control(u"/control/exchange/limit"_s, {{u"status"_s, 429}, {u"path"_s, u"/fapi/v1/klines"_s}});
    // The refused answer must record its weight too, although the call ends in an exception.
    QVERIFY_THROWS_EXCEPTION(ExchangeRateLimitError, runTask(m_client->fetchFuturesKlines(u"btc"_s, u"1h"_s, 2)));
    QCOMPARE(m_client->lastUsedWeight(), std::optional<int>(1234));
    // Without this the client would still be waiting out the 429, and the next refusal would be
    // its own and not the exchange's.
    m_clock->advanceSeconds(60);

    // The exchange's own limit: a request past 2400 is refused, with its weight counted.
    control(u"/control/exchange/weight"_s, {{u"weight"_s, 2400}, {u"server"_s, u"futures"_s}});
    try {
        runTask(m_client->fetchFuturesKlines(u"btc"_s, u"1h"_s, 2));
        QFAIL("no rate-limit error");
    } catch (const ExchangeRateLimitError &error) {
        // The wait is checked only as a range within the minute, not as an exact number.
        QVERIFY(error.retryAfter() >= 1s && error.retryAfter() <= 60s);
    }
    // An empty optional compares less than any number, so a missing weight fails here as well.
    QVERIFY(m_client->lastUsedWeight() > 2400);
    // Operations that do not record it leave it alone.
    control(u"/control/exchange/reset"_s, {});
    // Sixty seconds cover the longest wait accepted above, so the client may send again.
    m_clock->advanceSeconds(60);
    const std::optional<int> recorded = m_client->lastUsedWeight();
    QVERIFY(runTask(m_client->fetchPremiumIndex(u"btc"_s)));
    // The premium index succeeds, yet the weight from the refused klines request must stay as it
    // was.
    QCOMPARE(m_client->lastUsedWeight(), recorded);
}

void ExchangeStandinTest::takerLimitIsClamped_data()
{
    QTest::addColumn<bool>("spot");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rows");

    // Unclamped, 0 and 5000 would be refused (futures serve up to 1500 rows, spot 1000).
    QTest::newRow("futures, 0 sends 1") << false << 0 << 1;
    QTest::newRow("futures, -5 sends 1") << false << -5 << 1;
    QTest::newRow("futures, 1000 stays") << false << 1000 << 1000;
    QTest::newRow("futures, 5000 sends 1000") << false << 5000 << 1000;
    QTest::newRow("spot, 0 sends 1") << true << 0 << 1;
    QTest::newRow("spot, 5000 sends 1000") << true << 5000 << 1000;
}

void ExchangeStandinTest::takerLimitIsClamped()
{
    QFETCH(bool, spot);
    QFETCH(int, limit);
    QFETCH(int, rows);

    // 2000 minutes from the start: the rows come from the start, as many as the limit sent.
    const qint64 start = alignDown(kMarketNow, kMinute) - 1999 * kMinute;
    QCoro::Task<std::optional<QList<TakerVolumeBar>>> fetching
        = spot ? m_client->fetchSpotKlineTakerVolumes(u"btc"_s, u"1m"_s, kMarketNow, limit, start)
               : m_client->fetchFuturesTakerVolumes(u"btc"_s, u"1m"_s, kMarketNow, limit, start);
    // The task is moved because it has a single owner.
    const std::optional<QList<TakerVolumeBar>> bars = runTask(std::move(fetching));
    QVERIFY(bars);
    QCOMPARE(bars->size(), qsizetype(rows));
    // The first row opens at the start, so a smaller limit cuts off the newest rows and not the
    // oldest.
    QCOMPARE(bars->first().openTime, start);
}

QTEST_GUILESS_MAIN(ExchangeStandinTest)
#include "test_exchange_standin.moc"
