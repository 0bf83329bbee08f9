#include <QAbstractButton>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "account/second_factor/authenticator_challenge_screen.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "account/sign_in/sign_in_controller.h"
#include "account/sign_in/sign_in_screen.h"
#include "account_flow_helpers.h"
#include "account_helpers.h"
#include "admin/users_admin_controller.h"
#include "auth_fixture.h"
#include "foundation/net/request_hooks.h"
#include "foundation/root/app_root.h"
#include "foundation/update/update_checker.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"
#include "settings/my_coins_controller.h"
#include "settings/my_coins_screen.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kDemoEmail = u"demo@vantorel.local"_s;
const QString kDemoPassword = u"Quartz-Lantern-4471"_s;
const QString kTotpEmail = u"totp@vantorel.local"_s;

// The administrator's own client: a session of its own and the Users controller, whose
// confirmations are all answered yes.
struct AdminSide
{
    // The order of these members matters: the preferences need the directory's path, and the
    // session is built from the secure store and the preferences. Destruction runs the other way,
    // so the directory is removed last.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"admin.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
    std::unique_ptr<UsersAdminController> users;

    explicit AdminSide(StandinProcess &standin)
    {
        signInAs(standin, session, u"admin@vantorel.local"_s, {.isAdmin = true});
        users = std::make_unique<UsersAdminController>(session, QString());
        // Without an answer to the confirmation the changes could not go through unattended; this
        // coroutine completes at once with yes and opens no dialog.
        users->setConfirm([](UserConfirmation) -> QCoro::Task<bool> { co_return true; });
    }

    // The listed user of that address, after a search for it.
    QJsonObject find(const QString &email)
    {
        users->onUserSearchChanged(email);
        // The search is loaded explicitly on the next line, so the delayed load for the same text
        // is called off and cannot run later in the middle of a test.
        users->searchDelay().cancel();
        runTask(users->loadUsers());
        // A search can match more than one user, so the address is compared in full. An empty
        // object comes back when none is equal.
        for (const QJsonValue &user : users->users()) {
            if (user.toObject().value(u"email"_s).toString() == email)
                return user.toObject();
        }
        return {};
    }

    // Looks the user up afresh for every change, so the controller is handed the user as the
    // backend lists it now and not an older copy.
    void setActive(const QString &email, bool active) { runTask(users->applyUserActive(find(email), active)); }
};

// True when one of the messages contains the text, so other messages may stand beside it and
// wording may surround it.
bool messagesInclude(const QStringList &messages, const QString &text)
{
    for (const QString &message : messages) {
        if (message.contains(text))
            return true;
    }
    return false;
}
} // namespace

