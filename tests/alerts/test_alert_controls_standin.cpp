#include <QTemporaryDir>
#include <QTest>

#include "alerts/alert_controls_controller.h"
#include "alerts/alert_feed_requests.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kPlain = u"setup@vantorel.local"_s;
} // namespace

// Alert Controls against the stand-in: what a load shows, what a save sends and who may save.
class TestAlertControlsStandin final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // If the process does not start, its own output becomes the failure message.
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }

    void cleanupTestCase() { resetApiBaseUrlState(); }

    void init()
    {
        m_standin.control("POST", u"/control/alert-feed/reset"_s);
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_session = std::make_unique<SessionStore>(m_secure, *m_preferences);
        m_failures.clear();
        m_saved = 0;
    }

    void cleanup()
    {
        // The controller refers to the session and the session to the preferences, so they are
        // released in that order before init() replaces the preferences.
        m_controls.reset();
        m_session.reset();
    }

    // Changes are measured against the values as shown, not against the raw JSON: a dropped key or
    // a text value does not count as an edit.
    void whatALoadShows()
    {
        // A dropped sound switch reads on; a text "true" and a number read off.
        tenant({{u"drop"_s, u"alert_sound_enabled"_s},
                {u"set"_s, QJsonObject{{u"macd_exit_alerts_enabled"_s, u"true"_s}, {u"price_oi_extreme_alerts_enabled"_s, 1},
                                       {u"unknown_switch"_s, true}}}});
        open(kAdmin);
        QVERIFY(m_controls->switchValue(u"alert_sound_enabled"_s));
        QVERIFY(!m_controls->switchValue(u"macd_exit_alerts_enabled"_s));
        QVERIFY(!m_controls->switchValue(u"price_oi_extreme_alerts_enabled"_s));
        QVERIFY(!m_controls->switchValue(u"macd_confirm_trend_alerts_only"_s));
        QVERIFY(m_controls->switchValue(u"macd_crossover_alerts_enabled"_s));
        QVERIFY(!m_controls->hasSwitch(u"unknown_switch"_s));
        // Untouched, a save sends nothing.
        QVERIFY(m_controls->changedSwitches().isEmpty());
    }

    void anAdministratorSavesOnlyTheChanges()
    {
        tenant({{u"drop"_s, u"alert_sound_enabled"_s}, {u"set"_s, QJsonObject{{u"macd_exit_alerts_enabled"_s, u"true"_s}}}});
        open(kAdmin);
        // Two switches are touched but one ends where it began, so a comparison with the loaded
        // values must leave a single change.
        m_controls->toggle(u"macd_crossover_alerts_enabled"_s, false);
        m_controls->toggle(u"price_oi_mtf_alignment_alerts_enabled"_s, false);
        m_controls->toggle(u"price_oi_mtf_alignment_alerts_enabled"_s, true); // back as loaded
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(m_controls->changedSwitches(), (TenantSwitches{{u"macd_crossover_alerts_enabled"_s, false}}));
        test::runTask(m_controls->saveAlertControls());
        QCOMPARE(m_saved, 1);
        QVERIFY(m_failures.isEmpty());
        QVERIFY(!m_controls->isSaving());
        const QJsonObject stored = readTenant();
        QCOMPARE(stored.value(u"macd_crossover_alerts_enabled"_s), QJsonValue(false));
        // Keys that were not changed stay as the backend had them.
        QVERIFY(!stored.contains(u"alert_sound_enabled"_s));
        QCOMPARE(stored.value(u"macd_exit_alerts_enabled"_s), QJsonValue(u"true"_s));
        // After a save, the saved values are the new base.
        QVERIFY(m_controls->changedSwitches().isEmpty());
    }

    // Loading works for a plain account; only the save fails. The failure has to arrive through
    // onFailure, clear the saving state and leave the stored value alone.
    void aPlainUserIsRefused()
    {
        open(kPlain);
        QVERIFY(m_failures.isEmpty());
        m_controls->toggle(u"alert_sound_enabled"_s, false);
        test::runTask(m_controls->saveAlertControls());
        QCOMPARE(m_saved, 0);
        QCOMPARE(m_failures, QStringList{u"Exception: Administrator access required"_s});
        QVERIFY(!m_controls->isSaving());
        QCOMPARE(readTenant().value(u"alert_sound_enabled"_s), QJsonValue(true));
    }

    // Sends the request past the controller, whose toggles take booleans only. The administrator's
    // token makes the value, not the role, the reason for the refusal.
    void theBackendRefusesOddValues()
    {
        const QString token = m_standin.mintToken(kAdmin);
        ApiRequest request{.method = QByteArrayLiteral("PUT"),
                           .path = u"/tenant/notifications"_s,
                           .token = token,
                           .jsonText = QByteArray(R"({"alert_sound_enabled":"no"})")};
        QVERIFY_THROWS_EXCEPTION(GeneralFailure, test::runTask(m_api.fetchObject(request)));
        QCOMPARE(readTenant().value(u"alert_sound_enabled"_s), QJsonValue(true));
    }

    // Builds the controller without open(), which would sign in. Here the sound switch reads off,
    // whereas a signed-in load that lacks the key shows it on.
    void noTokenShowsEverythingOffWithoutARequest()
    {
        m_controls = std::make_unique<AlertControlsController>(*m_session);
        // Earlier tests may have asked for this path already, so the count is compared with its
        // value before the load, not with zero.
        const int before = m_standin.requestCount(u"/tenant/notifications"_s);
        test::runTask(m_controls->loadAlertControls());
        QVERIFY(!m_controls->isLoading());
        QVERIFY(!m_controls->switchValue(u"alert_sound_enabled"_s));
        QCOMPARE(m_standin.requestCount(u"/tenant/notifications"_s), before);
    }

private:
    // Edits the stored settings directly: "drop" names a key to remove and "set" holds values to
    // write, including types that a save would not send.
    void tenant(const QJsonObject &change)
    {
        m_standin.control("POST", u"/control/alert-feed/tenant"_s, change);
        // A failed comparison returns from this helper only; the calling test is marked as failed
        // but runs on.
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

    // Returns the raw JSON, so a stored text "true" can be told from a boolean. A plain account's
    // token is enough for reading.
    QJsonObject readTenant() { return test::runTask(fetchTenantNotificationSettings(m_api, m_standin.mintToken(kPlain))); }

    void open(const QString &email)
    {
        test::signInAs(m_standin, *m_session, email);
        m_controls = std::make_unique<AlertControlsController>(*m_session);
        // The callbacks are set before the load, so that a failure while loading is recorded too.
        m_controls->onFailure = [this](const std::exception &error) { m_failures.append(failureText(error)); };
        m_controls->onSaved = [this] { ++m_saved; };
        test::runTask(m_controls->loadAlertControls());
        QVERIFY(!m_controls->isLoading());
    }

    test::StandinProcess m_standin;
    ApiClient m_api;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after the directory that holds its file, so it is destroyed before the directory is
    // removed.
    std::unique_ptr<PreferencesStore> m_preferences;
    MemorySecureStore m_secure;
    // Members are destroyed in reverse order, so the session goes before both stores it was built
    // on.
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<AlertControlsController> m_controls;
    QStringList m_failures;
    int m_saved = 0;
};

// No widgets are used, so a core application without a GUI is enough. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAlertControlsStandin)
#include "test_alert_controls_standin.moc"
