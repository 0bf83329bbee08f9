#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonArray>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include "account/second_factor/authenticator_challenge_screen.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "account/sign_in/sign_in_controller.h"
#include "account/sign_in/sign_in_outcome.h"
#include "account/sign_in/sign_in_screen.h"
#include "account_flow_helpers.h"
#include "account_helpers.h"
#include "auth_fixture.h"
#include "foundation/navigation/home_route.h"
#include "foundation/settings/locale_settings.h"
#include "await.h"
#include "l10n/app_localizations.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kDemoEmail = u"demo@vantorel.local"_s;
const QString kDemoPassword = u"Quartz-Lantern-4471"_s;
} // namespace

// Password sign-in on the sign-in screen against the stand-in, and how every kind of sign-in
// answer ends.
class SignInTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps the run out of the user's own settings by redirecting the standard locations,
        // before a fixture opens its preferences.
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>(
            StandinProcess::Options{.extraArgs = {u"--demo-password"_s, kDemoPassword}});
        // On failure the process's own output is printed, and QtTest then skips the tests, which
        // could not work without it.
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    void init()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        // The language is shared by the whole program, not held by the fixture. The expected texts
        // are English unless a test changes the language itself.
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void cleanup()
    {
        // Drains what a failed test left behind, so the next one starts with no messages.
        takeMessages();
        m_fixture.reset();
        AppLocalizations::setCurrent(AppLanguage::English);
        // The switch lives in the process and would otherwise stay on after a "200 detail" row of
        // refusals().
        m_standin->control("POST", u"/control/accounts"_s, {{u"refusals_as_detail"_s, false}});
    }

    void passwordSignInStoresTheSession()
    {
        SignInScreen *screen = openScreen();
        // The blanks around the address must not reach the session or the stored preference; both
        // are compared with the bare address below.
        typeInto(screen, u"login_email_field"_s, u"  demo@vantorel.local "_s);
        typeInto(screen, u"login_password_field"_s, kDemoPassword);
        child<QCheckBox>(screen, u"login_remember_me"_s)->setChecked(true);
        QVERIFY(submitAndWait(screen, u"login_submit_button"_s));

        SessionStore &session = m_fixture->session;
        QVERIFY(session.hasToken());
        QCOMPARE(session.email(), std::optional(kDemoEmail));
        QCOMPARE(session.name(), std::optional(u"Demo Trader"_s));
        QCOMPARE(session.timezone(), u"Asia/Kuala_Lumpur"_s);
        QCOMPARE(session.supportEmail(), std::optional(u"support@vantorel.local"_s));
        QVERIFY(session.rememberMe());
        // With "remember me" ticked, the address is also written to the preferences, the same key
        // that rememberedEmailPrefills() fills by hand.
        QCOMPARE(m_fixture->preferences.getString(u"user_email"_s), std::optional(kDemoEmail));
        // Home takes the place of the sign-in screen instead of lying on top of it, so there is no
        // way back to the form.
        QCOMPARE(m_fixture->navigator().depth(), 1);
        QCOMPARE(m_fixture->navigator().screenAt(0)->objectName(), u"home_shell"_s);
        QVERIFY(takeMessages().isEmpty());
    }

    void enterInPasswordSubmits()
    {
        // Counts are kept for the whole run, so the test compares the rise and not the total.
        const int before = m_standin->requestCount(u"/login"_s);
        SignInScreen *screen = openScreen();
        typeInto(screen, u"login_email_field"_s, kDemoEmail);
        typeInto(screen, u"login_password_field"_s, kDemoPassword);
        QTest::keyClick(child<QLineEdit>(screen, u"login_password_field"_s), Qt::Key_Return);
        // A second Enter while the first runs is ignored.
        QTest::keyClick(child<QLineEdit>(screen, u"login_password_field"_s), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->session.hasToken(), 20000);
        // A second request from the second key press would make this before + 2.
        QCOMPARE(m_standin->requestCount(u"/login"_s), before + 1);
    }

    // Crosses the two shapes of a refusal with the language. An error body gets the translated
    // "Login failed: " prefix and a detail in a 200 answer does not, but in both the reason itself
    // is translated and keeps its number of attempts.
    void refusals_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("asDetail");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        // Each row has its own address because failures add up in the process: a second row with
        // the same address would read 3 attempts instead of 4.
        QTest::newRow("error body") << AppLanguage::English << false << u"nobody-1@vantorel.local"_s
                                    << u"Login failed: Incorrect email or password. 4 attempts remaining."_s;
        QTest::newRow("200 detail") << AppLanguage::English << true << u"nobody-2@vantorel.local"_s
                                    << u"Incorrect email or password. 4 attempts remaining."_s;
        QTest::newRow("error body in Malay")
            << AppLanguage::Malay << false << u"nobody-3@vantorel.local"_s
            << u"Log masuk gagal: E-mel atau kata laluan salah. Tinggal 4 percubaan lagi."_s;
        QTest::newRow("200 detail in Traditional Chinese") << AppLanguage::TraditionalChinese << true
                                                           << u"nobody-4@vantorel.local"_s
                                                           << u"電子郵件或密碼錯誤，還剩 4 次嘗試機會。"_s;
    }
    void refusals()
    {
        QFETCH(AppLanguage, language);
        QFETCH(bool, asDetail);
        QFETCH(QString, email);
        QFETCH(QString, message);
        m_standin->control("POST", u"/control/accounts"_s, {{u"refusals_as_detail"_s, asDetail}});
        // Set before the screen is built, so that it is created in the language of the row.
        AppLocalizations::setCurrent(language);
        SignInScreen *screen = openScreen();
        typeInto(screen, u"login_email_field"_s, email);
        typeInto(screen, u"login_password_field"_s, u"wrong password"_s);
        QVERIFY(submitAndWait(screen, u"login_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{message});
        QVERIFY(!m_fixture->session.hasToken());
        // A refused sign-in leaves the same screen on top with its button showing, ready for
        // another try.
        QCOMPARE(m_fixture->navigator().top(), screen);
        QVERIFY(child<QWidget>(screen, u"login_submit_button"_s)->isVisible());
    }

    // Walks one account through lock and unlock. It registers its own account, since locking the
    // demo account would break the other tests that sign in with it.
    void fiveFailuresLockUntilReset()
    {
        const QString email = u"lock@vantorel.local"_s;
        const QString password = u"Correct-Horse-1"_s;
        const QJsonObject created = runTask(
            requestRegistration(ApiClient(), email, password, u"en"_s, u"Lock Test"_s, u"UTC"_s));
        // Only a created account carries an id, so a refused registration stops the test here and
        // not later with a misleading message.
        QVERIFY(created.contains(u"id"_s));

        SignInScreen *screen = openScreen();
        typeInto(screen, u"login_email_field"_s, email);
        QStringList shown;
        // Attempts 0 to 4 are all wrong. The first four report 4, 3, 2 and 1 attempts left, and
        // the fifth reports the lock rather than 0 attempts.
        for (int attempt = 0; attempt < 5; ++attempt) {
            typeInto(screen, u"login_password_field"_s, u"wrong-"_s + QString::number(attempt));
            QVERIFY(submitAndWait(screen, u"login_submit_button"_s));
            // Collected after each submit, so the list below also proves that every attempt shows
            // exactly one message, in this order.
            shown += takeMessages();
        }
        const QString locked = u"Login failed: Your account is locked. Use Reset to unlock it."_s;
        QCOMPARE(shown, (QStringList{u"Login failed: Incorrect email or password. 4 attempts remaining."_s,
                                     u"Login failed: Incorrect email or password. 3 attempts remaining."_s,
                                     u"Login failed: Incorrect email or password. 2 attempts remaining."_s,
                                     u"Login failed: Incorrect email or password. 1 attempts remaining."_s,
                                     locked}));
        // The right password no longer helps.
        typeInto(screen, u"login_password_field"_s, password);
        QVERIFY(submitAndWait(screen, u"login_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{locked});
        QVERIFY(!m_fixture->session.hasToken());

        // Resetting the access lifts the lock.
        runTask(requestResetCode(ApiClient(), email));
        const QString code = waitForResetCode(*m_standin, email);
        QCOMPARE(code.size(), 6);
        runTask(resetAccountAccess(ApiClient(), email, code, u"Fresh-Start-2"_s));
        // The reset also replaced the password, so the new one is typed. The screen and its
        // address are still those of the failed attempts.
        typeInto(screen, u"login_password_field"_s, u"Fresh-Start-2"_s);
        QVERIFY(submitAndWait(screen, u"login_submit_button"_s));
        QVERIFY(m_fixture->session.hasToken());
        QCOMPARE(m_fixture->session.email(), std::optional(email));
    }

    // Both accounts have a correct password but need a second step: one is asked for a code, the
    // other must enrol first.
    void secondFactorOpensItsScreen_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("challenge");
        QTest::newRow("authenticator code") << u"totp@vantorel.local"_s << u"authenticator account: "_s << true;
        QTest::newRow("enrolment") << u"setup@vantorel.local"_s << u"enrolment account: "_s << false;
    }
    void secondFactorOpensItsScreen()
    {
        QFETCH(QString, email);
        QFETCH(QString, label);
        QFETCH(bool, challenge);
        const QString password = printedValue(*m_standin, label, email, u" / "_s);
        QVERIFY(!password.isEmpty());
        SignInScreen *screen = openScreen();
        typeInto(screen, u"login_email_field"_s, email);
        typeInto(screen, u"login_password_field"_s, password);
        QVERIFY(submitAndWait(screen, u"login_submit_button"_s));
        // Unlike home, the second step is pushed on top, so the sign-in screen stays below it.
        QCOMPARE(m_fixture->navigator().depth(), 2);
        QCOMPARE(m_fixture->navigator().screenAt(0), screen);
        QWidget *top = m_fixture->navigator().top();
        // Both casts are checked, so each row accepts one screen and rules out the other.
        QCOMPARE(qobject_cast<AuthenticatorChallengeScreen *>(top) != nullptr, challenge);
        QCOMPARE(qobject_cast<AuthenticatorSetupScreen *>(top) != nullptr, !challenge);
        // A correct password alone must not store a token while the second step is open.
        QVERIFY(!m_fixture->session.hasToken());
        QVERIFY(takeMessages().isEmpty());
    }

    void emptyInputsSendNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no e-mail") << QString() << u"secret"_s << u"Email address is required"_s;
        // An address made of blanks counts as missing. When both inputs are empty, the address is
        // the one reported.
        QTest::newRow("blank e-mail") << u"   "_s << u"secret"_s << u"Email address is required"_s;
        QTest::newRow("no password") << kDemoEmail << QString() << u"Password cannot be empty"_s;
        QTest::newRow("both empty") << QString() << QString() << u"Email address is required"_s;
    }
    void emptyInputsSendNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const int before = m_standin->requestCount(u"/login"_s);
        SignInScreen *screen = openScreen();
        typeInto(screen, u"login_email_field"_s, email);
        typeInto(screen, u"login_password_field"_s, password);
        click(screen, u"login_submit_button"_s);
        // Checked straight after the click with no wait: a request would have made the controller
        // busy by now.
        QVERIFY(!screen->controller().isBusy());
        // The problem stays under the form, not in a passing message bar, until an input changes.
        auto *problem = child<QLabel>(screen, u"login_input_problem"_s);
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), message);
        QVERIFY(takeMessages().isEmpty());
        QCOMPARE(m_standin->requestCount(u"/login"_s), before);
        // A single typed character is enough to hide the problem, even in the password field when
        // the address was at fault.
        QTest::keyClicks(child<QLineEdit>(screen, u"login_password_field"_s), u"x"_s);
        QVERIFY(!problem->isVisible());
    }

    void languageMenuRetranslates()
    {
        // Applies the language before the screen hears of it, as the root does.
        const QMetaObject::Connection apply = connect(&m_fixture->locale, &LocaleSettings::changed, this, [this] {
            // Translates the chosen locale into the program-wide language from which the texts are
            // taken.
            AppLocalizations::setCurrent(lookupAppLocalizations(m_fixture->locale.locale()).language());
        });
        // Built after the connection above because Qt calls slots in the order they were
        // connected. The other way round, the screen would fetch its texts while the old language
        // was still set.
        SignInScreen *screen = openScreen();
        auto *menu = child<QComboBox>(screen, u"sign_in_language_dropdown"_s);
        // Emits the signal of a user's choice directly. Setting the index in code would not emit
        // activated().
        menu->activated(menu->findData(u"ms"_s));
        disconnect(apply);
        QCOMPARE(m_fixture->locale.currentLocaleTag(), u"ms"_s);
        QCOMPARE(child<QPushButton>(screen, u"login_submit_button"_s)->text(), u"Log Masuk"_s);
        QCOMPARE(child<QPushButton>(screen, u"login_register_link"_s)->text(), u"Daftar"_s);
        QCOMPARE(child<QPushButton>(screen, u"public_privacy_policy_link"_s)->text(), u"Dasar Privasi"_s);
        QCOMPARE(menu->currentText(), u"BM"_s);
    }

    // Ready answers and how each must end. The zone and level columns are read only in rows that
    // sign in; the others carry fillers there.
    void answers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("timezone");
        QTest::addColumn<int>("vipLevel");
        const QJsonObject token{{u"access_token"_s, u"t-1"_s}};
        // A token decides the outcome even when a challenge flag is present, so no second screen
        // opens.
        QTest::newRow("token wins over challenge")
            << QJsonObject{{u"access_token"_s, u"t-1"_s}, {u"totp_required"_s, true}, {u"timezone"_s, u"Asia/Tokyo"_s}}
            << true << QString() << u"Asia/Tokyo"_s << 0;
        // A number in is_vip is taken as the level, so 2 gives level 2, while the next row's plain
        // true gives level 1.
        QTest::newRow("missing zone is UTC, level 2")
            << QJsonObject{{u"access_token"_s, u"t-2"_s}, {u"is_vip"_s, 2}} << true << QString() << u"UTC"_s << 2;
        QTest::newRow("level from true")
            << QJsonObject{{u"access_token"_s, u"t-3"_s}, {u"is_vip"_s, true}} << true << QString() << u"UTC"_s << 1;
        // A detail may be a list of objects, in which case the text under msg is the one shown.
        QTest::newRow("detail list")
            << QJsonObject{{u"detail"_s, QJsonArray{QJsonObject{{u"msg"_s, u"Incorrect email or password"_s}}}}}
            << false << u"Incorrect email or password"_s << QString() << 0;
        // A detail that is not recognised is replaced by the general text, so the raw words of the
        // server do not reach the user.
        QTest::newRow("unknown detail") << QJsonObject{{u"detail"_s, u"Something odd"_s}} << false
                                        << u"Login failed"_s << QString() << 0;
        QTest::newRow("no detail") << QJsonObject{} << false << u"Login failed"_s << QString() << 0;
        QTest::newRow("approval pending") << QJsonObject{{u"approval_pending"_s, true}} << false
                                          << u"Your account is pending administrator approval."_s << QString() << 0;
        // The flag counts only as the JSON value true. The number 1 is no challenge and ends as a
        // failed sign-in.
        QTest::newRow("challenge flag not exactly true") << QJsonObject{{u"totp_required"_s, 1}} << false
                                                         << u"Login failed"_s << QString() << 0;
    }
    void answers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        QFETCH(QString, timezone);
        QFETCH(int, vipLevel);
        SignInScreen *screen = openScreen();
        // Skips the form and the request, and runs the handling of the answer to its end before
        // anything is checked.
        runTask(handleSignInResult(SignInContext{m_fixture->services, screen, false}, answer, kDemoEmail));
        QCOMPARE(m_fixture->session.hasToken(), signedIn);
        QCOMPARE(takeMessages(), message.isEmpty() ? QStringList() : QStringList{message});
        // Holds in both outcomes: either home has replaced the screen or the screen itself is
        // still there, with nothing pushed on top.
        QCOMPARE(m_fixture->navigator().depth(), 1);
        if (signedIn) {
            QCOMPARE(m_fixture->session.timezone(), timezone);
            QCOMPARE(m_fixture->session.vipLevel(), vipLevel);
            QCOMPARE(m_fixture->navigator().screenAt(0)->objectName(), u"home_shell"_s);
        }
    }

    // In an open screen this detail would give a message, as the refusal rows show. Once the
    // screen has left the navigator, the answer must end in silence.
    void answerForAClosedScreenIsDropped()
    {
        // The guarded pointer keeps the call below valid whether the removed screen is already
        // deleted, giving null, or still waiting to be.
        QPointer<SignInScreen> screen = openScreen();
        m_fixture->navigator().replaceAll(new QWidget());
        runTask(handleSignInResult(SignInContext{m_fixture->services, screen.data(), false},
                                   QJsonObject{{u"detail"_s, u"Incorrect email or password"_s}}, kDemoEmail));
        QVERIFY(takeMessages().isEmpty());
    }

    // An invalid variant stands for registration closed without signing in. A JSON object is an
    // answer that the sign-in screen still has to handle.
    void registrationHandsBack_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("closed without answer") << QVariant() << false;
        QTest::newRow("browser sign-in answer")
            << QVariant::fromValue(QJsonObject{{u"access_token"_s, u"t-9"_s}, {u"email"_s, u"oidc@vantorel.local"_s}})
            << true;
    }
    void registrationHandsBack()
    {
        QFETCH(QVariant, result);
        QFETCH(bool, signedIn);
        SignInScreen *screen = openScreen();
        typeInto(screen, u"login_email_field"_s, u"typed@vantorel.local"_s);
        // Captured by reference and set after the coroutine has resumed, so it has to live until
        // the wait below has seen it.
        bool done = false;
        // A named closure: the coroutine reads its captures after the first suspension.
        const auto register_ = [&]() -> QCoro::Task<> {
            co_await screen->openRegistration();
            done = true;
        };
        auto flow = register_();
        // No wait is needed: the coroutine runs at once up to its first suspension, and the
        // registration screen is open by then.
        QCOMPARE(m_fixture->navigator().depth(), 2);
        QCOMPARE(m_fixture->navigator().top()->objectName(), u"registration_screen"_s);
        // The popped value becomes the result that openRegistration() is waiting for.
        m_fixture->navigator().pop(result);
        // The coroutine may resume only through the event loop, hence the polling. The session and
        // navigator are settled only once done is set.
        QTRY_VERIFY(done);
        QCOMPARE(m_fixture->session.hasToken(), signedIn);
        if (signedIn) {
            // The e-mail of a browser sign-in is the answer's, not the typed one.
            QCOMPARE(m_fixture->session.email(), std::optional(u"oidc@vantorel.local"_s));
        } else {
            // Without an answer the user is back on the same form, and the typed address is still
            // in it.
            QCOMPARE(m_fixture->navigator().top(), screen);
            QCOMPARE(child<QLineEdit>(screen, u"login_email_field"_s)->text(), u"typed@vantorel.local"_s);
        }
    }

    void rememberedEmailPrefills_data()
    {
        QTest::addColumn<bool>("rememberMe");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("remembered") << true << u"  demo@vantorel.local "_s << kDemoEmail;
        // Remembering is on, but trimming leaves no address, so the field stays empty and the box
        // unticked.
        QTest::newRow("only blanks") << true << u"   "_s << QString();
        // An address left in the preferences is not shown once remembering is off.
        QTest::newRow("remember me off") << false << kDemoEmail << QString();
    }
    void rememberedEmailPrefills()
    {
        QFETCH(bool, rememberMe);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        m_fixture->preferences.setBool(u"remember_me"_s, rememberMe);
        m_fixture->preferences.setString(u"user_email"_s, stored);
        // The order matters: the preferences are written first, the session restores from them,
        // and the screen opened afterwards shows the outcome.
        runTask(m_fixture->session.restoreRememberedSession());
        SignInScreen *screen = openScreen();
        QCOMPARE(child<QLineEdit>(screen, u"login_email_field"_s)->text(), shown);
        // The box follows the address shown, not the stored flag: in the "only blanks" row the
        // flag is true and the box is still off.
        QCOMPARE(child<QCheckBox>(screen, u"login_remember_me"_s)->isChecked(), !shown.isEmpty());
    }

private:
    // Makes the screen the only one in the navigator, so tests start at depth 1 and any pushed
    // screen shows up as 2.
    SignInScreen *openScreen()
    {
        auto *screen = new SignInScreen(m_fixture->services, &m_fixture->preferences);
        m_fixture->navigator().replaceAll(screen);
        return screen;
    }

    // Presses Login and waits until the sign-in has run its course.
    std::unique_ptr<StandinProcess> m_standin;
    // Declared after the process, so it is destroyed before the backend it points to.
    std::unique_ptr<AuthFixture> m_fixture;
};

// Supplies main() with the application object that the widgets need.
QTEST_MAIN(SignInTest)
#include "test_sign_in.moc"
