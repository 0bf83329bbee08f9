#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "panels/scanner/lifecycle/breakout_feed_state.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Used both to sign in and to scope the preference keys. The two must agree, or the tests would
// look under keys that the state does not write.
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kPath = u"/dashboard/scanner-breakouts"_s;

// Flattens a recorded request into "name=value" texts in the order sent, so comparing whole lists
// also checks the order of the parameters.
QStringList itemsOf(const QJsonObject &request)
{
    QStringList items;
    for (const QJsonValue &item : request.value(u"items"_s).toArray())
        items.append(item[u"name"_s].toString() + u'=' + item[u"value"_s].toString());
    return items;
}

// Member order matters: the preferences file lives in dir, and the session is built on secure and
// preferences. Members are destroyed in reverse, so the session goes first and the temporary
// directory last.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};

    // The state stores its settings per account, so tests pass its plain keys through here before
    // reading or writing a preference.
    QString key(const QString &key) const { return scopedPreferenceKey(key, kAdmin); }
};
} // namespace

// The Breakout Lifecycle view's preferences and loads against the stand-in, as staff.
class BreakoutFeedStandinTest final : public QObject
{
    Q_OBJECT

private:
    // A pinned market: 2026-01-01 00:02:30 UTC.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<Stores> m_stores;
    // Holds raw pointers into m_stores through its services, so it must be destroyed before the
    // stores are. Declaring it after them gives that order too.
    std::unique_ptr<BreakoutFeedState> m_state;
    QList<bool> m_refreshing;
    QStringList m_ownerSymbols; // what the state told its owner
    QStringList m_ownerTimeframes;
    QStringList m_picked;

