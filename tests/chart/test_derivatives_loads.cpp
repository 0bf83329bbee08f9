/*
 * Drives the loads behind the derivatives panels against a local process that plays the backend
 * and the exchange. A test shows a payload and calls build(), which describes the panels and so
 * queues the loads that are due; it then waits in settled() and builds again to see the loaded
 * series. The clock stands at kNow until a test moves it and frames run by hand, so buckets,
 * cool-downs and retries come when the test says so. The process and the sign-in are shared by the
 * tests, while clock, cache and request baseline start afresh.
 */
#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

#include "auth_fixture.h"
#include "chart/base/frame_scheduler.h"
#include "chart/chart_exchange_loads.h"
#include "chart/indicators/derivatives_loading.h"
#include "chart/indicators/derivatives_series.h"
#include "chart/indicators/candle_columns.h"
#include "chart/indicators/indicator_result_cache.h"
#include "chart/indicators/panels/panel_build_inputs.h"
#include "chart/my_chart_screen_state.h"
#include "fake_clock.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::AuthFixture;
using vantorel::test::FakeClock;
using vantorel::test::StandinProcess;

namespace {

// The stand-in market stands still here, and so does the chart's clock until a test moves it.
constexpr qint64 kNow = 1'797'400'012'345;
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
const QString kUser = u"demo@vantorel.local"_s;
// One ratio load asks these three paths; ratioRequests() counts by the first of them.
const QStringList kRatioPaths{u"/futures/data/globalLongShortAccountRatio"_s, u"/futures/data/topLongShortAccountRatio"_s,
                              u"/futures/data/topLongShortPositionRatio"_s};
const QString kBasisPath = u"/futures/data/basis"_s;
const QString kPremiumPath = u"/fapi/v1/premiumIndex"_s;
const QString kDerivativesPath = u"/dashboard/price-derivatives"_s;

class ManualFrames final : public FrameScheduler
{
public:
    void afterNextFrame(std::function<void()> callback) override { m_pending.push_back(std::move(callback)); }
    // Runs what was queued; returns how many.
    int paint()
    {
        // The queue is emptied before the callbacks run, because a callback may queue another one.
        // That one waits for the next paint() and is not in the count; looping over m_pending
        // itself would break if it grew meanwhile.
        const auto due = std::exchange(m_pending, {});
        for (const auto &callback : due)
            callback();
        return static_cast<int>(due.size());
    }

private:
    std::vector<std::function<void()>> m_pending;
};

// count candles of the timeframe, the newest one closing before now.
QJsonObject payloadOf(const QString &symbol, const QString &timeframe, qint64 stepMs, int count)
{
    // Rounding down gives the open of the candle still running, and one step less that of the last
    // closed one. For 1h, kNow is 46 min 52 s into its hour, so the newest candle closed that long
    // ago.
    const qint64 lastOpen = (kNow / stepMs) * stepMs - stepMs;
    QJsonArray data;
    for (int i = 0; i < count; ++i) {
        // Counts back from the newest candle: of 48, i = 47 gives lastOpen and i = 0 the open 47
        // steps earlier.
        const qint64 open = lastOpen - qint64(count - 1 - i) * stepMs;
        // Closes cycle from 100 to 106, so the low of 99 and the high of close + 1 enclose open
        // and close in each candle.
        const double close = 100.0 + (i % 7);
        // JSON numbers are doubles here. Millisecond times of this size lie far below 2^53, so
        // they keep their exact value.
        data.append(QJsonObject{{u"open_time_ms"_s, double(open)},
                                {u"timestamp"_s, QDateTime::fromMSecsSinceEpoch(open, Qt::UTC)
                                                     .toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                                {u"open"_s, 100.0},
                                {u"high"_s, close + 1},
                                {u"low"_s, 99.0},
                                {u"close"_s, close},
                                {u"volume"_s, 3.0}});
    }
    return QJsonObject{{u"symbol"_s, symbol}, {u"timeframe"_s, timeframe}, {u"data"_s, data}};
}

QList<QJsonObject> rowsOf(const QJsonObject &payload)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &row : payload.value(u"data"_s).toArray())
        rows.append(row.toObject());
    return rows;
}

