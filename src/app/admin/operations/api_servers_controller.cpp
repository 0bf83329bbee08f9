#include "admin/operations/api_servers_controller.h"

#include <QPointer>

#include "admin/operations/api_server_form_values.h"
#include "admin/operations/operations_texts.h"
#include "admin/operations/region_admin_requests.h"
#include "foundation/net/api_error.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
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
    const std::optional<QString> token = session().token();
    if (!token || token->isEmpty())
        co_return;
    try {
        const std::optional<qint64> id = recordId(entry);
        if (!id)
            throw GeneralFailure(u"FormatException: the region has no numeric id"_s);
        const ApiClient api = m_api;
        QCoro::Task<QJsonObject> sending = updateAppRegionStatus(api, *token, *id, enabled);
        co_await std::move(sending);
    } catch (const std::exception &error) {
        if (self)
            fail(error);
        co_return;
    }
    if (!self)
        co_return;
    co_await afterWrite(*token, opsText(AppLocalizations::current(), OpsText::ApiServerStatusUpdated));
}

QCoro::Task<> ApiServersController::openApiServerForm(std::optional<QJsonObject> entry)
{
    QPointer self(this);
    if (!m_opener)
        co_return;
    QCoro::Task<std::optional<QByteArray>> opening = m_opener(entry);
    const std::optional<QByteArray> body = co_await std::move(opening);
    const std::optional<QString> token = self ? session().token() : std::nullopt;
    if (!body || !self || !token || token->isEmpty())
        co_return;
    try {
        const ApiClient api = m_api;
        if (entry) {
            const std::optional<qint64> id = recordId(*entry);
            if (!id)
                throw GeneralFailure(u"FormatException: the region has no numeric id"_s);
            QCoro::Task<QJsonObject> sending = updateAppRegion(api, *token, *id, *body);
            co_await std::move(sending);
        } else {
            QCoro::Task<QJsonObject> sending = createAppRegion(api, *token, *body);
            co_await std::move(sending);
        }
    } catch (const std::exception &error) {
        if (self)
            fail(error);
        co_return;
    }
    if (!self)
        co_return;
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
