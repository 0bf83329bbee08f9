#include <memory>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include "foundation/net/api_base_url.h"
#include "log_capture.h"
#include "scanner_intelligence_fixture.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"demo@vantorel.local"_s;
const QString kPath = u"/dashboard/scanner-intelligence"_s;
const QString kZone = u"Asia/Kuala_Lumpur"_s;

// One request as the stand-in saw it: its query items in order, "name=value".
QStringList itemsOf(const QJsonObject &request)
{
    // Keeping the order lets one list comparison check names, values and sequence together. A
    // request without items gives an empty list.
    QStringList items;
    for (const QJsonValue &item : request.value(u"items"_s).toArray())
        items.append(item[u"name"_s].toString() + u'=' + item[u"value"_s].toString());
    return items;
}
} // namespace

// The panel's loads end to end against the stand-in: the query, one request per key, the
// timeframe refit, failures, superseded answers, the idle pause and the dashboard's inputs.
class ScannerIntelligenceStandinTest final : public QObject
{
    Q_OBJECT

private:
    test::StandinProcess m_standin;
    // The state is built on these stores and on a plain pointer to their selection, so they must
    // outlive it. Declaring them first keeps that true when the members are destroyed in reverse
    // order.
    std::unique_ptr<test::MemoryStores> m_stores;
    std::unique_ptr<ScannerIntelligenceState> m_state;
    QList<bool> m_refreshing;     // what the state told the dashboard
    QList<QString> m_loadStates;  // "loading" and "refreshing" as they were set

    QList<QJsonObject> scannerRequests()
    {
        const QJsonObject answer = m_standin.control("GET", u"/control/scanner/requests"_s);
        QList<QJsonObject> requests;
        for (const QJsonValue &request : answer.value(u"requests"_s).toArray())
            requests.append(request.toObject());
        return requests;
    }
    int requestCount() { return int(scannerRequests().size()); }

    // Stands in for the dashboard. A test imitates a dashboard change by passing the result to
    // setHostInputs() with another selection or a higher counter; the callback keeps recording
    // into the same list.
    PanelHostInputs host(ScannerSymbolSelection *selection, int counter = 0)
    {
        PanelHostInputs inputs;
        inputs.scannerSelection = selection;
        inputs.reloadCounter = counter;
        inputs.onRefreshingChanged = [this](bool on) { m_refreshing.append(on); };
        return inputs;
    }