// The administrator's changes as the changed account's own client meets them.
class UsersAdminEndToEndTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        QVERIFY2(m_standin.start(), m_standin.output().constData());
    }

    void cleanup()
    {
        // The hook set in the first test captures that test's local client by reference. The
        // client is gone by now, so the hook must not remain for later requests.
        setUnauthorizedHook({});
        takeMessages();
    }

    void deactivatedAccountIsSignedOutAndRefused()
    {
        // With no agreement required for this account, the root is expected to go straight to the
        // home shell.
        m_standin.control("POST", u"/control/agreement"_s, {{u"email"_s, kDemoEmail}, {u"required"_s, false}});
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, kDemoEmail);
        // What the runtime installs: a refused session ends, and the root shows the sign-in screen.
        setUnauthorizedHook([&app] { QCoro::Task<> ending = app.session.expireSession(); });
        AppRoot root(app.services, *app.root, nullptr);
        root.start();
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator().screenAt(0)->objectName(), u"home_shell"_s, 15000);

        // Gives the open client a request that needs its session and can be repeated. Its first
        // load is finished before the account is deactivated, so the refusal can't come from that
        // load.
        auto *coins = new MyCoinsScreen(app.services);
        app.navigator().push(coins);
        QTRY_VERIFY_WITH_TIMEOUT(!coins->controller().isLoading(), 15000);

        AdminSide admin(m_standin);
        // Marks the end of the log as it stands now, so the search for a 401 below ignores earlier
        // requests.
        const qsizetype logged = requestLog().size();
        admin.setActive(kDemoEmail, false);
        QCOMPARE(admin.find(kDemoEmail).value(u"is_active"_s), QJsonValue(false));

        // The open client's next request is refused, and the client is back at sign-in.
        if (app.session.hasToken()) {
            // Skipped when a request of the client's own has already met the refusal and ended the
            // session. The wait is for the token to go, which the hook brings about.
            QCoro::Task<> reload = coins->controller().loadCoins();
            QTRY_VERIFY_WITH_TIMEOUT(!app.session.hasToken(), 15000);
        }
        const QJsonArray log = requestLog();
        bool refused401 = false;
        for (qsizetype i = logged; i < log.size(); ++i)
            refused401 = refused401 || log.at(i).toObject().value(u"status"_s).toInt() == 401;
        QVERIFY(refused401);
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator().screenAt(0)->objectName(), u"sign_in_screen"_s, 15000);
        // A depth of one means the coins screen has gone as well, so nothing of the signed-in
        // session lies beneath the sign-in screen.
        QCOMPARE(app.navigator().depth(), 1);

        auto *signIn = qobject_cast<SignInScreen *>(app.navigator().screenAt(0));
        QVERIFY(signIn);
        // Clears what the ended session reported, so that the messages read after the submit
        // belong to the submit.
        takeMessages();
        auto *submit = signIn->findChild<QAbstractButton *>(u"login_submit_button"_s);
        QVERIFY(submit);

        // The sign-in screen has only just replaced the shell, so typing waits until its button
        // can be used.
        QTRY_VERIFY_WITH_TIMEOUT(submit->isVisible() && submit->isEnabled(), 15000);
        typeInto(signIn, u"login_email_field"_s, kDemoEmail);
        typeInto(signIn, u"login_password_field"_s, kDemoPassword);
        QVERIFY(submitAndWait(signIn, u"login_submit_button"_s));
        const QStringList refused = takeMessages();
        QVERIFY2(messagesInclude(refused, u"Your account is inactive. Contact administrator."_s),
                 qPrintable(refused.join(u" | "_s)));
        QVERIFY(!app.session.hasToken());

        // The same form is submitted again without retyping, so this also shows that a refused
        // sign-in keeps both fields. It leaves the account active for whatever runs next.
        admin.setActive(kDemoEmail, true);
        QVERIFY(submitAndWait(signIn, u"login_submit_button"_s));
        QVERIFY(app.session.hasToken());
        QTRY_COMPARE_WITH_TIMEOUT(app.navigator().screenAt(0)->objectName(), u"home_shell"_s, 15000);
    }

    void premiumGrantRaisesTheCoinLimit()
    {
        const QString email = u"siti.nurhaliza@example.com"_s;
        AuthFixture app(m_standin.backendUrl());
        app.signInAs(m_standin, email);
        QCOMPARE(coinLimit(app), 5.0);
        AdminSide admin(m_standin);
        // The toggle takes its direction from the listed user: one without PREMIUM is granted it,
        // which raises the limit from 5 to 20 coins.
        runTask(admin.users->toggleUserPremium(admin.find(email)));
        QCOMPARE(admin.find(email).value(u"is_vip"_s).toInt(), 1);
        QCOMPARE(coinLimit(app), 20.0);
        // coinLimit() has just put a new coins screen on top, so this is the label of the reloaded
        // screen. The property is read in place of the displayed text.
        auto *total = app.navigator().top()->findChild<QLabel *>(u"my_coins_total"_s);
        QVERIFY2(total->property("fullText").toString().endsWith(u"/ 20"_s), qPrintable(total->property("fullText").toString()));
    }

    void authenticatorResetAsksForEnrolment()
    {
        const QString password = printedValue(m_standin, u"authenticator account: "_s, kTotpEmail, u" / "_s);
        QVERIFY(!password.isEmpty());
        AuthFixture app(m_standin.backendUrl());
        QCOMPARE(signInTop(app, kTotpEmail, password), u"challenge"_s);
        AdminSide admin(m_standin);
        runTask(admin.users->confirmResetAuthenticator(admin.find(kTotpEmail)));
        QCOMPARE(admin.find(kTotpEmail).value(u"totp_enabled"_s), QJsonValue(false));
        // The same address and password now lead to enrolment instead of the challenge, which
        // shows that the reset reaches the next sign-in.
        QCOMPARE(signInTop(app, kTotpEmail, password), u"enrolment"_s);
    }

    void pendingApplicantSignsInOnceActivated()
    {
        // Approval is switched on just while the account is registered. The account stays pending
        // after the switch is turned off, so the refusal below depends on the account and not on
        // the current setting.
        m_standin.control("POST", u"/control/accounts"_s, {{u"registration_approval"_s, true}});
        AuthFixture app(m_standin.backendUrl());
        const QString email = freshAccount(kFreshAccountPassword, u"applicant"_s);
        m_standin.control("POST", u"/control/accounts"_s, {{u"registration_approval"_s, false}});
        SignInScreen *screen = openSignIn(app);
        typeInto(screen, u"login_email_field"_s, email);
        typeInto(screen, u"login_password_field"_s, kFreshAccountPassword);
        QVERIFY(submitAndWait(screen, u"login_submit_button"_s));
        QCOMPARE(takeMessages(), QStringList{u"Your account is pending administrator approval."_s});
        QVERIFY(!app.session.hasToken());

        AdminSide admin(m_standin);
        const QJsonObject applicant = admin.find(email);
        QCOMPARE(applicant.value(u"approval_pending"_s), QJsonValue(true));
        // Uses the entry read before activation, which lists the applicant as pending, so the
        // toggle activates.
        runTask(admin.users->toggleUserActive(applicant));
        QCOMPARE(admin.find(email).value(u"is_active"_s), QJsonValue(true));
        QVERIFY(submitAndWait(screen, u"login_submit_button"_s));
        QVERIFY(app.session.hasToken());
        QCOMPARE(app.session.email(), std::optional(email));
    }