bool allMissing(const std::vector<double> &values)
{
    // A missing value is one that is not finite. An empty list counts as all missing too.
    return std::none_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// The derivatives panels' loads against the stand-in backend and exchange, with the chart's clock
// in the test's hands: the keys and buckets, the exchange's rate limit, the retry of a failed
// history and the backend's open interest and funding.
class TestDerivativesLoads final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void ratiosAndBasisLoadOncePerKeyAndBucket();
    void aOneMinuteChartAsksFiveMinutePeriods();
    void aRateLimitStopsTheExchangeLoadsForItsRetryAfter();
    void aFailedBasisKeepsTheOldSeriesAndRetriesLater();
    void openInterestAndFundingNeedAToken();
    void longChartsAskTheBackendForTheLast1399Intervals();
    void aSymbolSwitchDuringALoadStoresUnderTheOldSymbol();
    void aLongChartAsksOrderFlowForItsLast1000Candles();
    void thePremiumIndexIsAskedOncePerMinute();
    void thePanelsReadTheChartsOwnCandles();

private:
    std::unique_ptr<MyChartScreenState> makeState(bool signedIn = true);
    void show(MyChartScreenState &state, const QJsonObject &payload);
    // Builds every derivatives panel once, as a chart build does, and starts the queued loads.
    int build(MyChartScreenState &state);
    // Waits for the market statistics, derivatives and premium index loads; the order-flow load is
    // not among them.
    bool settled(const ChartExchangeLoads &loads);
    int ratioRequests();
    // Requests of the path since the test began.
    int requests(const QString &path);

    // The process gets the same time as the fake clock, so the data it serves fits the chart's
    // now. Declared before the session fixture, it is destroyed after it.
    StandinProcess m_standin{StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"7"_s, u"--market-time"_s, QString::number(kNow)}}};
    std::unique_ptr<AuthFixture> m_app;
    std::unique_ptr<FakeClock> m_clock;
    ManualFrames m_frames;
    IndicatorResultCache m_cache;
    // The rows of the payload last shown. The panel inputs point to this list, so it has to change
    // together with the chart state, as show() does.
    QList<QJsonObject> m_rows;
    QHash<QString, int> m_baseline;
};

void TestDerivativesLoads::initTestCase()
{
    QVERIFY2(m_standin.start(), m_standin.output().constData());
    m_app = std::make_unique<AuthFixture>(m_standin.backendUrl());
    m_app->signInAs(m_standin, kUser);
    QVERIFY(!m_app->session.token().value_or(QString()).isEmpty());
}

void TestDerivativesLoads::init()
{
    QVERIFY(m_standin.resetControls());
    // Tests move the clock forward, so each starts with a new one at kNow; otherwise the buckets
    // would depend on the order of the tests.
    m_clock = std::make_unique<FakeClock>(QDateTime::fromMSecsSinceEpoch(kNow, Qt::UTC));
    m_cache.clear();
    m_baseline.clear();
    // The counts are read after the reset and requests() subtracts them, so a test sees its own
    // requests from zero. A path not listed here has no baseline and keeps its full count.
    for (const QString &path : kRatioPaths + QStringList{kBasisPath, kPremiumPath, kDerivativesPath})
        m_baseline.insert(path, m_standin.requestCount(path));
}

void TestDerivativesLoads::cleanup()
{
    // The chart state was a local of the test and is gone by now. Running the leftovers empties
    // the queue, which would otherwise add to the first paint() count of the next test.
    m_frames.paint();
    m_clock.reset();
}

std::unique_ptr<MyChartScreenState> TestDerivativesLoads::makeState(bool signedIn)
{
    MyChartScreenState::Inputs in;
    in.session = signedIn ? &m_app->session : nullptr;
    in.exchange.futuresBase = m_standin.futuresRestUrl();
    in.exchange.spotBase = m_standin.spotRestUrl();
    in.frames = &m_frames;
    auto state = std::make_unique<MyChartScreenState>(std::move(in));
    state->initMyChartState();
    state->setEnabledIndicators({u"lsr"_s, u"basis"_s, u"fr"_s, u"oi"_s});
    // Setting up may queue frame work; running it here keeps it out of the number build() returns.
    m_frames.paint();
    return state;
}

void TestDerivativesLoads::show(MyChartScreenState &state, const QJsonObject &payload)
{
    state.applyChartPayload(payload, std::nullopt);
    m_frames.paint();
    m_rows = rowsOf(payload);
    // The cached series belong to the candles shown before and must not be read for the new ones.
    m_cache.clear();
}

