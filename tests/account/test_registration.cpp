#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "account/sign_in/device_time_zone.h"
#include "account/sign_in/registration_controller.h"
#include "account/sign_in/registration_screen.h"
#include "account/sign_in/sign_in_controller.h"
#include "account/sign_in/sign_in_screen.h"
#include "account/sign_in/time_zone_dropdown.h"
#include "account_flow_helpers.h"
#include "account_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

// Registration on its screen against the stand-in: the checks before sending, a plain and an
// approval-pending account, refusals, and the zone that is registered.
class RegistrationTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Redirects the standard locations to test directories, so a run does not touch the user's
        // own settings. It comes before anything that could look up a path.
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    // QtTest calls this before every test function and again for every data row, so no row sees
    // the session or screens of the one before.
    void init()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        // A fixed zone keeps the result independent of the machine; registers() expects exactly
        // this one in the session after sign-in.
        setDeviceTimeZoneSource([] { return u"Asia/Tokyo"_s; });
    }

    void cleanup()
    {
        // The result is dropped on purpose: messages a failed test left unread must not be counted
        // in the next one.
        takeMessages();
        m_fixture.reset();
        setDeviceTimeZoneSource({});
        // The process keeps its switches between tests. Without this, the approval row of
        // registers() or the detail row of refusals() would change the answers that later tests
        // get.
        m_standin->control("POST", u"/control/accounts"_s,
                           {{u"registration_approval"_s, false}, {u"refusals_as_detail"_s, false}});
    }

    // Uses a second process of its own, so the flag cannot affect the shared one. A missing key
    // would read as undefined and fail the comparison as well.
    void approvalFromTheCommandLine()
    {
        StandinProcess standin(StandinProcess::Options{.extraArgs = {u"--registration-approval"_s}});
        QVERIFY(standin.start());
        QCOMPARE(standin.control("GET", u"/control/accounts"_s).value(u"registration_approval"_s), QJsonValue(true));
    }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("problem"); // empty: the inputs may be sent
        const QString email = u"a@vantorel.local"_s;
        // With several faults at once only the first is reported: the name comes before the
        // address here, and the next rows place the address before the password.
        QTest::newRow("everything empty") << QString() << QString() << QString() << QString() << u"Name is required"_s;
        QTest::newRow("name of blanks") << email << u"   "_s << u"12345678"_s << u"12345678"_s << u"Name is required"_s;
        QTest::newRow("only the name") << QString() << u"Ana"_s << QString() << QString()
                                       << u"Email address is required"_s;
        QTest::newRow("no password") << email << u"Ana"_s << QString() << u"12345678"_s
                                     << u"Password cannot be empty"_s;
        // An empty confirmation is reported as an empty password, not as a mismatch, although the
        // two inputs do differ.
        QTest::newRow("no confirmation") << email << u"Ana"_s << u"12345678"_s << QString()
                                         << u"Password cannot be empty"_s;
        // This row and the next fix the limit: 7 characters are refused and 8 pass.
        QTest::newRow("seven characters") << email << u"Ana"_s << u"1234567"_s << u"1234567"_s
                                          << u"Password must be at least 8 characters"_s;
        QTest::newRow("eight characters") << email << u"Ana"_s << u"12345678"_s << u"12345678"_s << QString();
        // Blanks count as characters of a password, whereas a name made of blanks counts as
        // missing.
        QTest::newRow("eight blanks") << email << u"Ana"_s << u"        "_s << u"        "_s << QString();
        QTest::newRow("confirmation differs") << email << u"Ana"_s << u"12345678"_s << u"12345679"_s
                                              << u"Passwords do not match"_s;
        // Passwords are compared untrimmed, so one trailing blank is a mismatch.
        QTest::newRow("differs only by a blank") << email << u"Ana"_s << u"12345678"_s << u"12345678 "_s
                                                 << u"Passwords do not match"_s;
    }
    void inputChecks()
    {
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, problem);
        const std::optional<InputProblem> found =
            RegistrationController::inputProblem(email, name, password, confirmation);
        // No problem becomes an empty string, which is how the data rows mark inputs that may be
        // sent.
        QCOMPARE(found ? inputProblemText(*found, AppLocalizations::english()) : QString(), problem);
    }

    void registers_data()
    {
        QTest::addColumn<bool>("approval");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("signInMessage"); // empty: the account signs in at once
        QTest::newRow("active at once") << false << u"fresh@vantorel.local"_s
                                        << u"Registration successful! You can sign in now."_s << QString();
        QTest::newRow("waits for approval")
            << true << u"pending@vantorel.local"_s
            << u"Registration successful! Your account is pending administrator approval."_s
            << u"Your account is pending administrator approval."_s;
    }
    // Follows one account from the form to the first sign-in. An empty signInMessage also serves
    // as the flag that the sign-in succeeds; otherwise the text is the refusal expected.
    void registers()
    {
        QFETCH(bool, approval);
        QFETCH(QString, email);
        QFETCH(QString, message);
        QFETCH(QString, signInMessage);
        m_standin->control("POST", u"/control/accounts"_s, {{u"registration_approval"_s, approval}});
        // A successful registration destroys the screen, and the guarded pointer turns null when
        // that happens.
        QPointer<RegistrationScreen> screen = openScreen();
        // The outer blanks must be gone from the address and name read back from the session
        // below, while the password keeps its inner blanks and must work unchanged at sign-in.
        fill(screen, u" "_s + email + u" "_s, u"  Ana Tan "_s, u"pass word 1"_s);
        QVERIFY(submitAndWait(screen, u"register_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{message});
        // Polls, because the screen may be deleted only once the event loop runs again. What
        // remains is the plain widget from openScreen(), hence a depth of 1.
        QTRY_VERIFY(!screen);
        QCOMPARE(m_fixture->navigator().depth(), 1);

        // Then the user signs in on the sign-in screen with the new account.
        auto *signIn = new SignInScreen(m_fixture->services, &m_fixture->preferences);
        m_fixture->navigator().replaceAll(signIn);
        typeInto(signIn, u"login_email_field"_s, email);
        typeInto(signIn, u"login_password_field"_s, u"pass word 1"_s);
        QPointer<SignInScreen> guard(signIn);
        click(signIn, u"login_submit_button"_s);
        // Signing in may destroy the screen during the wait, so a vanished screen counts as
        // finished and its controller is not touched.
        QVERIFY(QTest::qWaitFor([&] { return !guard || !guard->controller().isBusy(); }, 20000));
        QCOMPARE(m_fixture->session.hasToken(), signInMessage.isEmpty());
        QCOMPARE(takeMessages(), signInMessage.isEmpty() ? QStringList() : QStringList{signInMessage});
        if (signInMessage.isEmpty()) {
            QCOMPARE(m_fixture->session.email(), std::optional(email));
            QCOMPARE(m_fixture->session.name(), std::optional(u"Ana Tan"_s));
            // The device's zone went with the registration.
            QCOMPARE(m_fixture->session.timezone(), u"Asia/Tokyo"_s);
        }
    }

    // The same refusal arrives in two shapes. As an error body it is shown with the prefix
    // "Registration failed: ", as a detail in a 200 answer it is shown bare.
    void refusals_data()
    {
        QTest::addColumn<bool>("asDetail");
        QTest::addColumn<QString>("message");
        QTest::newRow("error body") << false << u"Registration failed: Email already registered"_s;
        QTest::newRow("200 detail") << true << u"Email already registered"_s;
    }
    void refusals()
    {
        QFETCH(bool, asDetail);
        QFETCH(QString, message);
        m_standin->control("POST", u"/control/accounts"_s, {{u"refusals_as_detail"_s, asDetail}});
        RegistrationScreen *screen = openScreen();
        fill(screen, u"demo@vantorel.local"_s, u"Someone"_s, u"12345678"_s);
        QVERIFY(submitAndWait(screen, u"register_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{message});
        // After a refusal the form stays open with its input, so the user can correct it and try
        // again.
        QCOMPARE(m_fixture->navigator().top(), screen);
        QCOMPARE(child<QLineEdit>(screen, u"register_email_field"_s)->text(), u"demo@vantorel.local"_s);
    }

    // A malformed address ends in the prefixed message that refusals() expects for an error body;
    // the texts of the input checks carry no prefix.
    void validationRefusalIsShownInWords()
    {
        RegistrationScreen *screen = openScreen();
        fill(screen, u"not-an-address"_s, u"Someone"_s, u"12345678"_s);
        QVERIFY(submitAndWait(screen, u"register_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{u"Registration failed: Validation failed"_s});
    }

    void pickedZoneWins()
    {
        RegistrationController controller(m_fixture->locale);
        // Picked before the prefill runs. The device reports Asia/Tokyo here, so Europe/Paris
        // survives only if the prefill leaves a picked zone alone.
        controller.pickTimeZone(u"Europe/Paris"_s);
        runTask(controller.prefillRegistrationTimezone());
        QCOMPARE(controller.timeZone(), u"Europe/Paris"_s);
        QVERIFY(controller.zonePicked());
    }

    void deviceZoneStartsTheChoice_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("zone");
        QTest::newRow("device zone") << u"America/New_York"_s << u"America/New_York"_s;
        QTest::newRow("unreadable") << QString() << u"UTC"_s;
    }
    void deviceZoneStartsTheChoice()
    {
        QFETCH(QString, reported);
        QFETCH(QString, zone);
        // Set before the screen opens, as the screen takes its first choice from it. The string is
        // captured by value because the source stays installed after this function returns.
        setDeviceTimeZoneSource([reported] { return reported; });
        RegistrationScreen *screen = openScreen();
        QCOMPARE(screen->controller().timeZone(), zone);
        QCOMPARE(child<TimeZoneDropdown>(screen, u"register_timezone_dropdown"_s)->selection(), zone);
    }

    // Only a pending approval is handled by the controller itself, with a message and a close
    // without an answer. A token or a challenge is passed on untouched and silently.
    void browserSignInAnswer_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("handedBack");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("signed in") << QJsonObject{{u"access_token"_s, u"t"_s}} << true << QStringList();
        QTest::newRow("challenge") << QJsonObject{{u"totp_required"_s, true}} << true << QStringList();
        QTest::newRow("waits for approval")
            << QJsonObject{{u"approval_pending"_s, true}} << false
            << QStringList{u"Registration successful! Your account is pending administrator approval."_s};
    }
    void browserSignInAnswer()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, handedBack);
        QFETCH(QStringList, messages);
        RegistrationController controller(m_fixture->locale);
        QSignalSpy closed(&controller, &RegistrationController::closeRequested);
        QSignalSpy shown(&controller, &RegistrationController::messageRequested);
        controller.onRegistrationBrowserSignIn(answer);
        // Closing is requested exactly once in every row, whatever the answer.
        QCOMPARE(closed.size(), 1);
        const QVariant result = closed.first().first();
        QCOMPARE(result.userType() == QMetaType::QJsonObject, handedBack);
        if (handedBack)
            QCOMPARE(result.value<QJsonObject>(), answer);
        QStringList texts;
        for (const QList<QVariant> &call : shown)
            texts.append(call.first().toString());
        QCOMPARE(texts, messages);
    }

    void leavingDropsTheAnswer()
    {
        // The process counts requests over the whole run, so only the rise from here on is
        // meaningful.
        const int before = m_standin->requestCount(u"/register"_s);
        QPointer<RegistrationScreen> screen = openScreen();
        fill(screen, u"gone@vantorel.local"_s, u"Gone"_s, u"12345678"_s);
        // A bare click instead of submitAndWait(), since the test has to leave while the request
        // is still running.
        click(screen, u"register_submit_button"_s);
        QVERIFY(screen->controller().isBusy());
        m_fixture->navigator().remove(screen);
        QTRY_VERIFY(!screen);
        // Wait for the request to have been answered, then nothing may show.
        QTRY_VERIFY_WITH_TIMEOUT(m_standin->requestCount(u"/register"_s) > before, 20000);
        // Gives a late message time to appear; checking at once could pass too early.
        QTest::qWait(200);
        QVERIFY(takeMessages().isEmpty());
    }

private:
    // Puts a plain widget underneath first, so closing the screen has something to return to:
    // depth 2 while it is open, 1 afterwards.
    RegistrationScreen *openScreen()
    {
        m_fixture->navigator().replaceAll(new QWidget());
        auto *screen = new RegistrationScreen(m_fixture->services);
        m_fixture->navigator().push(screen);
        return screen;
    }

    // Enters the same password twice, so mismatches are covered by inputChecks() alone. The zone
    // is left as the screen chose it.
    void fill(QObject *screen, const QString &email, const QString &name, const QString &password)
    {
        typeInto(screen, u"register_email_field"_s, email);
        typeInto(screen, u"register_name_field"_s, name);
        typeInto(screen, u"register_password_field"_s, password);
        typeInto(screen, u"register_confirm_password_field"_s, password);
    }

    std::unique_ptr<StandinProcess> m_standin;
    // Declared after the process it talks to, so it is destroyed first.
    std::unique_ptr<AuthFixture> m_fixture;
};

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(RegistrationTest)
#include "test_registration.moc"
