#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "account/second_factor/authenticator_challenge_screen.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "foundation/widgets/code_entry_field.h"
#include "account/sign_in/sign_in_outcome.h"
#include "auth_fixture.h"
#include "foundation/navigation/messenger.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kTotpAccount = u"totp@vantorel.local"_s;
const QString kEnrolAccount = u"setup@vantorel.local"_s;

// What the stand-in printed at start for the authenticator account.
QString printedValue(const QByteArray &output, const QString &label)
{
    const QRegularExpression line(QRegularExpression::escape(label + u": totp@vantorel.local / "_s) + u"(.+)"_s);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}
} // namespace

class AuthenticatorFlowsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_standin.start());
        // Read once, right after start(): both printed lines have to be there by then, as nothing
        // here waits for them.
        const QByteArray output = m_standin.output();
        m_secret = test::base32Secret(printedValue(output, u"authenticator secret"_s));
        m_recoveryCodes = printedValue(output, u"recovery codes"_s).split(u' ', Qt::SkipEmptyParts);
        // 20 bytes are 32 base32 characters of 5 bits each. When this or the next check fails, Qt
        // Test runs none of the test functions, so they can count on a full secret and eight
        // codes.
        QCOMPARE(m_secret.size(), 20);
        QCOMPARE(m_recoveryCodes.size(), 8);
    }

    void cleanup()
    {
        // The fixtures are locals of the test functions and are gone by now, so there may be no
        // current messenger.
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
    }

    // The test's own code generator, held to RFC 6238 Appendix B (SHA-1, eight digits).
    void codeGeneratorMatchesTheRfc_data()
    {
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("code");
        QTest::newRow("59") << qint64(59) << u"94287082"_s;
        // The expected code starts with a zero, so this row also fails a generator that drops
        // leading zeros.
        QTest::newRow("1111111109") << qint64(1111111109) << u"07081804"_s;
        QTest::newRow("2000000000") << qint64(2000000000) << u"69279037"_s;
    }
    void codeGeneratorMatchesTheRfc()
    {
        QFETCH(qint64, time);
        QFETCH(QString, code);
        // The step is the time divided by 30 in whole numbers: 59 gives step 1, 1111111109 gives
        // step 37037036. The key is the 20 ASCII characters themselves, not base32.
        QCOMPARE(test::totpCode("12345678901234567890", time / 30, 8), code);
    }

    void enrolmentShowsTheCodesBeforeSigningIn()
    {
        test::AuthFixture fixture(m_standin.backendUrl());
        const QJsonObject answer = test::identityAnswer(kEnrolAccount);
        QCOMPARE(answer.value(u"totp_setup_required"_s), QJsonValue(true));
        auto *screen = handOver(fixture, answer, kEnrolAccount);
        QVERIFY(screen);
        auto *setup = qobject_cast<AuthenticatorSetupScreen *>(screen);
        QVERIFY(setup);

        // A wrong code first: refused, the screen stays with its digits.
        const QByteArray secret = test::otpauthSecret(answer.value(u"otpauth_uri"_s).toString());
        const QString wrong = codeOutsideTheWindow(secret);
        CodeEntryField *field = setup->findChild<CodeEntryField *>();
        // All six digits go into the first box; the field spreads them over its boxes and the full
        // code is sent without a button press. The screen is busy before setText() returns, which
        // the next line relies on.
        field->box(0)->setText(wrong);
        QVERIFY(setup->isBusy());
        QVERIFY(!field->box(0)->isEnabled());
        QTRY_VERIFY(!setup->isBusy());
        QCOMPARE(Messenger::current()->currentText(), u"Verification failed: Invalid authenticator code"_s);
        // Box 5 is the last of six, so it holds the last digit: the refusal did not clear the
        // field.
        QCOMPARE(field->box(5)->text(), wrong.right(1));
        QCOMPARE(fixture.navigator().top(), setup);

        // The right code: the recovery codes come first, the home shell only after "I have saved".
        Messenger::current()->clearAll();
        // Worked out only now, after the refusal, so that the code belongs to the current
        // 30-second step.
        field->box(0)->setText(test::totpCode(secret, test::currentTotpStep()));
        QDialog *dialog = nullptr;
        // The assignment sits inside the condition, so the search is repeated until the dialog
        // exists. It can exist before it is shown, hence the separate wait for visibility.
        QTRY_VERIFY((dialog = fixture.root->window()->findChild<QDialog *>(u"recovery_codes_dialog"_s)));
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>(u"recovery_codes_text"_s)->text().split(u'\n').size(), 8);
        // The server has accepted the code, yet the session stays empty until the codes are
        // confirmed as saved.
        QVERIFY(!fixture.session.hasToken());
        // Neither Escape nor the window's close button dismisses codes not yet saved.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPushButton *>(u"recovery_codes_saved_button"_s)->click();

        QTRY_VERIFY(fixture.session.hasToken());
        QCOMPARE(fixture.session.email(), std::optional(kEnrolAccount));
        QVERIFY(fixture.session.rememberMe());
        QTRY_COMPARE(fixture.navigator().top()->objectName(), u"home_shell"_s);
        // Depth 1 means the home shell replaced both the sign-in and the setup screen, so there is
        // nothing to go back to.
        QCOMPARE(fixture.navigator().depth(), 1);

        // Enrolled: the next sign-in of the account asks for a code.
        QCOMPARE(test::identityAnswer(kEnrolAccount).value(u"totp_required"_s), QJsonValue(true));
    }

    void challengeWithAnAuthenticatorCode()
    {
        // Computed once, outside the block, so that both sign-ins send the same digits even if the
        // time step changes between them.
        const QString code = test::totpCode(m_secret, test::currentTotpStep());
        {
            test::AuthFixture fixture(m_standin.backendUrl());
            auto *challenge = challengeScreen(fixture);
            QVERIFY(challenge);
            challenge->findChild<CodeEntryField *>()->box(0)->setText(code);
            QTRY_COMPARE(fixture.navigator().top()->objectName(), u"home_shell"_s);
            QCOMPARE(fixture.session.email(), std::optional(kTotpAccount));
            // handOver() passes false for this account, in contrast to the enrolment account.
            QVERIFY(!fixture.session.rememberMe());
        }

        // The same code does not open a second session (the first window is gone, so its
        // dashboard's messages cannot reach this one's bar).
        test::AuthFixture again(m_standin.backendUrl());
        auto *second = challengeScreen(again);
        QVERIFY(second);
        second->findChild<CodeEntryField *>()->box(0)->setText(code);
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(Messenger::current()->currentText(), u"Verification failed: Invalid authenticator code"_s);
        QVERIFY(!again.session.hasToken());
        QCOMPARE(again.navigator().top(), second);
    }

    // Typed in lower case with blanks around it; it signs in once, then is spent.
    void recoveryCodeWorksOnce()
    {
        // Index 3 is within the eight codes checked in initTestCase(). This test spends the code
        // for the life of the process, so no other test may rely on it.
        const QString code = m_recoveryCodes.at(3);
        {
            test::AuthFixture fixture(m_standin.backendUrl());
            auto *challenge = challengeScreen(fixture);
            QVERIFY(challenge);
            enterRecoveryCode(challenge, u"  "_s + code.toLower() + u" "_s);
            QTRY_COMPARE(fixture.navigator().top()->objectName(), u"home_shell"_s);
            QCOMPARE(fixture.session.email(), std::optional(kTotpAccount));
        }
        test::AuthFixture fixture(m_standin.backendUrl());
        auto *challenge = challengeScreen(fixture);
        QVERIFY(challenge);
        enterRecoveryCode(challenge, code);
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(Messenger::current()->currentText(), u"Verification failed: Invalid authenticator code"_s);
        QVERIFY(!fixture.session.hasToken());
        // A refusal leaves the screen in recovery mode and does not switch back to the six boxes.
        QVERIFY(challenge->usesRecoveryCode());
        QCOMPARE(fixture.navigator().top(), challenge);
    }