int TestDerivativesLoads::build(MyChartScreenState &state)
{
    // The state lists the results that new data has made stale. They must leave the cache before
    // the panels are described, or the panels would read the old series. Clearing the list keeps
    // the next build from dropping the fresh results again.
    for (const QString &key : state.droppedIndicatorResults())
        m_cache.remove(key);
    state.clearDroppedIndicatorResults();
    PanelBuildInputs in;
    in.cache = &m_cache;
    in.rows = &m_rows;
    in.count = static_cast<int>(m_rows.size());
    in.window = IndexRange{0, in.count - 1};
    in.readoutIndex = in.count - 1;
    in.loads = &state.exchangeLoads();
    // Describing a panel has a side effect: when its data is due, the request key is set and the
    // load is queued. The load itself starts in the paint() below.
    for (const QString &id : {u"basis"_s, u"lsr"_s, u"fr"_s, u"oi"_s})
        describeIndicatorPanel(id, in);
    return m_frames.paint();
}

bool TestDerivativesLoads::settled(const ChartExchangeLoads &loads)
{
    // qWaitFor runs the event loop, which the replies need, for up to 15 s. Call this after
    // build(): before the loads have started the flags are down and the wait would end at once.
    return QTest::qWaitFor([&] {
        return !loads.marketStatsLoading && !loads.derivativesLoading && !loads.premiumIndexLoading;
    }, 15000);
}

int TestDerivativesLoads::ratioRequests()
{
    return requests(kRatioPaths.first());
}

int TestDerivativesLoads::requests(const QString &path)
{
    return m_standin.requestCount(path) - m_baseline.value(path);
}

void TestDerivativesLoads::ratiosAndBasisLoadOncePerKeyAndBucket()
{
    auto state = makeState();
    ChartExchangeLoads &loads = state->exchangeLoads();
    show(*state, payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 48));
    QCOMPARE(build(*state), 3); // ratios and basis, the backend's derivatives, the premium index
    QVERIFY(settled(loads));
    QVERIFY(loads.marketStats && loads.marketStats->ratios && loads.marketStats->basis);
    QCOMPARE(loads.marketStats->forKey, u"BTC/USDT|1h"_s);
    for (const QString &path : kRatioPaths)
        QCOMPARE(requests(path), 1);
    QCOMPARE(requests(kBasisPath), 1);
    QCOMPARE(requests(kDerivativesPath), 1);

    // The panels now show the loaded series.
    build(*state);
    // The helpers read through the same cache as the panels, so the results kept from before the
    // answers came had to be dropped by the build above.
    const auto stats = marketStatsSeries(m_cache, m_rows, loads);
    QVERIFY(std::isfinite(stats->globalRatio.back()) && std::isfinite(stats->basisPercent.back()));
    const auto derivatives = derivativesSeries(m_cache, m_rows, loads);
    QVERIFY(std::isfinite(derivatives->openInterest.back()) && std::isfinite(derivatives->fundingPercent.back()));

    // Later builds in the same bucket ask nothing again.
    m_clock->advanceSeconds(50);
    // kNow lies 112 s past a multiple of five minutes, and 50 s more makes 162 s, still short of
    // 300. A minute mark is passed, though, so the premium index may be asked again and is not
    // counted here.
    build(*state);
    build(*state);
    QVERIFY(settled(loads));
    QCOMPARE(ratioRequests(), 1);
    QCOMPARE(requests(kBasisPath), 1);
    QCOMPARE(requests(kDerivativesPath), 1);

    // The next 5-minute bucket asks once more.
    m_clock->advanceSeconds(5 * 60);
    // A step of exactly five minutes reaches the next bucket from wherever it starts. The second
    // build below checks that the new answer does not lead to a third request.
    build(*state);
    QVERIFY(settled(loads));
    build(*state);
    QVERIFY(settled(loads));
    QCOMPARE(ratioRequests(), 2);
    QCOMPARE(requests(kBasisPath), 2);
    QCOMPARE(requests(kDerivativesPath), 2);
    QVERIFY(!loads.ratioUnavailable && !loads.basisUnavailable);
    QVERIFY(!loads.exchangeRetryTimer.isActive());
}

