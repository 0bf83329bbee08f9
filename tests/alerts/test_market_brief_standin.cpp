#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "../standin/exchange_https.h"
#include "alerts/brief/market_brief.h"
#include "alerts/brief/market_brief_controller.h"
#include "alerts/brief/support_resistance.h"
#include "alerts/price_alert_service.h"
#include "await.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/dashboard_requests.h"
#include "fake_clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kDemo = u"demo@vantorel.local"_s;
// Ends in the account's email, so it must change together with kDemo.
const QString kVisitKey = u"dashboard_market_brief_last_visit_demo@vantorel.local"_s;
const QString kFeed = u"/dashboard/common-announcements"_s;
const QString kStatus = u"/dashboard/coin-status"_s;
const QString kCandles = u"/dashboard/price-candles"_s;

// The closes, highs and lows of exchange klines, oldest first.
struct Klines
{
    // The three lists run in parallel: one index is the same kline in each.
    QList<double> highs;
    QList<double> lows;
    QList<double> closes;
};

// A kline is an array with high, low and close as strings at positions 2, 3 and 4, so a row [t,
// "100", "110", "95", "105"] adds 110, 95 and 105. A plain number there would be read as 0, since
// toString() gives an empty string for it.
Klines klinesOf(const QJsonArray &rows)
{
    Klines klines;
    for (const QJsonValue &row : rows) {
        const QJsonArray kline = row.toArray();
        klines.highs.append(kline.at(2).toString().toDouble());
        klines.lows.append(kline.at(3).toString().toDouble());
        klines.closes.append(kline.at(4).toString().toDouble());
    }
    return klines;
}
} // namespace

