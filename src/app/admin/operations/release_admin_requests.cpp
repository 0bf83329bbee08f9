/*
 * Maps listing, creating and updating application releases to HTTP methods and paths, and returns
 * the task of the shared record helpers without waiting for it.
 */
#include "admin/operations/release_admin_requests.h"

#include "admin/operations/admin_record_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonArray> fetchAppReleases(const ApiClient &api, QString token)
{
    return fetchAdminRecords(api, u"/admin/app-releases"_s, std::move(token));
}

QCoro::Task<QJsonObject> createAppRelease(const ApiClient &api, QString token, QByteArray body)
{
    return writeAdminRecord(api, QByteArrayLiteral("POST"), u"/admin/app-releases"_s, std::move(token), std::move(body));
}

QCoro::Task<QJsonObject> updateAppRelease(const ApiClient &api, QString token, qint64 id, QByteArray body)
{
    // PUT with the id in the path: id 7 gives /admin/app-releases/7.
    return writeAdminRecord(api, QByteArrayLiteral("PUT"), u"/admin/app-releases/"_s + QString::number(id),
                            std::move(token), std::move(body));
}

QCoro::Task<QJsonObject> updateAppReleaseStatus(const ApiClient &api, QString token, qint64 id, QString status)
{
    // The status is sent as given, in a JSON object of its own, while nullopt takes the place of
    // the body text.
    return writeAdminRecord(api, QByteArrayLiteral("PUT"), u"/admin/app-releases/%1/status"_s.arg(id), std::move(token),
                            std::nullopt, QJsonObject{{u"status"_s, status}});
}

} // namespace vantorel
