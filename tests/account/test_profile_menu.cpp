#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "account/profile/account_deletion_dialog.h"
#include "account/profile/identities_answer.h"
#include "account/profile/password_change_dialog.h"
#include "account/profile/profile_menu.h"
#include "account_flow_helpers.h"
#include "foundation/net/api_error.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "identity_test_helpers.h"
#include "l10n/api_error_texts.h"
#include "account/profile/identity_requests.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kNewPassword = u"Another-Password-7"_s;

// The id and the email are the same in every entry, since the deletion mode is told apart here by
// the provider alone.
QJsonObject identity(const QString &provider)
{
    return {{u"id"_s, 1}, {u"provider"_s, provider}, {u"email"_s, u"x@idp.example"_s}};
}

// Turns the outcome of a request into a string that can be compared: the error code for an
// ApiError, the text of another exception, and an empty string for success.
QString apiFailure(QCoro::Task<QJsonObject> task)
{
    try {
        test::runTask(std::move(task));
    } catch (const ApiError &error) {
        return error.code();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// A name without a branch of its own, "en" included, gives English.
const AppLocalizations &language(const QString &name)
{
    if (name == u"ms"_s)
        return AppLocalizations::malay();
    if (name == u"zh"_s)
        return AppLocalizations::simplifiedChinese();
    if (name == u"zh_Hant"_s)
        return AppLocalizations::traditionalChinese();
    return AppLocalizations::english();
}
} // namespace

class ProfileMenuTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_standin.start());
    }

    void init() { m_fixture = std::make_unique<test::AuthFixture>(m_standin.backendUrl()); }

    void cleanup()
    {
        // The launcher is set on the class, not on an instance, so one installed by a test would
        // otherwise still answer in the next.
        SystemBrowserSignInWindow::setDefaultLauncher({});
        // Taking the messages removes them, so that a later test does not read what this one left
        // behind.
        test::takeMessages();
        m_fixture.reset();
    }

    void rowsOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("screen");
        QTest::newRow("my profile") << u"profiles-my-profile"_s << u"my_profile_screen"_s;
        QTest::newRow("linked accounts") << u"profiles-linked-accounts"_s << u"linked_accounts_screen"_s;
        QTest::newRow("alert sounds") << u"profiles-alert-sounds"_s << u"alert_sounds_screen"_s;
        QTest::newRow("macd profile settings") << u"profiles-macd-profile-settings"_s
                                               << u"macd_profile_settings_screen"_s;
    }
    void rowsOpenTheirScreens()
    {
        QFETCH(QString, row);
        QFETCH(QString, screen);
        test::signInNewAccount(*m_fixture, u"rows-"_s + QString::number(++m_accounts) + u"@vantorel.local"_s);
        ProfileMenu *menu = openMenu();
        test::click(menu, row);
        Navigator &navigator = m_fixture->navigator();
        // The home screen, the menu and the opened screen make three. After the pop, the very same
        // menu must be on top again, not a new one.
        QTRY_COMPARE(navigator.depth(), 3);
        QCOMPARE(navigator.top()->objectName(), screen);
        navigator.pop();
        QCOMPARE(navigator.top(), menu);
    }

    // A failed identities call is not reported: the account is taken to have a password.
    void failedIdentitiesGiveThePasswordDialog()
    {
        test::signInProviderAccount(*m_fixture, m_standin, u"unknown-1@vantorel.local"_s);
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/users/me/identities"_s}, {u"status"_s, 500}, {u"count"_s, 2}});
        ProfileMenu *menu = openMenu();
        test::click(menu, u"profiles-change-password"_s);
        PasswordChangeDialog *passwordDialog = nullptr;
        // The dialog opens only after the look-up has been answered, so the search is repeated
        // until a visible one is found, for at most 15 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((passwordDialog = findDialog<PasswordChangeDialog>()) && passwordDialog->isVisible(),
                                 15000);
        test::click(passwordDialog, u"change-password-cancel"_s);
        // Waits until the first dialog is gone, so the deletion flow starts from the bare menu.
        QTRY_VERIFY(!findDialog<PasswordChangeDialog>());

        test::click(menu, u"profiles-delete-account"_s);
        AccountDeletionDialog *deletion = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((deletion = findDialog<AccountDeletionDialog>()) && deletion->isVisible(), 15000);
        // The account really signs in through a provider; password mode here comes only from the
        // failed look-up.
        QVERIFY(!deletion->mode().isProviderMode());
        QVERIFY(deletion->findChild<QLineEdit *>(u"delete-account-password"_s));
        QVERIFY(test::takeMessages().isEmpty());
        test::click(deletion, u"delete-account-cancel"_s);
    }

    void deletionMode_data()
    {
        QTest::addColumn<std::optional<QJsonObject>>("answer");
        QTest::addColumn<QString>("provider"); // empty: password mode
        QTest::newRow("no answer") << std::optional<QJsonObject>() << QString();
        QTest::newRow("has password")
            << std::optional(QJsonObject{{u"has_password"_s, true}, {u"identities"_s, QJsonArray{identity(u"apple"_s)}}})
            << QString();
        // Without the flag the account counts as having a password, even though an identity is
        // listed.
        QTest::newRow("flag missing")
            << std::optional(QJsonObject{{u"identities"_s, QJsonArray{identity(u"apple"_s)}}}) << QString();
        // The number 0 is not read as false: only a real boolean false may lead to provider mode.
        QTest::newRow("flag not a boolean")
            << std::optional(QJsonObject{{u"has_password"_s, 0}, {u"identities"_s, QJsonArray{identity(u"apple"_s)}}})
            << QString();
        // With no identity there is no provider to confirm with, so the mode falls back to the
        // password.
        QTest::newRow("no password, no identity")
            << std::optional(QJsonObject{{u"has_password"_s, false}, {u"identities"_s, QJsonArray{}}}) << QString();
        // The string is no identity object and is passed over. Of the two that remain the first
        // decides, so apple is expected and not google.
        QTest::newRow("no password, first identity")
            << std::optional(QJsonObject{{u"has_password"_s, false},
                                         {u"identities"_s, QJsonArray{u"skipped"_s, identity(u"apple"_s),
                                                                     identity(u"google"_s)}}})
            << u"apple"_s;
    }
    void deletionMode()
    {
        QFETCH(std::optional<QJsonObject>, answer);
        QFETCH(QString, provider);
        const DeletionMode mode = decideDeletionMode(answer);
        QCOMPARE(mode.isProviderMode(), !provider.isEmpty());
        QCOMPARE(mode.provider.value_or(QString()), provider);
    }

    // Provider mode names the account's own provider and asks for no password, in every language.
    void deletionTexts_data()
    {
        QTest::addColumn<QString>("languageName");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("passwordSentence");
        QTest::newRow("en apple") << u"en"_s << u"apple"_s
                                  << u"This account signs in with Apple. Confirm with Apple to delete it."_s
                                  << u"Confirm with Apple"_s << u"Enter your password to confirm."_s;
        // A code without a display name is shown as it is, whereas apple, google and microsoft
        // appear under their proper names.
        QTest::newRow("en other code") << u"en"_s << u"corp_sso"_s
                                       << u"This account signs in with corp_sso. Confirm with corp_sso to delete it."_s
                                       << u"Confirm with corp_sso"_s << u"Enter your password to confirm."_s;
        QTest::newRow("ms microsoft") << u"ms"_s << u"microsoft"_s
                                      << u"Akaun ini log masuk dengan Microsoft. Sahkan dengan Microsoft untuk memadamnya."_s
                                      << u"Sahkan dengan Microsoft"_s << u"Masukkan kata laluan anda untuk mengesahkan."_s;
        QTest::newRow("zh google") << u"zh"_s << u"google"_s << u"此账户通过 Google 登录。请通过 Google 确认以删除此账户。"_s
                                   << u"通过 Google 确认"_s << u"请输入密码以确认。"_s;
        QTest::newRow("zh_Hant apple") << u"zh_Hant"_s << u"apple"_s
                                       << u"此帳戶透過 Apple 登入。請透過 Apple 確認以刪除此帳戶。"_s
                                       << u"透過 Apple 確認"_s << u"請輸入密碼以確認。"_s;
    }
    void deletionTexts()
    {
        QFETCH(QString, languageName);
        QFETCH(QString, provider);
        QFETCH(QString, note);
        QFETCH(QString, button);
        QFETCH(QString, passwordSentence);
        const AppLocalizations &l10n = language(languageName);
        // A mode holding a provider is provider mode; the empty DeletionMode{} used below is
        // password mode.
        const DeletionMode providerMode{provider};
        QCOMPARE(AccountDeletionDialog::providerNote(l10n, provider), note);
        QCOMPARE(AccountDeletionDialog::confirmLabel(l10n, providerMode), button);
        QVERIFY(!AccountDeletionDialog::warningText(l10n, providerMode).contains(passwordSentence));
        QVERIFY(AccountDeletionDialog::warningText(l10n, DeletionMode{}).endsWith(passwordSentence));
        // Together with the check above this fixes the layout: the password warning begins with
        // the complete provider warning and ends with the request for the password.
        QVERIFY(AccountDeletionDialog::warningText(l10n, DeletionMode{})
                    .startsWith(AccountDeletionDialog::warningText(l10n, providerMode)));
    }

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("failure"); // empty: sent
        QTest::newRow("current empty") << QString() << u"abcdefgh"_s << u"abcdefgh"_s << u"Password cannot be empty"_s;
        // Both new fields are empty, so all three rules could be in play; the emptiness message
        // has to come first.
        QTest::newRow("new empty") << u"old"_s << QString() << QString() << u"Password cannot be empty"_s;
        QTest::newRow("seven characters") << u"old"_s << u"abcdefg"_s << u"abcdefg"_s
                                          << u"Password must be at least 8 characters"_s;
        // Eight is the smallest length accepted: the row above stops at seven, and this one gives
        // no failure.
        QTest::newRow("eight characters") << u"old"_s << u"abcdefgh"_s << u"abcdefgh"_s << QString();
        QTest::newRow("confirmation empty") << u"old"_s << u"abcdefgh"_s << QString() << u"Passwords do not match"_s;
        QTest::newRow("confirmation differs") << u"old"_s << u"abcdefgh"_s << u"abcdefgH"_s
                                              << u"Passwords do not match"_s;
        // Eight blanks pass as an eight-character password, and a single blank counts as a current
        // password that is not empty.
        QTest::newRow("spaces are not trimmed") << u" "_s << u"        "_s << u"        "_s << QString();
        // Three characters, and the confirmation differs too: the length is reported before the
        // mismatch.
        QTest::newRow("short before mismatch") << u"old"_s << u"abc"_s << u"xyz"_s
                                               << u"Password must be at least 8 characters"_s;
    }
    void passwordChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, failure);
        const std::optional<QString> found =
            PasswordChangeDialog::localCheckFailure(AppLocalizations::english(), current, password, confirmation);
        QCOMPARE(found.value_or(QString()), failure);
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("changed");
        QTest::newRow("success") << test::kIdentityTestPassword << kNewPassword << u"Password updated"_s << true;
        QTest::newRow("wrong current") << u"not-the-password"_s << kNewPassword << u"Error: Incorrect password"_s
                                       << false;
        // This passes the local checks, since the new password is long enough and confirmed; the
        // refusal comes from the server.
        QTest::newRow("reused") << test::kIdentityTestPassword << test::kIdentityTestPassword
                                << u"Error: This password was used recently. Choose a different password."_s << false;
    }
    void passwordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        QFETCH(bool, changed);
        const QString email = u"change-"_s + QString::number(++m_accounts) + u"@vantorel.local"_s;
        test::signInNewAccount(*m_fixture, email);
        ProfileMenu *menu = openMenu();
        test::click(menu, u"profiles-change-password"_s);
        PasswordChangeDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = findDialog<PasswordChangeDialog>()) && dialog->isVisible(), 15000);
        test::typeInto(dialog, u"change-password-current"_s, current);
        test::typeInto(dialog, u"change-password-new"_s, password);
        // The same text goes into both fields, so the local comparison passes and the request is
        // really sent.
        test::typeInto(dialog, u"change-password-confirm"_s, password);
        test::click(dialog, u"change-password-save"_s);
        QTRY_VERIFY_WITH_TIMEOUT(Messenger::current()->isShowingMessage(), 15000);
        QCOMPARE(test::takeMessages(), QStringList{shown});
        // Success closes the dialog. After a refusal it must still be there, and no longer busy,
        // so that the user can try again.
        QTRY_COMPARE(!findDialog<PasswordChangeDialog>(), changed);
        if (!changed)
            QVERIFY(!findDialog<PasswordChangeDialog>()->isBusy());

        // Signs in with the password that should be valid now. After a refusal that is the old
        // one, which shows that the failed attempt changed nothing.
        const QString working = changed ? password : test::kIdentityTestPassword;
        const QJsonObject signIn = test::runTask(requestSignIn(ApiClient(), email, working, u"en"_s));
        QVERIFY(signIn.contains(u"access_token"_s));
    }

    // The server holds the same length rule as registration.
    void weakPasswordIsRefusedByTheServer()
    {
        const QString token = test::signInNewAccount(*m_fixture, u"weak-1@vantorel.local"_s);
        // Calls the request directly, because the dialog would stop a seven-character password
        // before it reached the server. The second call uses eight characters and still gives the
        // old password as current, so it also relies on the first having changed nothing.
        QCOMPARE(apiFailure(changePassword(ApiClient(), token, test::kIdentityTestPassword, u"short7!"_s)),
                 u"validation_failed"_s);
        QCOMPARE(apiFailure(changePassword(ApiClient(), token, test::kIdentityTestPassword, u"eight8!!"_s)), QString());
    }

    void noPasswordAccountGetsTheNote()
    {
        test::signInProviderAccount(*m_fixture, m_standin, u"nopass-1@vantorel.local"_s);
        ProfileMenu *menu = openMenu();
        test::click(menu, u"profiles-change-password"_s);
        QDialog *note = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((note = m_fixture->root->window()->findChild<QDialog *>(
                                      u"change-password-no-password-dialog"_s)) && note->isVisible(),
                                 15000);
        // The account has no password to change, so the note must appear instead of the form and
        // not beside it.
        QVERIFY(!findDialog<PasswordChangeDialog>());
        test::click(note, u"change-password-no-password-ok"_s);
    }

    void deleteWithPassword()
    {
        const QString email = u"delete-1@vantorel.local"_s;
        test::signInNewAccount(*m_fixture, email);
        AccountDeletionDialog *dialog = openDeletionDialog();
        QVERIFY(!dialog->mode().isProviderMode());

        test::click(dialog, u"delete-account-confirm"_s);
        // Read straight after the click without waiting: the empty field has to be caught locally,
        // before a request is made.
        QCOMPARE(test::takeMessages(), QStringList{u"Password cannot be empty"_s});

        test::typeInto(dialog, u"delete-account-password"_s, u"wrong-password"_s);
        test::click(dialog, u"delete-account-confirm"_s);
        QTRY_VERIFY_WITH_TIMEOUT(Messenger::current()->isShowingMessage(), 15000);
        QCOMPARE(test::takeMessages(), QStringList{u"Error: Incorrect password"_s});
        // A wrong password leaves the dialog open and ready, and the session keeps its token, so
        // the next attempt goes through the same dialog.
        QVERIFY(dialog->isVisible() && !dialog->isBusy());
        QVERIFY(m_fixture->session.hasToken());

        test::typeInto(dialog, u"delete-account-password"_s, test::kIdentityTestPassword);
        test::click(dialog, u"delete-account-confirm"_s);
        expectSignInScreenAlone();
        QCOMPARE(test::takeMessages(), QStringList{u"Your account has been deleted."_s});
        // The credentials that worked before the deletion must now be refused.
        QCOMPARE(apiFailure(requestSignIn(ApiClient(), email, test::kIdentityTestPassword, u"en"_s)),
                 u"login_attempts_remaining"_s);
    }

    void deleteWithProvider()
    {
        const QString email = u"delete-sso-1@vantorel.local"_s;
        // The token is kept from here because the session drops its own on deletion, and it is
        // needed afterwards to show that the server no longer accepts it.
        const QString token = test::signInProviderAccount(*m_fixture, m_standin, email);
        AccountDeletionDialog *dialog = openDeletionDialog();
        QCOMPARE(dialog->mode().provider.value_or(QString()), u"demo_id"_s);
        // Provider mode builds no password field at all, rather than hiding one.
        QVERIFY(!dialog->findChild<QLineEdit *>(u"delete-account-password"_s));
        QCOMPARE(dialog->findChild<QLabel *>(u"delete-account-provider-note"_s)->text(),
                 u"This account signs in with demo_id. Confirm with demo_id to delete it."_s);
        QVERIFY(!dialog->findChild<QLabel *>(u"delete-account-warning"_s)->text().contains(u"password"_s));
        QCOMPARE(dialog->findChild<QPushButton *>(u"delete-account-confirm"_s)->text(), u"Confirm with demo_id"_s);

        // The browser has to be in place before the click that opens it. No email is named here,
        // and the confirmation is expected to succeed as the account's own identity.
        test::playBrowserAs({});
        test::click(dialog, u"delete-account-confirm"_s);
        expectSignInScreenAlone();
        QCOMPARE(test::takeMessages(), QStringList{u"Your account has been deleted."_s});
        // The account, its sessions and its identity are gone.
        QVERIFY(!apiFailure(fetchIdentities(ApiClient(), token)).isEmpty());
        // Ties the deleted account's identity email to a new account. The answer must carry the
        // new address, which shows that the deletion released the identity.
        QCOMPARE(m_standin.control("POST", u"/control/identity-accounts"_s,
                                   {{u"email"_s, u"other-1@vantorel.local"_s}, {u"provider"_s, u"demo_id"_s},
                                    {u"identity_email"_s, email}})
                     .value(u"email"_s)
                     .toString(),
                 u"other-1@vantorel.local"_s);
    }

    void reauthWithAnotherIdentityIsRefused()
    {
        test::signInProviderAccount(*m_fixture, m_standin, u"mismatch-1@vantorel.local"_s);
        AccountDeletionDialog *dialog = openDeletionDialog();
        // The browser answers with an identity that is not connected to this account, so the
        // deletion must be refused, with the dialog and the session left as they were.
        test::playBrowserAs(u"someone-else@idp.example"_s);
        test::click(dialog, u"delete-account-confirm"_s);
        QTRY_VERIFY_WITH_TIMEOUT(Messenger::current()->isShowingMessage(), 15000);
        QCOMPARE(test::takeMessages(),
                 QStringList{u"Error: Confirm with the demo_id account connected to this account."_s});
        QVERIFY(dialog->isVisible() && !dialog->isBusy());
        QVERIFY(m_fixture->session.hasToken());
    }

    void closingTheBrowserShowsNothing()
    {
        test::signInProviderAccount(*m_fixture, m_standin, u"cancel-1@vantorel.local"_s);
        AccountDeletionDialog *dialog = openDeletionDialog();
        // Reports the browser as opened but never sends a redirect back, so the sign-in stays in
        // its waiting dialog until it is cancelled below.
        SystemBrowserSignInWindow::setDefaultLauncher([](const QUrl &) { return true; });
        test::click(dialog, u"delete-account-confirm"_s);
        QDialog *waiting = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((waiting = m_fixture->root->window()->findChild<QDialog *>(u"oidc-waiting-dialog"_s))
                                     && waiting->isVisible(),
                                 15000);
        waiting->findChild<QPushButton *>(u"oidc-waiting-cancel"_s)->click();
        QTRY_VERIFY(!dialog->isBusy());
        // Gives a late message time to appear; without the pause, the empty list could merely mean
        // that the check came too early.
        QTest::qWait(50);
        QVERIFY(test::takeMessages().isEmpty());
        QVERIFY(dialog->findChild<QPushButton *>(u"delete-account-confirm"_s)->isVisible());
        QVERIFY(m_fixture->session.hasToken());
    }

    // The dialog goes while the deletion runs: the old session's screens still go with it.
    void deletedWhileTheDialogCloses()
    {
        test::signInNewAccount(*m_fixture, u"closing-1@vantorel.local"_s);
        AccountDeletionDialog *dialog = openDeletionDialog();
        // The deletion still succeeds, only 800 ms late. That leaves time to close the dialog
        // while the request is running.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/account"_s}, {u"delay_ms"_s, 800}, {u"count"_s, 1}});
        test::typeInto(dialog, u"delete-account-password"_s, test::kIdentityTestPassword);
        test::click(dialog, u"delete-account-confirm"_s);
        QVERIFY(dialog->isBusy());
        test::click(dialog, u"delete-account-cancel"_s);
        // The dialog must go at once and not wait for the answer; the checks below then follow the
        // deletion to its end without it.
        QTRY_VERIFY(!findDialog<AccountDeletionDialog>());
        expectSignInScreenAlone();
        // With the dialog open, a deletion ends with a message, as in deleteWithPassword(). Here
        // it was closed first, so nothing may be shown.
        QVERIFY(test::takeMessages().isEmpty());
    }