private:
    // The sign-in outcome of the answer over a stand-in for the sign-in screen; the screen it opened.
    QWidget *handOver(test::AuthFixture &fixture, const QJsonObject &answer, const QString &email)
    {
        auto *signIn = new QWidget();
        signIn->setObjectName(u"sign_in_screen"_s);
        fixture.navigator().replaceAll(signIn);
        // runTask() finishes the handler before the depth is read. The third member is true for
        // the enrolment account alone, and the tests find it again as session.rememberMe().
        test::runTask(handleSignInResult(SignInContext{fixture.services, signIn, email == kEnrolAccount}, answer, email));
        return fixture.navigator().depth() == 2 ? fixture.navigator().top() : nullptr;
    }

    AuthenticatorChallengeScreen *challengeScreen(test::AuthFixture &fixture)
    {
        const QJsonObject answer = test::identityAnswer(kTotpAccount);
        if (answer.value(u"totp_required"_s) != QJsonValue(true))
            return nullptr;
        // Null also when another kind of screen opened; qobject_cast passes on a null from
        // handOver() as well.
        return qobject_cast<AuthenticatorChallengeScreen *>(handOver(fixture, answer, kTotpAccount));
    }

    static void enterRecoveryCode(AuthenticatorChallengeScreen *challenge, const QString &typed)
    {
        challenge->findChild<QPushButton *>(u"authenticator_recovery_toggle"_s)->click();
        auto *input = challenge->findChild<QLineEdit *>(u"authenticator_recovery_code_field"_s);
        // A failed check here leaves only this helper. The calling test runs on, already marked as
        // failed.
        QVERIFY(input->isVisible());
        QTest::keyClicks(input, typed);
        QTest::keyClick(input, Qt::Key_Return);
    }

    // A well-formed code that the server's window of one step either side does not accept.
    static QString codeOutsideTheWindow(const QByteArray &secret)
    {
        const qint64 now = test::currentTotpStep();
        // The fourth entry, now + 2, covers a clock that moves into the next step before the
        // server checks the code: its window then reaches one step further.
        const QStringList accepted{test::totpCode(secret, now - 1), test::totpCode(secret, now),
                                   test::totpCode(secret, now + 1), test::totpCode(secret, now + 2)};
        // Starts ten steps back and goes further into the past. Codes are compared, not steps,
        // because an old step can by chance give the same digits as an accepted one; the loop then
        // tries the step before it.
        for (qint64 step = now - 10;; --step) {
            const QString code = test::totpCode(secret, step);
            if (!accepted.contains(code))
                return code;
        }
    }

    test::StandinProcess m_standin;
    QByteArray m_secret;
    QStringList m_recoveryCodes;
};

// The class is declared in a .cpp file, so the moc output has to be included below it for its
// slots and meta-object to be built.
QTEST_MAIN(AuthenticatorFlowsTest)
#include "test_authenticator_flows.moc"