private:
    // Returns the whole log of the shared process, so callers have to remember where their own
    // part begins.
    QJsonArray requestLog() { return m_standin.control("GET", u"/control/log"_s).value(u"requests"_s).toArray(); }

    // Builds a new coins screen each time, so the limit comes from a fresh load and not from an
    // earlier screen. A load that does not end within 15 seconds gives -1, which equals neither
    // expected limit.
    static double coinLimit(AuthFixture &app)
    {
        auto *screen = new MyCoinsScreen(app.services);
        app.navigator().replaceAll(screen);
        if (!QTest::qWaitFor([screen] { return !screen->controller().isLoading(); }, 15000))
            return -1;
        return screen->controller().coinLimit();
    }

    static SignInScreen *openSignIn(AuthFixture &app)
    {
        auto *screen = new SignInScreen(app.services, &app.preferences);
        app.navigator().replaceAll(screen);
        return screen;
    }

    // Which second-factor screen a password sign-in opens: "challenge", "enrolment" or "none".
    static QString signInTop(AuthFixture &app, const QString &email, const QString &password)
    {
        SignInScreen *screen = openSignIn(app);
        typeInto(screen, u"login_email_field"_s, email);
        typeInto(screen, u"login_password_field"_s, password);
        // A fourth result, "not sent", keeps a submit that did not go through apart from a sign-in
        // that opened neither screen.
        if (!submitAndWait(screen, u"login_submit_button"_s))
            return u"not sent"_s;
        QWidget *top = app.navigator().top();
        if (qobject_cast<AuthenticatorChallengeScreen *>(top))
            return u"challenge"_s;
        if (qobject_cast<AuthenticatorSetupScreen *>(top))
            return u"enrolment"_s;
        return u"none"_s;
    }

    // The demo account's password is handed to the process on its command line, so it equals the
    // one the first test types.
    StandinProcess m_standin{StandinProcess::Options{.extraArgs = {u"--demo-password"_s, kDemoPassword}}};
};

QTEST_MAIN(UsersAdminEndToEndTest)
#include "test_users_admin_e2e.moc"
