#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

#include "await.h"
#include "chart/base/frame_scheduler.h"
#include "chart/chart_derivatives_loads.h"
#include "chart/chart_exchange_loads.h"
#include "chart/chart_order_flow_loads.h"
#include "chart/market/agg_trade_stream.h"
#include "chart/market/exchange_converters.h"
#include "chart/market/exchange_market_client.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "chart/market/exchange_request_limiter.h"
#include "chart/my_chart_screen_state.h"
#include "exchange_https.h"
#include "fake_clock.h"
#include "foundation/net/exchange_cooldown.h"
#include "standin_process.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
constexpr qint64 kHour = 3'600'000;

// Frames are painted when the test says so.
class ManualFrames final : public FrameScheduler
{
public:
    void afterNextFrame(std::function<void()> callback) override { m_pending.push_back(std::move(callback)); }
    void paint()
    {
        const auto due = std::exchange(m_pending, {});
        for (const auto &callback : due)
            callback();
    }

private:
    std::vector<std::function<void()>> m_pending;
};

template <typename T>
QCoro::Task<bool> present(QCoro::Task<std::optional<T>> task)
{
    const std::optional<T> result = co_await std::move(task);
    co_return result.has_value();
}

// Raises when the task raises the exchange's rate limit; false when it gave none, true otherwise.
template <typename T>
bool rateLimited(QCoro::Task<std::optional<T>> task)
{
    try {
        runTask(std::move(task));
    } catch (const ExchangeRateLimitError &) {
        return true;
    }
    return false;
}
} // namespace

// The program's manners towards the exchange, end to end against the stand-in: one cool-down that
// every kind of exchange request honours, the wait a ban names, and weights kept per market.
class ExchangeCooldownStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = marketArgs(3)});
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        QVERIFY(m_standin->resetControls());
        m_clock = std::make_unique<FakeClock>(QDateTime::fromMSecsSinceEpoch(kMarketNow, QTimeZone::utc()));
    }

    void cleanup()
    {
        m_frames.paint();
        m_clock.reset();
        ExchangeCooldown::shared().clear();
    }

    void nothingReachesTheExchangeDuringTheCoolDown();
    void separateSpotAndFuturesWeights();
    void banUntilTheNamedTime();
    void ratioTimesAsTextOrNumbers();

private:
    ExchangeMarketClient::Options exchangeOptions() const
    {
        return {.futuresBase = m_standin->futuresRestUrl(), .spotBase = m_standin->spotRestUrl()};
    }
    // Every request the stand-in's futures and spot listeners logged.
    int exchangeRequests();
    void control(const QString &path, const QJsonObject &body);

    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<FakeClock> m_clock;
    ManualFrames m_frames;
};

int ExchangeCooldownStandinTest::exchangeRequests()
{
    const QJsonObject log = m_standin->control("GET", u"/control/log"_s);
    if (m_standin->lastControlStatus() != 200)
        return -1;
    int count = 0;
    for (const QJsonValue &entry : log.value(u"requests"_s).toArray()) {
        const QString server = entry.toObject().value(u"server"_s).toString();
        count += server == u"futures"_s || server == u"spot"_s;
    }
    return count;
}

