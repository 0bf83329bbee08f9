/*
 * Runs the requests behind Change Password and Delete Account. beginFlow() takes a flow number and
 * the session's token, looks up the identities and stores what they say; the submit methods then
 * work with that token until endFlow() drops it. After each wait a coroutine compares its number
 * with m_flow, and a mismatch means that its dialog has closed. The busy flag keeps a second
 * request out, and results leave through signals.
 */
#include "account/profile/profile_menu_controller.h"

#include <QPointer>

#include "account/browser_sign_in/browser_sign_in.h"
#include "account/browser_sign_in/browser_sign_in_window.h"
#include "account/browser_sign_in/oidc_error.h"
#include "account/profile/identity_requests.h"
#include "account/profile/profile_menu_texts.h"
#include "account/sign_in/account_texts.h"
#include "foundation/session/session_store.h"
#include "foundation/widgets/attempt.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The tasks handed to attempt() are made before the co_await: GCC 12 destroys the temporaries of
// a coroutine call inside a co_await expression twice.

// The deletion itself, after the provider's re-authentication in provider mode.
QCoro::Task<QJsonObject> deleteWithConfirmation(ApiClient api, std::shared_ptr<BrowserSignInWindow> window,
                                                QString token, QString password, DeletionMode mode)
{
    // Stays empty in password mode. In provider mode the browser sign-in yields a handoff code and
    // verifier, which are exchanged for this token. An exception in either step leaves before
    // deleteAccount() is called.
    std::optional<QString> reauthToken;
    if (mode.provider) {
        BrowserSignIn flow(api, *window);
        const QString purpose = u"reauth"_s;
        const std::optional<QString> flowToken = token;
        const BrowserSignInResult result = co_await flow.startBrowserSignIn(*mode.provider, purpose, flowToken);
        reauthToken = co_await completeReauthentication(api, token, result.handoffCode, result.codeVerifier);
    }
    co_return co_await deleteAccount(api, token, password, reauthToken);
}

// What a refused deletion says; none when the user closed the browser.
std::optional<QString> deletionFailureText(const std::exception &error, const QString &provider)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    // Called inside attempt's catch, so the failure is still the exception in flight.
    const std::exception_ptr failure = std::current_exception();
    if (const auto *oidc = dynamic_cast<const OidcError *>(&error)) {
        // Without a text the caller just clears the busy state, so the dialog stays open for
        // another try.
        if (oidc->isCancelled())
            return std::nullopt;
        return oidcFailureText(l10n, failure, provider);
    }
    return profileMenuText::withErrorPrefix(l10n, oidcFailureText(l10n, failure, provider));
}

QString passwordChangedText(const AppLocalizations &l10n, const QJsonObject &answer)
{
    // Prefers message_info and falls back to message when it is missing or null: {"message_info":
    // null, "message": "done"} gives "done". With neither, the variant is invalid.
    const QJsonValue info = answer.value(u"message_info"_s);
    const QVariant result =
        !info.isUndefined() && !info.isNull() ? info.toVariant() : answer.value(u"message"_s).toVariant();
    return localizeApiError(l10n, result,
                            l10n.pick(u"Password updated", u"Kata laluan dikemas kini", u"密码已更新", u"密碼已更新"));
}
} // namespace