private:
    // Puts a home screen below the menu, so the stack is two deep. A deletion must clear both,
    // which expectSignInScreenAlone() checks.
    ProfileMenu *openMenu()
    {
        auto *home = new QWidget();
        home->setObjectName(u"old_session_home"_s);
        m_fixture->navigator().replaceAll(home);
        auto *menu = new ProfileMenu(m_fixture->services);
        m_fixture->navigator().push(menu);
        return menu;
    }

    template <typename T>
    T *findDialog() const
    {
        // Searches by type through all levels below the window and gives null when there is none,
        // so it serves both to find a dialog and to show that it is gone.
        return m_fixture->root->window()->findChild<T *>();
    }

    AccountDeletionDialog *openDeletionDialog()
    {
        ProfileMenu *menu = openMenu();
        test::click(menu, u"profiles-delete-account"_s);
        AccountDeletionDialog *dialog = nullptr;
        // The QTRY macros leave the function with a plain return, which does not compile where a
        // value is returned, so qWaitFor is used. On a timeout the function warns and hands back
        // what the last search found, which may be null.
        if (!QTest::qWaitFor([&] { return (dialog = findDialog<AccountDeletionDialog>()) && dialog->isVisible(); },
                             15000))
            qWarning() << "no deletion dialog";
        return dialog;
    }

    // The token goes first and the screens follow, so each is waited for in turn. A check that
    // fails here returns only from this helper; the calling test goes on, already marked as
    // failed.
    void expectSignInScreenAlone()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->session.hasToken(), 15000);
        Navigator &navigator = m_fixture->navigator();
        QTRY_COMPARE(navigator.depth(), 1);
        QCOMPARE(navigator.top()->objectName(), u"sign_in_screen"_s);
    }

    test::StandinProcess m_standin;
    std::unique_ptr<test::AuthFixture> m_fixture;
    // Numbers the accounts of the data-driven tests, whose rows would otherwise register one
    // address again: in a full run, rows-1 to rows-4, then change-5 to change-7. The other tests
    // run once and use fixed addresses, each of its own.
    int m_accounts = 0;
};

QTEST_MAIN(ProfileMenuTest)
#include "test_profile_menu.moc"
