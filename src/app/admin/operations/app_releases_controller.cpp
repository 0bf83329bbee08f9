#include "admin/operations/app_releases_controller.h"

#include <QPointer>

#include "admin/operations/api_server_form_values.h"
#include "admin/operations/operations_texts.h"
#include "admin/operations/release_admin_requests.h"
#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AppReleasesController::AppReleasesController(SessionStore &session, QObject *parent)
    : AdminRecordList(session, parent)
{
}

AppReleasesController::~AppReleasesController() = default;

QCoro::Task<QJsonArray> AppReleasesController::fetch(const ApiClient &api, QString token) const
{
    return fetchAppReleases(api, std::move(token));
}

QCoro::Task<> AppReleasesController::setAppReleaseStatus(QJsonObject release, QString status)
{
    QPointer self(this);
    const std::optional<QString> token = session().token();
    if (!token || token->isEmpty())
        co_return;
    try {
        const std::optional<qint64> id = recordId(release);
        if (!id)
            throw GeneralFailure(u"FormatException: the release has no numeric id"_s);
        const ApiClient api = m_api;
        QCoro::Task<QJsonObject> sending = updateAppReleaseStatus(api, *token, *id, status);
        co_await std::move(sending);
    } catch (const std::exception &error) {
        if (self)
            fail(error);
        co_return;
    }
    if (!self)
        co_return;
    tell(opsText(AppLocalizations::current(), OpsText::ReleaseStatusUpdated));
    co_await load();
}

QCoro::Task<> AppReleasesController::openAppReleaseForm(std::optional<QJsonObject> release, bool clone)
{
    QPointer self(this);
    if (!m_opener)
        co_return;
    QCoro::Task<std::optional<QByteArray>> opening = m_opener(release, clone);
    const std::optional<QByteArray> body = co_await std::move(opening);
    const std::optional<QString> token = self ? session().token() : std::nullopt;
    if (!body || !self || !token || token->isEmpty())
        co_return;
    try {
        const ApiClient api = m_api;
        if (release && !clone) {
            const std::optional<qint64> id = recordId(*release);
            if (!id)
                throw GeneralFailure(u"FormatException: the release has no numeric id"_s);
            QCoro::Task<QJsonObject> sending = updateAppRelease(api, *token, *id, *body);
            co_await std::move(sending);
        } else {
            QCoro::Task<QJsonObject> sending = createAppRelease(api, *token, *body);
            co_await std::move(sending);
        }
    } catch (const std::exception &error) {
        if (self)
            fail(error);
        co_return;
    }
    if (!self)
        co_return;
    tell(opsText(AppLocalizations::current(), OpsText::ReleaseSaved));
    co_await load();
}

} // namespace vantorel
