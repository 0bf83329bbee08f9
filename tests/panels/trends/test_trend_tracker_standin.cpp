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
#include "log_capture.h"
#include "panels/trends/tracker/dialog_request_cache.h"
#include "panels/trends/tracker/lifecycle_timeline_lines.h"
#include "panels/trends/tracker/trend_top_coins.h"
#include "panels/trends/tracker/trend_tracker_controller.h"
#include "panels/trends/tracker/trend_tracker_requests.h"
#include "panels/trends/tracker/trend_vocabulary.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kUser = u"demo@vantorel.local"_s;
const QString kTracker = u"/dashboard/trend-tracker"_s;
const QString kTransitions = u"/dashboard/trend-tracker/transitions"_s;

// The member order matters: the preferences file lives in dir, and the session is built from
// secure and preferences, so each is made before its user and destroyed after it.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};

    QString key(const QString &key) const { return scopedPreferenceKey(key, kUser); }
};
} // namespace

// The Trend Tracker's preferences, loads and timeline requests against the stand-in.
class TrendTrackerStandinTest final : public QObject
{
    Q_OBJECT

private:
    // A pinned market: 2026-01-01 00:02:30 UTC.
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    // The controller gets raw pointers into these stores, so they must outlive it. Declaring them
    // first gives that order on destruction, and cleanup() resets the two in the same order.
    std::unique_ptr<Stores> m_stores;
    std::unique_ptr<TrendTrackerController> m_tracker;
    QList<bool> m_refreshing;
    QStringList m_picked;

    // Asks the server anew on each call and keeps the entries whose path matches, in the order
    // listed. Tests take first() and last() as the oldest and newest request.
    QList<QJsonObject> requests(const QString &path = kTracker)
    {
        QList<QJsonObject> list;
        const QJsonArray all = m_standin.control("GET", u"/control/trend-tracker/requests"_s)[u"requests"_s].toArray();
        for (const QJsonValue &r : all) {
            if (r[u"path"_s].toString() == path)
                list.append(r.toObject());
        }
        return list;
    }
    int requestCount(const QString &path = kTracker) { return int(requests(path).size()); }
    // Works on the decoded items, so name "sort" with value "symbol" becomes "sort=symbol".
    // Percent-encoding does not show here; firstRequest() looks at the raw query for that.
    static QStringList itemsOf(const QJsonObject &request)
    {
        QStringList items;
        for (const QJsonValue &item : request.value(u"items"_s).toArray())
            items.append(item[u"name"_s].toString() + u'=' + item[u"value"_s].toString());
        return items;
    }
    // An empty zone differs from "UTC", so signIn(QString()) signs in with UTC and then writes a
    // profile with an empty zone. That is how a test gets a session without a timezone.
    void signIn(const QString &zone = u"UTC"_s)
    {
        test::signInAs(m_standin, m_stores->session, kUser, {.timezone = u"UTC"_s});
        // A sign-in keeps the zone from before when given none; a profile sets it as it is.
        if (zone != u"UTC")
            m_stores->session.updateSessionProfile({.email = kUser, .timezone = zone});
    }
    // Faulted requests never reach the route, so they are not among its kept requests.
    bool settledWith(bool failed)
    {
        return !m_tracker->fields().loading && m_tracker->fields().error.has_value() == failed;
    }
    // Loading begins within this call, so the sign-in, stored preferences and faults for the first
    // load must come before it. Passing false leaves the preferences pointer null; counter is the
    // reload counter the controller begins with.
    TrendTrackerController &start(bool withPreferences = true, int counter = 0)
    {
        TrendTrackerController::Services services{
            .session = &m_stores->session,
            .preferences = withPreferences ? &m_stores->preferences : nullptr,
            .pickCoin = [this](const QString &coin) { m_picked.append(coin); },
            .api = ApiClient()};
        m_tracker = std::make_unique<TrendTrackerController>(std::move(services), counter,
                                                             [this](bool on) { m_refreshing.append(on); });
        m_tracker->start();
        return *m_tracker;
    }
    // The loading flag is tested first, so the server is not asked while a load runs. The count
    // must match exactly: one request too many keeps this false and the wait times out.
    bool settledAfter(int count) { return !m_tracker->fields().loading && requestCount() == count; }
    // Callers give the effect and how often it applies; the path and server are added to the
    // copied plan. Checking the control status records a refused plan here, not as a puzzling wait
    // later.
    void fault(QJsonObject plan, const QString &path = kTracker)
    {
        plan.insert(u"path"_s, path);
        plan.insert(u"server"_s, u"backend"_s);
        m_standin.control("POST", u"/control/faults"_s, plan);
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    // One server process serves the whole class, so settings and kept requests of the test before
    // must be gone: the exact counts in the tests start from zero.
    void init()
    {
        m_standin.resetControls();
        m_standin.control("POST", u"/control/trend-tracker"_s, {{u"reset"_s, true}});
        m_stores = std::make_unique<Stores>();
        m_refreshing.clear();
        m_picked.clear();
    }
    void cleanup()
    {
        m_tracker.reset();
        m_stores.reset();
    }

    // An invalid QVariant leaves the window unset, and the request then asks for 6 hours. The
    // second row's zone holds "/" and "+", which must be sent as %2F and %2B, since a bare "+" in
    // a query is commonly read as a space. In the third, a stored 12 becomes 24 before the
    // request.
    void firstRequest_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QVariant>("storedWindow"); // invalid: none
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("encoded"); // part of the query as sent
        QTest::newRow("no zone sends no timezone") << QString() << QVariant()
                                                   << QStringList{u"window_hours=6"_s, u"sort=time_to_market"_s}
                                                   << u"window_hours=6&sort=time_to_market"_s;
        QTest::newRow("zone encoded") << u"Etc/GMT+8"_s << QVariant(6)
                                      << QStringList{u"window_hours=6"_s, u"sort=time_to_market"_s,
                                                     u"timezone=Etc/GMT+8"_s}
                                      << u"timezone=Etc%2FGMT%2B8"_s;
        QTest::newRow("stored 12 asks for 24") << u"UTC"_s << QVariant(12)
                                               << QStringList{u"window_hours=24"_s, u"sort=time_to_market"_s,
                                                              u"timezone=UTC"_s}
                                               << u"window_hours=24"_s;
    }
    void firstRequest()
    {
        QFETCH(QString, zone);
        QFETCH(QVariant, storedWindow);
        signIn(zone);
        if (storedWindow.isValid())
            m_stores->preferences.setInt(m_stores->key(u"dashboard_trend_tracker_window"_s), storedWindow.toInt());
        start();
        QTRY_VERIFY(settledAfter(1));
        const QJsonObject request = requests().first();
        QTEST(itemsOf(request), "items");
        QFETCH(QString, encoded);
        QVERIFY2(request[u"query"_s].toString().contains(encoded), qPrintable(request[u"query"_s].toString()));
        QVERIFY(m_tracker->rows().size() >= 30);
        QCOMPARE(m_refreshing, (QList<bool>{true, false}));
        // A migrated window goes back in its new form at the next save.
        m_tracker->chooseDirection(u"LONG"_s);
        // Choosing a direction saves the window as well. In the third row 12 was stored and 24
        // requested, so the entry must now equal the controller's window.
        QCOMPARE(m_stores->preferences.getInt(m_stores->key(u"dashboard_trend_tracker_window"_s)),
                 std::optional<qint64>(m_tracker->fields().windowHours));
    }

