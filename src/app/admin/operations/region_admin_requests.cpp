/*
 * Maps listing, creating and updating server regions to HTTP methods and paths, and returns the
 * task of the shared record helpers without waiting for it.
 */
#include "admin/operations/region_admin_requests.h"

#include "admin/operations/admin_record_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonArray> fetchAppRegions(const ApiClient &api, QString token)
{
    return fetchAdminRecords(api, u"/admin/app-regions"_s, std::move(token));
}

QCoro::Task<QJsonObject> createAppRegion(const ApiClient &api, QString token, QByteArray body)
{
    return writeAdminRecord(api, QByteArrayLiteral("POST"), u"/admin/app-regions"_s, std::move(token), std::move(body));
}

QCoro::Task<QJsonObject> updateAppRegion(const ApiClient &api, QString token, qint64 id, QByteArray body)
{
    // The id extends the path used for creating: id 7 gives /admin/app-regions/7.
    return writeAdminRecord(api, QByteArrayLiteral("PUT"), u"/admin/app-regions/"_s + QString::number(id),
                            std::move(token), std::move(body));
}

QCoro::Task<QJsonObject> updateAppRegionStatus(const ApiClient &api, QString token, qint64 id, bool enabled)
{
    // nullopt stands where the other writes pass their body; the flag goes in a separate JSON
    // object, {"is_enabled": true} when enabling.
    return writeAdminRecord(api, QByteArrayLiteral("PUT"), u"/admin/app-regions/%1/status"_s.arg(id), std::move(token),
                            std::nullopt, QJsonObject{{u"is_enabled"_s, enabled}});
}

} // namespace vantorel