    // A null record means that nothing is stored and the state begins with its defaults; an empty
    // but non-null string would be stored as it is.
    ScannerIntelligenceState &start(const QString &record = {})
    {
        if (!record.isNull())
            m_stores->store(record);
        m_state = std::make_unique<ScannerIntelligenceState>(m_stores->inputs(), host(&m_stores->selection));
        // Connected before start(), otherwise the changes made while starting could be missed.
        connect(m_state.get(), &ScannerIntelligenceState::changed, this, [this] {
            const ScannerIntelligenceFields &f = m_state->fields();
            // Loading takes precedence should both flags be set.
            const QString now = f.loading ? u"loading"_s : f.refreshing ? u"refreshing"_s : u"idle"_s;
            // The signal also fires for changes to other fields, so repeats are folded: loading,
            // loading, idle is kept as loading, idle. After a test clears the list the next signal
            // is recorded whatever it says, so an expected list also fixes which state comes
            // first.
            if (m_loadStates.isEmpty() || m_loadStates.last() != now)
                m_loadStates.append(now);
        });
        m_state->start();
        return *m_state;
    }
    // The flags alone are not enough: before the preferences are applied no load need have begun,
    // and the panel would pass for finished. Requiring preferencesLoaded and no load in flight
    // closes that gap.
    bool settled() const
    {
        const ScannerIntelligenceFields &f = m_state->fields();
        return f.preferencesLoaded && !f.loading && !f.refreshing && !m_state->inFlightLoad();
    }
    // Takes the plan by value because it adds the path and server itself; callers give only the
    // status, delay and count. A failed check here marks the test as failed but returns only from
    // this helper, so the caller runs on.
    void fault(QJsonObject plan)
    {
        plan.insert(u"path"_s, kPath);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    void answerWith(const QJsonObject &overrides)
    {
        m_standin.control("POST", u"/control/scanner"_s, overrides);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

private Q_SLOTS:
    // The process has to be running before its URL can be used. That URL is put on the allowed
    // list first and only then made the base URL.
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }

    void init()
    {
        // This runs before each data row too. Overrides such as the forced 1d timeframe or the
        // BTCUSDT symbol would otherwise reach the next test's first load.
        m_standin.resetControls();
        answerWith({{u"reset"_s, true}});
        m_stores = std::make_unique<test::MemoryStores>();
        // Signing in fills the session of the new stores, so it follows their creation. The time
        // zone given here is the one expected at the end of each query.
        test::signInAs(m_standin, m_stores->session, kUser, {.timezone = kZone});
        m_refreshing.clear();
        m_loadStates.clear();
    }
    void cleanup()
    {
        // The state goes first because it still refers to the stores.
        m_state.reset();
        m_stores.reset();
    }

    void asksInTheOrderOfTheQuery_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("items");
        // With only a view stored, the window falls back to 24 hours, and neither a symbol nor a
        // timeframe is sent.
        QTest::newRow("every coin, the backend's timeframe")
            << uR"({"view":"leaders"})"_s
            << QStringList{u"window_hours=24"_s, u"view=leaders"_s, u"timezone="_s + kZone};
        QTest::newRow("a replay coin and timeframe")
            << uR"({"view":"replay","symbol":"ETHUSDT","timeframe":"15m","window_hours":6})"_s
            << QStringList{u"window_hours=6"_s, u"symbol=ETHUSDT"_s, u"timeframe=15m"_s, u"view=replay"_s,
                           u"timezone="_s + kZone};
        // The stored ETHUSDT is not sent: this view asks for symbol=ALL explicitly instead of
        // leaving the item out.
        QTest::newRow("outcomes are of every coin")
            << uR"({"view":"outcomes","symbol":"ETHUSDT","window_hours":6})"_s
            << QStringList{u"window_hours=6"_s, u"symbol=ALL"_s, u"view=outcomes"_s, u"timezone="_s + kZone};
    }
    void asksInTheOrderOfTheQuery()
    {
        QFETCH(QString, record);
        start(record);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        const QList<QJsonObject> requests = scannerRequests();
        // Also guards first() on the next line, which must not be called on an empty list.
        QCOMPARE(requests.size(), 1);
        QTEST(itemsOf(requests.first()), "items");
        QVERIFY(m_state->fields().data);
        QVERIFY(!m_state->fields().loadErrorText);
        QVERIFY(m_state->fields().lastLoadedAt);
        // The periodic refresh runs once a signed-in start has loaded.
        QVERIFY(m_state->refreshTimer() && m_state->refreshTimer()->isActive());
        QVERIFY(!m_state->refreshTimer()->isSingleShot());
        // One visible load tells the dashboard exactly twice, once on and once off.
        QCOMPARE(m_refreshing, (QList<bool>{true, false}));
    }