// The Market Brief's load against the stand-in backend, with the application's clock faked and
// the stand-in's market standing still.
class TestMarketBriefStandin final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_standin = std::make_unique<test::StandinProcess>(test::StandinProcess::Options{.extraArgs = test::marketArgs(5)});
        QVERIFY2(m_standin->start(), m_standin->output().constData());
        // The address is known only once the process runs, and it is allowed first so that
        // setApiBaseUrl can accept it.
        setAllowedBaseUrls({m_standin->backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin->backendUrl()));
        m_token = m_standin->mintToken(kDemo);
        QVERIFY(!m_token.isEmpty());
    }

    // The base URL is process-wide state, so it is put back at the end.
    void cleanupTestCase() { resetApiBaseUrlState(); }

    void init()
    {
        // Drops faults and settings left by the previous test before this one sets its own.
        m_standin->resetControls();
        m_standin->control("POST", u"/control/dashboard-brief"_s, {{u"stale"_s, false}});
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_session = std::make_unique<SessionStore>(m_secure, *m_preferences);
        test::runTask(m_session->signInSession({.token = m_token, .email = kDemo, .timezone = u"Asia/Kuala_Lumpur"_s}));
        m_windows.clear();
    }

    void cleanup()
    {
        // Torn down in reverse order of construction, since the controller is built on the session
        // and the preferences, and the session on the preferences. The directory stays until the
        // next init replaces it.
        m_brief.reset();
        m_session.reset();
        m_preferences.reset();
    }

    void aFirstVisitAsksNothingSinceAndTheNextOpeningDoes()
    {
        test::FakeClock clock;
        open();
        test::runTask(m_brief->loadMarketBrief());
        const MarketBriefState &first = m_brief->state();
        QVERIFY(!first.error);
        QVERIFY(!first.lastVisit);
        QVERIFY(first.sinceItems.isEmpty());
        // With no earlier visit there is nothing to ask "since", so only the card's default window
        // of 30 minutes is requested.
        QCOMPARE(m_windows, QList<int>{30});
        QCOMPARE(m_preferences->getString(kVisitKey), std::optional(briefVisitStamp(clock.now())));
        QVERIFY(!briefCoinRows(first.coinStatus).isEmpty());

        // The dashboard opens again ten minutes later: the card has its visit and its own list.
        const QDateTime visited = clock.now();
        clock.advanceSeconds(600);
        open();
        test::runTask(m_brief->loadMarketBrief());
        // The state keeps the previous visit, although the load has already stored the new one in
        // the preferences.
        QCOMPARE(m_brief->state().lastVisit, std::optional(visited));
        // 600 seconds make a window of 10 minutes for the list since the visit, next to the card's
        // 30. open emptied the record, so the first opening's request is not in it.
        QCOMPARE(m_windows, (QList<int>{10, 30}));
        QCOMPARE(m_preferences->getString(kVisitKey), std::optional(briefVisitStamp(clock.now())));

        PriceAlertService alerts;
        MarketBrief panel(*m_brief, alerts, *m_session, {}, {});
        panel.resize(900, 1600);
        // The panel itself is never shown here, so visibility is asked relative to it; isVisible()
        // would be false in any case.
        QVERIFY(panel.findChild<QWidget *>(u"market-brief-since"_s)->isVisibleTo(&panel));
    }

    void aVisitAsOldAsTheWindowAsksOnce()
    {
        test::FakeClock clock;
        // A visit exactly 30 minutes old needs the same window as the card, so one request must
        // serve both lists.
        m_preferences->setString(kVisitKey, briefVisitStamp(clock.now().addSecs(-30 * 60)));
        open();
        test::runTask(m_brief->loadMarketBrief());
        QCOMPARE(m_windows, QList<int>{30});
        QCOMPARE(m_brief->state().sinceItems, m_brief->state().announcements);
        // Guards the comparison above against passing on two empty lists.
        QVERIFY(!m_brief->state().announcements.isEmpty());
    }

    void aFailingCoinStatusKeepsTheDataAndRetryRecovers()
    {
        test::FakeClock clock;
        open();
        test::runTask(m_brief->loadMarketBrief());
        const std::optional<QJsonObject> loaded = m_brief->state().coinStatus;
        const std::optional<QString> stamp = m_preferences->getString(kVisitKey);
        QVERIFY(loaded && stamp);

        fault(kStatus, {{u"status"_s, 500}});
        // Moves the clock so that a stamp written by the failing load would differ from the one
        // kept.
        clock.advanceSeconds(60);
        PriceAlertService alerts;
        // The retry button ends up in this callback, which starts a forced load without waiting
        // for it.
        MarketBrief panel(*m_brief, alerts, *m_session, {.refresh = [this] { m_brief->loadMarketBrief(true); }}, {});
        panel.resize(900, 1600);
        panel.show();
        test::runTask(m_brief->loadMarketBrief(true));
        QVERIFY(m_brief->state().error);
        QCOMPARE(m_brief->state().coinStatus, loaded);
        QCOMPARE(m_preferences->getString(kVisitKey), stamp);
        QWidget *banner = panel.findChild<QWidget *>(u"market-brief-error"_s);
        QVERIFY(banner->isVisibleTo(&panel));
        // The error's own text never reaches the screen.
        const QString failure = *m_brief->state().error;
        // An empty text is contained in every label, so the loop below means something only when
        // the failure has words.
        QVERIFY(!failure.isEmpty());
        for (const QLabel *label : panel.findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(failure), qPrintable(label->text()));

        // No control is reset before the retry, so the fault has to be used up by the one failed
        // request.
        QTest::mouseClick(panel.findChild<QPushButton *>(u"market-brief-retry"_s), Qt::LeftButton);
        // The forced load sets refreshing before it first suspends, so this cannot pass before the
        // retry has begun.
        QTRY_VERIFY(!m_brief->state().refreshing);
        QVERIFY(!m_brief->state().error);
        QVERIFY(!banner->isVisibleTo(&panel));
        // The stamp moves on only now, with the first load that succeeded after the fault.
        QCOMPARE(m_preferences->getString(kVisitKey), std::optional(briefVisitStamp(clock.now())));
    }

    void aFailingCandleRequestStillShowsABrief()
    {
        test::FakeClock clock;
        // Only the benchmark price depends on this request, so its failure leaves the price empty
        // without turning the whole load into an error.
        fault(kCandles, {{u"status"_s, 503}});
        open();
        test::runTask(m_brief->loadMarketBrief());
        QVERIFY(!m_brief->state().error);
        QVERIFY(!m_brief->state().price);
        QVERIFY(m_brief->state().coinStatus && m_brief->state().marketPulse);
    }

    void aChoiceDuringASlowLoadIsLoadedOnceAfterIt_data()
    {
        QTest::addColumn<bool>("window");
        QTest::newRow("4h picked while 1h loads") << false;
        QTest::newRow("6 hours picked while 30 minutes load") << true;
    }
    void aChoiceDuringASlowLoadIsLoadedOnceAfterIt()
    {
        QFETCH(bool, window);
        test::FakeClock clock;
        open();
        test::runTask(m_brief->loadMarketBrief());
        const int statusBefore = m_standin->requestCount(kStatus);
        // Holds the coin status back for 1.5 seconds, long enough to make a choice while the load
        // is still running.
        fault(kStatus, {{u"delay_ms"_s, 1500}});
        // Not awaited: it runs up to its first suspension and returns, so the next line already
        // sees the refresh in progress.
        m_brief->loadMarketBrief(true);
        QVERIFY(m_brief->state().refreshing);
        if (window)
            m_brief->setBriefAlertWindow(360);
        else
            m_brief->setBriefTimeframe(u"4h"_s);
        QCOMPARE(m_brief->loadsStarted(), 2); // the choice's own load was dropped
        // The third load starts by itself once the slow one ends; the longer limit leaves room for
        // the delay.
        QTRY_COMPARE_WITH_TIMEOUT(m_brief->loadsStarted(), 3, 10000);
        // The count rises when a load starts, so its end has to be awaited separately.
        QTRY_VERIFY(!m_brief->state().refreshing && !m_brief->state().loading);
        // Time for a fourth load to show itself, should the choice be loaded twice.
        QTest::qWait(200);
        QCOMPARE(m_brief->loadsStarted(), 3);
        // One request from the slow load and one from the load that follows it.
        QCOMPARE(m_standin->requestCount(kStatus) - statusBefore, 2);
        // The option that was not touched keeps its default: 1h when the window was picked, 30
        // minutes when the timeframe was.
        QCOMPARE(m_brief->state().coinStatus->value(u"timeframe"_s).toString(), window ? u"1h"_s : u"4h"_s);
        QCOMPARE(m_windows.last(), window ? 360 : 30);
    }

    void theBenchmarkAndTheLevelsMatchTheKlines()
    {
        test::FakeClock clock;
        open();
        test::runTask(m_brief->loadMarketBrief());
        // 25 hourly klines span 24 steps, so the first close is the price 24 hours before the last
        // one. That makes it the expected previous price.
        const test::ExchangeAnswer hourly =
            test::exchangeGet(*m_standin, u"futures"_s, u"/fapi/v1/klines?symbol=BTCUSDT&interval=1h&limit=25"_s);
        const Klines benchmark = klinesOf(hourly.array());
        QCOMPARE(benchmark.closes.size(), 25);
        QVERIFY(m_brief->state().price);
        QCOMPARE(m_brief->state().price->last, benchmark.closes.last());
        QCOMPARE(m_brief->state().price->previous, std::optional(benchmark.closes.first()));

        // The coin card's levels over the backend's 300 candles are the levels of the exchange's
        // klines; some of the coins and timeframes must have zones for this to say anything.
        qsizetype zonesSeen = 0;
        for (const QString &coin : {u"BTC/USDT"_s, u"ETH/USDT"_s, u"SOL/USDT"_s}) {
            for (const QString &timeframe : {u"15m"_s, u"1h"_s, u"4h"_s}) {
                // Names the coin and timeframe in the failure messages below, which would
                // otherwise look alike for all nine combinations.
                const QByteArray at = (coin + u' ' + timeframe).toUtf8();
                const QJsonObject payload = test::runTask(m_brief->loadMarketBriefCandles(coin, timeframe));
                // The exchange writes BTC/USDT as BTCUSDT. remove() changes the string it is
                // called on, hence the copy of the coin.
                const Klines klines = klinesOf(test::exchangeGet(*m_standin, u"futures"_s,
                                                                 u"/fapi/v1/klines?symbol="_s + QString(coin).remove(u'/')
                                                                     + u"&interval="_s + timeframe + u"&limit=300"_s)
                                                   .array());
                // Checked first, because zones taken from a different number of candles could not
                // be compared.
                QVERIFY2(payload.value(u"data"_s).toArray().size() == klines.closes.size(), at);
                const std::optional<BriefLevels> levels = computeBriefLevels(payload, coin);
                QVERIFY2(levels, at);
                QVERIFY2(levels->lastClose == klines.closes.last(), at);
                const QList<SupportResistanceZone> zones =
                    computeSupportResistanceZones(klines.highs, klines.lows, klines.closes);
                zonesSeen += zones.size();
                // The zone of rank 1 on the asked side, or nothing when that side has none; the
                // levels must then be empty on that side too.
                const auto nearest = [&zones](bool resistance) -> std::optional<SupportResistanceZone> {
                    for (const SupportResistanceZone &zone : zones) {
                        if (zone.isResistance == resistance && zone.rank == 1)
                            return zone;
                    }
                    return std::nullopt;
                };
                QVERIFY2(levels->nearestResistance == nearest(true), at);
                QVERIFY2(levels->nearestSupport == nearest(false), at);
            }
        }
        QVERIFY(zonesSeen > 0);
    }

    void aTimeframeOutsideTheThreeIsRefused()
    {
        bool refused = false;
        // The refusal arrives as an exception out of runTask, and it is kept in a flag so that the
        // check stands outside the catch.
        try {
            test::runTask(fetchCoinStatus(m_api, m_token, u"5m"_s, u"UTC"_s));
        } catch (const std::exception &) {
            refused = true;
        }
        QVERIFY(refused);
        // The same call with an accepted timeframe succeeds, so the refusal above came from the 5m
        // and not from the token or the connection.
        QCOMPARE(briefCoinRows(test::runTask(fetchCoinStatus(m_api, m_token, u"15m"_s, u"UTC"_s))).size(), 3);
    }

    void staleRowsCarryNoSides()
    {
        // Overrides the false that init has set, and comes before the load so that the first
        // answer is already stale.
        m_standin->control("POST", u"/control/dashboard-brief"_s, {{u"stale"_s, true}});
        test::FakeClock clock;
        open();
        test::runTask(m_brief->loadMarketBrief());
        QVERIFY(briefStale(m_brief->state().coinStatus));
        for (const QJsonObject &row : briefCoinRows(m_brief->state().coinStatus))
            QVERIFY(!row.contains(u"sides"_s));
    }

