/*
 * Holds the edited copy of the SMC settings. loadSmcSettings fills it from the backend, the
 * setters replace it with versions computed by the functions of smc_settings_model, and
 * saveSmcSettings sends the whole record back. The setters for the record do nothing until a load
 * has succeeded. Changes are announced through changed(), and listeners then read the accessors
 * again.
 */
#include "chart/indicators/smc/smc_settings_controller.h"

#include <QJsonArray>
#include <QPointer>

#include "chart/indicators/smc/smc_requests.h"
#include "chart/indicators/smc/smc_settings_model.h"
#include "chart/indicators/smc/smc_texts.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SmcSettingsController::SmcSettingsController(ApiClient api, const SessionStore &session, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_session(session)
{
}

QCoro::Task<> SmcSettingsController::loadSmcSettings()
{
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    const QString zone = m_session.timezone();
    // The controller can be destroyed while a request is pending, so self is checked after a
    // co_await before a member is touched; token, zone and api are locals that live in the
    // coroutine frame.
    QPointer self(this);
    const ApiClient api = m_api;
    QJsonObject settings;
    try {
        settings = co_await fetchSmcSettings(api, token, zone);
    } catch (...) {
        if (self) {
            m_error = smcText::loadFailed();
            Q_EMIT changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    QJsonObject history;
    try {
        history = co_await fetchSmcAlertHistory(api, token, zone);
    } catch (...) {
        // Without the history the form still loads.
    }
    if (!self)
        co_return;
    m_settings = settings;
    // Kept apart from the edited record: later clicks on the alert switch change m_settings but
    // not this flag, which smcCheckLine relies on.
    m_alertsEnabledAtLoad = settings.value(u"enabled"_s) == QJsonValue(true);
    m_history.clear();
    for (const QJsonValue &entry : history.value(u"data"_s).toArray()) {
        if (entry.isObject())
            m_history.append(entry.toObject());
    }
    Q_EMIT changed();
}

void SmcSettingsController::setSmcSetting(const QString &key, const QJsonValue &value)
{
    if (!m_settings)
        return;
    m_settings = withSmcSetting(*m_settings, key, value);
    Q_EMIT changed();
}

void SmcSettingsController::toggleEvent(const QString &code, bool selected)
{
    if (!m_settings)
        return;
    // setSmcSetting emits changed(), so there is no emit here.
    setSmcSetting(u"events"_s, toggledSmcEvents(*m_settings, code, selected));
}

void SmcSettingsController::useTestedSettings()
{
    if (!m_settings || !m_settings->value(u"tested_settings"_s).isObject())
        return;
    m_settings = withTestedSettings(*m_settings);
    Q_EMIT changed();
}

QCoro::Task<bool> SmcSettingsController::saveSmcSettings()
{
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty() || !m_settings || m_saving)
        co_return false;
    m_saving = true;
    m_error.reset();
    Q_EMIT changed();
    QPointer self(this);
    const ApiClient api = m_api;
    // A snapshot, so edits made while the request runs don't reach it.
    const QJsonObject body = *m_settings;
    try {
        co_await putSmcSettings(api, token, body);
    } catch (...) {
        if (self) {
            m_saving = false;
            m_error = smcText::saveFailed();
            Q_EMIT changed();
        }
        co_return false;
    }
    co_return bool(self);
}

void SmcSettingsController::setView(const QString &view)
{
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT changed();
}

} // namespace vantorel
