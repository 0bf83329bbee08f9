/*
 * Checks the synchronisation of dashboard preferences: the two HTTP requests, the encoding of
 * values, and the service that pulls, detects changes and pushes. A local server answers from
 * BundleBackend, which plays the backend's memory, and the tests move a fake clock by hand. A
 * typical service test lets startSynced do the first pull, changes the store, calls the step a
 * timer would have called, and looks at the recorded PUT bodies, the pending list and the meta
 * times. The service lives inside the test, so it is gone before cleanup takes the store away.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "await.h"
#include "fake_clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/clock.h"
#include "foundation/settings/preference_sync_records.h"
#include "foundation/settings/preference_sync_service.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/session/scoped_preference_key.h"
#include "log_capture.h"
#include "standin_process.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::FakeClock;
using vantorel::test::LogCapture;
using vantorel::test::StandinProcess;
using vantorel::test::TlsFixtureServer;

namespace {
const QByteArray kBundlePath = "/users/me/ui-preferences/dashboard.widget_settings";
// The address carries spaces and capitals while kScope is its normal form, so the service tests
// also fail if trimming or lower-casing is lost.
const QString kEmail = u" Ann@Example.com "_s;
const QString kScope = u"ann@example.com"_s;
const QString kView = u"dashboard_market_pulse_view"_s;
const QString kPnl = u"dashboard_show_total_pnl"_s;
const QString kWindow = u"dashboard_price_oi_window_hours"_s;
const QString kOrder = u"dashboard_price_candles_panel_order"_s;
const QString kAlignment = u"dashboard_market_pulse_alignment"_s;

QString scoped(const QString &key)
{
    return scopedPreferenceKey(key, kEmail);
}

// Text that is not a JSON object gives an empty object, so a bad body shows up as a failed
// comparison.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// One preference as the bundle holds it: t is the change time in milliseconds, type the value's
// code, such as "s" for text or "b" for a bool, and v the value, where null stands for a removed
// preference.
QJsonObject entry(qint64 t, const QString &type, const QJsonValue &v)
{
    return QJsonObject{{u"t"_s, t}, {u"type"_s, type}, {u"v"_s, v}};
}

// Runs the task and raises the flag when it ended; the task keeps running while the test waits.
QCoro::Task<> flagWhenDone(QCoro::Task<> task, bool *done)
{
    // The flag is raised only when the task ends normally; after an exception it stays false and
    // the waiting test times out. The flag must outlive this coroutine, which writes through the
    // pointer after the wait.
    co_await std::move(task);
    *done = true;
}

// The backend's bundle: GET answers it, PUT lays the sent entries over it key by key.
struct BundleBackend
{
    // Null stands for a user without stored settings; GET then answers {"value":null}.
    QJsonValue bundle = QJsonValue::Null;
    int getStatus = 200;
    int putStatus = 200;
    int getDelayMs = 0;
    int putDelayMs = 0;
    QList<QJsonObject> puts;

    // The route keeps a pointer to this object, so the object must stay where it is while the
    // server answers. The fields are read at each request, which lets a test change a status or a
    // delay long after installing.
    void install(TlsFixtureServer &server)
    {
        server.route(kBundlePath, [this](const TlsFixtureServer::Request &request) {
            if (request.method == "PUT") {
                const QJsonObject sent = parse(request.body).value(u"value"_s).toObject();
                // Recorded before the status is looked at, so a refused PUT counts as sent too.
                puts.append(sent);
                if (putStatus == 200) {
                    // A null bundle becomes an empty object here, so the first PUT creates the
                    // bundle. Keys missing from the request keep their entry: a stored {A, B} and
                    // a PUT of {B, C} give A as it was, the new B, and C.
                    QJsonObject merged = bundle.toObject();
                    for (auto it = sent.begin(); it != sent.end(); ++it)
                        merged.insert(it.key(), it.value());
                    bundle = merged;
                }
                return TlsFixtureServer::Reply{.status = putStatus, .body = R"({"key":"dashboard.widget_settings"})",
                                               .delayMs = putDelayMs};
            }
            // The body is put together when the route runs, so a delayed answer shows the bundle
            // as it was then.
            const QByteArray body = QJsonDocument(QJsonObject{{u"value"_s, bundle}}).toJson(QJsonDocument::Compact);
            return TlsFixtureServer::Reply{.status = getStatus, .body = body, .delayMs = getDelayMs};
        });
    }
};
} // namespace

class PreferenceSyncTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_prefs;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<TlsFixtureServer> m_server;
    BundleBackend m_backend;

    // Tests compare sent times with this value exactly and read it after the sync step, so they
    // count on the time standing still between calls to advanceSeconds.
    qint64 nowMs() const { return Clock::nowEpochMs(); }

    int requestCount(const QByteArray &method) const
    {
        int count = 0;
        for (const auto &request : m_server->requests)
            count += request.method == method ? 1 : 0;
        return count;
    }

    // Built anew at each call over the first device's store; a test with further stores has to
    // create records of its own.
    PreferenceSyncRecords records() const { return PreferenceSyncRecords(*m_prefs, kScope); }

    // A device that has already synced once: the meta record exists and nothing is pending.
    void startSynced(PreferenceSyncService &service)
    {
        test::runTask(service.startPreferenceSync(kEmail, u"tok-1"_s));
        QVERIFY(records().hasMeta());
        QVERIFY(records().pending().isEmpty());
        // Forgets the traffic of the first sync, so that later counts start at zero. The bundle
        // itself stays as that sync left it.
        m_server->requests.clear();
        m_backend.puts.clear();
    }

private Q_SLOTS:
    // Points QStandardPaths at test locations, away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = std::make_unique<PreferencesStore>(m_dir->filePath(u"prefs.json"_s));
        m_clock = std::make_unique<FakeClock>();
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        // Assigning over the member resets statuses, delays and bundle but keeps its address, to
        // which the route installed next is bound.
        m_backend = BundleBackend{};
        m_backend.install(*m_server);
        // The list of allowed addresses is replaced first, and the base URL is then chosen from
        // it. The address is asked for only once the server listens.
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    }

    void cleanup()
    {
        m_server.reset();
        m_clock.reset();
        m_prefs.reset();
        m_dir.reset();
        // The base URL is state shared by the whole process; left alone, it would still name the
        // server just destroyed.
        resetApiBaseUrlState();
    }

    void scopedKey_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed and lower-cased") << u"  Ann@Example.COM "_s << u"panel_ann@example.com"_s;
        // Without a usable e-mail the key gets no suffix, not even the underscore, and an address
        // of blanks counts as none.
        QTest::newRow("no e-mail") << QString() << u"panel"_s;
        QTest::newRow("blank e-mail") << u"   "_s << u"panel"_s;
    }

    void scopedKey()
    {
        QFETCH(QString, email);
        QFETCH(QString, expected);
        QCOMPARE(scopedPreferenceKey(u"panel"_s, email), expected);
    }

    void uiPreferenceRequests()
    {
        // The canned answer is bound to the path alone, so it serves both the GET and the PUT
        // below.
        m_server->reply("/users/me/ui-preferences/price_action.indicator_shortcuts",
                        {.body = R"({"key":"price_action.indicator_shortcuts","value":{"rsi":true}})"});
        const ApiClient api;
        const QJsonValue value = test::runTask(api.fetchUiPreference(u"price_action.indicator_shortcuts"_s, u"tok-9"_s));
        QCOMPARE(value.toObject(), (QJsonObject{{u"rsi"_s, true}}));
        test::runTask(api.saveUiPreference(u"price_action.indicator_shortcuts"_s, QJsonArray{1, 2}, u"tok-9"_s));

        QCOMPARE(m_server->requests.size(), 2);
        const auto &get = m_server->requests.at(0);
        QCOMPARE(get.method, "GET");
        QCOMPARE(get.target, "/users/me/ui-preferences/price_action.indicator_shortcuts");
        QCOMPARE(get.headers.value("authorization"), "Bearer tok-9");
        // The GET has no body and so must not announce a content type, unlike the PUT.
        QVERIFY(!get.headers.contains("content-type"));
        const auto &put = m_server->requests.at(1);
        QCOMPARE(put.method, "PUT");
        QCOMPARE(put.headers.value("authorization"), "Bearer tok-9");
        QCOMPARE(put.headers.value("content-type"), "application/json");
        QCOMPARE(parse(put.body), (QJsonObject{{u"value"_s, QJsonArray{1, 2}}}));
    }

    void keyIsEncodedAsOneSegment()
    {
        // The slash has to travel as %2F and the blank as %20. Sent as it is, "a/b c" would become
        // two path segments and miss this answer.
        m_server->reply("/users/me/ui-preferences/a%2Fb%20c", {.body = R"({"value":1})"});
        QCOMPARE(test::runTask(ApiClient().fetchUiPreference(u"a/b c"_s, u"t"_s)), QJsonValue(1));
    }

    void fetchAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // "value", "null", "absent", "failure"
        QTest::newRow("stored value") << 200 << QByteArray(R"({"value":{"a":1}})") << u"value"_s;
        QTest::newRow("nothing stored") << 200 << QByteArray(R"({"value":null})") << u"null"_s;
        QTest::newRow("no value member") << 200 << QByteArray(R"({"key":"k"})") << u"absent"_s;
        // A readable body does not help here: a status other than 200 is a failure even when it is
        // a 2xx one.
        QTest::newRow("other success status") << 201 << QByteArray(R"({"value":1})") << u"failure"_s;
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << u"failure"_s;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << u"failure"_s;
        QTest::newRow("coded error") << 403 << QByteArray(R"({"error":{"code":"forbidden"}})") << u"failure"_s;
    }

    void fetchAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        m_server->reply("/users/me/ui-preferences/k", {.status = status, .body = body});
        try {
            const QJsonValue value = test::runTask(ApiClient().fetchUiPreference(u"k"_s, u"t"_s));
            // Undefined means that the member was missing, null that it was there without a value,
            // and the two must stay apart. In a row that expects a failure, getting this far
            // already fails the comparison.
            QCOMPARE(value.isUndefined() ? u"absent"_s : value.isNull() ? u"null"_s : u"value"_s, outcome);
        } catch (const std::exception &) {
            QCOMPARE(u"failure"_s, outcome);
        }
    }

    void saveAcceptsOnly200()
    {
        // Even 204, which HTTP counts as success, has to end in an exception, so the caller does
        // not take the value for saved.
        m_server->reply("/users/me/ui-preferences/k", {.status = 204});
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, test::runTask(ApiClient().saveUiPreference(u"k"_s, 1, u"t"_s)));
    }

    void localEncoding()
    {
        const SyncedValue value{u"l"_s, QJsonArray{u"a"_s, u"b"_s}};
        QCOMPARE(encodeSyncedValue(value), std::optional<QString>(uR"({"type":"l","v":["a","b"]})"_s));
        QCOMPARE(encodeSyncedValue(std::nullopt), std::nullopt);
    }

    void applyRemote_data()
    {
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QVariant>("expected"); // invalid: no value stored
        QTest::addColumn<bool>("changed");
        // Truncation goes towards zero: 5.7 becomes 5 and -5.7 becomes -5, where rounding down
        // would give -6.
        QTest::newRow("integer truncates") << QVariant() << u"i"_s << QJsonValue(5.7) << QVariant(qint64(5)) << true;
        QTest::newRow("negative integer truncates") << QVariant() << u"i"_s << QJsonValue(-5.7) << QVariant(qint64(-5)) << true;
        // No conversion is tried: the text "true" does not become a bool, the stored false stays,
        // and no change is reported.
        QTest::newRow("bool given as text") << QVariant(false) << u"b"_s << QJsonValue(u"true"_s) << QVariant(false) << false;
        QTest::newRow("double") << QVariant() << u"d"_s << QJsonValue(2.5) << QVariant(2.5) << true;
        QTest::newRow("text") << QVariant(u"old"_s) << u"s"_s << QJsonValue(u"new"_s) << QVariant(u"new"_s) << true;
        QTest::newRow("same text") << QVariant(u"x"_s) << u"s"_s << QJsonValue(u"x"_s) << QVariant(u"x"_s) << false;
        QTest::newRow("list") << QVariant() << u"l"_s << QJsonValue(QJsonArray{u"a"_s, u"b"_s})
                              << QVariant(QStringList{u"a"_s, u"b"_s}) << true;
        QTest::newRow("null removes") << QVariant(u"x"_s) << u"s"_s << QJsonValue(QJsonValue::Null) << QVariant() << true;
        // Null removes the value whatever the type code says. With a real value, as in the next
        // row, an unknown code leaves the stored value alone.
        QTest::newRow("null with any code") << QVariant(true) << u"zz"_s << QJsonValue(QJsonValue::Null) << QVariant() << true;
        QTest::newRow("unknown code") << QVariant(u"x"_s) << u"q"_s << QJsonValue(1) << QVariant(u"x"_s) << false;
        QTest::newRow("list for an integer") << QVariant(qint64(3)) << u"i"_s << QJsonValue(QJsonArray{1})
                                             << QVariant(qint64(3)) << false;
        // The remote code decides the stored type, so replacing the integer 3 by the text "3" is a
        // change.
        QTest::newRow("integer becomes text") << QVariant(qint64(3)) << u"s"_s << QJsonValue(u"3"_s)
                                              << QVariant(u"3"_s) << true;
    }

    void applyRemote()
    {
        QFETCH(QVariant, initial);
        QFETCH(QString, type);
        QFETCH(QJsonValue, value);
        QFETCH(QVariant, expected);
        QFETCH(bool, changed);
        const QString key = u"k"_s;
        // Rows with an invalid initial value end in the default branch and start with the key
        // unset.
        switch (initial.typeId()) {
        case QMetaType::Bool: m_prefs->setBool(key, initial.toBool()); break;
        case QMetaType::LongLong: m_prefs->setInt(key, initial.toLongLong()); break;
        case QMetaType::QString: m_prefs->setString(key, initial.toString()); break;
        default: break;
        }
        QCOMPARE(applyRemotePreference(*m_prefs, key, type, value), changed);
        QCOMPARE(m_prefs->value(key), expected);
        // Comparing two QVariants may convert between number types, so an integer 5 could pass for
        // 5.0; the types are therefore compared as well.
        QCOMPARE(m_prefs->value(key).typeId(), expected.typeId());
    }

    void firstPullOnNewDevice()
    {
        m_prefs->setString(scoped(kView), u"local"_s);
        m_prefs->setBool(scoped(kPnl), true);
        m_backend.bundle = QJsonObject{
            {kView, entry(1000, u"s"_s, u"remote"_s)},
            {u"not_synced_key"_s, entry(1000, u"s"_s, u"x"_s)},
        };
        PreferenceSyncService service(*m_prefs);
        QSignalSpy revisions(&service, &PreferenceSyncService::revisionChanged);
        test::runTask(service.startPreferenceSync(kEmail, u"tok-1"_s));

        // The bundle wins on a device that never synced, even over a newer local value.
        QCOMPARE(m_prefs->getString(scoped(kView)), std::optional<QString>(u"remote"_s));
        // The pull counts as one revision with one signal, and the push that follows it adds none.
        QCOMPARE(service.revision(), 1);
        QCOMPARE(revisions.size(), 1);
        QVERIFY(!m_prefs->contains(scoped(u"not_synced_key"_s)));
        QVERIFY(service.scanTimerActive());
        QCOMPARE(service.userScope(), kScope);

        // The value only this device had went up with the current time.
        QCOMPARE(m_backend.puts.size(), 1);
        // kView is not in the PUT, because the remote value has just replaced the local one. kPnl
        // is, because the bundle had no entry for it.
        QCOMPARE(m_backend.puts.first(), (QJsonObject{{kPnl, entry(nowMs(), u"b"_s, true)}}));
        QVERIFY(records().pending().isEmpty());
        const QJsonObject meta = records().meta();
        // After the first pull the meta record has a time for each key of the allow list. kView
        // carries the bundle's 1000, and kAlignment, which neither side has set, carries 0.
        QCOMPARE(meta.size(), preferenceSyncAllowList().size());
        QCOMPARE(metaTime(meta, kView), std::optional<qint64>(1000));
        QCOMPARE(metaTime(meta, kAlignment), std::optional<qint64>(0));
    }

    void notStarted_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("token");
        QTest::newRow("no e-mail") << QString() << u"tok-1"_s;
        QTest::newRow("blank e-mail") << u"  "_s << u"tok-1"_s;
        QTest::newRow("empty token") << kEmail << QString();
    }

    void notStarted()
    {
        QFETCH(QString, email);
        QFETCH(QString, token);
        PreferenceSyncService service(*m_prefs);
        test::runTask(service.startPreferenceSync(email, token));
        QVERIFY(!service.isRunning());
        QVERIFY(!service.scanTimerActive());
        // A pull on a service that did not start reports no change and sends no request.
        QVERIFY(!test::runTask(service.pullPreferences()));
        QVERIFY(m_server->requests.isEmpty());
    }

    void changesArePushedAfterQuietTime()
    {
        PreferenceSyncService service(*m_prefs);
        startSynced(service);

        // "heatmap" is found by the first scan, which starts the push timer. One second later
        // "table" replaces it and the next scan takes the later time. The PUT then holds one
        // entry, with "table" and that later time; "heatmap" is not sent at all.
        m_prefs->setString(scoped(kView), u"heatmap"_s);
        service.onScanTimer();
        QVERIFY(service.pushTimerActive());
        m_clock->advanceSeconds(1);
        m_prefs->setString(scoped(kView), u"table"_s);
        service.onScanTimer();
        const qint64 changedAt = nowMs();
        // A scan that finds nothing new leaves the pending push alone.
        service.onScanTimer();
        QVERIFY(service.pushTimerActive());
        QCOMPARE(records().pending(), QStringList{kView});
        QVERIFY(m_server->requests.isEmpty());

        // The slot is called directly instead of waiting out the timer. The request goes on in the
        // background, so the checks below have to keep the event loop turning until it is
        // answered.
        service.onPushTimer();
        QTRY_COMPARE(m_backend.puts.size(), 1);
        QCOMPARE(m_backend.puts.first(), (QJsonObject{{kView, entry(changedAt, u"s"_s, u"table"_s)}}));
        QTRY_VERIFY(records().pending().isEmpty());
    }

    void removalIsSentAsNull()
    {
        m_prefs->setString(scoped(kView), u"table"_s);
        PreferenceSyncService service(*m_prefs);
        startSynced(service);
        m_prefs->remove(scoped(kView));
        // With true the changes are pushed right away and the task ends after the push, so the PUT
        // can be checked without waiting; keyChangedDuringPushStaysPending uses false to record a
        // change without sending it.
        test::runTask(service.detectPreferenceChanges(true));
        QCOMPARE(m_backend.puts.size(), 1);
        // The entry keeps the type code "s" although no value is left to take it from.
        QCOMPARE(m_backend.puts.first(), (QJsonObject{{kView, entry(nowMs(), u"s"_s, QJsonValue::Null)}}));
    }

    void noDetectionBeforeFirstPull()
    {
        // The failed first pull leaves neither a meta nor a pending record, but the scan timer
        // runs on. Until a pull succeeds, a local change is neither scheduled nor sent, even when
        // an immediate push is asked for.
        m_backend.getStatus = 500;
        PreferenceSyncService service(*m_prefs);
        LogCapture log;
        test::runTask(service.startPreferenceSync(kEmail, u"tok-1"_s));
        QVERIFY(log.lines.contains(u"Dashboard settings sync (pull) failed: Exception: 500"_s));
        QVERIFY(!records().hasMeta());
        QVERIFY(!m_prefs->contains(PreferenceSyncRecords::pendingKey(kScope)));
        QVERIFY(service.scanTimerActive());

        m_prefs->setString(scoped(kView), u"table"_s);
        test::runTask(service.detectPreferenceChanges(true));
        QVERIFY(!service.pushTimerActive());
        QCOMPARE(requestCount("PUT"), 0);
    }

    void pullTakesOnlyNewerEntries_data()
    {
        QTest::addColumn<qint64>("remoteOffsetMs");
        QTest::addColumn<bool>("pendingLocally");
        QTest::addColumn<bool>("applied");
        QTest::newRow("same time") << qint64(0) << false << false;
        QTest::newRow("older") << qint64(-1) << false << false;
        QTest::newRow("newer") << qint64(1) << false << true;
        QTest::newRow("newer but changed here") << qint64(5000) << true << false;
    }

    void pullTakesOnlyNewerEntries()
    {
        QFETCH(qint64, remoteOffsetMs);
        QFETCH(bool, pendingLocally);
        QFETCH(bool, applied);
        m_prefs->setString(scoped(kView), u"local"_s);
        PreferenceSyncService service(*m_prefs);
        startSynced(service);
        // The first sync has recorded a time for this key, and the offsets of the rows are counted
        // from it.
        const qint64 localTime = *metaTime(records().meta(), kView);
        if (pendingLocally) {
            // Changed here while the last push failed: the key stays pending.
            m_backend.putStatus = 500;
            m_prefs->setString(scoped(kView), u"mine"_s);
            test::runTask(service.detectPreferenceChanges(true));
            QCOMPARE(records().pending(), QStringList{kView});
        }
        const QString before = *m_prefs->getString(scoped(kView));
        // An equal time or one millisecond less loses, and one millisecond more wins. In the
        // pending row even an entry 5000 ms newer loses: the PUT still answers 500, so the key is
        // pending while the pull decides.
        m_backend.bundle = QJsonObject{{kView, entry(localTime + remoteOffsetMs, u"s"_s, u"remote"_s)}};

        QCOMPARE(test::runTask(service.pullPreferences()), applied);
        QCOMPARE(*m_prefs->getString(scoped(kView)), applied ? u"remote"_s : before);
        // The first sync brought nothing in, so the revision is still 0 unless this pull applied
        // the entry.
        QCOMPARE(service.revision(), applied ? 1 : 0);
    }

    void wrongKindKeepsValueButTakesTime()
    {
        m_prefs->setBool(scoped(kPnl), false);
        PreferenceSyncService service(*m_prefs);
        startSynced(service);
        // The entry is newer but holds the text "true" where a bool belongs. The pull reports no
        // change and the stored false stays, yet the entry's time is taken over, here 10 ms ahead
        // of the clock.
        m_backend.bundle = QJsonObject{{kPnl, entry(nowMs() + 10, u"b"_s, u"true"_s)}};
        QVERIFY(!test::runTask(service.pullPreferences()));
        QCOMPARE(m_prefs->getBool(scoped(kPnl)), std::optional<bool>(false));
        QCOMPARE(metaTime(records().meta(), kPnl), std::optional<qint64>(nowMs() + 10));
        // The unchanged local value is not mistaken for a local change afterwards.
        test::runTask(service.detectPreferenceChanges(true));
        QVERIFY(records().pending().isEmpty());
    }

    void keyChangedDuringPushStaysPending()
    {
        PreferenceSyncService service(*m_prefs);
        startSynced(service);
        // The delay keeps the first PUT open long enough to change a key while it is under way.
        m_backend.putDelayMs = 300;
        m_prefs->setString(scoped(kView), u"first"_s);
        m_prefs->setInt(scoped(kWindow), 24);
        bool done = false;
        auto push = flagWhenDone(service.detectPreferenceChanges(true), &done);
        // Once the request has arrived, the PUT is fixed with "first" and 24. The change made next
        // must not be lost when the answer to the older value comes in.
        QTRY_COMPARE(m_server->requests.size(), 1);
        m_clock->advanceSeconds(1);
        m_prefs->setString(scoped(kView), u"second"_s);
        test::runTask(service.detectPreferenceChanges(false));
        QTRY_VERIFY(done);
        // The answer clears kWindow, which is unchanged since it was sent, but not kView, which
        // has got a newer time meanwhile.
        QCOMPARE(records().pending(), QStringList{kView});

        // The push that follows sends the newer value alone.
        test::runTask(service.pushPreferences());
        QCOMPARE(m_backend.puts.size(), 2);
        // The clock has not moved since the second change was detected, so the current time is
        // also the time of that change.
        QCOMPARE(m_backend.puts.last(), (QJsonObject{{kView, entry(nowMs(), u"s"_s, u"second"_s)}}));
        QVERIFY(records().pending().isEmpty());
    }

    void failedPushKeepsPending()
    {
        PreferenceSyncService service(*m_prefs);
        startSynced(service);
        m_backend.putStatus = 503;
        m_prefs->setString(scoped(kView), u"table"_s);
        LogCapture log;
        test::runTask(service.detectPreferenceChanges(true));
        // The whole list is compared, so a failed push must log exactly one line.
        QCOMPARE(log.lines, QStringList{u"Dashboard settings sync (push) failed: Exception: 503"_s});
        QCOMPARE(records().pending(), QStringList{kView});

        // The next pull sends it first.
        m_backend.putStatus = 200;
        // The pull first sends what is pending and then fetches, so "table" is in the bundle by
        // the time it is read.
        test::runTask(service.pullPreferences());
        QCOMPARE(m_backend.bundle.toObject().value(kView).toObject().value(u"v"_s), QJsonValue(u"table"_s));
        QVERIFY(records().pending().isEmpty());
    }

    void stopDuringPullAbandonsIt()
    {
        m_backend.bundle = QJsonObject{{kView, entry(1000, u"s"_s, u"remote"_s)}};
        m_backend.getDelayMs = 300;
        PreferenceSyncService service(*m_prefs);
        bool done = false;
        auto start = flagWhenDone(service.startPreferenceSync(kEmail, u"tok-1"_s), &done);
        QTRY_COMPARE(m_server->requests.size(), 1);
        // The request has already reached the server, which answers 300 ms later. That answer must
        // be dropped: nothing is written to the store, no meta record appears, and the next start
        // is again a first one.
        service.stopSync();
        QTRY_VERIFY(done);
        QVERIFY(!m_prefs->contains(scoped(kView)));
        QVERIFY(!records().hasMeta());
        QCOMPARE(service.revision(), 0);
        QVERIFY(!service.scanTimerActive());
    }

    void pullSpacing_data()
    {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("pulls");
        // Pulls are at least 30 seconds apart and the limit itself counts as due: 29 seconds later
        // no GET is sent, 30 seconds later one is. The GET of the first sync is not counted, since
        // startSynced clears the list.
        QTest::newRow("20 s") << 20 << false;
        QTest::newRow("29 s") << 29 << false;
        QTest::newRow("30 s") << 30 << true;
        QTest::newRow("31 s") << 31 << true;
    }

    void pullSpacing()
    {
        QFETCH(int, secondsLater);
        QFETCH(bool, pulls);
        PreferenceSyncService service(*m_prefs);
        startSynced(service);
        m_clock->advanceSeconds(secondsLater);
        test::runTask(service.syncIfDue());
        QCOMPARE(requestCount("GET"), pulls ? 1 : 0);
    }

    void twoDevicesKeepEveryKeyAndType()
    {
        // A second store in the same folder plays the other device. Both use the same e-mail and
        // therefore the same scoped keys and the same bundle.
        PreferencesStore other(m_dir->filePath(u"other.json"_s));
        PreferenceSyncService first(*m_prefs);
        PreferenceSyncService second(other);
        test::runTask(first.startPreferenceSync(kEmail, u"tok-1"_s));
        test::runTask(second.startPreferenceSync(kEmail, u"tok-2"_s));

        // Moving the clock gives the changes later times than those recorded at the start; with
        // equal times the other device would ignore them.
        m_clock->advanceSeconds(5);
        m_prefs->setInt(scoped(kWindow), 48);
        m_prefs->setDouble(scoped(kAlignment), 0.75);
        test::runTask(first.detectPreferenceChanges(true));
        m_clock->advanceSeconds(5);
        other.setStringList(scoped(kOrder), {u"rsi"_s, u"macd"_s});
        other.setBool(scoped(kPnl), true);
        test::runTask(second.detectPreferenceChanges(true));
        // Each device sent only what it changed.
        QCOMPARE(m_backend.puts.last().keys(), (QStringList{kOrder, kPnl}));

        // Both pulls must report a change: the first device gets the order and the bool, the
        // second the window and the alignment.
        QVERIFY(test::runTask(first.pullPreferences()));
        QVERIFY(test::runTask(second.pullPreferences()));
        for (PreferencesStore *store : {m_prefs.get(), &other}) {
            QCOMPARE(store->value(scoped(kWindow)), QVariant(qint64(48)));
            QCOMPARE(store->value(scoped(kAlignment)), QVariant(0.75));
            QCOMPARE(store->value(scoped(kOrder)), QVariant(QStringList{u"rsi"_s, u"macd"_s}));
            QCOMPARE(store->value(scoped(kPnl)), QVariant(true));
        }
    }

    void convergeThroughStandin()
    {
        // Here a separate process answers in place of the fixture server, so the token has to come
        // from it, and the allowed addresses are replaced by its own.
        StandinProcess standin;
        QVERIFY2(standin.start(), standin.output().constData());
        const QString email = u"demo@vantorel.local"_s;
        const QString token = standin.mintToken(email);
        QVERIFY(!token.isEmpty());
        setAllowedBaseUrls({standin.backendUrl()});
        QVERIFY(setApiBaseUrl(standin.backendUrl()));
        // scoped() is tied to kEmail and would build keys for another user.
        const auto key = [&email](const QString &name) { return scopedPreferenceKey(name, email); };

        PreferencesStore laptop(m_dir->filePath(u"laptop.json"_s));
        PreferencesStore desktop(m_dir->filePath(u"desktop.json"_s));
        laptop.setString(key(kView), u"heatmap"_s);
        desktop.setInt(key(kWindow), 12);
        PreferenceSyncService first(laptop);
        PreferenceSyncService second(desktop);
        // The first start sends "heatmap", which only the laptop has. The desktop's start one
        // second later fetches it and sends its own 12, which the laptop does not know yet.
        test::runTask(first.startPreferenceSync(email, token));
        m_clock->advanceSeconds(1);
        test::runTask(second.startPreferenceSync(email, token));
        QCOMPARE(desktop.getString(key(kView)), std::optional<QString>(u"heatmap"_s));

        // Brings both devices past the 30-second spacing. The laptop pulled at 0 s and the desktop
        // at 1 s; when syncIfDue runs at 42 s, 42 and 41 seconds have gone by, so both really
        // pull.
        m_clock->advanceSeconds(40);
        laptop.setStringList(key(kOrder), {u"volume"_s});
        test::runTask(first.detectPreferenceChanges(true));
        m_clock->advanceSeconds(1);
        desktop.setBool(key(kPnl), false);
        test::runTask(second.detectPreferenceChanges(true));

        // True means that something was applied: the laptop gets the window and the bool, the
        // desktop the panel order.
        QVERIFY(test::runTask(first.syncIfDue()));
        QVERIFY(test::runTask(second.syncIfDue()));
        for (PreferencesStore *store : {&laptop, &desktop}) {
            QCOMPARE(store->value(key(kView)), QVariant(u"heatmap"_s));
            QCOMPARE(store->value(key(kWindow)), QVariant(qint64(12)));
            QCOMPARE(store->value(key(kOrder)), QVariant(QStringList{u"volume"_s}));
            QCOMPARE(store->value(key(kPnl)), QVariant(false));
        }
        // The address is already trimmed and in lower case, so it serves as the scope as it
        // stands.
        QVERIFY(PreferenceSyncRecords(laptop, email).pending().isEmpty());
        QVERIFY(PreferenceSyncRecords(desktop, email).pending().isEmpty());
    }
};

QTEST_GUILESS_MAIN(PreferenceSyncTest)
#include "test_preference_sync.moc"
