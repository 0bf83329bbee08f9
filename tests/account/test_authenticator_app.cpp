/*
 * Drives the authenticator page through its widgets against one backend process that is started
 * once and serves the whole run. Around each test, init builds a fixture and signs in a newly
 * registered account, and cleanup drops the fixture and resets the backend. The private helpers
 * lead from the page to the password prompt and on to the setup screen, and the tests branch off
 * at the step they are about. Outcomes are read from the top screen of the navigator, the messages
 * shown, the subtitle and the request counts that the backend process keeps.
 */
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "account/profile/authenticator_app_screen.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "foundation/widgets/code_entry_field.h"
#include "foundation/widgets/password_field.h"
#include "account/second_factor/qr_code_view.h"
#include "foundation/widgets/screen_title_bar.h"
#include "account_flow_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "account/profile/profile_requests.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// Blanks at both ends belong to the password.
const QString kPassword = u"  Spaced-Password-1  "_s;
} // namespace

// The Authenticator App page against the stand-in: the password prompt, the setup request and
// the enrolment on the setup screen in profile mode.
class AuthenticatorAppTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points QStandardPaths at separate test folders, so a run leaves the user's own
        // settings alone. It has to be set before other code asks for a path.
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    // QtTest calls this before each data row as well as each plain test, so an enrolment made in
    // one row cannot change the starting status of the next. Registration must come before
    // signInAs, which uses the same address.
    void init()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        // The counter goes up before it is used and is not set back, so addresses run
        // authenticator-1, authenticator-2 and so on without a repeat in the run.
        m_email = u"authenticator-%1@vantorel.local"_s.arg(++m_accounts);
        const QJsonObject created =
            runTask(requestRegistration(ApiClient(), m_email, kPassword, u"en"_s, u"Page User"_s, u"UTC"_s));
        QVERIFY(created.contains(u"id"_s));
        m_token = m_fixture->signInAs(*m_standin, m_email);
        QVERIFY(!m_token.isEmpty());
    }

    // Messages that a test left behind, for instance because it failed early, are taken and
    // dropped here so the next test does not find them.
    void cleanup()
    {
        takeMessages();
        m_fixture.reset();
        m_standin->control("POST", u"/control/reset"_s);
    }

    // Closing the prompt, or continuing without a password, sends nothing and says nothing.
    void promptWithoutPasswordSendsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        // An empty password with Continue must end like a cancel: the prompt goes away and no
        // error is shown.
        QTest::newRow("continue, empty") << QString() << u"configure_authenticator_continue"_s;
        QTest::newRow("close, empty") << QString() << u"configure_authenticator_close"_s;
        QTest::newRow("close after typing") << kPassword << u"configure_authenticator_close"_s;
    }
    void promptWithoutPasswordSendsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        AuthenticatorAppScreen *page = openPage();
        // Counted after the page has loaded, and compared with itself later, so earlier setup
        // requests do not matter.
        const int before = m_standin->requestCount(u"/profile/totp/setup"_s);
        QDialog *dialog = openPrompt(page);
        QVERIFY(dialog);
        if (!typed.isEmpty())
            typeInto(dialog, u"configure_authenticator_password"_s, typed);
        // Closing may hide the dialog or delete it. The QPointer turns null on deletion, so the
        // wait below accepts both without touching a dead object.
        QPointer<QDialog> guard(dialog);
        click(dialog, button);
        QTRY_VERIFY(!guard || !guard->isVisible());
        // A request sent by mistake would arrive only once the event loop runs, so the count is
        // read after a short wait.
        QTest::qWait(50);
        QCOMPARE(m_standin->requestCount(u"/profile/totp/setup"_s), before);
        QCOMPARE(m_fixture->navigator().top(), page);
        QVERIFY(takeMessages().isEmpty());
    }

    // The password travels exactly as typed: the trimmed form is a different, wrong password.
    void passwordIsSentAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("pressEnter");
        QTest::newRow("as registered, Continue") << kPassword << true << false;
        QTest::newRow("as registered, Enter") << kPassword << true << true;
        // Dropping the two blanks at each end leaves 17 of the 21 characters. The refusal of this
        // row shows that the blanks reach the backend in the accepted rows.
        QTest::newRow("trimmed") << kPassword.trimmed() << false << false;
        QTest::newRow("wrong") << u"Another-Password"_s << false << true;
    }
    // The Enter and Continue rows must behave alike. An accepted password puts the setup screen on
    // top with a QR code drawn; a refused one leaves the page on top and shows exactly one
    // message.
    void passwordIsSentAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(bool, pressEnter);
        AuthenticatorAppScreen *page = openPage();
        QDialog *dialog = openPrompt(page);
        QVERIFY(dialog);
        typeInto(dialog, u"configure_authenticator_password"_s, typed);
        if (pressEnter)
            QTest::keyClick(child<QLineEdit>(dialog, u"configure_authenticator_password"_s), Qt::Key_Return);
        else
            click(dialog, u"configure_authenticator_continue"_s);
        if (accepted) {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AuthenticatorSetupScreen *>(m_fixture->navigator().top()), 20000);
            auto *setup = qobject_cast<AuthenticatorSetupScreen *>(m_fixture->navigator().top());
            QVERIFY(setup->isProfileMode());
            QVERIFY(!setup->findChild<QrCodeView *>()->modules().isNull());
            QVERIFY(takeMessages().isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(Messenger::current()->isShowingMessage(), 20000);
            QCOMPARE(takeMessages(), QStringList{u"Error: Incorrect password"_s});
            QCOMPARE(m_fixture->navigator().top(), page);
        }
    }

    // A confirmed enrolment closes the setup screen and the page reloads its status once.
    void confirmedEnrolmentReloads()
    {
        AuthenticatorAppScreen *page = openPage();
        QCOMPARE(subtitle(page), u"Authenticator not configured"_s);
        AuthenticatorSetupScreen *setup = startSetup(page);
        QVERIFY(setup);
        // A second setup request swaps the pending secret for one the test knows; the screen
        // confirms whichever secret is pending.
        const QJsonObject fresh = runTask(startProfileAuthenticatorSetup(ApiClient(), m_token, kPassword));
        const QByteArray secret = otpauthSecret(fresh.value(u"otpauth_uri"_s).toString());
        QCOMPARE(secret.size(), 20);
        // Taken after the first load of the page, so that loads + 1 below stands for exactly one
        // reload.
        const int loads = m_standin->requestCount(u"/profile"_s);
        // The whole code goes into the first box and no button is pressed: filling the field is
        // enough to send it. The code is computed at the last moment because it holds only for the
        // current time step.
        setup->findChild<CodeEntryField *>()->box(0)->setText(totpCode(secret, currentTotpStep()));

        QDialog *codes = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((codes = m_fixture->root->window()->findChild<QDialog *>(u"recovery_codes_dialog"_s)),
                                 20000);
        QTRY_VERIFY(codes->isVisible());
        // The label holds one recovery code per line, so eight lines mean eight codes.
        QCOMPARE(codes->findChild<QLabel *>(u"recovery_codes_text"_s)->text().split(u'\n').size(), 8);
        codes->findChild<QPushButton *>(u"recovery_codes_saved_button"_s)->click();

        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->navigator().top(), page, 20000);
        // Waiting for the new subtitle first makes sure the reload has finished before its request
        // is counted.
        QTRY_COMPARE_WITH_TIMEOUT(subtitle(page), u"Authenticator enabled"_s, 20000);
        QCOMPARE(m_standin->requestCount(u"/profile"_s), loads + 1);
        QCOMPARE(page->profile().value(u"totp_enabled"_s), QJsonValue(true));
        QVERIFY(takeMessages().isEmpty());

        // Configuring again runs the same steps.
        QVERIFY(startSetup(page));
    }

    // Going back has to leave the account as it was, so the total covers all backend paths and not
    // just the setup one.
    void backFromSetupMakesNoRequest()
    {
        AuthenticatorAppScreen *page = openPage();
        AuthenticatorSetupScreen *setup = startSetup(page);
        QVERIFY(setup);
        m_standin->control("GET", u"/control/log"_s);
        const int before = totalRequests();
        QTest::mouseClick(setup->findChild<ScreenTitleBar *>()->backButton(), Qt::LeftButton);
        QTRY_COMPARE(m_fixture->navigator().top(), page);
        QTest::qWait(100);
        QCOMPARE(totalRequests(), before);
        QCOMPARE(subtitle(page), u"Authenticator not configured"_s);
        QVERIFY(takeMessages().isEmpty());
    }

    void failedLoadShowsTheList()
    {
        // The fault is set after init has signed in and before openPage, because pushing the page
        // is what starts the load it should hit.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/profile"_s}, {u"status"_s, 503},
                            {u"body"_s, u"{\"detail\":\"Profile service unavailable\"}"_s}});
        AuthenticatorAppScreen *page = openPage();
        QCOMPARE(takeMessages(), QStringList{u"Error: Profile service unavailable"_s});
        QCOMPARE(subtitle(page), u"Authenticator not configured"_s);
        QVERIFY(child<QPushButton>(page, u"authenticator_configure_entry"_s)->isVisible());
    }

    void enabledAccountShowsEnabled()
    {
        // A canned profile gives the enabled state without going through an enrolment.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/profile"_s}, {u"status"_s, 200},
                            {u"body"_s, u"{\"email\":\"x@vantorel.local\",\"totp_enabled\":true}"_s}});
        QCOMPARE(subtitle(openPage()), u"Authenticator enabled"_s);
    }

