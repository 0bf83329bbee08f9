/*
 * Loads the account's sessions and ends one or all of the others, with the token held by
 * SessionStore. Both sign-out methods take the same path: they send the request and then run
 * loadSessions(), which stores the answer and emits changed. A failed request emits
 * messageRequested and leaves the list as it was.
 */
#include "account/profile/active_devices_controller.h"

#include <QPointer>

#include "account/profile/active_devices_texts.h"
#include "account/profile/session_item.h"
#include "account/profile/session_requests.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ActiveDevicesController::ActiveDevicesController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

void ActiveDevicesController::reportFailure(const std::exception &error)
{
    // The failure's text alone, without an "Error: " prefix.
    Q_EMIT messageRequested(localizeApiError(AppLocalizations::current(), error));
}

QCoro::Task<> ActiveDevicesController::loadSessions()
{
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    if (token) {
        // This copy lives in the coroutine's own frame and so outlasts the controller, which may
        // be destroyed during the await; self tells whether it was before a member is touched.
        const ApiClient api = m_api;
        try {
            QList<QJsonObject> answer = co_await fetchSessions(api, *token);
            if (!self)
                co_return;
            m_sessions = std::move(answer);
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            reportFailure(error);
        }
    }
    // Reached after a failure and without a token too, so the loading state ends in those cases as
    // well. Nothing sets it back to true, so a later reload does not count as loading.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> ActiveDevicesController::signOutDevice(QJsonObject item)
{
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    if (!token)
        co_return;
    // A session without a usable id can't be named in the request, so the user gets a message and
    // nothing is sent.
    const std::optional<qint64> id = sessionItem::idOf(item);
    if (!id) {
        Q_EMIT messageRequested(activeDevicesText::cannotSignOut(AppLocalizations::current()));
        co_return;
    }
    const ApiClient api = m_api;
    try {
        co_await revokeSession(api, *token, *id);
        if (!self)
            co_return;
    } catch (const std::exception &error) {
        if (self)
            reportFailure(error);
        co_return;
    }
    co_await loadSessions();
}

QCoro::Task<> ActiveDevicesController::signOutOtherDevices()
{
    QPointer self(this);
    const std::optional<QString> token = m_session.token();
    if (!token)
        co_return;
    const ApiClient api = m_api;
    try {
        co_await revokeOtherSessions(api, *token);
        if (!self)
            co_return;
    } catch (const std::exception &error) {
        if (self)
            reportFailure(error);
        co_return;
    }
    co_await loadSessions();
}

} // namespace vantorel
