/*
 * Keeps the preset list in memory and runs its two network tasks, a load that replaces the list
 * and a save that merges one answer into it. Both take the session's token first and do nothing
 * over the network without one. They wait on the request, then check through a QPointer that the
 * controller still exists before touching members. Success is told by changed(), a failure goes to
 * the sink with the list as it was.
 */
#include "admin/registry/macd_presets_controller.h"

#include <QPointer>

#include "admin/registry/macd_preset_form_values.h"
#include "admin/registry/registry_requests.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MacdPresetsController::MacdPresetsController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

MacdPresetsController::~MacdPresetsController() = default;

QCoro::Task<> MacdPresetsController::loadMacdProfilePresets()
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    // Clearing the flag, which starts as true, lets a view leave its waiting state although
    // nothing was fetched.
    if (token.isEmpty()) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    m_loading = true;
    Q_EMIT changed();
    // The coroutine owns this copy, so the request does not depend on the controller outliving the
    // wait.
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonArray> fetching = fetchMacdProfilePresets(api, token);
        QJsonArray list = co_await std::move(fetching);
        if (!self)
            co_return;
        QJsonArray presets;
        for (const QJsonValue &item : list) {
            // Elements that are no object are dropped, so an answer of one object and one null
            // leaves a single preset.
            if (item.isObject())
                presets.append(item);
        }
        m_presets = std::move(presets);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (m_failureSink)
            m_failureSink(error);
    }
    // Success and failure both end here, so a failed load also stops the waiting state.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> MacdPresetsController::saveMacdPreset(std::optional<QJsonObject> editing, QByteArray bodyJson)
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return;
    const ApiClient api = m_api;
    try {
        QJsonObject saved;
        if (editing) {
            const QString key = jsonTextForm(editing->value(u"preset_key"_s)).value_or(QString());
            QCoro::Task<QJsonObject> updating = updateMacdProfilePreset(api, token, key, std::move(bodyJson));
            saved = co_await std::move(updating);
        } else {
            QCoro::Task<QJsonObject> creating = createMacdProfilePreset(api, token, std::move(bodyJson));
            saved = co_await std::move(creating);
        }
        if (!self)
            co_return;
        m_presets = mergeSavedPreset(m_presets, saved);
        Q_EMIT changed();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (m_failureSink)
            m_failureSink(error);
    }
}

} // namespace vantorel
