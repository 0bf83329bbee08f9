#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "await.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/evidence/confirmation/confirmation_requests.h"
#include "panels/evidence/confirmation/market_confirmation_state.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kPath = u"/dashboard/market-confirmation-summary"_s;

// Declared in order of need: the folder before the preferences file in it, and both stores before
// the session that uses them. The shared selection stands for the coin chosen elsewhere on the
// dashboard, and start() hands its address to the state.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    ActivityTracker activity;
    SharedSymbolSelection selection;
};
} // namespace

// The Market Confirmation loads against the stand-in: the request, the answer's forms, the
// route's checks and controls, the shared coin and an injected failure.
class ConfirmationStandinTest final : public QObject
{
    Q_OBJECT

private:
    // A pinned market: 2026-01-01 00:02:30 UTC.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<Stores> m_stores;
    // Holds plain pointers into m_stores, so it must be destroyed before them, as cleanup() does.
    std::unique_ptr<MarketConfirmationState> m_state;
    QString m_token;

    // Counts the entries for this route in the server's own log, so it sees what really arrived
    // and not what the client meant to send. Each comparison adds 0 or 1.
    int requestCount()
    {
        int count = 0;
        for (const QJsonValue &entry : m_standin.control("GET", u"/control/log"_s)[u"requests"_s].toArray())
            count += entry[u"path"_s].toString() == kPath;
        return count;
    }
    // Returns as soon as the load has been started; the caller waits for loading to end. The host
    // gets a default filter and the shared selection, through which theSharedCoinNeedsNoRequest()
    // steers the state from outside.
    MarketConfirmationState &start()
    {
        PanelHostInputs host;
        host.confirmationFilter = MarketConfirmationFilter{};
        host.symbolSelection = &m_stores->selection;
        m_state = std::make_unique<MarketConfirmationState>(
            MarketConfirmationState::Inputs{.session = &m_stores->session,
                                            .preferences = &m_stores->preferences,
                                            .activity = &m_stores->activity,
                                            .pickCoin = [](const QString &) {}},
            host);
        m_state->start();
        return *m_state;
    }
    // Goes around the state object and returns the raw answer, including items that
    // confirmationRows() would drop. Callers therefore have to skip entries that are not objects.
    QJsonObject fetch(int minimum = 3)
    {
        return test::runTask(fetchMarketConfirmationSummary(ApiClient(), m_token, minimum, u"Asia/Tokyo"_s));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    void init()
    {
        m_standin.resetControls();
        // Both switches are put back explicitly, since theControlTurnsRowsStaleAndStripsTheData()
        // turns them on and the later tests need fresh rows with data.
        m_standin.control("POST", u"/control/evidence"_s, {{u"stale"_s, false}, {u"strip_data"_s, false}});
        m_stores = std::make_unique<Stores>();
        // The zone of the sign-in is the one the first load must send along;
        // firstLoadAsksForAThousandRowsInTheZone() finds it again in the answer.
        m_token = test::signInAs(m_standin, m_stores->session, u"admin@vantorel.local"_s, {.timezone = u"Asia/Tokyo"_s});
    }
    void cleanup()
    {
        m_state.reset();
        m_stores.reset();
    }

    void firstLoadAsksForAThousandRowsInTheZone()
    {
        const int before = requestCount();
        MarketConfirmationState &state = start();
        QTRY_VERIFY_WITH_TIMEOUT(!state.fields().loading, 20000);
        // One more request than before means that starting the state loads exactly once.
        QCOMPARE(requestCount(), before + 1);
        const QJsonObject &answer = *state.fields().response;
        // The answer repeats the query it was given, so these three values show what the client
        // sent: the default minimum of 3, the limit of 1000 and the user's zone.
        QCOMPARE(answer[u"min_confirmations"_s].toInt(), 3);
        QCOMPARE(answer[u"limit"_s].toInt(), 1000);
        QCOMPARE(answer[u"timezone"_s].toString(), u"Asia/Tokyo"_s);
        QVERIFY(!state.fields().loadError);
        // Every row has at least the minimum; the non-map item is dropped.
        QVERIFY(!state.rows().isEmpty());
        // The server mixes one item that is no object into the data, so the parsed list must be
        // shorter by exactly one.
        QCOMPARE(state.rows().size(), answer[u"data"_s].toArray().size() - 1);
        for (const QJsonObject &row : state.rows())
            QVERIFY(confirmationsCount(row) >= 3);
    }

    // Every field the panel reads is there, and the odd forms a client must bear.
    void answersInEveryForm()
    {
        // A minimum of 0 lets through rows with any count, which is needed to meet all the odd
        // forms in one answer.
        const QJsonArray data = fetch(0)[u"data"_s].toArray();
        QVERIFY(data.size() > 8);
        QVERIFY(!data.last().isObject());
        bool scoreAsText = false, noDirection = false, unknownStatus = false;
        QSet<QString> timeframes;
        for (const QJsonValue &item : data) {
            if (!item.isObject())
                continue;
            const QJsonObject row = item.toObject();
            // These keys must be present in each row. The direction is left out of the list on
            // purpose, as at least one row has to lack it, which is checked below.
            for (const QString &key : {u"symbol"_s, u"timeframe"_s, u"status"_s, u"confluence_score"_s,
                                       u"bullish_confirmations"_s, u"bearish_confirmations"_s,
                                       u"opposing_confirmations"_s, u"higher_timeframe_confirmations"_s, u"price"_s,
                                       u"td_context"_s, u"source_latest_at"_s, u"evidence"_s, u"bullish_score"_s,
                                       u"bearish_score"_s, u"scanner_confidence"_s, u"breakout_status"_s,
                                       u"breakout_level"_s, u"macd_agreement"_s, u"macd_bullish_profiles"_s,
                                       u"price_oi_direction"_s, u"price_oi_action"_s, u"support_level"_s,
                                       u"resistance_level"_s})
                QVERIFY2(row.contains(key), qPrintable(key));
            // The flags gather over all rows: one row with the odd form is enough, and which row
            // it is does not matter.
            scoreAsText |= row[u"confluence_score"_s].isString();
            noDirection |= !row.contains(u"direction"_s);
            const QString status = row[u"status"_s].toString();
            // STALE is not in this list and would count as unknown, so the check relies on init()
            // having switched stale rows off.
            unknownStatus |= !QStringList{u"CONFIRMED"_s, u"DEVELOPING"_s, u"WATCH"_s, u"CONFLICTED"_s, u"MIXED"_s}
                                  .contains(status);
            timeframes.insert(row[u"timeframe"_s].toString());
        }
        QVERIFY(scoreAsText);
        QVERIFY(noDirection);
        QVERIFY(unknownStatus);
        QCOMPARE(timeframes, (QSet<QString>{u"15m"_s, u"1h"_s, u"4h"_s}));
    }

    void aHigherMinimumGivesFewerRows()
    {
        const qsizetype all = fetch(0)[u"data"_s].toArray().size();
        const QJsonArray strict = fetch(4)[u"data"_s].toArray();
        // Strictly fewer, so the market must hold at least one row with under 4 confirmations;
        // otherwise a server that ignored the minimum would pass.
        QVERIFY(strict.size() < all);
        for (const QJsonValue &item : strict) {
            if (item.isObject())
                QVERIFY(confirmationsCount(item.toObject()) >= 4);
        }
    }

    // The limit is tested on both sides of its bounds: 0 and 1001 are refused with 422, 1 and 1000
    // are accepted. "limit=1000" alone also shows that the minimum may be left out.
    void checksTheQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("limit 0") << u"min_confirmations=3&limit=0"_s << 422;
        QTest::newRow("limit 1001") << u"min_confirmations=3&limit=1001"_s << 422;
        QTest::newRow("limit text") << u"limit=many"_s << 422;
        QTest::newRow("negative minimum") << u"min_confirmations=-1"_s << 422;
        QTest::newRow("limit 1") << u"min_confirmations=0&limit=1"_s << 200;
        QTest::newRow("limit 1000") << u"limit=1000"_s << 200;
    }
    void checksTheQuery()
    {
        QFETCH(QString, query);
        ApiQuery items;
        // Cuts the text into name and value, so "min_confirmations=3&limit=0" becomes two pairs.
        // The value is sent as it stands, which lets "many" and "-1" reach the server's checks.
        for (const QString &pair : query.split(u'&'))
            items.append({pair.section(u'=', 0, 0), pair.section(u'=', 1)});
        // Sent through ApiClient directly, because the test needs the plain status code, also for
        // the queries that are refused.
        const HttpResponse response = test::runTask(ApiClient().send({.path = kPath, .query = items, .token = m_token}));
        QTEST(response.status, "status");
        if (response.status == 200 && query.contains(u"limit=1&"))
            QCOMPARE(QJsonDocument::fromJson(response.body)[u"data"_s].toArray().size(), 1);
    }