private:
    AuthenticatorAppScreen *openPage()
    {
        auto *page = new AuthenticatorAppScreen(m_fixture->services);
        m_fixture->navigator().push(page);
        // QTRY macros leave the enclosing function with a bare return, which does not compile in
        // one that returns a pointer. The lambda takes that return instead, so after a timeout the
        // failure is recorded and the page is still handed back.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000); }();
        return page;
    }

    // Returns null if no dialog turns up within 5 seconds, so callers check the result. A dialog
    // that exists but has not become visible by then is still returned.
    QDialog *openPrompt(AuthenticatorAppScreen *page)
    {
        QTest::mouseClick(child<QPushButton>(page, u"authenticator_configure_entry"_s), Qt::LeftButton);
        QDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            dialog = m_fixture->root->window()->findChild<QDialog *>(u"configure_authenticator_dialog"_s);
            return dialog && dialog->isVisible();
        }, 5000);
        return dialog;
    }

    // Goes through the prompt with the password init registered. Returns null if the prompt does
    // not open or the setup screen is not on top within 20 seconds.
    AuthenticatorSetupScreen *startSetup(AuthenticatorAppScreen *page)
    {
        QDialog *dialog = openPrompt(page);
        if (!dialog)
            return nullptr;
        dialog->findChild<PasswordField *>(u"configure_authenticator_password"_s)->setText(kPassword);
        dialog->findChild<QPushButton *>(u"configure_authenticator_continue"_s)->click();
        (void)QTest::qWaitFor([&] { return qobject_cast<AuthenticatorSetupScreen *>(m_fixture->navigator().top()); }, 20000);
        return qobject_cast<AuthenticatorSetupScreen *>(m_fixture->navigator().top());
    }

    // Reads the label anew on each call, which lets QTRY_COMPARE poll it.
    static QString subtitle(AuthenticatorAppScreen *page)
    {
        return child<QLabel>(page, u"authenticator_status_subtitle"_s)->text();
    }

    QJsonArray log() { return m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray(); }

    // Counts only the log entries marked as backend, so entries of other servers do not disturb a
    // before and after comparison.
    int totalRequests()
    {
        int count = 0;
        for (const QJsonValue &entry : log())
            count += entry.toObject().value(u"server"_s).toString() == u"backend"_s ? 1 : 0;
        return count;
    }

    // Declared before the fixture and therefore destroyed after it, so the process outlives the
    // fixture that was given its URL.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AuthFixture> m_fixture;
    QString m_email;
    QString m_token;
    int m_accounts = 0;
};

// The test needs the widget application that QTEST_MAIN sets up. The moc file is included because
// the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(AuthenticatorAppTest)
#include "test_authenticator_app.moc"
