/*
 * Runs SessionStore through restore, sign-in, expiry, sign-out and window close, against an
 * in-memory secure store, a preferences file in a temporary folder, a fake clock and a local TLS
 * server. A test fills the two storages or signs in, runs one of the store's coroutines to its
 * end, then compares the getters, what the storages hold, how often the expiry callback ran and
 * which requests reached the server. A restart is a second SessionStore built over the same
 * storages, so only what was saved can come back. Expiry is driven by moving the clock and calling
 * onExpiryTimer() directly, so no test waits out a session. The last three tests check the value
 * readers on their own, without a session.
 */
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "alerts/price_alert_session.h"
#include "await.h"
#include "fake_clock.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/clock.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/session/remembered_session.h"
#include "foundation/net/request_hooks.h"
#include "foundation/settings/secure_store.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::FakeClock;
using vantorel::test::TlsFixtureServer;

namespace {
// The tests plant and read the record directly under this key, so it has to be the same key
// SessionStore uses.
const QString kRecordKey = u"remembered_session_secure_v1"_s;

// The expiry is in epoch seconds, and nullopt stands for an answer without one. The support
// address is left unset, so a test that needs it fills it in afterwards.
SessionSignIn signInOf(std::optional<qint64> expiry, bool rememberMe)
{
    return SessionSignIn{
        .token = u"tok-1"_s,
        .email = u"ann@example.com"_s,
        .name = u"Ann Lee"_s,
        .publicKey = u"pk-1"_s,
        .rememberMe = rememberMe,
        .timezone = u"Asia/Kuala_Lumpur"_s,
        .expiry = expiry,
        .vipLevel = QJsonValue(1),
    };
}
} // namespace

