#include "account/profile/linked_accounts_controller.h"

#include <QPointer>

#include "account/browser_sign_in/browser_sign_in.h"
#include "account/browser_sign_in/browser_sign_in_window.h"
#include "account/browser_sign_in/oidc_error.h"
#include "account/profile/identity_requests.h"
#include "foundation/session/session_store.h"
#include "foundation/widgets/attempt.h"
#include "l10n/api_error_texts.h"
#include "l10n/api_message_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The tasks handed to attempt() are made before the co_await: GCC 12 destroys the temporaries of
// a coroutine call inside a co_await expression twice.

// The browser's link, then its completion: the identities after the link.
QCoro::Task<QJsonObject> linkThroughBrowser(ApiClient api, std::shared_ptr<BrowserSignInWindow> window,
                                            QString provider, QString token)
{
    BrowserSignIn flow(api, *window);
    const QString purpose = u"link"_s;
    const std::optional<QString> flowToken = token;
    const BrowserSignInResult result = co_await flow.startBrowserSignIn(provider, purpose, flowToken);
    co_return co_await completeIdentityLink(api, token, result.handoffCode, result.codeVerifier);
}
} // namespace

LinkedAccountsController::LinkedAccountsController(SessionStore &session, std::shared_ptr<BrowserSignInWindow> window,
                                                   QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_window(std::move(window))
{
}

LinkedAccountsController::~LinkedAccountsController() = default;

void LinkedAccountsController::takeAnswer(QJsonObject answer)
{
    m_data = std::move(answer);
    m_failed = false;
}

void LinkedAccountsController::finishChange()
{
    m_running.reset();
    Q_EMIT changed();
}

QCoro::Task<> LinkedAccountsController::loadIdentities()
{
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    if (!token)
        co_return;
    // A failed load is shown as the list being unavailable, not as a message.
    auto loading = attempt(fetchIdentities(m_api, *token), {});
    std::optional<QJsonObject> answer = co_await std::move(loading);
    if (!self)
        co_return;
    if (answer)
        takeAnswer(std::move(*answer));
    else
        m_failed = true;
    Q_EMIT changed();
}

QCoro::Task<> LinkedAccountsController::connectIdentity(QString provider)
{
    const std::optional<QString> token = m_session.token();
    if (!token || m_running)
        co_return;
    QPointer self(this);
    m_running = provider;
    Q_EMIT changed();

    std::optional<QString> problem;
    auto linking = attempt(linkThroughBrowser(m_api, m_window, provider, *token), [&problem, provider](const std::exception &error) {
        // Closing the browser is the user's own choice: nothing to tell.
        if (const auto *oidc = dynamic_cast<const OidcError *>(&error); oidc && oidc->isCancelled())
            return;
        // Called inside attempt's catch, so the failure is still the exception in flight.
        problem = oidcFailureText(AppLocalizations::current(), std::current_exception(), provider);
    });
    std::optional<QJsonObject> answer = co_await std::move(linking);
    if (!self)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::current();
    if (problem)
        Q_EMIT messageRequested(*problem);
    if (answer) {
        takeAnswer(std::move(*answer));
        Q_EMIT messageRequested(signInProviderLabel(provider)
                                + l10n.pick(u" connected", u" disambungkan", u" 已关联", u" 已連結"));
    }
    finishChange();
}

QCoro::Task<> LinkedAccountsController::disconnectIdentity(QString provider, qint64 identityId)
{
    const std::optional<QString> token = m_session.token();
    if (!token || m_running)
        co_return;
    QPointer self(this);
    const QString name = signInProviderLabel(provider);
    // The frame keeps its own copy: the question may outlive this controller.
    const ConfirmDisconnect confirm = m_confirm;
    bool confirmed = true;
    if (confirm) {
        auto asking = confirm(name);
        confirmed = co_await std::move(asking);
    }
    if (!self || !confirmed)
        co_return;
    // A second change may have started while the question was open.
    if (m_running)
        co_return;
    m_running = provider;
    Q_EMIT changed();

    std::optional<QString> problem;
    auto removing = attempt(deleteIdentity(m_api, *token, identityId), [&problem](const std::exception &error) {
        problem = localizeApiError(AppLocalizations::current(), error);
    });
    std::optional<QJsonObject> answer = co_await std::move(removing);
    if (!self)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::current();
    if (problem)
        Q_EMIT messageRequested(*problem);
    if (answer) {
        takeAnswer(std::move(*answer));
        Q_EMIT messageRequested(name + l10n.pick(u" disconnected", u" diputuskan", u" 已解除关联", u" 已解除連結"));
    }
    finishChange();
}

} // namespace vantorel
