#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "account/device_context.h"
#include "account_flow_helpers.h"
#include "account_helpers.h"
#include "admin/admin_report_requests.h"
#include "admin/device_risk_controller.h"
#include "admin/device_risk_screen.h"
#include "admin/user_admin_requests.h"
#include "admin/user_devices_controller.h"
#include "admin/user_devices_screen.h"
#include "auth_fixture.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;

// Searches the whole widget tree under root, not just direct children. The list is empty when no
// label has that object name, so a caller taking first() needs at least one match.
QStringList labelTexts(const QWidget *root, const QString &key)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(key))
        texts.append(label->text());
    return texts;
}
} // namespace

// The reports as the program's own registrations and sign-ins fill them on the stand-in.
class AdminReportsEndToEndTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the test functions and skips them all if it fails. English is
    // fixed here because the tests compare label texts with English literals.
    void initTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }

    void cleanup() { takeMessages(); }

    // Five registrations from this program's one installation: the fifth carries the burst flags;
    // the program's sign-in then adds its event, and the devices report lists this build.
    void registrationsFromOneInstallation()
    {
        AuthFixture app(m_standin.backendUrl());
        QStringList emails;
        for (int i = 0; i < 5; ++i)
            emails.append(freshAccount(kFreshAccountPassword, u"burst"_s));
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        // Needs the admin sign-in above for its token. Searching by the full email with every
        // filter on "all" should leave one row, and the size check guards the first() that
        // follows.
        const QJsonArray users = runTask(fetchAdminUsers(ApiClient(), app.session.token().value_or(QString()),
                                                         emails.last(), u"all"_s, u"all"_s, u"all"_s));
        QCOMPARE(users.size(), 1);
        const QJsonObject user = users.first().toObject();
        QCOMPARE(user.value(u"device_risk_level"_s).toString(), u"HIGH"_s);
        QCOMPARE(user.value(u"device_risk_score"_s).toInt(), 70);
        const qint64 id = user.value(u"id"_s).toInteger();

        auto *screen = new DeviceRiskScreen(app.services, id, emails.last());
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isLoading(), 15000);
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-level"_s)->text(), u"Device Risk: High Risk"_s);
        const QList<QJsonObject> devices = reportDevices(*screen->controller().report());
        QCOMPARE(devices.size(), 1);
        // The key prefixes the object names of the card's parts. It is kept because the same card
        // is looked up again after the refresh.
        const QString key = deviceCardKey(devices.first());
        screen->findChild<QToolButton *>(key + u":header"_s)->click();
        QTRY_VERIFY(screen->findChild<QWidget *>(key + u":details"_s));
        const QString lines = labelTexts(screen, u"device-risk-event-subtitle"_s).join(u'\n');
        QVERIFY2(lines.contains(u"Five or more accounts were registered from this installation within 24 hours."_s),
                 qPrintable(lines));
        QVERIFY2(lines.contains(u"Five or more accounts were registered from this IP within 24 hours."_s),
                 qPrintable(lines));
        // Taken before the second sign-in so that the reloaded report has something to be compared
        // with.
        const QString lastSeenBefore = devices.first().value(u"last_seen_at"_s).toString();

        // The program's own sign-in from the same installation.
        QTest::qWait(1100); // the stand-in keeps whole seconds
        QVERIFY(!signInToken(emails.last()).isEmpty());
        // click() runs the connected slots before it returns, so the wait below follows the reload
        // rather than the first load.
        screen->findChild<QToolButton *>(u"device-risk-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isLoading(), 15000);
        const QJsonObject after = reportDevices(*screen->controller().report()).first();
        const QJsonArray events = after.value(u"events"_s).toArray();
        // The registration and the sign-in make two events, and the newer one comes first.
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.first().toObject().value(u"event_type"_s).toString(), u"LOGIN_SUCCEEDED"_s);
        // This compares text, so it relies on timestamps whose alphabetical order is also their
        // time order. Without the wait above, both could fall in the same second and be equal.
        QVERIFY(after.value(u"last_seen_at"_s).toString() > lastSeenBefore);
        // Expanded before the refresh, still expanded after it.
        QVERIFY(screen->findChild<QWidget *>(key + u":details"_s));
        QVERIFY(labelTexts(screen, u"device-risk-event-title"_s).first().startsWith(u"Login succeeded · "_s));

        // The devices report lists this build on its platform.
        auto *devicesScreen = new UserDevicesScreen(app.services);
        app.navigator().push(devicesScreen);
        QTRY_VERIFY_WITH_TIMEOUT(!devicesScreen->controller().isLoading(), 15000);
        const QString version = DeviceFacts::ofThisDevice().appVersion;
        devicesScreen->controller().onDeviceSearchChanged(version);
        // Fires the search delay by hand instead of waiting for it, so the new search text has to
        // be set first.
        devicesScreen->controller().searchDelay().onElapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!devicesScreen->controller().isLoading(), 15000);
        bool listed = false;
        // One row must meet all three conditions at once. Exactly five linked users are expected,
        // one per registration in the loop above; the other test also creates an account from this
        // program, so running it earlier could change that count.
        for (const QJsonValue &row : devicesScreen->controller().rows()) {
            const QJsonObject object = row.toObject();
            listed = listed
                     || (object.value(u"platform"_s).toString() == DeviceFacts::ofThisDevice().platform
                         && object.value(u"app_version"_s).toString() == version
                         && object.value(u"linked_users"_s).toArray().size() == 5);
        }
        QVERIFY(listed);
        // Ties this test to Linux: on another platform it fails here even if the row was found.
        QCOMPARE(DeviceFacts::ofThisDevice().platform, u"linux"_s);
    }

    // Ten registrations from one address within a day: the tenth, this program's own, is critical.
    void tenAccountsFromOneAddress()
    {
        AuthFixture app(m_standin.backendUrl());
        const QString email = freshAccount(kFreshAccountPassword, u"address"_s);
        // Each neighbour has its own email and installation id, so the address is all they share.
        // The events are 30 to 38 minutes old (i = 8 gives 38), well inside one day.
        for (int i = 0; i < 9; ++i) {
            m_standin.control("POST", u"/control/device-events"_s,
                              {{u"email"_s, u"neighbour%1@reports.test"_s.arg(i)},
                               {u"installation_id"_s, u"neighbour_installation_%1_0123456789abcdef"_s.arg(i)},
                               {u"ip_address"_s, u"203.0.113.250"_s},
                               {u"minutes_ago"_s, 30 + i}});
            QCOMPARE(m_standin.lastControlStatus(), 200);
        }
        // Brings the address to 9 + 1 = 10 accounts. The installation id differs from the
        // neighbours', so the shared address is again the only link to them.
        const QJsonObject tenth = m_standin.control(
            "POST", u"/control/device-events"_s,
            {{u"email"_s, email},
             {u"installation_id"_s, u"address_burst_installation_0123456789abcdef01"_s},
             {u"ip_address"_s, u"203.0.113.250"_s}});
        QCOMPARE(tenth.value(u"risk_level"_s).toString(), u"CRITICAL"_s);
        app.signInAs(m_standin, kAdmin, {.isAdmin = true});
        const QJsonArray users = runTask(fetchAdminUsers(ApiClient(), app.session.token().value_or(QString()), email,
                                                         u"all"_s, u"all"_s, u"all"_s));
        auto *screen = new DeviceRiskScreen(app.services, users.first().toObject().value(u"id"_s).toInteger(), email);
        app.navigator().push(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isLoading(), 15000);
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-level"_s)->text(), u"Device Risk: Critical Risk"_s);
        // The label continues after the score, hence startsWith. The line break in the prefix
        // ensures the number is exactly 90 and not the start of a longer one.
        QVERIFY(screen->findChild<QLabel *>(u"device-risk-score"_s)->text().startsWith(u"Risk Score: 90\n"_s));
    }

private:
    // Must be started before a test reads backendUrl() from it, which initTestCase() takes care
    // of.
    StandinProcess m_standin;
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(AdminReportsEndToEndTest)
#include "test_admin_reports_e2e.moc"
