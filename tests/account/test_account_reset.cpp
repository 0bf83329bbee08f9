#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "account/sign_in/account_reset_controller.h"
#include "account/sign_in/account_reset_screen.h"
#include "account_helpers.h"
#include "foundation/widgets/code_entry_field.h"
#include "account/sign_in/sign_in_controller.h"
#include "account/sign_in/sign_in_screen.h"
#include "account_flow_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/net/api_error.h"
#include "l10n/app_localizations.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// One constant serves both the known and the unknown address, so a wording that told the two apart
// would fail a test.
const QString kCodeSent = u"If the account exists, a reset code was sent to the registered email."_s;
} // namespace

// The two steps of the account reset on its screen against the stand-in, the checks before
// sending and the resend countdown.
class AccountResetTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init(), so it cannot use m_fixture and builds a short-lived
    // fixture of its own for the registrations.
    void initTestCase()
    {
        // Moves Qt's standard locations to test folders, so the run leaves the user's own settings
        // alone. It has to come before anything looks up such a path.
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
        AuthFixture fixture(m_standin->backendUrl());
        for (const QString &email : {u"reset-1@vantorel.local"_s, u"reset-2@vantorel.local"_s,
                                     u"reset-3@vantorel.local"_s}) {
            const QJsonObject created =
                runTask(requestRegistration(ApiClient(), email, u"Old-Password-1"_s, u"en"_s, u"Reset"_s, u"UTC"_s));
            // An answer without an id means the account was not made; stopping here is clearer
            // than a reset test failing later for want of its account.
            QVERIFY(created.contains(u"id"_s));
        }
    }

    // Qt Test calls this before each test function and each data row, so no session or page stack
    // passes from one to the next.
    void init() { m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl()); }

    // Qt Test calls this after a failed test too, so nothing a test leaves behind depends on the
    // test reaching its end.
    void cleanup()
    {
        // Message bars are emptied first; one left by a failed test would otherwise turn up in the
        // next test's exact comparison.
        takeMessages();
        m_fixture.reset();
        // The rows of tooManyCodeRequestsRead() use up the allowance of one address. The next row,
        // and wrongCodeKeepsTheStep() after them, need that address to be admitted again.
        m_standin->control("POST", u"/control/reset"_s);
    }

    // codeSent selects the step being checked, and an empty problem means the input passes. Each
    // failing row breaks one rule and keeps the fields checked before it valid, so the message can
    // be traced to that rule.
    void inputChecks_data()
    {
        QTest::addColumn<bool>("codeSent");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("problem");
        const QString email = u"a@vantorel.local"_s;
        // Two blanks stand for an address that only looks filled in; they must count as empty.
        QTest::newRow("step 1, no e-mail") << false << u"  "_s << QString() << QString() << QString()
                                           << u"Email address is required"_s;
        QTest::newRow("step 1, e-mail only") << false << email << QString() << QString() << QString() << QString();
        // An incomplete code gets the same message as a missing one, although both passwords are
        // fine here.
        QTest::newRow("step 2, five digits") << true << email << u"12345"_s << u"12345678"_s << u"12345678"_s
                                             << u"Reset code is required"_s;
        QTest::newRow("step 2, no password") << true << email << u"123456"_s << QString() << QString()
                                             << u"Password cannot be empty"_s;
        // Both entries agree, so only the length can be at fault: seven characters is one short of
        // the limit.
        QTest::newRow("step 2, seven characters") << true << email << u"123456"_s << u"1234567"_s << u"1234567"_s
                                                  << u"Password must be at least 8 characters"_s;
        // Both entries have eight characters and pass the length rule, which leaves the difference
        // as the only problem.
        QTest::newRow("step 2, differs") << true << email << u"123456"_s << u"12345678"_s << u"87654321"_s
                                         << u"Passwords do not match"_s;
        // Eight characters is the shortest password that passes, so this row and the
        // seven-character one hold the limit from both sides.
        QTest::newRow("step 2, complete") << true << email << u"123456"_s << u"12345678"_s << u"12345678"_s
                                          << QString();
    }
    void inputChecks()
    {
        QFETCH(bool, codeSent);
        QFETCH(QString, email);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, problem);
        // The check is static and needs neither a screen nor a request. No problem becomes a null
        // QString, which compares equal to the empty text of the passing rows.
        const std::optional<InputProblem> found =
            AccountResetController::inputProblem(codeSent, email, code, password, confirmation);
        QCOMPARE(found ? inputProblemText(*found, AppLocalizations::english()) : QString(), problem);
    }

    // The stand-in limits code requests per address; the refusal reads as a sentence of the
    // language, and the screen stays on its first step.
    void tooManyCodeRequestsRead_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en") << AppLanguage::English << u"Too many requests. Please wait a few minutes and try again."_s;
        QTest::newRow("ms") << AppLanguage::Malay
                            << u"Terlalu banyak permintaan. Sila tunggu beberapa minit dan cuba lagi."_s;
        QTest::newRow("zh_Hant") << AppLanguage::TraditionalChinese << u"請求過於頻繁，請等候幾分鐘後再試一次。"_s;
    }
    // First uses up the allowance with direct requests, then lets the screen send the one that is
    // refused.
    void tooManyCodeRequestsRead()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, shown);
        const QString email = u"reset-2@vantorel.local"_s;
        // Requests until the first refusal, so the test holds whatever the stand-in's limit is.
        int admitted = 0;
        // Counts the admitted requests. The bound of 100 ends the test if no refusal ever comes,
        // where the loop would otherwise run on.
        for (;; ++admitted) {
            QVERIFY2(admitted < 100, "the stand-in never refused a code request");
            try {
                runTask(requestResetCode(ApiClient(), email));
            } catch (const ApiError &error) {
                // Some other error must not pass for the limit, so the code is compared before the
                // loop is left.
                QCOMPARE(error.code(), u"too_many_requests"_s);
                break;
            }
        }
        // At least one request must have got through; a refusal at once would mean the limit was
        // still in force from an earlier row.
        QVERIFY(admitted > 0);
        // Taken after the loop, so the press on the screen accounts for exactly one more request.
        const int sent = m_standin->requestCount(u"/request-account-reset"_s);
        // Set before the screen is built and the refusal arrives, so the message is made in the
        // row's language.
        AppLocalizations::setCurrent(language);
        AccountResetScreen *screen = openScreen(email);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        // Put back before the comparisons, because a failing one returns at once and would leave
        // the language set for later tests.
        AppLocalizations::setCurrent(AppLanguage::English);
        QCOMPARE(m_standin->requestCount(u"/request-account-reset"_s), sent + 1);
        QCOMPARE(takeMessages(), QStringList{shown});
        QVERIFY(!screen->controller().codeSent());
    }

    // Follows one user through both steps: from the sign-in screen to the reset, back again, and
    // in with the new password.
    void resetFromTheSignInScreen()
    {
        const QString email = u"reset-1@vantorel.local"_s;
        auto *signIn = new SignInScreen(m_fixture->services, &m_fixture->preferences);
        m_fixture->navigator().replaceAll(signIn);
        // The blanks around the address are there to be trimmed; the reset screen must open with
        // the bare address.
        typeInto(signIn, u"login_email_field"_s, u"  "_s + email + u" "_s);
        click(signIn, u"login_reset_link"_s);
        // A QPointer, because the screen goes away after the second step and the test waits for
        // exactly that.
        QPointer<AccountResetScreen> screen = qobject_cast<AccountResetScreen *>(m_fixture->navigator().top());
        QVERIFY(screen);
        QCOMPARE(child<QLineEdit>(screen, u"reset_email_field"_s)->text(), email);
        // The resend button does not exist in the first step; it is looked up again after the code
        // was sent.
        QVERIFY(!child<QWidget>(screen, u"reset-access-resend-code"_s));

        // Step 1.
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{kCodeSent});
        QVERIFY(child<QWidget>(screen, u"reset_second_step"_s)->isVisible());
        QVERIFY(!child<QLineEdit>(screen, u"reset_email_field"_s)->isEnabled());
        auto *resend = child<QToolButton>(screen, u"reset-access-resend-code"_s);
        QCOMPARE(resend->text(), u"Resend Code (60s)"_s);
        QVERIFY(!resend->isEnabled());
        const QString code = waitForResetCode(*m_standin, email);
        QCOMPARE(code.size(), 6);
        // The code shows on the console once, never in the request log.
        QCOMPARE(QString::fromUtf8(m_standin->output()).count(code), 1);
        const QJsonArray log = m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray();
        QVERIFY(!QString::fromUtf8(QJsonDocument(log).toJson()).contains(code));

        // Completing the code sends nothing by itself.
        const int before = m_standin->requestCount(u"/reset-account-access"_s);
        auto *codeField = child<CodeEntryField>(screen, u"reset_code_field"_s);
        codeField->box(0)->setFocus();
        // The whole code is pasted into the first box, and the field has to spread the six digits
        // over its boxes. The second step below succeeds only if it did.
        QApplication::clipboard()->setText(code);
        codeField->box(0)->paste();
        QCOMPARE(m_standin->requestCount(u"/reset-account-access"_s), before);

        // Step 2.
        typeInto(screen, u"reset_password_field"_s, u"New-Password-2"_s);
        typeInto(screen, u"reset_confirm_password_field"_s, u"New-Password-2"_s);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{u"Password reset successfully. You can now log in."_s});
        // Waits for the screen to be deleted, which need not have happened by the time the request
        // ends.
        QTRY_VERIFY(!screen);
        // The same sign-in screen is uncovered, not a new one, so the address typed at the start
        // is still in it and only the password is entered below.
        QCOMPARE(m_fixture->navigator().top(), signIn);

        // The new password signs in; the old one no longer does.
        try {
            runTask(requestSignIn(ApiClient(), email, u"Old-Password-1"_s, u"en"_s));
            QFAIL("the old password was accepted");
        } catch (const ApiError &error) {
            // The refusal must be the one for a wrong password; another error, such as a failed
            // connection, would prove nothing about the old password.
            QCOMPARE(error.code(), u"login_attempts_remaining"_s);
        }
        typeInto(signIn, u"login_password_field"_s, u"New-Password-2"_s);
        // A successful sign-in may take the screen away while the wait still polls it, so the
        // pointer is checked before the controller is asked.
        QPointer<SignInScreen> guard(signIn);
        click(signIn, u"login_submit_button"_s);
        QVERIFY(QTest::qWaitFor([&] { return !guard || !guard->controller().isBusy(); }, 20000));
        QVERIFY(m_fixture->session.hasToken());
        QCOMPARE(m_fixture->session.email(), std::optional(email));
    }

    // A wrong code must leave the user in the second step, able to correct it without requesting
    // another.
    void wrongCodeKeepsTheStep()
    {
        const QString email = u"reset-2@vantorel.local"_s;
        AccountResetScreen *screen = openScreen(email);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        // Drops the message about the sent code, so the comparison below sees the error alone.
        takeMessages();
        const QString code = waitForResetCode(*m_standin, email);
        // Always six digits and always different from the real code: 000123 gives 000124, and
        // 999999 wraps round to 000000. Without the padding, leading zeros would be lost and the
        // input check would stop the code before it was sent.
        const QString wrong = QString::number((code.toInt() + 1) % 1000000).rightJustified(6, u'0');
        auto *codeField = child<CodeEntryField>(screen, u"reset_code_field"_s);
        codeField->box(0)->setFocus();
        QApplication::clipboard()->setText(wrong);
        codeField->box(0)->paste();
        typeInto(screen, u"reset_password_field"_s, u"New-Password-3"_s);
        typeInto(screen, u"reset_confirm_password_field"_s, u"New-Password-3"_s);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        // The localised error alone, without a prefix.
        QCOMPARE(takeMessages(), QStringList{u"Invalid or expired account reset code"_s});
        QCOMPARE(m_fixture->navigator().top(), screen);
        QVERIFY(screen->controller().codeSent());
        QVERIFY(child<QWidget>(screen, u"reset_submit_button"_s)->isVisible());
    }

    void unknownAddressLooksTheSame()
    {
        const QString email = u"nobody@vantorel.local"_s;
        AccountResetScreen *screen = openScreen(email);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{kCodeSent});
        QVERIFY(screen->controller().codeSent());
        QVERIFY(printedValue(*m_standin, u"reset code for "_s, email).isEmpty());
    }

    void failedCodeRequestStaysInStepOne()
    {
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/request-account-reset"_s}, {u"status"_s, 503},
                            {u"body"_s, u"{\"detail\":\"Reset is unavailable\"}"_s}});
        AccountResetScreen *screen = openScreen(u"reset-3@vantorel.local"_s);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{u"Reset is unavailable"_s});
        QVERIFY(!screen->controller().codeSent());
        QVERIFY(child<QLineEdit>(screen, u"reset_email_field"_s)->isEnabled());
    }

    // Covers a full countdown, a resend that fails and one that works, all on one open screen.
    void resendCountdown()
    {
        const QString email = u"reset-3@vantorel.local"_s;
        AccountResetScreen *screen = openScreen(email);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        takeMessages();
        const QString first = waitForResetCode(*m_standin, email);
        AccountResetController &state = screen->controller();
        auto *resend = child<QToolButton>(screen, u"reset-access-resend-code"_s);
        // Ticks are called by hand, so a minute passes at once. Nothing up to the end of the
        // countdown returns to the event loop, so the timer adds no ticks in between.
        state.onCountdownTick();
        QCOMPARE(resend->text(), u"Resend Code (59s)"_s);
        // Stops at one second to check the last locked state; the tick after the loop then frees
        // the button and drops the seconds from its text.
        while (state.countdown() > 1)
            state.onCountdownTick();
        QCOMPARE(resend->text(), u"Resend Code (1s)"_s);
        QVERIFY(!resend->isEnabled());
        state.onCountdownTick();
        QCOMPARE(resend->text(), u"Resend Code"_s);
        QVERIFY(resend->isEnabled());

        // A failed resend leaves the button ready again.
        m_standin->control("POST", u"/control/faults"_s,
                           {{u"path"_s, u"/request-account-reset"_s}, {u"status"_s, 503},
                            {u"body"_s, u"{\"detail\":\"Reset is unavailable\"}"_s}});
        QTest::mouseClick(resend, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!state.isResending(), 20000);
        QCOMPARE(takeMessages(), QStringList{u"Reset is unavailable"_s});
        // A failure starts no new countdown, so the user can try again at once.
        QCOMPARE(state.countdown(), 0);
        QVERIFY(resend->isEnabled());

        // The fault above was used up by the failed attempt, so this click reaches the normal
        // answer.
        QTest::mouseClick(resend, Qt::LeftButton);
        // The flag must be up as soon as the click returns; otherwise the wait below could end
        // before the request had begun.
        QVERIFY(state.isResending());
        QTRY_VERIFY_WITH_TIMEOUT(!state.isResending(), 20000);
        QCOMPARE(takeMessages(), QStringList{u"Code resent successfully"_s});
        QCOMPARE(state.countdown(), AccountResetController::kResendSeconds);
        QCOMPARE(resend->text(), u"Resend Code (60s)"_s);
        // Passing the first code makes the wait look for a different one, since the old one is
        // still in the console output.
        const QString second = waitForResetCode(*m_standin, email, first);
        QVERIFY(!second.isEmpty() && second != first);
    }

    // The timer is a child of the controller and must go with the screen, or it would keep ticking
    // for a page nobody sees.
    void leavingStopsTheCountdown()
    {
        QPointer<AccountResetScreen> screen = openScreen(u"reset-3@vantorel.local"_s);
        QVERIFY(submitAndWait(screen, u"reset_submit_button"_s));
        takeMessages();
        QPointer<QTimer> timer = screen->controller().findChild<QTimer *>();
        QVERIFY(timer && timer->isActive());
        m_fixture->navigator().remove(screen);
        QTRY_VERIFY(!screen);
        QVERIFY(!timer);
    }

private:
    // Puts the reset screen on top of an empty page, so there is something beneath it to return
    // to. The navigator takes the screen over; tests that outlive it hold a QPointer.
    AccountResetScreen *openScreen(const QString &email)
    {
        m_fixture->navigator().replaceAll(new QWidget());
        auto *screen = new AccountResetScreen(m_fixture->services, email);
        m_fixture->navigator().push(screen);
        return screen;
    }

    // Declared before the fixture and so destroyed after it: the server outlives its client.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AuthFixture> m_fixture;
};

QTEST_MAIN(AccountResetTest)
#include "test_account_reset.moc"