    QList<QJsonObject> requests()
    {
        QList<QJsonObject> list;
        for (const QJsonValue &r : m_standin.control("GET", u"/control/scanner/requests"_s)[u"requests"_s].toArray())
            list.append(r.toObject());
        return list;
    }
    int requestCount() { return int(requests().size()); }
    // The sign-in itself uses UTC. An empty zone is then made by replacing the profile with one
    // that has no zone, with isAdmin set again because the whole profile is replaced.
    void signIn(const QString &email = kAdmin, const QString &zone = u"UTC"_s)
    {
        test::signInAs(m_standin, m_stores->session, email, {.timezone = u"UTC"_s});
        // A sign-in keeps the zone from before when given none; a profile sets it as it is.
        if (zone.isEmpty())
            m_stores->session.updateSessionProfile({.email = email, .isAdmin = true});
    }
    // Builds the inputs an owner would pass. Each call makes new callback objects, so two calls
    // with equal arguments differ in nothing but those, which ownerChanges uses to show that equal
    // values cause no load.
    BreakoutFeedOwnerInputs owner(const QString &symbol = u"BTCUSDT"_s, std::optional<QString> timeframe = {},
                                  int counter = 0)
    {
        BreakoutFeedOwnerInputs inputs;
        inputs.reloadCounter = counter;
        inputs.onRefreshingChanged = [this](bool on) { m_refreshing.append(on); };
        inputs.symbol = symbol;
        inputs.timeframe = std::move(timeframe);
        inputs.onSymbolChanged = [this](const QString &coin) { m_ownerSymbols.append(coin); };
        inputs.onTimeframeChanged = [this](const QString &tf) { m_ownerTimeframes.append(tf); };
        return inputs;
    }
    // Call it after signIn: a state started without a session sends no request. The services point
    // at the current m_stores, so init() must have run as well.
    BreakoutFeedState &start(BreakoutFeedOwnerInputs inputs)
    {
        BreakoutFeedState::Services services{
            .session = &m_stores->session,
            .preferences = &m_stores->preferences,
            .pickCoin = [this](const QString &coin) { m_picked.append(coin); }};
        m_state = std::make_unique<BreakoutFeedState>(std::move(services), std::move(inputs));
        m_state->start();
        return *m_state;
    }
    // Both halves are needed: the flag alone could be read between loads, and the count alone
    // while an answer is still due. The count must match exactly, so one request too many makes
    // this false. While a load is running, the short circuit avoids asking the server.
    bool settledAfter(int count) { return !m_state->fields().refreshing && requestCount() == count; }
    // Overrides members of the breakout answer until the next reset, so one test can shape an
    // answer without replacing the rest of it.
    void answerWith(const QJsonObject &members)
    {
        m_standin.control("POST", u"/control/scanner"_s, {{u"breakout_members"_s, members}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }
    // Takes the plan by value because it adds the route and the server to it. The callers pass a
    // count of 1, so one request is hit and the next one is answered normally.
    void fault(QJsonObject plan)
    {
        plan.insert(u"path"_s, kPath);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

private Q_SLOTS:
    // Starts the server once for the class. Its address is put on the allowed list before it is
    // set as the base URL, and a refusal of that URL fails the whole run.
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    // QTest calls this before each data row, not just each test. New stores mean that no
    // preference or sign-in carries over, and the lists are cleared because they are members that
    // outlive a row.
    void init()
    {
        m_standin.resetControls();
        m_standin.control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_stores = std::make_unique<Stores>();
        m_refreshing.clear();
        m_ownerSymbols.clear();
        m_ownerTimeframes.clear();
        m_picked.clear();
    }
    void cleanup()
    {
        // The state goes first because it still points at the session and preferences inside the
        // stores.
        m_state.reset();
        m_stores.reset();
    }

    // The first three items are the same in each row; what varies is the timeframe and whether a
    // timezone is sent. With no zone in the profile the item is left out, not sent empty.
    void firstRequest_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("storedTimeframe");
        QTest::addColumn<QString>("ownerTimeframe"); // empty: none
        QTest::addColumn<QStringList>("items");
        const QStringList base{u"window_hours=24"_s, u"symbol=BTCUSDT"_s, u"direction=ALL"_s};
        QTest::newRow("nothing stored, UTC")
            << u"UTC"_s << QString() << QString()
            << base + QStringList{u"min_timeframe=15m"_s, u"lifecycle_status=ALL"_s, u"timezone=UTC"_s};
        QTest::newRow("no zone") << QString() << QString() << QString()
                                 << base + QStringList{u"min_timeframe=15m"_s, u"lifecycle_status=ALL"_s};
        QTest::newRow("the stored timeframe")
            << u"UTC"_s << u"4h"_s << QString()
            << base + QStringList{u"min_timeframe=4h"_s, u"lifecycle_status=ALL"_s, u"timezone=UTC"_s};
        // With 4h stored and 1h from the owner, the request carries 1h; the stored value counts
        // only when the owner gives none.
        QTest::newRow("the owner's timeframe wins")
            << u"UTC"_s << u"4h"_s << u"1h"_s
            << base + QStringList{u"min_timeframe=1h"_s, u"lifecycle_status=ALL"_s, u"timezone=UTC"_s};
    }
    // Preferences are written after the sign-in and before start(), so that the state finds them
    // for its first request.
    void firstRequest()
    {
        QFETCH(QString, zone);
        QFETCH(QString, storedTimeframe);
        QFETCH(QString, ownerTimeframe);
        signIn(kAdmin, zone);
        // The stored coin is never read.
        m_stores->preferences.setString(m_stores->key(BreakoutFeedState::symbolKey()), u"ETHUSDT"_s);
        if (!storedTimeframe.isEmpty())
            m_stores->preferences.setString(m_stores->key(BreakoutFeedState::timeframeKey()), storedTimeframe);
        start(owner(u"BTCUSDT"_s, ownerTimeframe.isEmpty() ? std::nullopt : std::optional(ownerTimeframe)));
        // A coin without episodes there resets and loads once more; the first request is the one.
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) || settledAfter(2), 30000);
        QVERIFY(m_state->fields().data);
        QTEST(itemsOf(requests().first()), "items");
        QVERIFY(!m_state->fields().error);
        // This holds whether one or two requests were made: a follow-up load after a coin reset
        // runs within the same refreshing period and adds no second pair.
        QCOMPARE(m_refreshing, (QList<bool>{true, false}));
    }