private:
    // A fresh brief, as a new opening of the dashboard makes it; the windows asked are counted anew.
    void open()
    {
        m_windows.clear();
        MarketBriefRequests requests = marketBriefRequests(m_api);
        // Copied before the member is replaced, and captured by value: the wrapper runs long after
        // open returns, and reading the member again would make it call itself.
        auto announcements = requests.announcements;
        requests.announcements = [this, announcements](QString token, QString timeZone, int window) {
            m_windows.append(window);
            return announcements(token, timeZone, window);
        };
        // Nothing of the old controller's state carries over; a second opening knows of the first
        // only through the preferences.
        m_brief = std::make_unique<MarketBriefController>(*m_session, *m_preferences, requests);
    }

    // The body is taken by value because the target is added to it: {status: 500} goes out with
    // the path and the server "backend" besides.
    void fault(const QString &path, QJsonObject body)
    {
        body.insert(u"path"_s, path);
        body.insert(u"server"_s, u"backend"_s);
        m_standin->control("POST", u"/control/faults"_s, body);
        // A mismatch fails the test but returns only from this helper.
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }

    std::unique_ptr<test::StandinProcess> m_standin;
    QString m_token;
    ApiClient m_api;
    // Lives as long as the test object, unlike the preferences and the session, which are made
    // anew for each test.
    MemorySecureStore m_secure;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<MarketBriefController> m_brief;
    // Windows in minutes, in the order in which the current controller asked for them.
    QList<int> m_windows;
};

QTEST_MAIN(TestMarketBriefStandin)
#include "test_market_brief_standin.moc"