    // Checks the pinned market as test data: each known status and lifecycle code must occur in at
    // least one row, and each row must carry 24 readings.
    void answersWithEveryCode()
    {
        signIn();
        start();
        QTRY_VERIFY(settledAfter(1));
        QSet<QString> statuses;
        QSet<QString> lifecycles;
        for (const QJsonObject &row : m_tracker->rows()) {
            statuses.insert(row[u"status"_s].toString());
            lifecycles.insert(row[u"lifecycle"_s].toString());
            QCOMPARE(row[u"series"_s].toArray().size(), 24);
        }
        for (const QString &code : trendStatusCodes())
            QVERIFY2(statuses.contains(code), qPrintable(code));
        for (const QString &code : trendLifecycleCodes())
            QVERIFY2(lifecycles.contains(code), qPrintable(code));
        const QJsonObject &payload = *m_tracker->fields().payload;
        QCOMPARE(payload[u"rising"_s].toInt() + payload[u"falling"_s].toInt() + payload[u"flat"_s].toInt(),
                 int(m_tracker->rows().size()));
        QVERIFY(payload[u"alert_settings"_s].isObject());
    }

    // Without signIn() there is no token. The refresh callback still goes true then false, and
    // waiting for that pair makes sure the attempt has ended before the zero count is read.
    void noTokenSendsNothing()
    {
        start();
        QTRY_VERIFY(!m_tracker->fields().loading && m_refreshing == (QList<bool>{true, false}));
        QCOMPARE(requestCount(), 0);
        QVERIFY(!m_tracker->fields().payload);
        QVERIFY(m_tracker->visibleRows().isEmpty());
    }

