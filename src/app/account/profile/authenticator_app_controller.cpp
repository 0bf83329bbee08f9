#include "account/profile/authenticator_app_controller.h"

#include <QPointer>

#include "account/profile/profile_requests.h"
#include "account/profile/profile_texts.h"
#include "account/profile/profile_values.h"
#include "foundation/session/session_store.h"
#include "foundation/widgets/attempt.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Keeps the failure's text, "Error: " first, for the caller to show when it still may.
FailureHandler keepErrorText(std::optional<QString> &text)
{
    return [&text](const std::exception &error) {
        const AppLocalizations &l10n = AppLocalizations::current();
        text = profileText::errorMessage(l10n, localizeApiError(l10n, error));
    };
}
} // namespace

AuthenticatorAppController::AuthenticatorAppController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

AuthenticatorAppController::~AuthenticatorAppController() = default;

bool AuthenticatorAppController::isAuthenticatorEnabled() const
{
    return profileFlag(m_profile, u"totp_enabled"_s);
}

void AuthenticatorAppController::finishConfiguring()
{
    m_configuring = false;
    Q_EMIT changed();
}

QCoro::Task<> AuthenticatorAppController::loadAuthenticatorStatus()
{
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    // Without a session the page keeps its indicator.
    if (!token)
        co_return;
    std::optional<QString> problem;
    // Made before the co_await: GCC 12 destroys the temporaries of a coroutine call inside a
    // co_await expression twice.
    auto loading = attempt(fetchProfile(m_api, *token), keepErrorText(problem));
    std::optional<QJsonObject> answer = co_await std::move(loading);
    if (!self || !isShown())
        co_return;
    m_loading = false;
    if (answer)
        m_profile = std::move(*answer);
    else if (problem)
        Q_EMIT messageRequested(*problem);
    Q_EMIT changed();
}

QCoro::Task<> AuthenticatorAppController::configureAuthenticator()
{
    QPointer self(this);
    // The frame keeps its own copies: the prompt and the enrolment may outlive this controller.
    const AskPassword ask = m_askPassword;
    const RunEnrolment run = m_runEnrolment;
    if (m_configuring || !ask)
        co_return;
    m_configuring = true;
    Q_EMIT changed();

    // The password is sent as typed: it is never trimmed.
    auto asking = ask();
    std::optional<QString> password = co_await std::move(asking);
    if (!self)
        co_return;
    const std::optional<QString> token = m_session.token();
    if (!password || password->isEmpty() || !isShown() || !token) {
        finishConfiguring();
        co_return;
    }

    std::optional<QString> problem;
    auto starting = attempt(startProfileAuthenticatorSetup(m_api, *token, *password), keepErrorText(problem));
    const std::optional<QJsonObject> answer = co_await std::move(starting);
    password.reset();
    if (!self)
        co_return;
    if (!answer || !isShown()) {
        if (problem && isShown())
            Q_EMIT messageRequested(*problem);
        finishConfiguring();
        co_return;
    }
    bool enrolled = false;
    if (run) {
        AuthenticatorEnrolment enrolment{.email = profileValueText(m_profile, u"email"_s),
                                         .otpauthUri = profileValueText(*answer, u"otpauth_uri"_s),
                                         .token = *token};
        auto enrolling = run(std::move(enrolment));
        enrolled = co_await std::move(enrolling);
    }
    if (!self)
        co_return;
    if (enrolled && isShown())
        co_await loadAuthenticatorStatus();
    if (self)
        finishConfiguring();
}

} // namespace vantorel