void TestDerivativesLoads::aOneMinuteChartAsksFiveMinutePeriods()
{
    auto state = makeState();
    ChartExchangeLoads &loads = state->exchangeLoads();
    show(*state, payloadOf(u"ETH/USDT"_s, u"1m"_s, kMinute, 90));
    build(*state);
    QVERIFY(settled(loads));
    QVERIFY(loads.marketStats && loads.marketStats->ratios);
    const RatioHistory &global = loads.marketStats->ratios->globalAccounts;
    // More than ten values also make sure that the loop below has something to compare.
    QVERIFY(global.size() > 10);
    for (qsizetype i = 1; i < global.size(); ++i)
        QCOMPARE(global.at(i).time - global.at(i - 1).time, 5 * kMinute);
    // Each five-minute value stands on the one-minute candles that close within its period.
    build(*state);
    const auto stats = marketStatsSeries(m_cache, m_rows, loads);
    int changes = 0;
    // The history starts at the first candle's close, so from the second period on every candle has one.
    for (std::size_t k = 6; k < stats->globalRatio.size(); ++k) {
        QVERIFY(std::isfinite(stats->globalRatio[k]));
        if (stats->globalRatio[k] != stats->globalRatio[k - 1])
            ++changes;
    }
    // The loop compares 84 neighbouring pairs. A value per candle could change at each of them,
    // while one per five minutes changes at about every fifth; 90 / 5 + 1 = 19 is the bound. No
    // change at all would be a flat line that shows nothing about the periods.
    QVERIFY(changes > 0 && changes <= 90 / 5 + 1);
}