    void twoRefreshPressesSendOneRequest()
    {
        ScannerIntelligenceState &state = start(uR"({"view":"leaders"})"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        QCOMPARE(requestCount(), 1);
        // A QCoro task runs at once up to its first suspension, so the load is already in flight
        // when the second press comes.
        QCoro::Task<> first = state.requestScannerIntelligence();
        const std::shared_ptr<PendingWrite> load = state.inFlightLoad();
        QCoro::Task<> second = state.requestScannerIntelligence();
        // The second press has joined the pending load: the pointer is still the one taken after
        // the first press.
        QCOMPARE(state.inFlightLoad(), load);
        QCOMPARE(state.inFlightKey(), std::optional(state.requestKey()));
        test::runTask(std::move(second), 20000);
        test::runTask(std::move(first), 20000);
        QVERIFY(!state.inFlightLoad() && !state.inFlightKey());
        // One request from the start plus one shared by both presses.
        QCOMPARE(requestCount(), 2);
    }

    void refitsADailyAnswerToTheWindow()
    {
        // Building: the stand-in skips the readings, which for 1d take longer than a request may.
        answerWith({{u"building"_s, true},
                    {u"timeframe"_s, u"1d"_s},
                    {u"available_timeframes"_s, QJsonArray{u"5m"_s, u"1h"_s, u"4h"_s, u"1d"_s}}});
        ScannerIntelligenceState &state = start(uR"({"view":"leaders","window_hours":24})"_s);
        // The count is tested along with settled() because the panel may look settled between the
        // first answer and the refitted request.
        QTRY_VERIFY_WITH_TIMEOUT(requestCount() == 2 && settled(), 20000);
        // A 1d timeframe does not suit a 24 hour window, so of the offered 5m, 1h, 4h and 1d the
        // state picks 1h and asks again with it.
        QCOMPARE(state.fields().timeframe, std::optional(u"1h"_s));
        QCOMPARE(itemsOf(scannerRequests().last()),
                 (QStringList{u"window_hours=24"_s, u"timeframe=1h"_s, u"view=leaders"_s, u"timezone="_s + kZone}));
        // The refitted choice is also written to the preferences, so the record no longer lacks a
        // timeframe.
        const QString stored = m_stores->preferences.getString(ScannerIntelligenceState::preferencesKey()).value_or(QString());
        QCOMPARE(QJsonDocument::fromJson(stored.toUtf8()).object().value(u"timeframe"_s).toString(), u"1h"_s);
        // Leaves time for a third request to appear, which would show that the refit keeps
        // repeating itself.
        QTest::qWait(300);
        QCOMPARE(requestCount(), 2);
    }

    void aFailedLoadKeepsTheData_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("Refresh") << false;
        QTest::newRow("a silent refresh") << true;
    }
    void aFailedLoadKeepsTheData()
    {
        QFETCH(bool, silent);
        ScannerIntelligenceState &state = start(uR"({"view":"leaders"})"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        const std::optional<QJsonObject> shown = state.fields().data;
        // The later comparison proves something only if there was data to lose.
        QVERIFY(shown && !shown->value(u"leaderboard"_s).toArray().isEmpty());
        // Drops what the first load recorded, so that the lists below hold the failing load alone.
        m_refreshing.clear();
        m_loadStates.clear();
        // A count of 1 spends the fault on the next request, which leaves the load at the end of
        // the test free to succeed.
        fault({{u"status"_s, 500}, {u"count"_s, 1}});
        test::LogCapture log;
        test::runTask(state.requestScannerIntelligence(silent), 20000);
        QVERIFY(state.fields().loadErrorText && !state.fields().loadErrorText->isEmpty());
        QCOMPARE(state.fields().data, shown);
        QVERIFY(!state.fields().loading && !state.fields().refreshing);
        // A silent load still sets the panel's own refreshing flag; only the dashboard is left
        // out, as the next check shows.
        QCOMPARE(m_loadStates, (QStringList{silent ? u"refreshing"_s : u"loading"_s, u"idle"_s}));
        QCOMPARE(m_refreshing, silent ? QList<bool>() : (QList<bool>{true, false}));
        QCOMPARE(log.lines.filter(u"Unable to load Scanner Intelligence: "_s).size(), 1);
        QVERIFY(log.lines.filter(u"Unable to load Scanner Intelligence: "_s).first().startsWith(u"Unable to load"_s));
        // The next load clears the failure.
        test::runTask(state.requestScannerIntelligence(), 20000);
        QVERIFY(!state.fields().loadErrorText);
    }

    void dropsASupersededSlowAnswer_data()
    {
        QTest::addColumn<int>("status"); // 0: the slow load answers
        QTest::newRow("a slow answer") << 0;
        QTest::newRow("a slow failure") << 500;
    }
    void dropsASupersededSlowAnswer()
    {
        QFETCH(int, status);
        ScannerIntelligenceState &state = start(uR"({"view":"leaders","window_hours":24})"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        // The delay keeps the first load pending while the second is asked and answered. The count
        // of 1 means that the second is not slowed.
        QJsonObject plan{{u"delay_ms"_s, 1500}, {u"count"_s, 1}};
        if (status)
            plan.insert(u"status"_s, status);
        fault(plan);
        const int logged = m_standin.requestCount(kPath);
        const int seen = requestCount();
        QCoro::Task<> slow = state.requestScannerIntelligence();
        // The next load is asked only once the slow one has reached the stand-in.
        QTRY_VERIFY_WITH_TIMEOUT(m_standin.requestCount(kPath) > logged || requestCount() > seen, 10000);
        // A different window changes the request key, so the next load is sent by itself instead
        // of joining the slow one as a repeated press would.
        state.update([](ScannerIntelligenceFields &f) { f.windowHours = 6; });
        test::runTask(state.requestScannerIntelligence(), 20000);
        QVERIFY(state.fields().data);
        QCOMPARE(state.fields().data->value(u"window_hours"_s).toInt(), 6);
        // The slow load is let run to its end only now. Its 24 hour answer, or its 500, comes last
        // and must change neither the 6 hour data nor the error text.
        test::runTask(std::move(slow), 20000);
        QCOMPARE(state.fields().data->value(u"window_hours"_s).toInt(), 6);
        QVERIFY(!state.fields().loadErrorText);
        QVERIFY(!state.fields().loading && !state.fields().refreshing);
    }

    void idleSendsNothingThenOneSilentCall()
    {
        ScannerIntelligenceState &state = start(uR"({"view":"leaders"})"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        QVERIFY(state.refreshTimer() && state.refreshTimer()->isActive());
        m_stores->activity.setActive(false);
        // Called by hand so that the test need not sit through the idle timeout.
        m_stores->activity.onIdleTimer();
        QVERIFY(m_stores->activity.idle());
        QVERIFY(!state.refreshTimer());
        QTest::qWait(1200);
        QCOMPARE(requestCount(), 1);

        m_loadStates.clear();
        m_refreshing.clear();
        m_stores->activity.setActive(true);
        // Coming back does not send at once: it arms a single shot, and the count is still 1 on
        // the next line. The request follows when that timer fires, after which the repeating
        // timer takes over again.
        QVERIFY(state.refreshTimer() && state.refreshTimer()->isSingleShot());
        QCOMPARE(requestCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(requestCount() == 2 && settled(), 20000);
        // Silent: the data stayed on screen and the dashboard was not told.
        QCOMPARE(m_loadStates, (QStringList{u"refreshing"_s, u"idle"_s}));
        QVERIFY(m_refreshing.isEmpty());
        QVERIFY(state.refreshTimer() && state.refreshTimer()->isActive() && !state.refreshTimer()->isSingleShot());
        QTest::qWait(300);
        QCOMPARE(requestCount(), 2);
        // Each tick of the periodic timer is one silent call too.
        state.onRefreshTimerTick();
        QTRY_VERIFY_WITH_TIMEOUT(requestCount() == 3 && settled(), 20000);
        QVERIFY(m_refreshing.isEmpty());
    }

    void activityThatTurnsIdleAgainAsksNothing()
    {
        ScannerIntelligenceState &state = start(uR"({"view":"leaders"})"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        m_stores->activity.setActive(false);
        m_stores->activity.onIdleTimer();
        m_stores->activity.setActive(true);
        m_stores->activity.setActive(false);
        m_stores->activity.onIdleTimer();
        // The single shot armed by the brief return is gone again, and the wait below gives a
        // leftover one time to fire.
        QVERIFY(!state.refreshTimer());
        QTest::qWait(1200);
        QCOMPARE(requestCount(), 1);
    }

    void followsTheDashboardsInputs_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("newSelection"); // else a new reload counter
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("requests");
        // The request totals include the load at the start, so 2 means one further load and 1
        // means none. A null symbol skips the symbol checks.
        QTest::newRow("reload counter") << uR"({"view":"leaders"})"_s << false << u"ALL"_s << QString() << 2;
        QTest::newRow("new selection, market-wide: filtered here")
            << uR"({"view":"leaders"})"_s << true << u"SOLUSDT"_s << u"SOLUSDT"_s << 1;
        QTest::newRow("new selection, replay: the coin is loaded")
            << uR"({"view":"replay","symbol":"ETHUSDT"})"_s << true << u"SOLUSDT"_s << u"SOLUSDT"_s << 2;
    }
    void followsTheDashboardsInputs()
    {
        QFETCH(QString, record);
        QFETCH(bool, newSelection);
        QFETCH(QString, filter);
        QFETCH(QString, symbol);
        QFETCH(int, requests);
        ScannerIntelligenceState &state = start(record);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        QCOMPARE(requestCount(), 1);
        ScannerSymbolSelection other;
        // The coin is chosen before the hand-over, so the state has to take it from the new
        // selection itself and not from a later change signal.
        other.selectScannerSymbol(u"SOLUSDT"_s);
        m_loadStates.clear();
        if (newSelection)
            state.setHostInputs(host(&other));
        else
            state.setHostInputs(host(&m_stores->selection, 1));
        QTRY_VERIFY_WITH_TIMEOUT(requestCount() == requests && settled(), 20000);
        // Where no new request is expected the wait above can pass at once, so this pause is what
        // catches a late one.
        QTest::qWait(200);
        QCOMPARE(requestCount(), requests);
        QCOMPARE(state.fields().rotationSymbolFilter, filter);
        if (!symbol.isNull()) {
            QCOMPARE(state.fields().symbol, std::optional(symbol));
            QCOMPARE(state.selection(), &other);
        }
        if (requests == 2) {
            QVERIFY(m_loadStates.contains(u"loading"_s));
            if (!symbol.isNull())
                QVERIFY(itemsOf(scannerRequests().last()).contains(u"symbol="_s + symbol));
        }
        if (newSelection) {
            // The earlier selection no longer reaches the panel.
            m_stores->selection.selectScannerSymbol(u"XRPUSDT"_s);
            QCOMPARE(state.fields().rotationSymbolFilter, filter);
        }
    }

    void dropsAnotherCoinsReplay()
    {
        m_stores->selection.selectScannerSymbol(u"ETHUSDT"_s);
        // Both the record and the shared coin say ETHUSDT, so an answer labelled BTCUSDT is
        // certain to be for another coin.
        answerWith({{u"symbol"_s, u"BTCUSDT"_s}});
        ScannerIntelligenceState &state = start(uR"({"view":"replay","symbol":"ETHUSDT"})"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 20000);
        const QJsonObject data = *state.fields().data;
        QCOMPARE(data.value(u"symbol"_s).toString(), u"BTCUSDT"_s);
        // The coin's parts are emptied but keep their kinds, an array and an object. The null
        // checks below also need the keys to be present, since isNull() is false for a missing
        // one.
        QCOMPARE(data.value(u"replay"_s), QJsonValue(QJsonArray()));
        QCOMPARE(data.value(u"follow_through_episodes"_s), QJsonValue(QJsonObject()));
        QVERIFY(data.value(u"follow_through_summary"_s).isNull());
        QVERIFY(data.value(u"last_updated"_s).isNull());
        QCOMPARE(state.fields().symbol, std::optional(u"ETHUSDT"_s));
    }
};

QTEST_GUILESS_MAIN(ScannerIntelligenceStandinTest)
#include "test_scanner_intelligence_standin.moc"
