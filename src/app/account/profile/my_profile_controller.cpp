/*
 * Loads and saves the user's profile and keeps the edited name and zone beside the last answer.
 * Both requests follow one path: check the token, raise a busy flag, wait, drop the result if the
 * owner is gone or off the stack, then lower the flag and take over the answer or report the
 * failure. Views learn of state through changed and of texts to show through messageRequested.
 */
#include "account/profile/my_profile_controller.h"

#include <QPointer>

#include "account/sign_in/account_texts.h"
#include "account/profile/profile_texts.h"
#include "account/profile/profile_values.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "account/profile/profile_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kUtc = u"UTC"_s;

// Raised in place of a request when the session has no token.
struct NoToken final : std::exception
{
    const char *what() const noexcept override { return "No token found"; }
};
} // namespace

MyProfileController::MyProfileController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_timezone(kUtc)
{
}

MyProfileController::~MyProfileController() = default;

void MyProfileController::chooseTimezone(const QString &value)
{
    // Stopping on an equal value also ends the round when a view writes the zone back to its
    // dropdown and that reports it again.
    if (value == m_timezone)
        return;
    m_timezone = value;
    Q_EMIT changed();
}

// Rethrows the stored exception only to sort it by type: a missing token has its own text, and
// anything else goes on to the API error texts.
void MyProfileController::showFailure(const std::exception_ptr &failure)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const NoToken &) {
        text = profileText::noTokenFound(l10n);
    } catch (...) {
        text = localizeApiError(l10n, failure);
    }
    Q_EMIT messageRequested(profileText::errorMessage(l10n, text));
}

QCoro::Task<> MyProfileController::loadProfile()
{
    QPointer self(this);
    m_loading = true;
    Q_EMIT changed();

    // Checked before anything is awaited: the screen may not stand in the stack yet.
    if (!m_session.token()) {
        m_loading = false;
        showFailure(std::make_exception_ptr(NoToken()));
        Q_EMIT changed();
        co_return;
    }
    // Token and client are copied into the coroutine's frame, so the request does not lean on
    // members of a controller that may be destroyed meanwhile.
    const ApiClient api = m_api;
    const QString token = *m_session.token();
    std::exception_ptr failure;
    QJsonObject answer;
    try {
        answer = co_await fetchProfile(api, token);
    } catch (...) {
        // Only stored here; handling it touches members, which must wait for the check below.
        failure = std::current_exception();
    }
    // The pointer is tested first because isShown() itself reads a member.
    if (!self || !isShown())
        co_return;
    m_loading = false;
    if (failure) {
        showFailure(failure);
        Q_EMIT changed();
        co_return;
    }
    m_session.updateSessionProfile(sessionProfileFromAnswer(answer, m_session, QString(), kUtc));
    m_profile = answer;
    m_name = profileValueText(answer, u"name"_s);
    m_timezone = profileValueText(answer, u"timezone"_s, kUtc);
    Q_EMIT changed();
}

QCoro::Task<> MyProfileController::saveProfile()
{
    QPointer self(this);
    // Covers a second click or Done key during a save, and a save before the loaded name has
    // arrived.
    if (m_saving || m_loading)
        co_return;
    // Checked after normalising, so a name that normalises to nothing is refused without a
    // request.
    const QString name = normalizeProfileName(m_name);
    if (name.isEmpty()) {
        Q_EMIT messageRequested(accountText::nameRequired(AppLocalizations::current()));
        co_return;
    }
    if (!m_session.token()) {
        showFailure(std::make_exception_ptr(NoToken()));
        co_return;
    }
    m_saving = true;
    Q_EMIT changed();

    const ApiClient api = m_api;
    const QString token = *m_session.token();
    // The zone as sent, kept for use after the wait when the answer names none.
    const QString timezone = m_timezone;
    std::exception_ptr failure;
    QJsonObject answer;
    try {
        answer = co_await updateProfile(api, token, name, timezone);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !isShown())
        co_return;
    m_saving = false;
    if (failure) {
        // The field keeps the user's text and the chosen zone stays.
        showFailure(failure);
        Q_EMIT changed();
        co_return;
    }
    const QString shownEmail = profileValueText(m_profile, u"email"_s);
    m_session.updateSessionProfile(sessionProfileFromAnswer(answer, m_session, shownEmail, timezone));
    // What the answer leaves out stays as shown, like the session's roles.
    for (auto it = answer.begin(); it != answer.end(); ++it)
        m_profile.insert(it.key(), it.value());
    // Reads the answer rather than the merged profile. When it has no name, the normalised name
    // just sent is used, so the field may change slightly after saving.
    m_name = profileValueText(answer, u"name"_s, name);
    m_timezone = profileValueText(answer, u"timezone"_s, timezone);
    Q_EMIT changed();
    Q_EMIT messageRequested(profileText::profileUpdated(AppLocalizations::current()));
}

} // namespace vantorel