    void unreadablePreferencesStillLoad()
    {
        signIn();
        test::LogCapture log;
        // The null preferences pointer makes reading them fail. That must cost exactly one such
        // log line, while the load still runs with the 6-hour window.
        start(false);
        QTRY_VERIFY(settledAfter(1));
        QVERIFY2(log.lines.filter(u"Error loading Trend Tracker preferences: "_s).size() == 1,
                 qPrintable(log.lines.join(u'|')));
        QCOMPARE(m_tracker->fields().windowHours, 6);
    }

    void refreshKeepsPayloadWhileLoading()
    {
        signIn();
        start();
        QTRY_VERIFY(settledAfter(1));
        // The 800 ms delay keeps the second request open while the next lines look at the
        // controller. A QCoro task runs at the call up to its first suspension, so loading is
        // already true when it returns.
        fault({{u"delay_ms"_s, 800}, {u"count"_s, 1}});
        QCoro::Task<> load = m_tracker->loadTrendTracker();
        QVERIFY(m_tracker->fields().loading);
        QVERIFY(m_tracker->fields().payload);
        QTRY_VERIFY(settledAfter(2));
    }

    void retriesAfterFailedFirstLoad()
    {
        signIn();
        fault({{u"status"_s, 500}, {u"count"_s, 1}});
        test::LogCapture log;
        start();
        QTRY_VERIFY(settledWith(true));
        QVERIFY(!m_tracker->fields().payload);
        QVERIFY(std::any_of(log.lines.cbegin(), log.lines.cend(),
                            [](const QString &line) { return line.startsWith(u"Error fetching trend tracker: "_s); }));
        test::runTask(m_tracker->loadTrendTracker());
        QVERIFY(m_tracker->fields().payload);
        QVERIFY(!m_tracker->fields().error);
    }

    // A failed reload must set the error yet leave the last good answer in place. The alert
    // setting is turned on first, so that answer holds something specific to the account.
    void failedReloadKeepsPayload()
    {
        signIn();
        m_standin.control("POST", u"/control/trend-tracker"_s,
                          {{u"alert_settings_for"_s, QJsonObject{{kUser, QJsonObject{{u"enabled"_s, true}}}}}});
        start();
        QTRY_VERIFY(settledAfter(1));
        // Copied, because a reference into the controller would later compare the payload with
        // itself.
        const QJsonObject before = *m_tracker->fields().payload;
        fault({{u"status"_s, 503}, {u"count"_s, 1}});
        m_tracker->setReloadCounter(1);
        QTRY_VERIFY(settledWith(true));
        QCOMPARE(*m_tracker->fields().payload, before);
        QCOMPARE(before[u"alert_settings"_s][u"enabled"_s].toBool(), true);
    }

    void reloadsOnlyOnANewCounter()
    {
        signIn();
        start(true, 4);
        QTRY_VERIFY(settledAfter(1));
        m_tracker->setReloadCounter(4);
        // A repeated counter must send nothing, which cannot be waited for, so a stray request
        // gets 200 ms to show up.
        QTest::qWait(200);
        QCOMPARE(requestCount(), 1);
        m_tracker->setReloadCounter(5);
        QTRY_VERIFY(settledAfter(2));
    }