void ExchangeCooldownStandinTest::control(const QString &path, const QJsonObject &body)
{
    m_standin->control("POST", path, body);
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

// One rate-limited answer holds back the chart's loads, its older pages, the order-flow and
// derivatives loaders, the price ticker and the trade back-fill alike, until the wait is over.
void ExchangeCooldownStandinTest::nothingReachesTheExchangeDuringTheCoolDown()
{
    MyChartScreenState::Inputs in;
    in.exchange = exchangeOptions();
    in.frames = &m_frames;
    in.publicLive = true;
    bool visible = true;
    in.panelVisible = [&visible] { return visible; };
    auto state = std::make_unique<MyChartScreenState>(std::move(in));
    state->initMyChartState();
    state->setScreenSize(1400, 900);
    state->setPricePaneWidth(900);
    state->preferencesApplied(u"BTC/USDT"_s, u"15m"_s, {});
    QVERIFY(QTest::qWaitFor([&] {
        m_frames.paint();
        return state->candlePayload() && !state->candlesLoading() && !state->olderHistoryLoading()
               && state->initialViewApplied();
    }, 20000));
    QVERIFY(state->hasMoreHistory());

    // Only the next request is refused; the stand-in would answer every later one.
    control(u"/control/exchange/limit"_s, {{u"status"_s, 429}, {u"retry_after"_s, 300}, {u"count"_s, 1}});
    runTask(state->refreshLatestCandles());
    QVERIFY(ExchangeCooldown::shared().isCoolingDown());
    const int before = exchangeRequests();
    QVERIFY(before > 0);

    m_clock->advanceSeconds(299);
    runTask(state->refreshLatestCandles());
    runTask(state->loadOlderCandles(false));
    ChartExchangeLoads &loads = state->exchangeLoads();
    const qint64 end = kMarketNow;
    runTask(loadOrderFlow(&loads, OrderFlowRequest{u"BTC/USDT"_s, u"15m"_s, end, 100, end - 100 * kHour / 4}));
    runTask(loadRatioAndBasis(&loads, RatioBasisRequest{.symbol = u"BTC/USDT"_s,
                                                        .timeframe = u"15m"_s,
                                                        .period = u"15m"_s,
                                                        .endMs = end,
                                                        .startMs = end - 24 * kHour,
                                                        .wantRatios = true,
                                                        .wantBasis = true}));
    runTask(loadPremiumIndex(&loads, u"BTC/USDT"_s));
    // Other owners of a client and the order-flow back-fill share the same wait.
    ExchangeMarketClient alerts(exchangeOptions());
    QVERIFY(rateLimited(alerts.fetchAllTickerPrices()));
    AggTradeStream stream(AggTradeStream::Seams{.restBase = m_standin->futuresRestUrl()});
    QVERIFY(!runTask(stream.fetchAggTrades(u"BTC/USDT"_s, std::nullopt)));
    runTask(state->loadChartCandles());
    QCOMPARE(exchangeRequests(), before);
    QVERIFY(!loads.orderFlowUnavailable && !loads.ratioUnavailable && !loads.basisUnavailable);

    // The live refresh's own timer must not add requests of its own to the count below.
    visible = false;
    m_clock->advanceSeconds(1);
    QVERIFY(!rateLimited(alerts.fetchAllTickerPrices()));
    QVERIFY(runTask(stream.fetchAggTrades(u"BTC/USDT"_s, std::nullopt)));
    QCOMPARE(exchangeRequests(), before + 2);
    state->disposeMyChartState();
}

// The exchange counts spot and futures weight apart: a heavy spot minute says nothing about futures.
void ExchangeCooldownStandinTest::separateSpotAndFuturesWeights()
{
    ExchangeMarketClient client(exchangeOptions());
    control(u"/control/exchange/weight"_s, {{u"weight"_s, 1500}, {u"server"_s, u"spot"_s}});
    control(u"/control/exchange/weight"_s, {{u"weight"_s, 100}, {u"server"_s, u"futures"_s}});

    QVERIFY(runTask(present(client.fetchFuturesKlines(u"btc"_s, u"1h"_s, 2))));
    const std::optional<int> futures = client.lastUsedWeight();
    QVERIFY(futures && *futures > 100 && *futures < 200);
    QVERIFY(!client.lastSpotUsedWeight());

    QVERIFY(runTask(present(client.fetchSpotKlineTakerVolumes(u"btc"_s, u"1h"_s, kMarketNow, 10, kMarketNow - 10 * kHour))));
    const std::optional<int> spot = client.lastSpotUsedWeight();
    QVERIFY(spot && *spot > 1500 && *spot < 1600);
    QCOMPARE(client.lastUsedWeight(), futures);

    QVERIFY(runTask(present(client.fetchFuturesTakerVolumes(u"btc"_s, u"1h"_s, kMarketNow, 10, kMarketNow - 10 * kHour))));
    QVERIFY(client.lastUsedWeight() > futures && client.lastUsedWeight() < std::optional<int>(200));
    QCOMPARE(client.lastSpotUsedWeight(), spot);
}

// A ban answered without retry-after lasts until the time its body names.
void ExchangeCooldownStandinTest::banUntilTheNamedTime()
{
    // The ban's end is a time of the exchange's clock, which here stands at kMarketNow like ours.
    m_standin->control("POST", u"/control/exchange/ban"_s, {{u"seconds"_s, 90}, {u"retry_after"_s, false}});
    if (m_standin->lastControlStatus() != 200)
        QSKIP("this stand-in cannot ban without retry-after");
    ExchangeMarketClient client(exchangeOptions());
    try {
        runTask(client.fetchFuturesKlines(u"btc"_s, u"1h"_s, 2));
        QFAIL("no rate-limit error");
    } catch (const ExchangeRateLimitError &error) {
        QCOMPARE(error.retryAfter(), 90s);
    }
    const int before = exchangeRequests();
    m_clock->advanceSeconds(89);
    QVERIFY(rateLimited(client.fetchFuturesKlines(u"btc"_s, u"1h"_s, 2)));
    QVERIFY(rateLimited(client.fetchSpotKlineTakerVolumes(u"btc"_s, u"1h"_s, kMarketNow, 10, kMarketNow - kHour)));
    QCOMPARE(exchangeRequests(), before);
    m_clock->advanceSeconds(1);
    QVERIFY(!ExchangeCooldown::shared().isCoolingDown());
}

// The ratio routes' times come as text in the exchange's documented examples and as numbers in
// its live answers: both give the same history.
void ExchangeCooldownStandinTest::ratioTimesAsTextOrNumbers()
{
    ExchangeMarketClient client(exchangeOptions());
    const auto ratios = [&] {
        return runTask(client.fetchLongShortRatios(u"btc"_s, u"1h"_s, kMarketNow, kMarketNow - 3 * 24 * kHour));
    };
    const std::optional<LongShortRatioSet> asNumbers = ratios();
    QVERIFY(asNumbers && asNumbers->globalAccounts.size() > 24);

    m_standin->control("POST", u"/control/exchange/ratio-timestamps"_s, {{u"text"_s, true}});
    if (m_standin->lastControlStatus() != 200)
        QSKIP("this stand-in cannot send ratio times as text");
    const ExchangeAnswer raw = exchangeGet(*m_standin, u"futures"_s,
                                           u"/futures/data/topLongShortPositionRatio?symbol=BTCUSDT&period=1h&limit=3"_s);
    QVERIFY(!raw.array().isEmpty() && raw.array().first().toObject().value(u"timestamp"_s).isString());

    const std::optional<LongShortRatioSet> asText = ratios();
    QVERIFY(asText);
    const auto same = [](const RatioHistory &a, const RatioHistory &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.at(i).time != b.at(i).time || a.at(i).value != b.at(i).value)
                return false;
        }
        return true;
    };
    QVERIFY(same(asText->globalAccounts, asNumbers->globalAccounts));
    QVERIFY(same(asText->topAccounts, asNumbers->topAccounts));
    QVERIFY(same(asText->topPositions, asNumbers->topPositions));
}

QTEST_MAIN(ExchangeCooldownStandinTest)
#include "test_exchange_cooldown_standin.moc"