    // Window, direction, status and the legend switch come back from the preferences; the coin ALL
    // is the owner's. The timeframe was not stored, so its default of 15m appears in the request.
    void storedFiltersAreRead()
    {
        signIn();
        PreferencesStore &p = m_stores->preferences;
        p.setInt(m_stores->key(BreakoutFeedState::windowKey()), 72);
        p.setString(m_stores->key(BreakoutFeedState::directionKey()), u"SHORT"_s);
        p.setString(m_stores->key(BreakoutFeedState::statusKey()), u"FAILED"_s);
        p.setBool(m_stores->key(BreakoutFeedState::legendKey()), false);
        start(owner(u"ALL"_s));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && m_state->fields().data, 30000);
        QCOMPARE(itemsOf(requests().first()),
                 (QStringList{u"window_hours=72"_s, u"symbol=ALL"_s, u"direction=SHORT"_s, u"min_timeframe=15m"_s,
                              u"lifecycle_status=FAILED"_s, u"timezone=UTC"_s}));
        QVERIFY(!m_state->fields().showLegend);
    }

    // With null as the list of available symbols, BTCUSDT cannot be found in it. The state falls
    // back to ALL and loads again, which makes two requests. ALL needs no lookup, so it stays at
    // one.
    void aCoinOutOfTheListResets_data()
    {
        QTest::addColumn<QString>("coin");
        QTest::addColumn<int>("requests");
        QTest::newRow("one coin") << u"BTCUSDT"_s << 2;
        QTest::newRow("every coin") << u"ALL"_s << 1;
    }
    void aCoinOutOfTheListResets()
    {
        QFETCH(QString, coin);
        QFETCH(int, requests);
        signIn();
        answerWith({{u"available_symbols"_s, QJsonValue()}});
        start(owner(coin));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(requests) && m_state->fields().data, 30000);
        // The wait above ends as soon as the count is reached. This pause gives an unwanted
        // further request time to show up before the count is checked again.
        QTest::qWait(200);
        QCOMPARE(requestCount(), requests);
        QCOMPARE(m_state->fields().symbol, u"ALL"_s);
        // Without a reset, the owner must not be told anything and no coin may be stored.
        if (coin == u"ALL"_s) {
            QVERIFY(m_ownerSymbols.isEmpty());
            QVERIFY(!m_stores->preferences.contains(m_stores->key(BreakoutFeedState::symbolKey())));
            return;
        }
        QCOMPARE(m_ownerSymbols, QStringList{u"ALL"_s});
        QCOMPARE(m_stores->preferences.getString(m_stores->key(BreakoutFeedState::symbolKey())), u"ALL"_s);
        // The local variable named requests hides the method, hence this->. The reload has to
        // carry the new coin, not the one that was dropped.
        QVERIFY(itemsOf(this->requests().last()).contains(u"symbol=ALL"_s));
    }

    // Choosing the current coin, direction, state or timeframe again does nothing, but choosing
    // the current window again still sends a request. Windows arrive as text and are sent as a
    // number of hours.
    void filterChanges_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("item"); // empty: no request
        QTest::newRow("same coin") << u"symbol"_s << u"ALL"_s << QString();
        QTest::newRow("same direction") << u"direction"_s << u"ALL"_s << QString();
        QTest::newRow("same state") << u"status"_s << u"ALL"_s << QString();
        QTest::newRow("same timeframe") << u"timeframe"_s << u"15m"_s << QString();
        QTest::newRow("same window") << u"window"_s << u"24"_s << u"window_hours=24"_s;
        QTest::newRow("window as text") << u"window"_s << u"72"_s << u"window_hours=72"_s;
        QTest::newRow("coin") << u"symbol"_s << u"ETHUSDT"_s << u"symbol=ETHUSDT"_s;
        QTest::newRow("direction") << u"direction"_s << u"LONG"_s << u"direction=LONG"_s;
        QTest::newRow("state") << u"status"_s << u"HOLDING"_s << u"lifecycle_status=HOLDING"_s;
        QTest::newRow("timeframe") << u"timeframe"_s << u"1h"_s << u"min_timeframe=1h"_s;
    }
    void filterChanges()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, item);
        signIn();
        // Starting with ALL avoids the coin reset, so exactly one request precedes the change
        // under test.
        BreakoutFeedState &state = start(owner(u"ALL"_s));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && state.fields().data, 30000);
        if (control == u"symbol"_s)
            state.changeSymbol(value);
        else if (control == u"direction"_s)
            state.changeDirection(value);
        else if (control == u"status"_s)
            state.changeLifecycleStatus(value);
        else if (control == u"timeframe"_s)
            state.changeMinTimeframe(value);
        else
            state.changeWindowText(value);
        if (item.isEmpty()) {
            QTest::qWait(200);
            QCOMPARE(requestCount(), 1);
            // A change stores the filters together, so a missing window key shows that nothing was
            // saved, whichever control the row used.
            QVERIFY(!m_stores->preferences.contains(m_stores->key(BreakoutFeedState::windowKey())));
            QVERIFY(m_ownerSymbols.isEmpty() && m_ownerTimeframes.isEmpty() && m_picked.isEmpty());
            return;
        }
        // A coin without episodes would reset and load once more.
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(2) || settledAfter(3), 30000);
        QVERIFY2(itemsOf(requests().at(1)).contains(item), qPrintable(itemsOf(requests().at(1)).join(u'&')));
        // No row touches the legend, yet its key is present after a change: saving covers the
        // other settings as well as the changed one.
        QVERIFY(m_stores->preferences.contains(m_stores->key(BreakoutFeedState::legendKey())));
        // Only the first entry is compared, because a reset after choosing ETHUSDT would add "ALL"
        // behind it. The picked coins are compared in full, so such a reset must not count as a
        // pick.
        QCOMPARE(m_ownerSymbols.mid(0, 1), control == u"symbol"_s ? QStringList{value} : QStringList());
        QCOMPARE(m_picked, control == u"symbol"_s ? QStringList{value} : QStringList());
        QCOMPARE(m_ownerTimeframes, control == u"timeframe"_s ? QStringList{value} : QStringList());
    }

    // Three loads run in turn: one fails, one succeeds, one fails. The error is cleared by a good
    // load, while data from a good load survives a later failure.
    void failures()
    {
        signIn();
        // A failed first load: no data, the error kept.
        fault({{u"status"_s, 500}, {u"count"_s, 1}});
        BreakoutFeedState &state = start(owner());
        QTRY_VERIFY_WITH_TIMEOUT(!state.fields().refreshing && state.fields().error, 30000);
        QVERIFY(!state.fields().data);
        // Retry loads and clears it.
        test::runTask(state.loadBreakoutFeed(), 30000);
        QVERIFY(state.fields().data && !state.fields().error);
        // A failure after a good load keeps the data.
        const QJsonObject shown = *state.fields().data;
        fault({{u"status"_s, 500}, {u"count"_s, 1}});
        test::runTask(state.loadBreakoutFeed(), 30000);
        QVERIFY(state.fields().error);
        QCOMPARE(*state.fields().data, shown);
        // One on and off pair for each of the three loads; a failed load must switch the flag off
        // too.
        QCOMPARE(m_refreshing, (QList<bool>{true, false, true, false, true, false}));
    }

    // A newer filter change must win even when the older request finishes later, whether that one
    // ends in an answer or in an error.
    void aSupersededSlowAnswerIsDropped_data()
    {
        QTest::addColumn<int>("status"); // 0: the slow load answers
        QTest::newRow("a slow answer") << 0;
        QTest::newRow("a slow failure") << 500;
    }
    void aSupersededSlowAnswerIsDropped()
    {
        QFETCH(int, status);
        signIn();
        BreakoutFeedState &state = start(owner(u"ALL"_s));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && state.fields().data, 30000);
        // A count of 1 means that just the LONG request is delayed by 1500 ms; the SHORT request
        // after it is answered at once.
        QJsonObject plan{{u"delay_ms"_s, 1500}, {u"count"_s, 1}};
        if (status)
            plan.insert(u"status"_s, status);
        fault(plan);
        // A failure the fault plan makes never reaches the route's own list: the server's log counts.
        const int logged = m_standin.requestCount(kPath, "GET");
        state.changeDirection(u"LONG"_s);
        // The second change must wait until the slow request has reached the server. Otherwise the
        // SHORT request could use up the fault plan and be the slow one itself.
        QTRY_VERIFY_WITH_TIMEOUT(m_standin.requestCount(kPath, "GET") == logged + 1, 10000);
        state.changeDirection(u"SHORT"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!state.fields().refreshing, 30000);
        QCOMPARE(state.fields().data->value(u"direction"_s).toString(), u"SHORT"_s);
        // 1800 ms is longer than the 1500 ms delay, so the old answer has come due by now and
        // would have replaced the data or set an error if it were accepted.
        QTest::qWait(1800);
        QCOMPARE(state.fields().data->value(u"direction"_s).toString(), u"SHORT"_s);
        QVERIFY(!state.fields().error);
        QCOMPARE(m_stores->preferences.getString(m_stores->key(BreakoutFeedState::directionKey())), u"SHORT"_s);
        // The first load gives one pair and the two overlapping loads share the second: dropping
        // the older one does not switch the flag off and on again.
        QCOMPARE(m_refreshing, (QList<bool>{true, false, true, false}));
    }

    // Each step passes new inputs to the same running state, and the expected request counts add
    // up: 1, still 1, 2, 3, 4 and then 6.
    void ownerChanges()
    {
        signIn();
        BreakoutFeedState &state = start(owner(u"ALL"_s, {}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(1) && state.fields().data, 30000);
        // The same inputs again: nothing.
        state.setOwnerInputs(owner(u"ALL"_s, {}, 0));
        // That nothing happens cannot be polled for, so the test waits a fixed time and then
        // checks that the count has not moved.
        QTest::qWait(200);
        QCOMPARE(requestCount(), 1);
        // Another reload counter loads, and saves nothing.
        state.setOwnerInputs(owner(u"ALL"_s, {}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(2), 30000);
        QVERIFY(!m_stores->preferences.contains(m_stores->key(BreakoutFeedState::windowKey())));
        // A new timeframe saves and loads; the owner is not called back for its own change.
        state.setOwnerInputs(owner(u"ALL"_s, u"4h"_s, 1));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(3), 30000);
        QVERIFY(itemsOf(requests().last()).contains(u"min_timeframe=4h"_s));
        QCOMPARE(m_stores->preferences.getString(m_stores->key(BreakoutFeedState::timeframeKey())), u"4h"_s);
        // A new coin too: one the answer lists.
        QVERIFY(!state.fields().availableSymbols.isEmpty());
        // Taking the coin from the answer's own list keeps the state from resetting to ALL, which
        // would add a request and spoil the count.
        const QString coin = state.fields().availableSymbols.last();
        state.setOwnerInputs(owner(coin, u"4h"_s, 1));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(4), 30000);
        QVERIFY(itemsOf(requests().last()).contains(u"symbol="_s + coin));
        QCOMPARE(m_stores->preferences.getString(m_stores->key(BreakoutFeedState::symbolKey())), coin);
        // A coin and a reload counter at once: the load of each.
        state.setOwnerInputs(owner(u"ALL"_s, u"4h"_s, 2));
        QTRY_VERIFY_WITH_TIMEOUT(settledAfter(6), 30000);
        // Checked once at the end, so it covers all the steps above: changes that come from the
        // owner are not reported back to it.
        QVERIFY(m_ownerSymbols.isEmpty() && m_ownerTimeframes.isEmpty());
    }

    // A signed-in account that is not staff ends with an error and without data, unlike the case
    // with no sign-in below, which gives no error.
    void aMemberIsRefused()
    {
        signIn(u"demo@vantorel.local"_s);
        BreakoutFeedState &state = start(owner());
        QTRY_VERIFY_WITH_TIMEOUT(!state.fields().refreshing && state.fields().error, 30000);
        QVERIFY(!state.fields().data);
    }

    // There is no signIn here. Starting still reports refreshing on and then off, so an owner
    // showing a spinner is not left waiting, but no request goes out and no error is set.
    void noTokenSendsNothing()
    {
        BreakoutFeedState &state = start(owner());
        QTest::qWait(200);
        QCOMPARE(requestCount(), 0);
        QVERIFY(!state.fields().refreshing && !state.fields().data && !state.fields().error);
        QCOMPARE(m_refreshing, (QList<bool>{true, false}));
    }
};

// Needs just an event loop and no display, since the state is tested without its view.
QTEST_GUILESS_MAIN(BreakoutFeedStandinTest)
#include "test_breakout_feed_standin.moc"
