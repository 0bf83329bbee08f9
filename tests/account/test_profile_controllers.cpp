#include <chrono>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "account/browser_sign_in/browser_sign_in_window.h"
#include "account/browser_sign_in/oidc_error.h"
#include "account/profile/authenticator_app_controller.h"
#include "account/profile/identities_answer.h"
#include "account/profile/linked_accounts_controller.h"
#include "account/profile/profile_menu_controller.h"
#include "account/sign_in/account_requests.h"
#include "account_flow_helpers.h"
#include "foundation/platform/platform_channel.h"
#include "identity_test_helpers.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace vantorel;

namespace {
enum class BrowserStep { Identity, Close, Fail };
enum class Action { LookUp, PasswordChange, Deletion };
} // namespace

// The macro specialises a template at global scope, so the unnamed namespace is closed before it
// and opened again after. It has to come before the addColumn and QFETCH calls that use these
// enums.
Q_DECLARE_METATYPE(BrowserStep)
Q_DECLARE_METATYPE(Action)

namespace {
// Plays the browser for a controller: the identity page answers as `identityEmail`, or the window
// is closed, or it cannot open; it may hold its answer a while.
class ScriptedWindow final : public BrowserSignInWindow
{
public:
    BrowserStep step = BrowserStep::Identity;
    QString identityEmail;
    // With zero the window answers without suspending. A positive hold keeps the caller's
    // coroutine suspended, which gives a test time to act while the sign-in is open.
    std::chrono::milliseconds hold{0};
    int opened = 0;

    QCoro::Task<QUrl> authenticate(QUrl address, QString) override
    {
        // Counted before the hold and the throws, so a closed or failed window counts as opened
        // too; linkOutcomes expects 1 in all its rows.
        ++opened;
        if (hold > 0ms)
            co_await QCoro::sleepFor(hold);
        // The code has to be the window's own cancel constant: the "browser closed" row expects
        // silence for it, while the LAUNCH_FAILED below must lead to a message.
        if (step == BrowserStep::Close)
            throw PlatformException(BrowserSignInWindow::kCancelledCode.toString(), u"closed"_s);
        if (step == BrowserStep::Fail)
            throw PlatformException(u"LAUNCH_FAILED"_s, u"no browser"_s);
        QList<std::pair<QString, QString>> extra;
        // An empty identityEmail adds no email parameter at all, rather than one with an empty
        // value.
        if (!identityEmail.isEmpty())
            extra.append({u"email"_s, identityEmail});
        co_return QUrl(test::identityPageRedirect(address, extra));
    }
};

// Takes the first argument of each emission, in order. Comparing the whole list checks the number
// of messages as well as their wording, and an empty list means that nothing was said.
QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &arguments : spy)
        out.append(arguments.at(0).toString());
    return out;
}

// The detail goes into the JSON unescaped, so it must hold no quotes or backslashes. For example,
// Busy becomes {"detail":"Busy"}.
QString fault(const QString &detail)
{
    return u"{\"detail\":\"%1\"}"_s.arg(detail);
}
} // namespace