// init() and cleanup() rebuild these members around each test, so no test may rely on what another
// left behind. The helpers reach the storages directly, behind the store's back, to plant a state
// or to see what was really saved.
class SessionStoreTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_prefs;
    std::unique_ptr<MemorySecureStore> m_secure;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<SessionStore> m_store;
    // Has this object as its parent but is deleted by hand in cleanup(). Otherwise the servers of
    // earlier tests would live on until the whole run ends.
    TlsFixtureServer *m_server = nullptr;
    // Counts the expiry callback of whichever store is current. restartStore() does not reset it,
    // so calls from before and after a restart add up.
    int m_expired = 0;

    qint64 now() const { return Clock::nowEpochSeconds(); }

    // Counts requests with exactly this path since init() made the server. A repeated request
    // counts again, which is how the tests notice a second logout.
    int requestCount(const QByteArray &path) const
    {
        int count = 0;
        for (const auto &request : m_server->requests)
            count += request.path == path ? 1 : 0;
        return count;
    }

    // A fresh store on the same preferences and secure store, as at the next start.
    SessionStore &restartStore()
    {
        // The new store is built before the assignment destroys the old one, so both exist for a
        // moment. References and spies on the old store are of no use afterwards.
        m_store = std::make_unique<SessionStore>(*m_secure, *m_prefs);
        // The callback belongs to one store object, so it has to be set again on each new one or
        // m_expired would stay at 0.
        m_store->setOnExpired([this] { ++m_expired; });
        return *m_store;
    }

    // Leaves the preferences as a remembered user has them, but without a session record. The name
    // carries outer blanks and an inner tab, and the store is expected to give it back as "Ann
    // Lee".
    void rememberUser()
    {
        m_prefs->setBool(u"remember_me"_s, true);
        m_prefs->setString(u"user_email"_s, u"ann@example.com"_s);
        m_prefs->setString(u"user_name"_s, u"  Ann \t Lee "_s);
        m_prefs->setString(u"user_timezone"_s, u"Asia/Kuala_Lumpur"_s);
    }

    // A missing or malformed record gives an empty object, so a comparison on one of its values
    // fails on a default instead of crashing.
    QJsonObject storedRecord() const
    {
        return QJsonDocument::fromJson(m_secure->entries.value(kRecordKey).toUtf8()).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Points QStandardPaths at test folders, so code that asks for a standard location does
        // not touch the user's own files.
        QStandardPaths::setTestModeEnabled(true);
    }

    // QtTest calls this before each test function and again for each data row, so every row starts
    // with empty storages and an empty request list.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prefs = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_secure = std::make_unique<MemorySecureStore>();
        m_clock = std::make_unique<FakeClock>();
        m_server = new TlsFixtureServer(this);
        QVERIFY(m_server->listen());
        m_server->reply("/logout", {.status = 204});
        m_server->reply("/session/close", {.status = 204});
        // The server's address goes into the allowed list before it is chosen, and the next line
        // stops the test if it is refused. Requests would otherwise not be known to go to the
        // local server.
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
        m_expired = 0;
        restartStore();
    }

    void cleanup()
    {
        // Hooks set by the tests capture this or a local counter by reference. They have to go
        // before another request could call them, since the counter is already out of scope here.
        setUnauthorizedHook({});
        // The store works on the secure store and the preferences, so it is destroyed before them.
        // The temporary folder goes last because the preferences file lies in it.
        m_store.reset();
        resetApiBaseUrlState();
        delete m_server;
        m_server = nullptr;
        m_clock.reset();
        m_secure.reset();
        m_prefs.reset();
        m_dir.reset();
    }

    // EXP in a record is replaced by now() plus expiryOffset. The offset has no effect in the rows
    // whose record has no EXP, which fail for another reason than time.
    void restoresOnlyAValidUnexpiredRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<qint64>("expiryOffset");
        QTest::addColumn<bool>("restored");

        // The name is null and the support address has a leading blank. The restored session must
        // still show a name, taken from the preferences, and a trimmed address.
        const QString full = uR"({"token":"tok-1","name":null,"support_email":" help@example.com ","public_key":"pk-1",)"
                             uR"("expiry":EXP,"is_admin":true,"is_subadmin":false,"is_vip":2,"is_active":false})"_s;
        QTest::newRow("expiry one second after now") << full << qint64(1) << true;
        // The boundary: a session whose expiry equals the current second is already over, while
        // one second more keeps it.
        QTest::newRow("expiry equal to now") << full << qint64(0) << false;
        QTest::newRow("expiry passed") << full << qint64(-60) << false;
        QTest::newRow("expiry as digits text") << uR"({"token":"tok-1","expiry":"EXP"})"_s << qint64(60) << true;
        QTest::newRow("no expiry") << uR"({"token":"tok-1"})"_s << qint64(60) << false;
        QTest::newRow("empty token") << uR"({"token":"","expiry":EXP})"_s << qint64(60) << false;
        QTest::newRow("token not a text") << uR"({"token":5,"expiry":EXP})"_s << qint64(60) << false;
        QTest::newRow("malformed record") << uR"({"token":"tok-1","expiry":)"_s << qint64(60) << false;
        QTest::newRow("record is a list") << uR"(["tok-1"])"_s << qint64(60) << false;
    }

    // A record that is refused is also deleted, so the next start does not meet it again. Either
    // way the store announces exactly one change, and email, name and time zone come from the
    // preferences even when no session is resumed.
    void restoresOnlyAValidUnexpiredRecord()
    {
        QFETCH(QString, record);
        QFETCH(qint64, expiryOffset);
        QFETCH(bool, restored);
        rememberUser();
        // The copy is needed because replace() changes the string in place. With now() at 1000 and
        // an offset of -60, "expiry":EXP becomes "expiry":940.
        m_secure->entries.insert(kRecordKey, QString(record).replace(u"EXP"_s, QString::number(now() + expiryOffset)));
        SessionStore &store = restartStore();
        // Attached to the restarted store before the restore begins, or its single change would be
        // missed.
        QSignalSpy changes(&store, &SessionStore::changed);

        test::runTask(store.restoreRememberedSession());

        QCOMPARE(changes.count(), 1);
        QCOMPARE(store.hasToken(), restored);
        QCOMPARE(store.isExpiryScheduled(), restored);
        QCOMPARE(m_secure->entries.contains(kRecordKey), restored);
        // Signed out or not, the sign-in screen can prefill the remembered address.
        QCOMPARE(store.email(), std::optional(u"ann@example.com"_s));
        QCOMPARE(store.name(), std::optional(u"Ann Lee"_s));
        QCOMPARE(store.timezone(), u"Asia/Kuala_Lumpur"_s);
        // Only the rows built on the full record carry these fields. The row with the expiry as
        // text is restored too, but with nothing more than a token.
        if (restored && record.contains(u"is_admin"_s)) {
            QCOMPARE(store.token(), std::optional(u"tok-1"_s));
            QCOMPARE(store.publicKey(), std::optional(u"pk-1"_s));
            QCOMPARE(store.supportEmail(), std::optional(u"help@example.com"_s));
            QVERIFY(store.isAdmin());
            QVERIFY(!store.isSubadmin());
            QCOMPARE(store.vipLevel(), 2);
            QVERIFY(!store.isActive());
        }
    }

    // The session ends one second from now. The first timer call finds that second still left and
    // changes nothing; after the clock moves by one, expiry equals now and the second call ends it
    // with one logout.
    void restoredSessionEndsWhenItsExpiryPasses()
    {
        rememberUser();
        m_secure->entries.insert(kRecordKey, uR"({"token":"tok-1","expiry":)"_s + QString::number(now() + 1) + u'}');
        SessionStore &store = restartStore();
        test::runTask(store.restoreRememberedSession());
        QVERIFY(store.hasToken());

        // A timer that fires early (a long session is waited for in steps) keeps the session.
        test::runTask(store.onExpiryTimer());
        QVERIFY(store.hasToken());
        QCOMPARE(requestCount("/logout"), 0);

        m_clock->advanceSeconds(1);
        test::runTask(store.onExpiryTimer());

        QVERIFY(!store.hasToken());
        QCOMPARE(m_expired, 1);
        QCOMPARE(requestCount("/logout"), 1);
        QCOMPARE(m_server->requests.constLast().method, QByteArray("POST"));
        // The logout still carries the token of the session being ended, so the store must not
        // lose it before the request is made.
        QCOMPARE(m_server->requests.constLast().headers.value("authorization"), QByteArray("Bearer tok-1"));
        QVERIFY(!m_secure->entries.contains(kRecordKey));
        // An expiry does not forget who the user is.
        QCOMPARE(m_prefs->getBool(u"remember_me"_s), std::optional(true));
        QCOMPARE(m_prefs->getString(u"user_email"_s), std::optional(u"ann@example.com"_s));
    }

    void expiryEndsSessionWhateverLogoutAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::newRow("no content") << 204 << false;
        QTest::newRow("already refused") << 401 << false;
        QTest::newRow("server error") << 500 << false;
        QTest::newRow("connection dropped") << 0 << true;
    }

    // The answer to the logout must not decide whether the session ends locally. A 401 to it must
    // not reach the unauthorized hook either, as that hook is what starts the ending of a refused
    // session.
    void expiryEndsSessionWhateverLogoutAnswers()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        // Replaces the plain 204 that init() set for the same path.
        m_server->reply("/logout", {.status = status, .drop = drop});
        int unauthorized = 0;
        setUnauthorizedHook([&unauthorized] { ++unauthorized; });
        test::runTask(m_store->signInSession(signInOf(now() + 30, true)));

        // Moves the clock by exactly the lifetime given at sign-in, so the timer call finds the
        // session due.
        m_clock->advanceSeconds(30);
        test::runTask(m_store->onExpiryTimer());

        QVERIFY(!m_store->hasToken());
        QCOMPARE(m_expired, 1);
        // The HTTP client itself may retry on a dropped connection.
        QVERIFY(requestCount("/logout") >= 1);
        QCOMPARE(unauthorized, 0);
    }

    // An expiry five seconds in the past ends the session without a logout request, and no record
    // is left for the next start.
    void signInWithPassedExpiryEndsAtOnce()
    {
        test::runTask(m_store->signInSession(signInOf(now() - 5, true)));

        // Polls with the event loop running, because the expiry callback need not have run by the
        // time the sign-in task is finished.
        QTRY_COMPARE(m_expired, 1);
        QVERIFY(!m_store->hasToken());
        QCOMPARE(requestCount("/logout"), 0);
        QVERIFY(!m_secure->entries.contains(kRecordKey));
    }

    // Without an expiry there is nothing a later start could check, so no record is written and an
    // older one is removed. The user's preferences are still kept, as remember me was chosen.
    void rememberedSignInWithoutExpiryKeepsNoRecord()
    {
        m_secure->entries.insert(kRecordKey, uR"({"token":"old","expiry":1})"_s);

        test::runTask(m_store->signInSession(signInOf(std::nullopt, true)));

        QVERIFY(m_store->hasToken());
        QVERIFY(!m_store->isExpiryScheduled());
        QVERIFY(!m_secure->entries.contains(kRecordKey));
        QCOMPARE(m_prefs->getBool(u"remember_me"_s), std::optional(true));
        QCOMPARE(m_prefs->getString(u"user_email"_s), std::optional(u"ann@example.com"_s));
    }

    void rememberedSignInWritesRecordInItsOrder()
    {
        // A token under the old preference key has to disappear at the next remembered sign-in,
        // which is checked further down.
        m_prefs->setString(u"remembered_session_token"_s, u"legacy"_s);
        SessionSignIn signIn = signInOf(now() + 3600, true);
        signIn.name = u"  Ann \n Lee  "_s;
        signIn.supportEmail = u"  help@example.com "_s;
        signIn.vipLevel = QJsonValue(1.9);

        test::runTask(m_store->signInSession(signIn));

        // The order is checked on the raw text, because QJsonObject sorts its keys and would hide
        // the order they were written in.
        const QString text = m_secure->entries.value(kRecordKey);
        const QStringList order = {u"token"_s, u"name"_s, u"support_email"_s, u"public_key"_s, u"expiry"_s,
                                   u"is_admin"_s, u"is_subadmin"_s, u"is_vip"_s, u"is_active"_s};
        // Starting at -1 lets the first key sit at any position. A missing key also gives -1 from
        // indexOf(), which is never greater than previous, so absence and wrong order both fail
        // here.
        qsizetype previous = -1;
        for (const QString &key : order) {
            // The quotes and the colon keep a key from matching inside a value or a longer key.
            // They also require the compact form, with no blank before the colon.
            const qsizetype at = text.indexOf(u'"' + key + u"\":"_s);
            QVERIFY2(at > previous, qPrintable(key));
            previous = at;
        }
        const QJsonObject record = storedRecord();
        QCOMPARE(record.value(u"name"_s).toString(), u"Ann Lee"_s);
        QCOMPARE(record.value(u"support_email"_s).toString(), u"help@example.com"_s);
        // The level 1.9 given at sign-in is stored as 1, so the record holds the level already
        // read and not the raw value.
        QCOMPARE(record.value(u"is_vip"_s).toInt(), 1);
        QCOMPARE(record.value(u"expiry"_s).toInteger(), now() + 3600);
        QVERIFY(!m_prefs->contains(u"remembered_session_token"_s));
        QCOMPARE(m_prefs->getString(u"user_name"_s), std::optional(u"Ann Lee"_s));
    }

    // When the record can't be saved, the session itself goes on, but the user is no longer
    // remembered: the flag is stored as false and the address and time zone are removed.
    void secureStoreRefusalTurnsRememberMeOff()
    {
        // This record belongs to another session and is far from expired. Left in place, it would
        // be resumed at the next start instead of the user who just signed in.
        m_secure->entries.insert(kRecordKey, uR"({"token":"someone-else","expiry":9999999999})"_s);
        m_secure->failWrites = true;

        test::runTask(m_store->signInSession(signInOf(now() + 3600, true)));

        QCOMPARE(m_store->token(), std::optional(u"tok-1"_s));
        QVERIFY(!m_store->rememberMe());
        QCOMPARE(m_prefs->getBool(u"remember_me"_s), std::optional(false));
        QVERIFY(!m_prefs->contains(u"user_email"_s));
        QVERIFY(!m_prefs->contains(u"user_timezone"_s));
        // No older record is left for the next start to resume.
        QVERIFY(!m_secure->entries.contains(kRecordKey));
    }

    // Two requests are refused with the same token, and each refusal may call the hook. The
    // session must still end once, and the expiry callback must run once.
    void burstOfUnauthorizedAnswersExpiresOnce()
    {
        m_server->reply("/dashboard-data", {.status = 401, .body = R"({"detail":"Not authenticated"})"});
        // Nothing waits for the task of expireSession() here: a QCoro task starts running when it
        // is called, and the test polls for the result below.
        setUnauthorizedHook([this] {
            clearPriceAlertSession();
            m_store->expireSession();
        });
        test::runTask(m_store->signInSession(signInOf(now() + 3600, true)));
        // Gives the alert session a token as well, so that its absence at the end shows that the
        // hook ran.
        updateAlertSession(u"tok-1"_s);

        ApiClient api;
        int failures = 0;
        // The captures live in the lambda object and refer to api and failures, so all three have
        // to outlive the coroutines. The test waits for both failures before it leaves this scope.
        auto call = [&]() -> QCoro::Task<> {
            try {
                ApiRequest request{.path = u"/dashboard-data"_s, .token = u"tok-1"_s};
                co_await api.fetchObject(std::move(request));
            } catch (const std::exception &) {
                ++failures;
            }
        };
        // Each call runs up to its first wait and then returns, so both requests are under way
        // before either refusal is handled.
        auto first = call();
        auto second = call();
        QTRY_COMPARE(failures, 2);

        QCOMPARE(m_expired, 1);
        QVERIFY(!m_store->hasToken());
        QVERIFY(!PriceAlertSession::instance().token());
        // A session the server has refused ends without a logout request.
        QCOMPARE(requestCount("/logout"), 0);
        QCOMPARE(requestCount("/dashboard-data"), 2);
    }

    void endingThatRunsShutsOutOthers_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("refused session") << u"expire"_s;
        QTest::newRow("sign out") << u"signOut"_s;
        QTest::newRow("window close") << u"close"_s;
    }

    // While one ending waits for its logout, another must return without doing anything. A second
    // expiry would show in m_expired, a sign-out would forget the user, and closing the window
    // would send /session/close, so each row has a check that would catch it.
    void endingThatRunsShutsOutOthers()
    {
        QFETCH(QString, second);
        // The delay keeps the first ending waiting long enough for the second to be tried in
        // between.
        m_server->reply("/logout", {.status = 204, .delayMs = 300});
        test::runTask(m_store->signInSession(signInOf(now() + 30, true)));
        m_clock->advanceSeconds(30);

        // Kept as a task and not run to its end, so it is suspended in the logout when isBusy() is
        // asked.
        auto expiry = m_store->onExpiryTimer();
        QVERIFY(m_store->isBusy());
        if (second == u"expire"_s)
            test::runTask(m_store->expireSession());
        else if (second == u"signOut"_s)
            test::runTask(m_store->signOut());
        else
            test::runTask(m_store->endSessionOnClose());
        // QCoro tasks can only be moved. The first ending is finished here, before the results are
        // compared.
        test::runTask(std::move(expiry));

        QCOMPARE(m_expired, 1);
        QVERIFY(!m_store->hasToken());
        QCOMPARE(requestCount("/logout"), 1);
        QCOMPARE(requestCount("/session/close"), 0);
        // The running expiry does not forget the user, and nothing else did either.
        QCOMPARE(m_prefs->getBool(u"remember_me"_s), std::optional(true));
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("callServer");
        QTest::addColumn<bool>("forgetUser");
        QTest::newRow("defaults") << true << true;
        QTest::newRow("without the server") << false << true;
        QTest::newRow("keeping the user") << true << false;
    }

    // Whatever the options, the session, its timer and its record go, and the time zone and level
    // return to UTC and 0. forgetUser decides only about the saved user details and the legacy
    // password entry, and callServer only about the logout request.
    void signOut()
    {
        QFETCH(bool, callServer);
        QFETCH(bool, forgetUser);
        m_secure->entries.insert(RememberedSession::kLegacyPasswordKey, u"old"_s);
        test::runTask(m_store->signInSession(signInOf(now() + 3600, true)));
        // Created after the sign-in, so only the change made by signing out is counted.
        QSignalSpy changes(m_store.get(), &SessionStore::changed);

        test::runTask(m_store->signOut({.callServer = callServer, .forgetUser = forgetUser}));

        QVERIFY(!m_store->hasToken());
        QVERIFY(!m_store->isExpiryScheduled());
        QCOMPARE(m_store->timezone(), u"UTC"_s);
        QCOMPARE(m_store->vipLevel(), 0);
        QCOMPARE(changes.count(), 1);
        // A sign-out asked for by the user is not an expiry, so the callback must stay silent.
        QCOMPARE(m_expired, 0);
        QCOMPARE(requestCount("/logout"), callServer ? 1 : 0);
        QVERIFY(!m_secure->entries.contains(kRecordKey));
        QCOMPARE(m_prefs->contains(u"user_email"_s), !forgetUser);
        QCOMPARE(m_prefs->contains(u"remember_me"_s), !forgetUser);
        QCOMPARE(m_store->rememberMe(), !forgetUser);
        QCOMPARE(m_secure->entries.contains(RememberedSession::kLegacyPasswordKey), !forgetUser);
    }

    void windowCloseDependsOnRememberMe_data()
    {
        QTest::addColumn<bool>("rememberMe");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }

    // A remembered session survives the close: the server is told through /session/close, and
    // token and record stay. One that is not remembered is logged out and dropped.
    void windowCloseDependsOnRememberMe()
    {
        QFETCH(bool, rememberMe);
        test::runTask(m_store->signInSession(signInOf(now() + 3600, rememberMe)));

        test::runTask(m_store->endSessionOnClose());

        QCOMPARE(requestCount("/session/close"), rememberMe ? 1 : 0);
        QCOMPARE(requestCount("/logout"), rememberMe ? 0 : 1);
        QCOMPARE(m_store->hasToken(), rememberMe);
        QCOMPARE(m_secure->entries.contains(kRecordKey), rememberMe);
        // Closing never forgets the user.
        QCOMPARE(m_prefs->getBool(u"remember_me"_s), std::optional(rememberMe));
        // Plays the next start, which must resume the session from the record that closing left
        // behind.
        if (rememberMe) {
            SessionStore &next = restartStore();
            test::runTask(next.restoreRememberedSession());
            QCOMPARE(next.token(), std::optional(u"tok-1"_s));
        }
    }

    void migratesLegacySession_data()
    {
        QTest::addColumn<bool>("asJson");
        QTest::addColumn<bool>("secureRefuses");
        QTest::newRow("single preferences") << false << false;
        QTest::newRow("json preference") << true << false;
        QTest::newRow("secure store refuses the copy") << false << true;
    }

    // A legacy session, kept either as one JSON text or as single preferences, is moved into the
    // secure store and resumed. If the secure store refuses the copy, the legacy keys are removed
    // all the same and the user starts signed out, so the token does not stay in the preferences.
    void migratesLegacySession()
    {
        QFETCH(bool, asJson);
        QFETCH(bool, secureRefuses);
        rememberUser();
        const qint64 expiry = now() + 3600;
        if (asJson) {
            m_prefs->setString(u"remembered_session_v1"_s,
                               uR"({"token":"tok-legacy","expiry":)"_s + QString::number(expiry)
                                   + uR"(,"is_admin":true,"is_vip":2})"_s);
        } else {
            m_prefs->setString(u"remembered_session_token"_s, u"tok-legacy"_s);
            m_prefs->setString(u"remembered_session_public_key"_s, u"pk-legacy"_s);
            m_prefs->setInt(u"remembered_session_expiry"_s, expiry);
            m_prefs->setBool(u"remembered_session_is_admin"_s, true);
            m_prefs->setInt(u"remembered_session_is_vip"_s, 2);
            m_prefs->setBool(u"remembered_session_is_active"_s, true);
        }
        m_secure->failWrites = secureRefuses;
        SessionStore &store = restartStore();

        test::runTask(store.restoreRememberedSession());

        // Goes through the whole list of old keys in every row, whichever form was planted, so a
        // key left behind is reported by name.
        for (const QString &key : RememberedSession::kLegacyPreferenceKeys)
            QVERIFY2(!m_prefs->contains(key), qPrintable(key));
        QCOMPARE(store.hasToken(), !secureRefuses);
        QCOMPARE(m_secure->entries.contains(kRecordKey), !secureRefuses);
        if (!secureRefuses) {
            QCOMPARE(store.token(), std::optional(u"tok-legacy"_s));
            QVERIFY(store.isAdmin());
            QCOMPARE(store.vipLevel(), 2);
            QCOMPARE(storedRecord().value(u"token"_s).toString(), u"tok-legacy"_s);
        }
    }

    // The sign-in leaves level 1. The value true also reads as 1, so nothing is announced or
    // written; 7 reads as 2, which is a change, and the record is rewritten with its token intact.
    void setVipLevelWritesOnlyAChange()
    {
        test::runTask(m_store->signInSession(signInOf(now() + 3600, true)));
        QSignalSpy changes(m_store.get(), &SessionStore::changed);
        // The sign-in has already written to the secure store, so the count is compared with this
        // starting point and not with zero.
        const int writes = m_secure->writeCount;

        test::runTask(m_store->setVipLevel(QJsonValue(true)));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_secure->writeCount, writes);

        test::runTask(m_store->setVipLevel(QJsonValue(7)));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(m_store->vipLevel(), 2);
        QCOMPARE(storedRecord().value(u"is_vip"_s).toInt(), 2);
        QCOMPARE(storedRecord().value(u"token"_s).toString(), u"tok-1"_s);
    }

    // Numbers from 2 up give 2, those from 1 to below 2 give 1, and smaller ones give 0. True
    // counts as 1, while a text gives 0 even when it spells a number.
    void readVipLevel_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("level");
        QTest::newRow("2") << QJsonValue(2) << 2;
        QTest::newRow("7") << QJsonValue(7) << 2;
        QTest::newRow("1") << QJsonValue(1) << 1;
        QTest::newRow("1.9") << QJsonValue(1.9) << 1;
        QTest::newRow("true") << QJsonValue(true) << 1;
        QTest::newRow("0") << QJsonValue(0) << 0;
        QTest::newRow("0.5") << QJsonValue(0.5) << 0;
        QTest::newRow("-1") << QJsonValue(-1) << 0;
        QTest::newRow("false") << QJsonValue(false) << 0;
        QTest::newRow("none") << QJsonValue() << 0;
        QTest::newRow("text 2") << QJsonValue(u"2"_s) << 0;
    }

    void readVipLevel()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, level);
        // The namespace is needed because this test function has the same name and would hide the
        // free function.
        QCOMPARE(vantorel::readVipLevel(value), level);
    }

    // Fractions are cut towards zero, so -3.7 gives -3 and not -4. A text is taken only when it is
    // a whole number; where known is false the expected value is a filler that is not compared.
    void readIntField_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("known");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QJsonValue(1780000000) << true << qint64(1780000000);
        QTest::newRow("fraction dropped") << QJsonValue(12.9) << true << qint64(12);
        QTest::newRow("negative fraction") << QJsonValue(-3.7) << true << qint64(-3);
        QTest::newRow("digits text") << QJsonValue(u"42"_s) << true << qint64(42);
        QTest::newRow("signed text") << QJsonValue(u"-8"_s) << true << qint64(-8);
        QTest::newRow("decimal text") << QJsonValue(u"4.5"_s) << false << qint64(0);
        QTest::newRow("empty text") << QJsonValue(u""_s) << false << qint64(0);
        QTest::newRow("bool") << QJsonValue(true) << false << qint64(0);
        QTest::newRow("none") << QJsonValue() << false << qint64(0);
    }

    void readIntField()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, known);
        QFETCH(qint64, expected);
        const std::optional<qint64> read = vantorel::readIntField(value);
        QCOMPARE(read.has_value(), known);
        if (known)
            QCOMPARE(*read, expected);
    }

    // One function shrinks inner runs of white space to a single blank, the other only trims the
    // ends. Both give nullopt for a blank text or no value, and both turn the number 5 into "5".
    void collapseWhitespace_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("collapsed");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("runs inside") << QJsonValue(u"  Ann \t\n Lee "_s) << true << u"Ann Lee"_s << u"Ann \t\n Lee"_s;
        QTest::newRow("blank only") << QJsonValue(u" \t "_s) << false << QString() << QString();
        QTest::newRow("number") << QJsonValue(5) << true << u"5"_s << u"5"_s;
        QTest::newRow("none") << QJsonValue() << false << QString() << QString();
    }

    void collapseWhitespace()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, present);
        QFETCH(QString, collapsed);
        QFETCH(QString, trimmed);
        QCOMPARE(vantorel::collapseWhitespace(value), present ? std::optional(collapsed) : std::nullopt);
        QCOMPARE(trimToNull(value), present ? std::optional(trimmed) : std::nullopt);
    }
};

// Runs without a GUI but with an event loop, which the server, the requests and the polling checks
// need. The moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SessionStoreTest)
#include "test_session_store.moc"
