/*
 * Loads the release list and carries out its two writes, a status change and the saving of a form.
 * Both follow the same path: write sends the request, an empty result ends the coroutine, and
 * otherwise a notice is given and the list is loaded again.
 */
#include "admin/operations/app_releases_controller.h"

#include <QPointer>

#include "admin/operations/operations_texts.h"
#include "admin/operations/release_admin_requests.h"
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
    // The controller may be destroyed while the request is awaited, so self is tested before any
    // member is used again.
    QPointer self(this);
    QCoro::Task<std::optional<QString>> sending = write([release, status](const ApiClient &api, QString token) {
        return updateAppReleaseStatus(api, std::move(token), idForWrite(release), status);
    });
    const std::optional<QString> token = co_await std::move(sending);
    if (!self || !token)
        co_return;
    tell(opsText(AppLocalizations::current(), OpsText::ReleaseStatusUpdated));
    co_await load();
}

QCoro::Task<> AppReleasesController::openAppReleaseForm(std::optional<QJsonObject> release, bool clone)
{
    QPointer self(this);
    // Without an opener there is no form to show, and nothing is sent.
    if (!m_opener)
        co_return;
    QCoro::Task<std::optional<QByteArray>> opening = m_opener(release, clone);
    const std::optional<QByteArray> body = co_await std::move(opening);
    if (!body || !self)
        co_return;
    // A clone is a new release: it is created, never written over its source.
    const std::optional<QJsonObject> edited = clone ? std::nullopt : release;
    // edited is empty for adding and for cloning, so both create; only a plain edit takes an id
    // from the record. The lambda holds its own copies of the record and body.
    QCoro::Task<std::optional<QString>> sending = write([edited, body = *body](const ApiClient &api, QString token) {
        return edited ? updateAppRelease(api, std::move(token), idForWrite(*edited), body)
                      : createAppRelease(api, std::move(token), body);
    });
    const std::optional<QString> token = co_await std::move(sending);
    if (!self || !token)
        co_return;
    tell(opsText(AppLocalizations::current(), OpsText::ReleaseSaved));
    co_await load();
}

} // namespace vantorel
