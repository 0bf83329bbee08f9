#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "account/profile/my_profile_controller.h"
#include "account/profile/my_profile_screen.h"
#include "account/profile/profile_values.h"
#include "account/sign_in/time_zone_dropdown.h"
#include "account_flow_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/net/api_error.h"
#include "l10n/api_error_texts.h"
#include "account/profile/profile_requests.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// Needed for the registration only; the tests sign in with a minted token.
const QString kPassword = u"Profile-Password-1"_s;
} // namespace

// My Profile against the stand-in: the load refreshes the session, the save sends the normalised
// name, and partial or refused answers leave the right things in place.
class MyProfileTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the standard paths at Qt's test locations, so stored settings of the real user
        // are not touched. It has to happen before the first fixture is built.
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        // A fresh account per test, so one test's edits never reach the next.
        m_email = u"profile-%1@vantorel.local"_s.arg(++m_accounts);
        // The name Profile User and the zone Europe/Paris given here are the starting values that
        // later checks expect to find unchanged or replaced.
        const QJsonObject created = runTask(
            requestRegistration(ApiClient(), m_email, kPassword, u"en"_s, u"Profile User"_s, u"Europe/Paris"_s));
        QVERIFY(created.contains(u"id"_s));
        // The token is kept aside and not handed to the session, which withoutTokenNothingIsSent()
        // depends on.
        m_token = m_standin->mintToken(m_email);
        QVERIFY(!m_token.isEmpty());
    }

    void cleanup()
    {
        takeMessages();
        m_fixture.reset();
        // Clears faults a test queued but did not use up; otherwise one could answer the first
        // profile request of the next test.
        m_standin->control("POST", u"/control/reset"_s);
    }

    void nameNormalisation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("plain") << u"Alice"_s << u"Alice"_s;
        QTest::newRow("outer blanks") << u"  Alice Smith  "_s << u"Alice Smith"_s;
        QTest::newRow("doubled inside") << u"Alice    Smith"_s << u"Alice Smith"_s;
        // The run of tab, line break and blank between the words shrinks to one blank, and the
        // outer ones go.
        QTest::newRow("tabs and line breaks") << u"\tAlice\t\n Smith\n"_s << u"Alice Smith"_s;
        QTest::newRow("no-break space inside") << u"Alice\u00a0\u00a0Smith"_s << u"Alice Smith"_s;
        // QString compares null and empty as equal, so this row accepts either form.
        QTest::newRow("only blanks") << u" \t  "_s << QString();
    }
    void nameNormalisation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalised);
        QCOMPARE(normalizeProfileName(typed), normalised);
    }

    // Roles set on the server reach the session as soon as the screen loads, whatever the
    // session believed before.
    void loadAppliesTheServerState_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("subadmin");
        QTest::addColumn<bool>("active");
        QTest::newRow("made administrator") << true << false << true;
        QTest::newRow("made sub-administrator") << false << true << true;
        QTest::newRow("deactivated") << false << false << false;
        QTest::newRow("every flag") << true << true << true;
    }
    void loadAppliesTheServerState()
    {
        QFETCH(bool, admin);
        QFETCH(bool, subadmin);
        QFETCH(bool, active);
        // The session starts with the opposite of the expected flags, so a match can only come
        // from the load. In the deactivated row it begins as administrator and sub-administrator
        // and must end as neither.
        signIn(!admin, !subadmin);
        m_standin->control("POST", u"/control/users/"_s + m_email,
                           {{u"is_admin"_s, admin}, {u"is_subadmin"_s, subadmin}, {u"is_active"_s, active}});
        // Confirms the preparation itself, so a refused control call is not mistaken for a fault
        // of the screen.
        QCOMPARE(m_standin->lastControlStatus(), 200);

        MyProfileScreen *screen = openScreen();
        const SessionStore &session = m_fixture->session;
        QCOMPARE(session.isAdmin(), admin);
        QCOMPARE(session.isSubadmin(), subadmin);
        QCOMPARE(session.isActive(), active);
        QCOMPARE(session.email(), std::optional(m_email));
        QCOMPARE(session.name(), std::optional(u"Profile User"_s));
        QCOMPARE(session.timezone(), u"Europe/Paris"_s);

        QCOMPARE(label(screen, u"profile_email_value"_s), m_email);
        QCOMPARE(child<QLineEdit>(screen, u"profile_name_field"_s)->text(), u"Profile User"_s);
        // isVisible() is true only when the parents are shown too, so this needs the screen to be
        // the one on display.
        QCOMPARE(child<QWidget>(screen, u"profile_admin_row"_s)->isVisible(), admin);
        QCOMPARE(label(screen, u"profile_active_value"_s), active ? u"Active"_s : u"In-Active"_s);
        QCOMPARE(child<TimeZoneDropdown>(screen, u"profile_timezone_dropdown"_s)->value(), u"Europe/Paris"_s);
        QVERIFY(takeMessages().isEmpty());
    }

    // A flag the answer carries counts only when exactly true; one it leaves out keeps what the
    // session had, for the load and for the save alike.
    void answerFlagsReachTheSession_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("subadmin");
        QTest::addColumn<bool>("active");
        // Leaves out all three flags. The session begins with each of them true, so true is also
        // what must remain.
        const QString noFlags = u"{\"email\":\"x@vantorel.local\",\"name\":\"Profile User\",\"timezone\":\"UTC\"}"_s;
        QTest::newRow("load without flags") << u"GET"_s << noFlags << true << true << true;
        QTest::newRow("save without flags") << u"PUT"_s << noFlags << true << true << true;
        QTest::newRow("load, flags false")
            << u"GET"_s << u"{\"is_admin\":false,\"is_subadmin\":false,\"is_active\":false}"_s << false << false << false;
        QTest::newRow("save, admin only") << u"PUT"_s << u"{\"is_admin\":true}"_s << true << true << true;
        // A string, a number and null are present but not the boolean true, so all three end as
        // false. Null counts as carried, unlike a missing key, which would have kept the old
        // value.
        QTest::newRow("load, flags not exactly true")
            << u"GET"_s << u"{\"is_admin\":\"true\",\"is_subadmin\":1,\"is_active\":null}"_s << false << false << false;
        QTest::newRow("save, subadmin dropped") << u"PUT"_s << u"{\"is_subadmin\":false}"_s << true << false << true;
    }
    void answerFlagsReachTheSession()
    {
        QFETCH(QString, method);
        QFETCH(QString, body);
        QFETCH(bool, admin);
        QFETCH(bool, subadmin);
        QFETCH(bool, active);
        // The server holds every flag as true as well, so in the PUT rows the ordinary load leaves
        // the session at true and only the canned save answer can change it.
        m_standin->control("POST", u"/control/users/"_s + m_email,
                           {{u"is_admin"_s, true}, {u"is_subadmin"_s, true}, {u"is_active"_s, true}});
        signIn(true, true);
        // The queued answer goes to the next /profile request of either method. For GET it must
        // wait before the screen opens; for PUT it is queued after the load, which would otherwise
        // use it up.
        if (method == u"GET"_s)
            answerOnce(200, body);
        MyProfileScreen *screen = openScreen();
        if (method == u"PUT"_s) {
            answerOnce(200, body);
            QVERIFY(save(screen));
        }
        QCOMPARE(m_fixture->session.isAdmin(), admin);
        QCOMPARE(m_fixture->session.isSubadmin(), subadmin);
        QCOMPARE(m_fixture->session.isActive(), active);
    }

    void saveSendsTheNormalisedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks around and between") << u"  Jane    Doe  "_s << u"Jane Doe"_s;
        QTest::newRow("single word") << u"Jane"_s << u"Jane"_s;
    }
    void saveSendsTheNormalisedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        signIn();
        MyProfileScreen *screen = openScreen();
        typeInto(screen, u"profile_name_field"_s, typed);
        // Sets the dropdown and the controller alike, so the zone on display and the zone to be
        // saved are the same.
        child<TimeZoneDropdown>(screen, u"profile_timezone_dropdown"_s)->setValue(u"Asia/Tokyo"_s);
        screen->controller().chooseTimezone(u"Asia/Tokyo"_s);
        QVERIFY(save(screen));
        QCOMPARE(takeMessages(), QStringList{u"Profile updated"_s});

        // Reads the profile back in a request of its own, so the check does not rest on what the
        // screen made of the save answer.
        const QJsonObject server = runTask(fetchProfile(ApiClient(), m_token));
        QCOMPARE(server.value(u"name"_s).toString(), stored);
        QCOMPARE(server.value(u"timezone"_s).toString(), u"Asia/Tokyo"_s);
        QCOMPARE(child<QLineEdit>(screen, u"profile_name_field"_s)->text(), stored);
        QCOMPARE(m_fixture->session.name(), std::optional(stored));
        QCOMPARE(m_fixture->session.timezone(), u"Asia/Tokyo"_s);
    }

    void blankNameSendsNothing()
    {
        signIn();
        MyProfileScreen *screen = openScreen();
        typeInto(screen, u"profile_name_field"_s, u"    "_s);
        const int before = m_standin->requestCount(u"/profile"_s, "PUT");
        QTest::keyClick(child<QLineEdit>(screen, u"profile_name_field"_s), Qt::Key_Return);
        click(screen, u"profile_save_button"_s);
        // Return in the field and the click on the button each try to save, hence the same text
        // twice.
        QCOMPARE(takeMessages(), (QStringList{u"Name is required"_s, u"Name is required"_s}));
        QVERIFY(!screen->controller().isSaving());
        QCOMPARE(m_standin->requestCount(u"/profile"_s, "PUT"), before);
    }

    // The answer without name and e-mail: the field keeps the normalised name, the e-mail on
    // screen and in the session stays.
    void saveAnswerWithoutNameOrEmail()
    {
        signIn();
        MyProfileScreen *screen = openScreen();
        // The typed text has stray blanks, so the expected New Name can be told apart from a field
        // simply left alone.
        typeInto(screen, u"profile_name_field"_s, u" New   Name "_s);
        answerOnce(200, u"{\"timezone\":\"Europe/Paris\",\"is_active\":true}"_s);
        QVERIFY(save(screen));
        QCOMPARE(child<QLineEdit>(screen, u"profile_name_field"_s)->text(), u"New Name"_s);
        QCOMPARE(label(screen, u"profile_email_value"_s), m_email);
        QCOMPARE(m_fixture->session.email(), std::optional(m_email));
        // The name is treated differently from the e-mail: an answer without one empties it in the
        // session, although the load had set Profile User.
        QCOMPARE(m_fixture->session.name(), std::optional<QString>());
    }

    // A profile without a zone shows UTC and sends it.
    void missingZoneIsUtc()
    {
        signIn();
        // The account was registered with Europe/Paris and only this answer lacks the zone. UTC
        // found on the server at the end must therefore have been sent by the save.
        answerOnce(200, u"{\"email\":\"%1\",\"name\":\"Profile User\",\"is_active\":true}"_s.arg(m_email));
        MyProfileScreen *screen = openScreen();
        QCOMPARE(child<TimeZoneDropdown>(screen, u"profile_timezone_dropdown"_s)->value(), u"UTC"_s);
        QCOMPARE(m_fixture->session.timezone(), u"UTC"_s);
        QVERIFY(save(screen));
        QCOMPARE(runTask(fetchProfile(ApiClient(), m_token)).value(u"timezone"_s).toString(), u"UTC"_s);
    }

    // Refusals of the stand-in, as the screen shows them; the field and the zone stay as chosen
    // and the session is untouched.
    void refusedSaveKeepsTheInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown zone") << u"Jane Doe"_s << u"Mars/Olympus_Mons"_s << u"Error: Invalid timezone"_s;
        QTest::newRow("blank zone") << u"Jane Doe"_s << QString() << u"Error: Invalid timezone"_s;
    }
    void refusedSaveKeepsTheInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, zone);
        QFETCH(QString, message);
        signIn();
        MyProfileScreen *screen = openScreen();
        MyProfileController &state = screen->controller();
        // A zone the menu does not offer, as another client could send.
        state.setName(name);
        state.chooseTimezone(zone);
        // True here means that the attempt has ended, not that it was accepted; the refusal shows
        // in the message.
        QVERIFY(save(screen));
        QCOMPARE(takeMessages(), QStringList{message});
        QCOMPARE(state.name(), name);
        QCOMPARE(state.timezone(), zone);
        // These are the values of the load, so neither the new name nor the new zone slipped into
        // the session ahead of the server's consent.
        QCOMPARE(m_fixture->session.name(), std::optional(u"Profile User"_s));
        QCOMPARE(m_fixture->session.timezone(), u"Europe/Paris"_s);
        QCOMPARE(runTask(fetchProfile(ApiClient(), m_token)).value(u"name"_s).toString(), u"Profile User"_s);
    }

    // The stand-in's checks of a profile edit, and the texts the catalogue makes of them.
    void profileEditChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        const QString lengthText = u"Name must be between 1 and 100 characters."_s;
        // Together with the row of 100 characters this pins the upper limit: 100 is taken, 101 is
        // refused.
        QTest::newRow("101 characters") << QString(101, u'a') << u"UTC"_s << u"field_length_invalid"_s << lengthText;
        QTest::newRow("blank") << u" \t "_s << u"UTC"_s << u"field_length_invalid"_s << lengthText;
        QTest::newRow("not a zone") << u"Jane"_s << u"Europe/Atlantis"_s << u"invalid_timezone"_s
                                    << u"Invalid timezone"_s;
        // An empty code marks an edit that the server must accept.
        QTest::newRow("100 characters") << QString(100, u'a') << u"Europe/Paris"_s << QString() << QString();
        QTest::newRow("blanks around") << u"  Jane Doe "_s << u"Asia/Kuala_Lumpur"_s << QString() << QString();
    }
    void profileEditChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, zone);
        QFETCH(QString, code);
        QFETCH(QString, text);
        try {
            // Calls the request directly, so the name arrives as written. The screen stops a blank
            // name before sending, and the server's own check could not be reached through it.
            const QJsonObject stored = runTask(updateProfile(ApiClient(), m_token, name, zone));
            // Fails when an edit is taken that should have been refused. The reverse case ends in
            // the catch block, where the error's code does not match the empty one.
            QVERIFY2(code.isEmpty(), "the edit was taken");
            // The server strips the outer blanks by itself: "  Jane Doe " comes back as "Jane
            // Doe".
            QCOMPARE(stored.value(u"name"_s).toString(), name.trimmed());
            QCOMPARE(stored.value(u"timezone"_s).toString(), zone);
            QCOMPARE(stored.value(u"email"_s).toString(), m_email);
        } catch (const ApiError &error) {
            QCOMPARE(error.code(), code);
            QCOMPARE(localizeApiError(AppLocalizations::current(), error), text);
        }
    }

    void refusedSaveKeepsTypedText()
    {
        signIn();
        MyProfileScreen *screen = openScreen();
        typeInto(screen, u"profile_name_field"_s, u"  Typed   Name "_s);
        answerOnce(503, u"{\"detail\":\"Profile service unavailable\"}"_s);
        QVERIFY(save(screen));
        QCOMPARE(takeMessages(), QStringList{u"Error: Profile service unavailable"_s});
        // The field keeps even its extra blanks; the normalised form replaces the typed one only
        // after a successful save.
        QCOMPARE(child<QLineEdit>(screen, u"profile_name_field"_s)->text(), u"  Typed   Name "_s);
        QVERIFY(child<QLineEdit>(screen, u"profile_name_field"_s)->isEnabled());
        QVERIFY(child<QPushButton>(screen, u"profile_save_button"_s)->isEnabled());
    }

    void failedLoadLeavesTheSession()
    {
        // The session starts as administrator so that a load which wrongly cleared the flags would
        // be noticed.
        signIn(true, false);
        answerOnce(500, u"{\"detail\":\"Profile service unavailable\"}"_s);
        MyProfileScreen *screen = openScreen();
        QCOMPARE(takeMessages(), QStringList{u"Error: Profile service unavailable"_s});
        // With no profile loaded the screen falls back to a dash, In-Active and UTC, whatever the
        // account holds on the server.
        QCOMPARE(label(screen, u"profile_email_value"_s), u"-"_s);
        QCOMPARE(label(screen, u"profile_active_value"_s), u"In-Active"_s);
        QCOMPARE(child<TimeZoneDropdown>(screen, u"profile_timezone_dropdown"_s)->value(), u"UTC"_s);
        QVERIFY(m_fixture->session.isAdmin());
        // signIn() passes no name, so an empty one shows that the failed load wrote nothing.
        QCOMPARE(m_fixture->session.name(), std::optional<QString>());
    }

    void withoutTokenNothingIsSent()
    {
        // signIn() is left out on purpose of the check: the account exists, but the session has no
        // token.
        const int before = m_standin->requestCount(u"/profile"_s, "GET");
        MyProfileScreen *screen = openScreen();
        QCOMPARE(takeMessages(), QStringList{u"Error: No token found"_s});
        QVERIFY(!screen->controller().isLoading());
        QCOMPARE(m_standin->requestCount(u"/profile"_s, "GET"), before);
    }

    // The screen was left before the answer came: the session stays as it was.
    void answerAfterLeavingIsDropped()
    {
        signIn(true, false);
        // Server and session now disagree about the administrator flag, so an answer that was
        // still applied would turn it to false.
        m_standin->control("POST", u"/control/users/"_s + m_email, {{u"is_admin"_s, false}});
        // The delay holds the answer back long enough for the screen to be popped first.
        m_standin->control("POST", u"/control/faults"_s, {{u"path"_s, u"/profile"_s}, {u"delay_ms"_s, 400}});
        const int before = m_standin->requestCount(u"/profile"_s, "GET");
        auto *screen = new MyProfileScreen(m_fixture->services);
        m_fixture->navigator().push(screen);
        m_fixture->navigator().pop();
        // Shows that the load was really sent; without this the test would also pass if leaving
        // the screen had prevented the request.
        QTRY_COMPARE_WITH_TIMEOUT(m_standin->requestCount(u"/profile"_s, "GET"), before + 1, 10000);
        QTest::qWait(100);
        QVERIFY(m_fixture->session.isAdmin());
        QVERIFY(takeMessages().isEmpty());
    }

