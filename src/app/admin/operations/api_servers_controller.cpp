/*
 * Carries out the changes to API servers and brings the registry and the list up to date
 * afterwards. The status switch and the form both send through write and go on to afterWrite only
 * when it gives back a token, which then serves for the registry refresh. Each of these coroutines
 * holds a QPointer to the controller, since it can be destroyed while a reply or the dialog is
 * awaited.
 */
#include "admin/operations/api_servers_controller.h"

#include <QPointer>

#include "admin/operations/operations_texts.h"
#include "admin/operations/region_admin_requests.h"
#include "foundation/servers/server_registry.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ApiServersController::ApiServersController(SessionStore &session, ServerRegistry &registry, QObject *parent)
    : AdminRecordList(session, parent)
    , m_registry(registry)
{
}

ApiServersController::~ApiServersController() = default;

QCoro::Task<QJsonArray> ApiServersController::fetch(const ApiClient &api, QString token) const
{
    return fetchAppRegions(api, std::move(token));
}

QCoro::Task<> ApiServersController::setApiServerEnabled(QJsonObject entry, bool enabled)
{
    QPointer self(this);
    QCoro::Task<std::optional<QString>> sending = write([entry, enabled](const ApiClient &api, QString token) {
        return updateAppRegionStatus(api, std::move(token), idForWrite(entry), enabled);
    });
    const std::optional<QString> token = co_await std::move(sending);
    // self is tested before the member call, because this may be gone after the await.
    if (self && token)
        co_await afterWrite(*token, opsText(AppLocalizations::current(), OpsText::ApiServerStatusUpdated));
}

QCoro::Task<> ApiServersController::openApiServerForm(std::optional<QJsonObject> entry)
{
    QPointer self(this);
    if (!m_opener)
        co_return;
    QCoro::Task<std::optional<QByteArray>> opening = m_opener(entry);
    const std::optional<QByteArray> body = co_await std::move(opening);
    // Nothing is sent when the dialog was cancelled or the controller went away while it was open.
    if (!body || !self)
        co_return;
    // With an entry the body updates that record by its id; without one it creates a new record.
    QCoro::Task<std::optional<QString>> sending = write([entry, body = *body](const ApiClient &api, QString token) {
        return entry ? updateAppRegion(api, std::move(token), idForWrite(*entry), body)
                     : createAppRegion(api, std::move(token), body);
    });
    const std::optional<QString> token = co_await std::move(sending);
    if (self && token)
        co_await afterWrite(*token, opsText(AppLocalizations::current(), OpsText::ApiServerSaved));
}

QCoro::Task<> ApiServersController::afterWrite(QString token, QString successText)
{
    QPointer self(this);
    bool refreshed = true;
    try {
        QCoro::Task<bool> refreshing = m_registry.refreshServerRegistry(token);
        co_await std::move(refreshing);
    } catch (const std::exception &error) {
        // Remembered so that a failed refresh shows its error without the success text after it.
        refreshed = false;
        if (self)
            fail(error);
    }
    if (!self)
        co_return;
    // Also after a failed refresh: the write went through, so the list shows what the backend holds.
    if (refreshed)
        tell(successText);
    co_await load();
}

} // namespace vantorel
