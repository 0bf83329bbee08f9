/*
 * Fetches the registry for the signed-in session and emits changed when a read starts and when it
 * ends, whether with an answer or a failure.
 */
#include "admin/registry/forecast_registry_controller.h"

#include <QPointer>

#include "admin/registry/registry_requests.h"
#include "foundation/session/session_store.h"

namespace vantorel {

ForecastRegistryController::ForecastRegistryController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

ForecastRegistryController::~ForecastRegistryController() = default;

QCoro::Task<> ForecastRegistryController::loadForecastRegistry()
{
    // The controller may be destroyed while the read is pending, so self is checked after the
    // await before a member is touched.
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    m_loading = true;
    Q_EMIT changed();
    // Copied into the coroutine, so the request does not depend on m_api.
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> fetching = fetchForecastRegistry(api, token, m_session.timezone());
        QJsonObject answer = co_await std::move(fetching);
        if (!self)
            co_return;
        m_answer = std::move(answer);
        ++m_answerCount;
        m_failed = false;
    } catch (const std::exception &) {
        if (!self)
            co_return;
        m_failed = true;
    }
    m_loading = false;
    Q_EMIT changed();
}

} // namespace vantorel