void TestDerivativesLoads::aRateLimitStopsTheExchangeLoadsForItsRetryAfter()
{
    auto state = makeState();
    ChartExchangeLoads &loads = state->exchangeLoads();
    show(*state, payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 48));
    // The limit holds for one request, so later silence towards the exchange comes from the
    // chart's own cool-down and not from further refusals.
    m_standin.control("POST", u"/control/exchange/limit"_s,
                      {{u"status"_s, 429}, {u"retry_after"_s, 120}, {u"path"_s, kBasisPath}, {u"count"_s, 1}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    build(*state);
    QVERIFY(settled(loads));
    QVERIFY(loads.exchangeCooldownUntil());
    QCOMPARE(loads.exchangeCooldownUntil()->toMSecsSinceEpoch(), kNow + 120'000);
    // A rate limit is no failure: no flags, no retry, nothing stored.
    QVERIFY(!loads.basisUnavailable && !loads.ratioUnavailable);
    QVERIFY(!loads.exchangeRetryTimer.isActive());
    // Even if the ratios were answered, a limit on the basis leaves the whole result unstored.
    QVERIFY(!loads.marketStats);
    // The counts are taken as they stand, because some requests may have gone out before the 429
    // came back.
    const int ratios = ratioRequests();
    const int basis = requests(kBasisPath);
    const int premium = requests(kPremiumPath);

    // New buckets and minutes inside the 120 s send nothing to the exchange.
    for (const int seconds : {61, 58}) {
        // kNow is 52 s into its minute: 61 s later is the next minute, and 58 s more the one
        // after. Without the cool-down the premium index would be due again both times.
        m_clock->advanceSeconds(seconds);
        build(*state);
        QVERIFY(settled(loads));
    }
    m_clock->set(QDateTime::fromMSecsSinceEpoch(kNow + 119'999, Qt::UTC));
    build(*state);
    QVERIFY(settled(loads));
    QCOMPARE(ratioRequests(), ratios);
    QCOMPARE(requests(kBasisPath), basis);
    QCOMPARE(requests(kPremiumPath), premium);

    // Past it, the next build asks again.
    m_clock->set(QDateTime::fromMSecsSinceEpoch(kNow + 300'000, Qt::UTC));
    // 300 s after kNow the 120 s are over and a new five-minute bucket has begun, so ratios, basis
    // and premium index are all due.
    build(*state);
    QVERIFY(settled(loads));
    QCOMPARE(ratioRequests(), ratios + 1);
    QCOMPARE(requests(kBasisPath), basis + 1);
    QCOMPARE(requests(kPremiumPath), premium + 1);
    QVERIFY(loads.marketStats && loads.marketStats->basis);
}

void TestDerivativesLoads::aFailedBasisKeepsTheOldSeriesAndRetriesLater()
{
    auto state = makeState();
    ChartExchangeLoads &loads = state->exchangeLoads();
    show(*state, payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 48));
    build(*state);
    QVERIFY(settled(loads));
    QVERIFY(loads.marketStats && loads.marketStats->basis);
    // This is a copy, because the next load may replace the stats it is compared with.
    const RatioHistory oldBasis = *loads.marketStats->basis;

    // Two failures are ordered: one for the load of the new bucket and one for its first retry.
    // The third request is answered normally and ends the run of misses.
    m_standin.control("POST", u"/control/faults"_s,
                      {{u"path"_s, kBasisPath}, {u"server"_s, u"futures"_s}, {u"status"_s, 500}, {u"count"_s, 2}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    m_clock->advanceSeconds(5 * 60);
    build(*state);
    QVERIFY(settled(loads));
    QVERIFY(loads.basisUnavailable);
    QVERIFY(!loads.ratioUnavailable);
    QVERIFY(loads.marketStats && loads.marketStats->basis);
    QCOMPARE(loads.marketStats->basis->size(), oldBasis.size());
    QCOMPARE(loads.marketStats->basis->first().time, oldBasis.first().time);
    QCOMPARE(ratioRequests(), 2);

    // The basis panel shows the link; the series it draws are the old ones.
    PanelBuildInputs in{.cache = &m_cache, .rows = &m_rows, .count = int(m_rows.size()),
                        .window = IndexRange{0, int(m_rows.size()) - 1}, .readoutIndex = int(m_rows.size()) - 1,
                        .loads = &loads};
    // The inputs hold pointers, so the same object shows the panel as it stands after later loads
    // and is used again at the end.
    const std::optional<IndicatorPanelChart> basisPanel = describeIndicatorPanel(u"basis"_s, in);
    QVERIFY(basisPanel && basisPanel->exchangeHelpLink);
    QVERIFY(!describeIndicatorPanel(u"lsr"_s, in)->exchangeHelpLink);
    QVERIFY(std::isfinite(marketStatsSeries(m_cache, m_rows, loads)->basisPercent.back()));

    // About 15 s later the retry clears the key, and the next build asks again.
    QVERIFY(loads.exchangeRetryTimer.isActive());
    // The random source is not fixed here, so the first wait is a range: 15 s give or take a
    // fifth, which is 12 to 18 s.
    QVERIFY2(loads.exchangeRetryTimer.interval() >= 12'000 && loads.exchangeRetryTimer.interval() <= 18'000,
             qPrintable(QString::number(loads.exchangeRetryTimer.interval())));
    QVERIFY(loads.marketStatsRetryPending);
    // Builds before the retry fires ask nothing.
    build(*state);
    QCOMPARE(ratioRequests(), 2);
    // The direct call stands for the timer firing. The fake clock has not moved, so it is the
    // cleared key and not a new bucket that lets the next build ask.
    loads.onExchangeRetryTimer();
    QVERIFY(!loads.marketStatsRequestKey);
    QVERIFY(!loads.marketStatsRetryPending);
    build(*state);
    QVERIFY(settled(loads));
    // The retry repeats the whole load, so the ratios are asked again although they had not
    // failed.
    QCOMPARE(ratioRequests(), 3);
    QVERIFY(loads.basisUnavailable);
    // The second failure waits about twice as long.
    QVERIFY(loads.exchangeRetryTimer.isActive());
    // 15 s doubled is 30 s, and a fifth either way gives 24 to 36 s.
    QVERIFY2(loads.exchangeRetryTimer.interval() >= 24'000 && loads.exchangeRetryTimer.interval() <= 36'000,
             qPrintable(QString::number(loads.exchangeRetryTimer.interval())));

    // A complete load clears the flag and starts the back-off from the beginning.
    loads.onExchangeRetryTimer();
    build(*state);
    QVERIFY(settled(loads));
    QVERIFY(!loads.basisUnavailable);
    QVERIFY(!loads.exchangeRetryTimer.isActive());
    // With the count back at 0, the next miss waits about 15 s again.
    QCOMPARE(loads.exchangeRetryBackoff.attempts(), 0);
    QVERIFY(!describeIndicatorPanel(u"basis"_s, in)->exchangeHelpLink);
}

void TestDerivativesLoads::openInterestAndFundingNeedAToken()
{
    auto signedOut = makeState(false);
    show(*signedOut, payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 48));
    // No build has run yet in this test, so this is 0; the plain counts of 2 and 3 further down
    // rely on that.
    const int before = requests(kDerivativesPath);
    build(*signedOut);
    QVERIFY(settled(signedOut->exchangeLoads()));
    QCOMPARE(requests(kDerivativesPath), before);
    QVERIFY(!signedOut->exchangeLoads().derivativesData);
    build(*signedOut);
    QVERIFY(allMissing(derivativesSeries(m_cache, m_rows, signedOut->exchangeLoads())->openInterest));
    // Both states would share m_frames, so the first is destroyed before the second can queue work
    // there.
    signedOut.reset();

    auto signedIn = makeState(true);
    show(*signedIn, payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 48));
    build(*signedIn);
    QVERIFY(settled(signedIn->exchangeLoads()));
    QCOMPARE(requests(kDerivativesPath), before + 1);
    // This refers into the loads object and follows later answers, so the comparison after the
    // failed request needs the copy in before500.
    const std::optional<QJsonObject> &data = signedIn->exchangeLoads().derivativesData;
    QVERIFY(data);
    QCOMPARE(data->value(u"_for"_s).toString(), u"BTC/USDT|1h"_s);
    QVERIFY(!data->value(u"open_interest"_s).toArray().isEmpty());
    QVERIFY(!data->value(u"funding"_s).toArray().isEmpty());
    QCOMPARE(fundingIntervalHours(data), 8);

    // A failed answer keeps what was shown, quietly; the next bucket asks again.
    const QJsonObject before500 = *data;
    m_standin.control("POST", u"/control/faults"_s,
                      {{u"path"_s, kDerivativesPath}, {u"server"_s, u"backend"_s}, {u"status"_s, 500}, {u"count"_s, 1}});
    QCOMPARE(m_standin.lastControlStatus(), 200);
    m_clock->advanceSeconds(5 * 60);
    build(*signedIn);
    QVERIFY(settled(signedIn->exchangeLoads()));
    // The failed request counts as well: 1 was the first load, 2 is the failed one and 3 will be
    // the next bucket's.
    QCOMPARE(requests(kDerivativesPath), 2);
    QCOMPARE(*signedIn->exchangeLoads().derivativesData, before500);
    m_clock->advanceSeconds(5 * 60);
    build(*signedIn);
    QVERIFY(settled(signedIn->exchangeLoads()));
    QCOMPARE(requests(kDerivativesPath), 3);
}

void TestDerivativesLoads::longChartsAskTheBackendForTheLast1399Intervals()
{
    auto state = makeState();
    ChartExchangeLoads &loads = state->exchangeLoads();
    const QJsonObject payload = payloadOf(u"BTC/USDT"_s, u"1m"_s, kMinute, 1500);
    show(*state, payload);
    build(*state);
    QVERIFY(settled(loads));
    const QJsonArray data = payload.value(u"data"_s).toArray();
    // The first 100 of the 1,500 candles are left out. From the open of candle 100 to that of
    // candle 1499 there are 1499 - 100 = 1399 steps, and the window ends at the close of the
    // newest candle.
    const qint64 from = data.at(100).toObject().value(u"open_time_ms"_s).toInteger();
    const qint64 to = data.at(1499).toObject().value(u"open_time_ms"_s).toInteger() + kMinute;
    QVERIFY(loads.derivativesRequestKey);
    // The first four parts of the key are symbol, timeframe, start and end; what follows them is
    // not compared.
    QCOMPARE(loads.derivativesRequestKey->split(u'|').mid(0, 4),
             (QStringList{u"BTC/USDT"_s, u"1m"_s, QString::number(from), QString::number(to)}));
    // The stand-in serves that window: the series reach back to candle 100.
    QVERIFY(loads.derivativesData);
    build(*state);
    const auto series = derivativesSeries(m_cache, m_rows, loads);
    // Candle 98 closes one minute before the window starts, candle 104 five minutes after. Those
    // between lie at the edge and are left unchecked.
    QVERIFY(!std::isfinite(series->openInterest[98]));
    QVERIFY(std::isfinite(series->openInterest[104]));
    QVERIFY(std::isfinite(series->openInterest[1499]));
}

void TestDerivativesLoads::aSymbolSwitchDuringALoadStoresUnderTheOldSymbol()
{
    auto state = makeState();
    ChartExchangeLoads &loads = state->exchangeLoads();
    show(*state, payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 48));
    // The basis answer takes a while, so the switch lands while the load waits.
    m_standin.control("POST", u"/control/faults"_s,
                      {{u"path"_s, kBasisPath}, {u"server"_s, u"futures"_s}, {u"delay_ms"_s, 1500}, {u"count"_s, 1}});
    build(*state);
    // Makes sure the load is still under way; had it ended, the switch below would not fall into
    // it.
    QVERIFY(loads.marketStatsLoading);
    show(*state, payloadOf(u"SOL/USDT"_s, u"1h"_s, kHour, 48));
    // While it runs, a build for the new symbol starts nothing of that kind.
    build(*state);
    QVERIFY(settled(loads));
    QVERIFY(loads.marketStats);
    // The load stores its answer under the key it was started with, not under the symbol shown
    // when the answer arrives.
    QCOMPARE(loads.marketStats->forKey, u"BTC/USDT|1h"_s);
    // The old symbol's answer is not drawn on the new chart.
    const auto stats = marketStatsSeries(m_cache, m_rows, loads);
    // The rows are the new symbol's by now, and stats whose forKey names another chart count as
    // missing.
    QVERIFY(allMissing(stats->globalRatio));
    QVERIFY(allMissing(stats->basisPercent));
    // The first build after the load ended asks for the new symbol.
    QVERIFY(build(*state) >= 1);
    QVERIFY(settled(loads));
    QCOMPARE(loads.marketStats->forKey, u"SOL/USDT|1h"_s);
    build(*state);
    QVERIFY(std::isfinite(marketStatsSeries(m_cache, m_rows, loads)->globalRatio.back()));
}

void TestDerivativesLoads::thePremiumIndexIsAskedOncePerMinute()
{
    auto state = makeState();
    ChartExchangeLoads &loads = state->exchangeLoads();
    show(*state, payloadOf(u"BTC/USDT"_s, u"8h"_s, 8 * kHour, 30));
    const int before = requests(kPremiumPath);
    build(*state);
    QVERIFY(settled(loads));
    QVERIFY(loads.premiumIndex);
    QCOMPARE(loads.premiumIndex->symbol, u"BTC/USDT"_s);
    QVERIFY(loads.premiumIndex->nextFundingTime > kNow);
    build(*state);
    QVERIFY(settled(loads));
    QCOMPARE(requests(kPremiumPath), before + 1);
    // From 52 s into the minute, 60 s more is the next minute but still the same five-minute
    // bucket.
    m_clock->advanceSeconds(60);
    build(*state);
    QVERIFY(settled(loads));
    QCOMPARE(requests(kPremiumPath), before + 2);
    // The funding panel reads the next settlement on the newest candle.
    PanelBuildInputs in{.cache = &m_cache, .rows = &m_rows, .count = int(m_rows.size()),
                        .window = IndexRange{0, int(m_rows.size()) - 1}, .readoutIndex = int(m_rows.size()) - 1,
                        .loads = &loads};
    const std::optional<IndicatorPanelChart> fr = describeIndicatorPanel(u"fr"_s, in);
    QVERIFY(fr);
    QVERIFY2(fr->conditionText.contains(u"Next "_s), qPrintable(fr->title + u" / "_s + fr->conditionText));
    // One candle further back the text must not appear, as the next settlement belongs to the
    // newest candle alone.
    in.readoutIndex -= 1;
    QVERIFY(!describeIndicatorPanel(u"fr"_s, in)->conditionText.contains(u"Next "_s));
}

// The order-flow load covers the last 1000 candles: of 1,500, from candle 500 on.
void TestDerivativesLoads::aLongChartAsksOrderFlowForItsLast1000Candles()
{
    auto state = makeState();
    state->setEnabledIndicators({u"tradeCount"_s});
    // Runs what the changed indicator list may have queued, so that the paint() count further down
    // holds the order-flow load alone.
    m_frames.paint();
    const QJsonObject payload = payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 1500);
    show(*state, payload);
    ChartExchangeLoads &loads = state->exchangeLoads();
    // init() takes no baseline for this path, so the count so far is kept here.
    const int futuresBefore = requests(u"/fapi/v1/klines"_s);
    // These are the steps of build() for one other panel. build() itself would queue the loads of
    // its own four panels, and the count of 1 below would not hold.
    for (const QString &key : state->droppedIndicatorResults())
        m_cache.remove(key);
    state->clearDroppedIndicatorResults();
    PanelBuildInputs in;
    in.cache = &m_cache;
    in.rows = &m_rows;
    in.count = static_cast<int>(m_rows.size());
    in.window = IndexRange{0, in.count - 1};
    in.readoutIndex = in.count - 1;
    in.loads = &loads;
    describeIndicatorPanel(u"tradeCount"_s, in);
    // The key is already set when the panel has been described, before paint() starts the load.
    QVERIFY(loads.orderFlowRequestKey);
    const QStringList key = loads.orderFlowRequestKey->split(u'|');
    QCOMPARE(key.size(), 5);
    const qint64 open500 = qint64(m_rows.at(500).value(u"open_time_ms"_s).toDouble());
    // Part 2 of the key is the open of the first candle asked for, 1500 - 1000 = 500, and part 4
    // is the number of candles.
    QCOMPARE(key.at(2).toLongLong(), open500);
    QCOMPARE(key.at(4), u"1000"_s);
    QCOMPARE(m_frames.paint(), 1);
    // settled() does not look at the order-flow flag, so this load needs its own wait.
    QVERIFY(QTest::qWaitFor([&] { return !loads.orderFlowLoading; }, 15000));
    QVERIFY(loads.orderFlowRows && !loads.orderFlowRows->isEmpty());
    QCOMPARE(loads.orderFlowRows->front().openTime, open500);
    QCOMPARE(requests(u"/fapi/v1/klines"_s), futuresBefore + 1);
}


// The panels area keeps no candle rows: the panels read the chart's columns and timestamps and
// must say what they say when built from the rows.
void TestDerivativesLoads::thePanelsReadTheChartsOwnCandles()
{
    auto state = makeState();
    QJsonObject payload = payloadOf(u"BTC/USDT"_s, u"1h"_s, kHour, 48);
    // The newest candle lies past every loaded value, so the open interest shows its last one as pending.
    QJsonArray data = payload.value(u"data"_s).toArray();
    QJsonObject newest = data.last().toObject();
    // The newest candle opened 1 h 46 min before kNow; moved by six hours it opens about 4 h 13
    // min after it.
    const qint64 open = qint64(newest.value(u"open_time_ms"_s).toDouble()) + 6 * kHour;
    newest.insert(u"open_time_ms"_s, double(open));
    newest.insert(u"timestamp"_s, QDateTime::fromMSecsSinceEpoch(open, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_s));
    // Qt's JSON types are values: the changed candle must go back into the array and the array
    // into the payload, or the change would be lost.
    data.replace(data.size() - 1, newest);
    payload.insert(u"data"_s, data);
    show(*state, payload);
    build(*state);
    QVERIFY(settled(state->exchangeLoads()));
    build(*state);

    const std::shared_ptr<const ChartCandles> candles = state->sharedCandles();
    QCOMPARE(candles->size(), m_rows.size());
    const QList<QJsonObject> noRows;
    IndicatorResultCache own;
    // Puts the chart's own columns into the second cache under the key the panels look up. This
    // has to come before a panel is described with that cache, or the columns would be made from
    // the empty row list.
    own.cachedIndicator<CandleColumns>(u"candle-columns"_s, [&] { return candles->sharedColumns(); });
    const int n = int(m_rows.size());
    bool sawPending = false;
    // The readout stands on the newest candle, the one before it and the first, so both ends of
    // the data are compared.
    for (const int readout : {n - 1, n - 2, 0}) {
        PanelBuildInputs fromRows{.cache = &m_cache, .rows = &m_rows, .count = n, .window = IndexRange{0, n - 1},
                                  .readoutIndex = readout, .loads = &state->exchangeLoads()};
        // The two inputs differ in the cache, the rows and the source of the timestamps. count
        // stays at n while the row list is empty, so the panels must not index the rows when
        // timestampAt is set.
        PanelBuildInputs fromColumns = fromRows;
        fromColumns.cache = &own;
        fromColumns.rows = &noRows;
        fromColumns.timestampAt = [candles](int i) { return candles->timestamp(i); };
        for (const QString &id : {u"basis"_s, u"lsr"_s, u"fr"_s, u"oi"_s}) {
            const std::optional<IndicatorPanelChart> expected = describeIndicatorPanel(id, fromRows);
            const std::optional<IndicatorPanelChart> actual = describeIndicatorPanel(id, fromColumns);
            QVERIFY(expected && actual);
            QCOMPARE(actual->title, expected->title);
            sawPending = sawPending || actual->title.contains(u"Latest pending"_s);
        }
    }
    // Without this check the loop could pass with no pending value in a title, and the case
    // prepared with the moved candle would go uncompared.
    QVERIFY(sawPending);
}

QTEST_MAIN(TestDerivativesLoads)
#include "test_derivatives_loads.moc"