// The profile controllers without their widgets, against the stand-in: what each request's
// answers and refusals leave in the state, and the guards the screens cannot show.
class ProfileControllersTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the standard paths to separate test locations, so it has to be on before
        // a fixture can read or write settings of the real user.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_standin.start());
    }

    void init()
    {
        // Runs before each data row, so a row starts with a new session and with a window whose
        // step, hold and count are back at their defaults.
        m_fixture = std::make_unique<test::AuthFixture>(m_standin.backendUrl());
        m_window = std::make_shared<ScriptedWindow>();
    }

    void cleanup()
    {
        m_fixture.reset();
        // The server process outlives the fixture, so what a row asked of it through control()
        // does not go away with the fixture and is reset separately.
        m_standin.resetControls();
    }

    void linkOutcomes_data()
    {
        QTest::addColumn<BrowserStep>("step");
        QTest::addColumn<QString>("identityEmail");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("linked");
        QTest::newRow("linked") << BrowserStep::Identity << u"linked-1@idp.example"_s
                                << QStringList{u"demo_id connected"_s} << true;
        QTest::newRow("identity of another account")
            << BrowserStep::Identity << u"sso@vantorel.local"_s
            << QStringList{u"This demo_id account is already connected to another account."_s} << false;
        QTest::newRow("browser closed") << BrowserStep::Close << QString() << QStringList{} << false;
        // The window throws LAUNCH_FAILED, but the expected text is the one for
        // kBrowserUnavailable. The row thus checks that the controller translates the platform
        // error into the sign-in error before showing it.
        QTest::newRow("browser cannot open")
            << BrowserStep::Fail << QString()
            << QStringList{oidcFailureText(AppLocalizations::english(),
                                           std::make_exception_ptr(OidcError(OidcError::kBrowserUnavailable)),
                                           u"demo_id"_s)}
            << false;
    }
    void linkOutcomes()
    {
        QFETCH(BrowserStep, step);
        QFETCH(QString, identityEmail);
        QFETCH(QStringList, messages);
        QFETCH(bool, linked);
        test::signInNewAccount(*m_fixture, newEmail(u"link"_s));
        // The controller shares the window with the test, which is why the script can still be
        // changed after the controller has been built.
        LinkedAccountsController controller(m_fixture->session, m_window);
        test::runTask(controller.loadIdentities());
        QVERIFY(controller.data());
        m_window->step = step;
        m_window->identityEmail = identityEmail;
        // The spy starts after the first load, so that only messages of the connect call are
        // compared.
        QSignalSpy shown(&controller, &LinkedAccountsController::messageRequested);

        test::runTask(controller.connectIdentity(u"demo_id"_s));
        QCOMPARE(texts(shown), messages);
        QCOMPARE(m_window->opened, 1);
        // The running mark must be cleared after success, refusal, cancel and launch failure
        // alike; otherwise the next change would be ignored as a second one.
        QVERIFY(!controller.runningProvider());
        QCOMPARE(identityOf(*controller.data(), u"demo_id"_s).has_value(), linked);
    }

    // The screen disables its buttons while a change runs; the controller holds the rule itself.
    void secondChangeWhileOneRunsIsIgnored()
    {
        test::signInNewAccount(*m_fixture, newEmail(u"twice"_s));
        LinkedAccountsController controller(m_fixture->session, m_window);
        int asked = 0;
        controller.setConfirmDisconnect([&asked](QString) -> QCoro::Task<bool> {
            ++asked;
            co_return true;
        });
        test::runTask(controller.loadIdentities());
        m_window->identityEmail = u"twice@idp.example"_s;
        // The hold keeps the first connect open long enough for the two calls below to arrive
        // while it runs.
        m_window->hold = 300ms;
        const QString start = u"/users/me/identities/demo_id/start"_s;
        const int before = m_standin.requestCount(start);

        // A QCoro task starts at once and runs until its first suspension, so the provider is
        // already marked as running when this call returns. The task is kept and awaited later.
        QCoro::Task<> first = controller.connectIdentity(u"demo_id"_s);
        QCOMPARE(controller.runningProvider(), std::optional(u"demo_id"_s));
        test::runTask(controller.connectIdentity(u"demo_id"_s));
        // The id 1 belongs to no identity looked up here. That does not matter, since the call has
        // to stop at the running check, before it asks for confirmation; asked stays 0.
        test::runTask(controller.disconnectIdentity(u"demo_id"_s, 1));
        test::runTask(std::move(first));
        QCOMPARE(m_window->opened, 1);
        QCOMPARE(asked, 0);
        QCOMPARE(m_standin.requestCount(start), before + 1);
        QVERIFY(identityOf(*controller.data(), u"demo_id"_s));
    }

    void disconnectAnswers_data()
    {
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<int>("status"); // 0: the stand-in's own answer
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("stillLinked");
        QTest::newRow("removed") << true << 0 << QStringList{u"demo_id disconnected"_s} << false;
        QTest::newRow("only sign-in method")
            << false << 0 << QStringList{u"Set a password before disconnecting your only sign-in method."_s} << true;
        QTest::newRow("server failure") << true << 503 << QStringList{u"Identity service unavailable"_s} << true;
    }
    void disconnectAnswers()
    {
        QFETCH(bool, withPassword);
        QFETCH(int, status);
        QFETCH(QStringList, messages);
        QFETCH(bool, stillLinked);
        LinkedAccountsController controller(m_fixture->session, m_window);
        if (withPassword) {
            test::signInNewAccount(*m_fixture, newEmail(u"unlink"_s));
            m_window->identityEmail = newEmail(u"unlink-identity"_s);
            // No separate load comes first on this branch, so connecting must itself leave the
            // identities in data(), which is dereferenced below.
            test::runTask(controller.connectIdentity(u"demo_id"_s));
        } else {
            test::signInProviderAccount(*m_fixture, m_standin, newEmail(u"unlink-only"_s));
            test::runTask(controller.loadIdentities());
        }
        const std::optional<LinkedIdentity> identity = identityOf(*controller.data(), u"demo_id"_s);
        QVERIFY(identity);
        if (status)
            m_standin.control("POST", u"/control/faults"_s,
                              {{u"path"_s, QString(u"/users/me/identities/"_s + QString::number(identity->id))},
                               {u"status"_s, status},
                               {u"body"_s, fault(u"Identity service unavailable"_s)},
                               {u"count"_s, 1}});
        QSignalSpy shown(&controller, &LinkedAccountsController::messageRequested);

        // No confirm callback was set in this test, so the "removed" row also shows that the
        // controller goes ahead without asking when it has none.
        test::runTask(controller.disconnectIdentity(u"demo_id"_s, identity->id));
        QCOMPARE(texts(shown), messages);
        QVERIFY(!controller.runningProvider());
        // A refused change gives a message but does not mark the list as failed; that mark belongs
        // to a failed load, as the next test shows.
        QVERIFY(!controller.hasFailed());
        QCOMPARE(identityOf(*controller.data(), u"demo_id"_s).has_value(), stillLinked);
    }

    // A reload that fails marks the list, and the last answer stays to be shown.
    void failedReloadKeepsTheLastAnswer()
    {
        test::signInProviderAccount(*m_fixture, m_standin, newEmail(u"reload"_s));
        LinkedAccountsController controller(m_fixture->session, m_window);
        test::runTask(controller.loadIdentities());
        const std::optional<QJsonObject> before = controller.data();
        QVERIFY(before);
        // A count of 1 spends the fault on the next load, so the third load gets a true answer and
        // has to clear the failure mark.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/users/me/identities"_s}, {u"status"_s, 500}, {u"count"_s, 1}});
        test::runTask(controller.loadIdentities());
        QVERIFY(controller.hasFailed());
        QCOMPARE(controller.data(), before);
        test::runTask(controller.loadIdentities());
        QVERIFY(!controller.hasFailed());
    }

    void configureOutcomes_data()
    {
        QTest::addColumn<std::optional<QString>>("typed"); // none: the prompt was closed
        QTest::addColumn<int>("setupStatus");              // 0: the stand-in's own answer
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("enrolled");
        QTest::addColumn<int>("reloads");
        const std::optional<QString> right = kSpacedPassword;
        // A closed prompt and an empty password are different values, but both must end silently,
        // with no enrolment and no reload.
        QTest::newRow("prompt closed") << std::optional<QString>() << 0 << false << QStringList{} << false << 0;
        QTest::newRow("empty password") << std::optional(QString()) << 0 << false << QStringList{} << false << 0;
        // The account's password has two blanks at each end. The trimmed form is refused here,
        // while the rows below pass with the full one, so the controller must send what was typed
        // unchanged.
        QTest::newRow("trimmed password") << std::optional(kSpacedPassword.trimmed()) << 0 << false
                                          << QStringList{u"Error: Incorrect password"_s} << false << 0;
        QTest::newRow("setup unavailable") << right << 503 << false
                                           << QStringList{u"Error: Authenticator setup unavailable"_s} << false << 0;
        // Setup succeeded and the enrolment was handed over, but the screen reported false: the
        // status cannot have changed, so no reload is expected. The next row reports true and
        // expects exactly one.
        QTest::newRow("setup screen left") << right << 0 << false << QStringList{} << true << 0;
        QTest::newRow("enrolment confirmed") << right << 0 << true << QStringList{} << true << 1;
    }
    void configureOutcomes()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(int, setupStatus);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, messages);
        QFETCH(bool, enrolled);
        QFETCH(int, reloads);
        const QString email = newEmail(u"configure"_s);
        const QString token = registerAndSignIn(email, kSpacedPassword);
        AuthenticatorAppController controller(m_fixture->session);
        int prompts = 0;
        controller.setAskPassword([&prompts, typed]() -> QCoro::Task<std::optional<QString>> {
            ++prompts;
            co_return typed;
        });
        std::optional<AuthenticatorEnrolment> handed;
        // Stands in for the enrolment screen: it keeps what the controller hands over and answers
        // with the row's outcome. If handed stays empty, the controller stopped before this step.
        controller.setRunEnrolment([&handed, confirmed](AuthenticatorEnrolment enrolment) -> QCoro::Task<bool> {
            handed = std::move(enrolment);
            co_return confirmed;
        });
        test::runTask(controller.loadAuthenticatorStatus());
        QVERIFY(!controller.isLoading());
        if (setupStatus)
            m_standin.control("POST", u"/control/faults"_s,
                              {{u"path"_s, u"/profile/totp/setup"_s},
                               {u"status"_s, setupStatus},
                               {u"body"_s, fault(u"Authenticator setup unavailable"_s)},
                               {u"count"_s, 1}});
        QSignalSpy shown(&controller, &AuthenticatorAppController::messageRequested);
        // Taken after the first status load, so the difference below counts only the loads made by
        // configureAuthenticator().
        const int loads = m_standin.requestCount(u"/profile"_s, "GET");

        test::runTask(controller.configureAuthenticator());
        QCOMPARE(texts(shown), messages);
        QCOMPARE(handed.has_value(), enrolled);
        if (handed) {
            QCOMPARE(handed->email, email);
            QCOMPARE(handed->token, token);
            QVERIFY2(handed->otpauthUri.startsWith(u"otpauth://totp/"_s), qPrintable(handed->otpauthUri));
        }
        // Has to be checked before the second configure call below, which may load the profile
        // again.
        QCOMPARE(m_standin.requestCount(u"/profile"_s, "GET"), loads + reloads);
        // Whatever the outcome, the entry opens the prompt again.
        QVERIFY(!controller.isConfiguring());
        test::runTask(controller.configureAuthenticator());
        // One prompt for each call: a controller still marked as configuring would have ignored
        // the second and left the count at 1.
        QCOMPARE(prompts, 2);
    }

    void secondConfigureWhilePromptingIsIgnored()
    {
        registerAndSignIn(newEmail(u"prompting"_s), kSpacedPassword);
        AuthenticatorAppController controller(m_fixture->session);
        int prompts = 0;
        controller.setAskPassword([&prompts]() -> QCoro::Task<std::optional<QString>> {
            ++prompts;
            // The pause keeps the prompt open while the second call arrives. That call must return
            // without prompting, so the count ends at 1.
            co_await QCoro::sleepFor(200ms);
            co_return std::nullopt;
        });
        QCoro::Task<> first = controller.configureAuthenticator();
        QVERIFY(controller.isConfiguring());
        test::runTask(controller.configureAuthenticator());
        test::runTask(std::move(first));
        QCOMPARE(prompts, 1);
        QVERIFY(!controller.isConfiguring());
    }

    // The look-up that opens both flows, read the same way by each.
    void lookUpDecidesTheFlows_data()
    {
        QTest::addColumn<bool>("providerOnly");
        QTest::addColumn<bool>("lookUpFails");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("provider"); // empty: password mode
        QTest::newRow("password account") << false << false << true << QString();
        QTest::newRow("provider account") << true << false << false << u"demo_id"_s;
        // The account has no password here, yet both flows are expected to treat it as having one:
        // a failed look-up falls back to password mode.
        QTest::newRow("look-up failed") << true << true << true << QString();
    }
    void lookUpDecidesTheFlows()
    {
        QFETCH(bool, providerOnly);
        QFETCH(bool, lookUpFails);
        QFETCH(bool, hasPassword);
        QFETCH(QString, provider);
        if (providerOnly)
            test::signInProviderAccount(*m_fixture, m_standin, newEmail(u"look-up"_s));
        else
            test::signInNewAccount(*m_fixture, newEmail(u"look-up"_s));
        // Two failures, because each flow makes its own look-up; with one, the deletion flow would
        // get the true answer and choose provider mode.
        if (lookUpFails)
            m_standin.control("POST", u"/control/faults"_s,
                              {{u"path"_s, u"/users/me/identities"_s}, {u"status"_s, 500}, {u"count"_s, 2}});
        ProfileMenuController controller(m_fixture->session, m_window, {});
        QSignalSpy shown(&controller, &ProfileMenuController::messageRequested);

        QCOMPARE(test::runTask(controller.startPasswordChange()), std::optional(hasPassword));
        // Closes the first flow, as a dismissed dialog would, before the deletion flow opens on
        // the same controller.
        controller.endFlow();
        QVERIFY(test::runTask(controller.startAccountDeletion()));
        QCOMPARE(controller.deletionMode().provider.value_or(QString()), provider);
        QCOMPARE(controller.deletionMode().isProviderMode(), !provider.isEmpty());
        QVERIFY(texts(shown).isEmpty());
        QVERIFY(!controller.isBusy());
    }

    void passwordChangeAnswers_data()
    {
        QTest::addColumn<int>("status"); // 0: the stand-in's own answer
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("finished");
        QTest::newRow("changed") << 0 << QString() << test::kIdentityTestPassword
                                 << QStringList{u"Password updated"_s} << true;
        // The fault mechanism also serves made-up successes: a 200 with an empty object has no
        // text to show, so the controller must supply its own.
        QTest::newRow("answer without a message") << 200 << u"{}"_s << test::kIdentityTestPassword
                                                  << QStringList{u"Password updated"_s} << true;
        QTest::newRow("wrong current password") << 0 << QString() << u"not-the-password"_s
                                                << QStringList{u"Error: Incorrect password"_s} << false;
        QTest::newRow("server failure") << 500 << fault(u"Password service unavailable"_s)
                                        << test::kIdentityTestPassword
                                        << QStringList{u"Error: Password service unavailable"_s} << false;
    }
    void passwordChangeAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, current);
        QFETCH(QStringList, messages);
        QFETCH(bool, finished);
        test::signInNewAccount(*m_fixture, newEmail(u"change"_s));
        ProfileMenuController controller(m_fixture->session, m_window, {});
        QCOMPARE(test::runTask(controller.startPasswordChange()), std::optional(true));
        if (status)
            m_standin.control("POST", u"/control/faults"_s,
                              {{u"path"_s, u"/change-password"_s}, {u"status"_s, status}, {u"body"_s, body},
                               {u"count"_s, 1}});
        QSignalSpy shown(&controller, &ProfileMenuController::messageRequested);
        QSignalSpy done(&controller, &ProfileMenuController::flowFinished);

        test::runTask(controller.submitPasswordChange(current, kNewPassword, kNewPassword));
        QCOMPARE(texts(shown), messages);
        // Only a successful change may finish the flow; after a refusal the count stays 0, so the
        // dialog can remain open for another try.
        QCOMPARE(done.count(), finished ? 1 : 0);
        QVERIFY(!controller.isBusy());
    }

    // A second press while the flow's request runs sends nothing more.
    void secondPressWhileBusyIsIgnored_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("look-up") << Action::LookUp << u"/users/me/identities"_s << QByteArray("GET");
        QTest::newRow("password change") << Action::PasswordChange << u"/change-password"_s << QByteArray("POST");
        QTest::newRow("deletion") << Action::Deletion << u"/account"_s << QByteArray("DELETE");
    }
    void secondPressWhileBusyIsIgnored()
    {
        QFETCH(Action, action);
        QFETCH(QString, path);
        QFETCH(QByteArray, method);
        test::signInNewAccount(*m_fixture, newEmail(u"busy"_s));
        int left = 0;
        ProfileMenuController controller(m_fixture->session, m_window, [&left] { ++left; });
        // The request under test needs an open flow, so it is opened here. The look-up row skips
        // this, because there the opening is itself the request.
        if (action == Action::PasswordChange)
            QVERIFY(test::runTask(controller.startPasswordChange()));
        if (action == Action::Deletion)
            QVERIFY(test::runTask(controller.startAccountDeletion()));
        m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, path}, {u"delay_ms"_s, 400}, {u"count"_s, 1}});
        const int before = m_standin.requestCount(path, method);
        auto press = [&]() -> QCoro::Task<> {
            switch (action) {
            case Action::LookUp: co_await controller.startAccountDeletion(); break;
            case Action::PasswordChange:
                co_await controller.submitPasswordChange(test::kIdentityTestPassword, kNewPassword, kNewPassword);
                break;
            case Action::Deletion: co_await controller.confirmDeleteAccount(test::kIdentityTestPassword); break;
            }
        };
        QCoro::Task<> first = press();
        // The first press has already run up to its pending request, so the controller must be
        // busy before the event loop turns again.
        QVERIFY(controller.isBusy());
        test::runTask(press());
        test::runTask(std::move(first));
        QCOMPARE(m_standin.requestCount(path, method), before + 1);
        QVERIFY(!controller.isBusy());
        // The callback for leaving the session runs once for a deletion, even after two presses,
        // and not at all for the other actions.
        QCOMPARE(left, action == Action::Deletion ? 1 : 0);
    }

    // The dialog closed while its request ran: the change still happens, and nothing is said.
    void closedFlowShowsNothing_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("path");
        QTest::newRow("password change") << Action::PasswordChange << u"/change-password"_s;
        QTest::newRow("deletion") << Action::Deletion << u"/account"_s;
    }
    void closedFlowShowsNothing()
    {
        QFETCH(Action, action);
        QFETCH(QString, path);
        const QString email = newEmail(u"closed"_s);
        test::signInNewAccount(*m_fixture, email);
        int left = 0;
        ProfileMenuController controller(m_fixture->session, m_window, [&left] { ++left; });
        QVERIFY(test::runTask(controller.startAccountDeletion()));
        m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, path}, {u"delay_ms"_s, 400}, {u"count"_s, 1}});
        QSignalSpy shown(&controller, &ProfileMenuController::messageRequested);
        QSignalSpy done(&controller, &ProfileMenuController::flowFinished);

        // Started but not awaited yet: the request waits for its delayed answer while the flow is
        // ended below.
        QCoro::Task<> running = action == Action::Deletion
                                    ? controller.confirmDeleteAccount(test::kIdentityTestPassword)
                                    : controller.submitPasswordChange(test::kIdentityTestPassword, kNewPassword,
                                                                      kNewPassword);
        controller.endFlow();
        // Ending the flow frees the controller at once, although the request is still under way.
        QVERIFY(!controller.isBusy());
        test::runTask(std::move(running));
        QVERIFY(texts(shown).isEmpty());
        QCOMPARE(done.count(), 0);
        if (action == Action::Deletion) {
            // The account is gone, and so is everything of its session.
            QCOMPARE(left, 1);
            QVERIFY(!m_fixture->session.hasToken());
        } else {
            // Signing in with the new password shows that the server did take the change, although
            // the controller reported nothing.
            const QJsonObject signIn = test::runTask(requestSignIn(ApiClient(), email, kNewPassword, u"en"_s));
            QVERIFY(signIn.contains(u"access_token"_s));
        }
    }

private:
    QString newEmail(const QString &kind) { return u"%1-%2@vantorel.local"_s.arg(kind).arg(++m_accounts); }

    // Registers through the real request, so that the test chooses the password itself, then opens
    // the session through the fixture. Returns the session's token, which configureOutcomes
    // compares with the one handed to the enrolment.
    QString registerAndSignIn(const QString &email, const QString &password)
    {
        test::runTask(requestRegistration(ApiClient(), email, password, u"en"_s, u"Controller User"_s, u"UTC"_s));
        return m_fixture->signInAs(m_standin, email);
    }

    // Blanks at both ends belong to the password.
    inline static const QString kSpacedPassword = u"  Spaced-Password-1  "_s;
    inline static const QString kNewPassword = u"Another-Password-7"_s;

    test::StandinProcess m_standin;
    std::unique_ptr<test::AuthFixture> m_fixture;
    std::shared_ptr<ScriptedWindow> m_window;
    int m_accounts = 0;
};

QTEST_MAIN(ProfileControllersTest)
#include "test_profile_controllers.moc"