    // The same route without a token must answer 401, so the data is only given to a signed-in
    // user.
    void refusesWithoutAToken()
    {
        const HttpResponse response = test::runTask(ApiClient().send({.path = kPath}));
        QCOMPARE(response.status, 401);
    }

    void theControlTurnsRowsStaleAndStripsTheData()
    {
        m_standin.control("POST", u"/control/evidence"_s, {{u"stale"_s, true}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
        // The switch covers all rows, including those that otherwise carry an unknown status; only
        // the item that is no object has no status to check.
        for (const QJsonValue &item : fetch(0)[u"data"_s].toArray()) {
            if (item.isObject())
                QCOMPARE(item[u"status"_s].toString(), u"STALE"_s);
        }
        m_standin.control("POST", u"/control/evidence"_s, {{u"strip_data"_s, true}});
        // The "data" key is gone entirely, which is a different case from an empty list.
        QVERIFY(!fetch(0).contains(u"data"_s));
        // The control takes only a boolean, so text is answered with 400 and does not count as
        // true.
        m_standin.control("POST", u"/control/evidence"_s, {{u"stale"_s, u"yes"_s}});
        QCOMPARE(m_standin.lastControlStatus(), 400);
    }

    void theSharedCoinNeedsNoRequest()
    {
        MarketConfirmationState &state = start();
        QTRY_VERIFY_WITH_TIMEOUT(!state.fields().loading, 20000);
        const int before = requestCount();
        // Source Agreement chooses a coin.
        m_stores->selection.selectSharedSymbol(u"ETHUSDT"_s);
        // Checked without a wait, so the state has to take over the new coin during the call
        // itself. It also changes the spelling, from "ETHUSDT" to "ETH/USDT".
        QCOMPARE(state.fields().selectedSymbol, u"ETH/USDT"_s);
        // A request would only go out once the event loop runs, so it gets 50 ms before the log is
        // counted again; without the wait the check could pass too early.
        QTest::qWait(50);
        QCOMPARE(requestCount(), before);
    }

    void aServerFailureWithoutDataLeavesTheError()
    {
        // Only the next request to this route fails, which is why the load after it can succeed
        // without any reset.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, kPath}, {u"server"_s, u"backend"_s}, {u"count"_s, 1}, {u"status"_s, 500}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
        MarketConfirmationState &state = start();
        QTRY_VERIFY_WITH_TIMEOUT(!state.fields().loading, 20000);
        // With no earlier answer to fall back on, the response stays empty and both the error flag
        // and the failure itself are set.
        QVERIFY(!state.fields().response);
        QVERIFY(state.fields().loadError);
        QVERIFY(state.fields().loadFailure);
        // The next load succeeds and clears it.
        state.loadMarketConfirmation();
        // Waits for the response and not for the loading flag, which is already false from the
        // failed load and could end the wait too soon.
        QTRY_VERIFY_WITH_TIMEOUT(state.fields().response.has_value(), 20000);
        QVERIFY(!state.fields().loadError);
    }
};

// The state, the stores and the HTTP client run without a window, so a core application is enough
// here.
QTEST_GUILESS_MAIN(ConfirmationStandinTest)
#include "test_confirmation_standin.moc"