    // The control column picks the branch in the test, and sent is the number of requests beyond
    // the first load. "same window" chooses 6, the window already in use, so it expects 0.
    void changesRequestOnlyForWindowAndSort_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("sent");
        QTest::newRow("sort") << u"sort"_s << 1;
        QTest::newRow("window") << u"window"_s << 1;
        QTest::newRow("same window") << u"same window"_s << 0;
        QTest::newRow("symbol") << u"symbol"_s << 0;
        QTest::newRow("direction") << u"direction"_s << 0;
        QTest::newRow("recent changes") << u"changed"_s << 0;
        QTest::newRow("status chip") << u"status"_s << 0;
        QTest::newRow("lifecycle chip") << u"lifecycle"_s << 0;
        QTest::newRow("view") << u"view"_s << 0;
        QTest::newRow("legend") << u"legend"_s << 0;
        QTest::newRow("summary side") << u"side"_s << 0;
    }
    void changesRequestOnlyForWindowAndSort()
    {
        QFETCH(QString, control);
        QFETCH(int, sent);
        signIn();
        start();
        QTRY_VERIFY(settledAfter(1));
        TrendTrackerController &t = *m_tracker;
        if (control == u"sort")
            t.chooseSort(u"symbol"_s);
        else if (control == u"window")
            t.chooseWindow(24);
        else if (control == u"same window")
            t.chooseWindow(6);
        else if (control == u"symbol")
            t.chooseSymbol(t.symbolChoices().first());
        else if (control == u"direction")
            t.chooseDirection(u"SHORT"_s);
        else if (control == u"changed")
            t.chooseChangedWithin(15);
        else if (control == u"status")
            t.tapStatusChip(u"strong"_s);
        else if (control == u"lifecycle")
            t.tapLifecycleChip(u"emerging"_s);
        else if (control == u"view")
            t.chooseView(u"coins"_s);
        else if (control == u"legend")
            t.toggleLegend();
        else
            t.selectTopTrendSide(u"BEARISH"_s);
        QTRY_VERIFY(settledAfter(1 + sent));
        // With sent at 0 the wait above is met at once, so this pause gives an unwanted request
        // time to arrive before the count is read again.
        QTest::qWait(100);
        QCOMPARE(requestCount(), 1 + sent);
        if (control == u"sort") {
            QCOMPARE(itemsOf(requests().last())[1], u"sort=symbol"_s);
            const QList<QJsonObject> &rows = t.rows();
            QVERIFY(std::is_sorted(rows.cbegin(), rows.cend(), [](const QJsonObject &a, const QJsonObject &b) {
                return a[u"symbol"_s].toString() < b[u"symbol"_s].toString();
            }));
        }
    }

    // One choice writes all nine preferences, not just the changed one, so each key must exist
    // after chooseChangedWithin(60). The sort_v2 key is not among them and must stay absent.
    void savesNineFieldsInOrder()
    {
        signIn();
        start();
        QTRY_VERIFY(settledAfter(1));
        m_tracker->chooseChangedWithin(60);
        QCOMPARE(m_stores->preferences.getInt(m_stores->key(u"dashboard_trend_tracker_changed_within"_s)),
                 std::optional<qint64>(60));
        const QStringList &keys = TrendTrackerController::preferenceKeys();
        QCOMPARE(keys.size(), 9);
        QCOMPARE(keys.first(), u"dashboard_trend_tracker_window"_s);
        QCOMPARE(keys.last(), u"dashboard_trend_tracker_view"_s);
        for (const QString &key : keys)
            QVERIFY2(m_stores->preferences.contains(m_stores->key(key)), qPrintable(key));
        QVERIFY(!m_stores->preferences.contains(m_stores->key(u"dashboard_trend_tracker_sort_v2"_s)));
    }

    // Two loads overlap: the sort request is held for 1500 ms, and the window request sent 150 ms
    // later answers first. The late answer belongs to the older 6-hour window, so applying it
    // would undo the change to 24.
    void dropsSupersededAnswer()
    {
        signIn();
        start();
        QTRY_VERIFY(settledAfter(1));
        fault({{u"delay_ms"_s, 1500}, {u"count"_s, 1}});
        m_tracker->chooseSort(u"symbol"_s);   // slow
        // Lets the sort request reach the server and use up the single fault; otherwise the window
        // request could be the delayed one.
        QTest::qWait(150);
        m_tracker->chooseWindow(24);          // fast, newest
        QTRY_VERIFY(m_tracker->fields().payload->value(u"window_hours"_s).toInt() == 24);
        // The flag falls with the newest load, while the slow one is still out.
        QVERIFY(!m_tracker->fields().loading);
        QTRY_COMPARE(requestCount(), 3);
        // The third kept request means the slow one got through; its answer now gets time to reach
        // the controller, which must ignore it.
        QTest::qWait(300);
        QCOMPARE(m_tracker->fields().payload->value(u"window_hours"_s).toInt(), 24);
        // Each true must be matched by a false despite the overlap, or the host would be left
        // refreshing.
        QCOMPARE(m_refreshing.count(true), m_refreshing.count(false));
    }

    void topBearishTapShowsTheCoin()
    {
        signIn();
        // A stored "choppy" filter could hide the tapped coin. Opening the coin must therefore set
        // the status to ALL and save it, leaving exactly that coin's row shown.
        m_stores->preferences.setString(m_stores->key(u"dashboard_trend_tracker_status"_s), u"choppy"_s);
        start();
        QTRY_VERIFY(settledAfter(1));
        const QList<QJsonObject> bearish = rankTopTrendCoins(m_tracker->rows(), u"SHORT"_s, 10);
        QVERIFY(!bearish.isEmpty());
        const QString coin = bearish.first()[u"symbol"_s].toString();
        m_tracker->openTopTrendCoin(coin);
        QCOMPARE(m_tracker->fields().view, u"coins"_s);
        const QList<QJsonObject> shown = m_tracker->visibleRows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first()[u"symbol"_s].toString(), coin);
        QCOMPARE(m_picked, QStringList{coin});
        QCOMPARE(m_stores->preferences.getString(m_stores->key(u"dashboard_trend_tracker_symbol"_s)), coin);
        QCOMPARE(m_stores->preferences.getString(m_stores->key(u"dashboard_trend_tracker_status"_s)), u"ALL"_s);
        QTest::qWait(200);
        QCOMPARE(requestCount(), 1);
    }

    void newPayloadClearsHover()
    {
        signIn();
        start();
        QTRY_VERIFY(settledAfter(1));
        const QJsonObject row = m_tracker->rows().first();
        m_tracker->setHover(row, row[u"symbol"_s].toString(), 3, QPointF(10, 10), QJsonObject{{u"value"_s, 1}});
        QVERIFY(m_tracker->hover().isSet());
        test::runTask(m_tracker->loadTrendTracker());
        QVERIFY(!m_tracker->hover().isSet());
    }

    void choicesComeFromTheControlRoute()
    {
        signIn();
        // Set before start() because the choices travel in the payload. The windows go in as the
        // strings "2" and "12" and must come out as the integers 2 and 12.
        m_standin.control("POST", u"/control/trend-tracker"_s,
                          {{u"sort_choices"_s, QJsonArray{u"newest_change"_s, u"attention"_s}},
                           {u"window_choices"_s, QJsonArray{u"2"_s, u"12"_s}},
                           {u"summary_top_limit"_s, 3}});
        start();
        QTRY_VERIFY(settledAfter(1));
        const std::optional<QJsonObject> &payload = m_tracker->fields().payload;
        QCOMPARE(trendSortChoices(payload), (QStringList{u"newest_change"_s, u"attention"_s}));
        QCOMPARE(trendWindowChoices(payload), (QList<int>{2, 12}));
        QCOMPARE(m_tracker->fields().sort, u"time_to_market"_s); // still sent until the user picks one
        QCOMPARE(itemsOf(requests().first())[1], u"sort=time_to_market"_s);
    }

    // request() returns the entry for the given hours and fetches when there is none, so it can be
    // polled: the first call for 168 sends, and the repeated calls inside QTRY_VERIFY read the
    // same entry.
    void timelineAsksOncePerWindow()
    {
        signIn(QString());
        const QString token = *m_stores->session.token();
        const QString coin = u"BTCUSDT"_s;
        int changes = 0;
        DialogRequestCache<int> cache(
            [token, coin](const int &hours) {
                return fetchTrendTrackerTransitions(ApiClient(), token, coin, hours, QString());
            },
            [&changes] { ++changes; });
        cache.request(168);
        QTRY_VERIFY(cache.request(168).finished);
        cache.request(24);
        QTRY_VERIFY(cache.request(24).finished);
        cache.request(168);
        QCOMPARE(requestCount(kTransitions), 2);
        const QList<QJsonObject> sent = requests(kTransitions);
        QCOMPARE(itemsOf(sent[0]), (QStringList{u"symbol=BTCUSDT"_s, u"window_hours=168"_s}));
        QCOMPARE(itemsOf(sent[1]), (QStringList{u"symbol=BTCUSDT"_s, u"window_hours=24"_s}));
        const QList<QJsonObject> events = timelineEvents(*cache.request(168).answer);
        QVERIFY(!events.isEmpty());
        bool withOutcome = false;
        for (const QJsonObject &event : events)
            withOutcome = withOutcome || event[u"outcomes"_s].toObject().contains(u"1"_s);
        QVERIFY(withOutcome);
        // A failed window shows as failed; Refresh asks once more.
        fault({{u"status"_s, 500}, {u"count"_s, 1}}, kTransitions);
        cache.request(720);
        QTRY_VERIFY(cache.request(720).finished);
        // A failed fetch counts as finished but has no answer, and it stays that way until
        // refresh() is called for those hours.
        QVERIFY(!cache.request(720).answer);
        cache.refresh(720);
        cache.request(720);
        QTRY_VERIFY(cache.request(720).finished);
        QVERIFY(cache.request(720).answer);
        QCOMPARE(requestCount(kTransitions), 3); // and the faulted one
        // One call for each fetch: 168, 24, the failed 720 and the repeated 720. Reading a cached
        // entry adds none.
        QCOMPARE(changes, 4);
    }
};

// The controller and cache need an event loop but no widgets, so a core application is enough. The
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TrendTrackerStandinTest)
#include "test_trend_tracker_standin.moc"
