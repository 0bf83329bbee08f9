/*
 * Loads and saves the language of the shared Telegram channels for the settings screen. A load or
 * a save sets its busy flag, awaits the request, stores either the answer or a localized error,
 * then clears the flag and emits changed(). The flag is cleared after the try block, so success
 * and failure both end the busy state.
 */
#include "admin/registry/telegram_settings_controller.h"

#include <QPointer>

#include "admin/registry/registry_requests.h"
#include "admin/registry/registry_texts.h"
#include "foundation/session/session_roles.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

TelegramSettingsController::TelegramSettingsController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

TelegramSettingsController::~TelegramSettingsController() = default;

void TelegramSettingsController::stopWithoutAccess()
{
    m_loading = false;
    Q_EMIT changed();
}

void TelegramSettingsController::choose(const QString &code)
{
    m_chosen = code;
    Q_EMIT changed();
}

// An answer whose language has no text form selects "env", the counterpart of the null that a save
// sends for that choice. A stale error is cleared too.
void TelegramSettingsController::applyAnswer(const QJsonObject &answer)
{
    m_chosen = jsonTextForm(answer.value(u"language"_s)).value_or(u"env"_s);
    m_error.reset();
}

QCoro::Task<> TelegramSettingsController::loadTelegramSettings()
{
    // The controller may be destroyed while the request is awaited. The pointer then turns null,
    // and it is tested before any member is touched, on the error path as well.
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty()) {
        m_loading = false;
        m_error = registryText::accessRequired(AppLocalizations::current());
        Q_EMIT changed();
        co_return;
    }
    // The copy lives in the coroutine frame, so the reference given to the request stays valid
    // even if the controller goes away.
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> fetching = fetchTelegramSettings(api, token);
        const QJsonObject answer = co_await std::move(fetching);
        if (!self)
            co_return;
        applyAnswer(answer);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_error = localizeApiError(AppLocalizations::current(), error);
    }
    m_loading = false;
    Q_EMIT changed();
}

// Not a coroutine itself: it raises the flag at once and passes on the task of the load.
QCoro::Task<> TelegramSettingsController::refresh()
{
    m_loading = true;
    Q_EMIT changed();
    return loadTelegramSettings();
}

QCoro::Task<> TelegramSettingsController::saveTelegramLanguage()
{
    QPointer self(this);
    if (!canSeeInternalTools(m_session))
        co_return;
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    m_saving = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    // "env" becomes an empty optional and is sent as null; "zh" is sent unchanged.
    const std::optional<QString> code = m_chosen == u"env" ? std::nullopt : std::optional<QString>(m_chosen);
    try {
        QCoro::Task<QJsonObject> saving = saveTelegramSettings(api, token, code);
        const QJsonObject answer = co_await std::move(saving);
        if (!self)
            co_return;
        applyAnswer(answer);
        // Called once the answer is applied, so the sink already sees the stored language.
        if (m_savedSink)
            m_savedSink();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_error = localizeApiError(AppLocalizations::current(), error);
    }
    m_saving = false;
    Q_EMIT changed();
}

} // namespace vantorel