ProfileMenuController::ProfileMenuController(SessionStore &session, std::shared_ptr<BrowserSignInWindow> window,
                                             LeaveSession leave, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_window(std::move(window))
    , m_leave(std::move(leave))
{
}

ProfileMenuController::~ProfileMenuController() = default;

void ProfileMenuController::setBusy(bool busy)
{
    // Emits on a real change only, and after the assignment, so a listener that calls isBusy()
    // reads the new value.
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

std::optional<QString> ProfileMenuController::localCheckFailure(const AppLocalizations &l10n, const QString &current,
                                                                const QString &password, const QString &confirmation)
{
    // The order decides which text shows: an empty new password with a filled confirmation reports
    // the empty one, not the difference. The current password is tested for emptiness alone, so a
    // short old one can still be replaced.
    if (current.isEmpty() || password.isEmpty())
        return accountText::passwordEmpty(l10n);
    // size() counts UTF-16 units, so an emoji outside the basic plane counts as two.
    if (password.size() < kMinimumPasswordLength)
        return accountText::passwordTooShort(l10n);
    if (password != confirmation)
        return accountText::passwordsDiffer(l10n);
    return std::nullopt;
}

// The look-up's findings stay in the controller: an aggregate handed on through co_await is
// destroyed twice by GCC 12.
QCoro::Task<bool> ProfileMenuController::beginFlow()
{
    QPointer self(this);
    if (m_busy)
        co_return false;
    // Taken after the busy test, so a refused call leaves the running flow's number alone. If this
    // flow is 3 and endFlow() makes m_flow 4, the answer finds 3 against 4 and is dropped.
    const int flow = ++m_flow;
    m_token = m_session.token();
    setBusy(true);
    const std::optional<QJsonObject> identities = co_await fetchIdentitiesOrNull(m_api, m_token);
    // self comes first because m_flow is a member. Busy is not cleared here: endFlow() has done
    // so, and a newer flow may have set it again.
    if (!self || flow != m_flow)
        co_return false;
    // False only when an answer came and it lacks a password. A failed look-up gives !(false), so
    // the account counts as having one.
    m_hasPassword = !(identities && lacksPassword(*identities));
    m_mode = decideDeletionMode(identities);
    setBusy(false);
    co_return true;
}

QCoro::Task<std::optional<bool>> ProfileMenuController::startPasswordChange()
{
    QPointer self(this);
    const bool started = co_await beginFlow();
    if (!started || !self)
        co_return std::nullopt;
    co_return m_hasPassword;
}

QCoro::Task<bool> ProfileMenuController::startAccountDeletion()
{
    QPointer self(this);
    const bool started = co_await beginFlow();
    co_return started && self;
}

void ProfileMenuController::endFlow()
{
    // Raising the number makes answers still under way stale, which is why busy can be cleared at
    // once for the next flow.
    ++m_flow;
    m_token.reset();
    setBusy(false);
}

QCoro::Task<> ProfileMenuController::submitPasswordChange(QString current, QString password, QString confirmation)
{
    QPointer self(this);
    if (m_busy)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::current();
    if (const std::optional<QString> failure = localCheckFailure(l10n, current, password, confirmation)) {
        Q_EMIT messageRequested(*failure);
        co_return;
    }
    // A copy, because endFlow() may reset m_token while the request runs.
    const std::optional<QString> token = m_token;
    if (!token) {
        Q_EMIT messageRequested(profileMenuText::noTokenFailure(l10n));
        co_return;
    }
    const int flow = m_flow;
    setBusy(true);

    std::optional<QString> problem;
    // The handler may write to problem by reference, since both live in this coroutine's frame
    // until the wait is over.
    auto changing = attempt(changePassword(m_api, *token, current, password), [&problem](const std::exception &error) {
        const AppLocalizations &now = AppLocalizations::current();
        problem = profileMenuText::withErrorPrefix(now, localizeApiError(now, error));
    });
    const std::optional<QJsonObject> answer = co_await std::move(changing);
    // A password changed after the dialog closed stays changed; nothing is shown for it.
    if (!self || flow != m_flow)
        co_return;
    setBusy(false);
    if (answer) {
        // The dialog is told to close before the message is requested.
        const QString text = passwordChangedText(AppLocalizations::current(), *answer);
        Q_EMIT flowFinished();
        Q_EMIT messageRequested(text);
    } else if (problem) {
        Q_EMIT messageRequested(*problem);
    }
}

QCoro::Task<> ProfileMenuController::confirmDeleteAccount(QString password)
{
    QPointer self(this);
    if (m_busy)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::current();
    // Copied, as a later flow may overwrite m_mode during the wait.
    const DeletionMode mode = m_mode;
    if (!mode.provider && password.isEmpty()) {
        Q_EMIT messageRequested(accountText::passwordEmpty(l10n));
        co_return;
    }
    const std::optional<QString> token = m_token;
    if (!token) {
        Q_EMIT messageRequested(profileMenuText::noTokenFailure(l10n));
        co_return;
    }
    const int flow = m_flow;
    setBusy(true);
    // The frame keeps what the end of a deletion needs: the session goes even when this has gone.
    SessionStore *session = &m_session;
    const LeaveSession leave = m_leave;

    std::optional<QString> problem;
    const QString provider = mode.provider.value_or(QString());
    auto deleting = attempt(deleteWithConfirmation(m_api, m_window, *token, password, mode),
                            [&problem, provider](const std::exception &error) {
                                problem = deletionFailureText(error, provider);
                            });
    const std::optional<QJsonObject> deleted = co_await std::move(deleting);
    if (deleted) {
        try {
            // The account no longer exists on the server, so just the local session is ended.
            const SignOutOptions localOnly{.callServer = false};
            auto signingOut = session->signOut(localOnly);
            co_await std::move(signingOut);
        } catch (...) {
            // The account is gone on the server; the local session goes with the screens below.
        }
        // Goes through self because the controller may be gone by now, while the steps after it
        // must still run.
        const bool shown = self && flow == self->m_flow;
        if (shown) {
            self->setBusy(false);
            Q_EMIT self->flowFinished();
        }
        // Whether or not the dialog was still open, nothing of the old session stays on the stack.
        if (leave)
            leave();
        // leave() replaces the screens and may destroy this controller, hence the second test of
        // self.
        if (shown && self)
            Q_EMIT self->messageRequested(l10n.pick(u"Your account has been deleted.", u"Akaun anda telah dipadam.",
                                                    u"您的账户已删除。", u"您的帳戶已刪除。"));
        co_return;
    }
    if (!self || flow != m_flow)
        co_return;
    setBusy(false);
    if (problem)
        Q_EMIT messageRequested(*problem);
}

} // namespace vantorel