private:
    // Stores the minted token with a deliberately wrong e-mail and the given flags. Name and zone
    // are not passed, so later values for them come from a profile answer.
    void signIn(bool admin = false, bool subadmin = false)
    {
        runTask(m_fixture->session.signInSession(
            SessionSignIn{.token = m_token, .email = u"stale@vantorel.local"_s, .isAdmin = admin,
                          .isSubadmin = subadmin}));
    }

    MyProfileScreen *openScreen()
    {
        auto *screen = new MyProfileScreen(m_fixture->services);
        m_fixture->navigator().push(screen);
        // QTRY_VERIFY_WITH_TIMEOUT leaves its function with a plain return, which a function
        // returning a pointer does not allow, hence the lambda. After a timeout the failure is
        // recorded and the screen is still returned. A failed load also ends the wait.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!screen->controller().isLoading(), 20000); }();
        return screen;
    }

    // Returns false when the button is missing or disabled or the save does not end in time.
    // Server refusals still give true, so callers check messages or values afterwards.
    bool save(MyProfileScreen *screen)
    {
        auto *button = child<QPushButton>(screen, u"profile_save_button"_s);
        if (!button || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        // The condition is tested at once, so this relies on the click having set isSaving()
        // before it returns.
        return QTest::qWaitFor([screen] { return !screen->controller().isSaving(); }, 20000);
    }

    // Queues one reply for the next /profile request, whichever method it uses. A failed check
    // here leaves only this helper; the calling test is marked as failed but goes on.
    void answerOnce(int status, const QString &body)
    {
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/profile"_s}, {u"status"_s, status}, {u"body"_s, body}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }

    static QString label(QObject *screen, const QString &key)
    {
        QLabel *found = child<QLabel>(screen, key);
        // The marker keeps a missing label apart from one whose text is empty.
        return found ? found->text() : u"<missing>"_s;
    }

    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AuthFixture> m_fixture;
    QString m_email;
    QString m_token;
    // Lives as long as the test object, across all tests and data rows, which keeps the addresses
    // unique.
    int m_accounts = 0;
};

QTEST_MAIN(MyProfileTest)
#include "test_my_profile.moc"
