/*
 * Builds the administrators' report requests, awaits them and checks the answers. Each coroutine
 * assembles a named request, sends it through the given client and passes the response to one
 * shared check, so HTTP errors and answers of the wrong shape are treated alike in all reports.
 * The audit log also goes back to the raw body for the order of its members.
 */
#include "admin/admin_report_requests.h"

#include <utility>

#include "admin/audit_details_order.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The status is tested before the body is parsed, so an error answer is decoded as an error and
// not judged as a report. A valid JSON array or null still ends in GeneralFailure.
QJsonObject objectOrThrow(const HttpResponse &response)
{
    if (response.status >= 400)
        decodeApiError(response);
    const QJsonValue value = parseJsonBodyOrThrow(response);
    if (!value.isObject())
        throw GeneralFailure(u"FormatException: the answer is not a JSON object"_s);
    return value.toObject();
}
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<AuditLogAnswer> fetchAuditLogs(const ApiClient &api, QString token, int page, QString search,
                                           QString timeZone)
{
    ApiQuery query{{u"page"_s, QString::number(page)},
                   {u"page_size"_s, QString::number(kAuditLogPageSize)},
                   {u"timezone"_s, std::move(timeZone)}};
    // A search of blanks only trims to nothing and adds no parameter.
    if (const QString trimmed = search.trimmed(); !trimmed.isEmpty())
        query.append({u"search"_s, trimmed});
    ApiRequest request{.path = u"/admin/audit-logs"_s, .query = std::move(query), .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    QJsonObject body = objectOrThrow(response);
    // QJsonObject keeps its members sorted by key, so the order in which the backend wrote them
    // has to be read from the body text. This runs after objectOrThrow has accepted the answer.
    AuditLogAnswer answer{.body = std::move(body),
                          .detailsKeyOrder = auditDetailsKeyOrders(decodeBodyText(response.body, response.contentType))};
    co_return answer;
}

ApiQuery deviceInstallationsQuery(const DeviceInstallationQuery &query)
{
    ApiQuery out{{u"page"_s, QString::number(query.page)},
                 {u"page_size"_s, QString::number(kDeviceInstallationPageSize)},
                 {u"timezone"_s, query.timeZone}};
    if (const QString trimmed = query.search.trimmed(); !trimmed.isEmpty())
        out.append({u"search"_s, trimmed});
    // The pairs refer to the optionals inside query without copying them, which holds because the
    // array does not outlive this call. Its order is the order of the parameters.
    const std::pair<QString, const std::optional<QString> &> filters[] = {
        {u"platform"_s, query.platform}, {u"app_version"_s, query.appVersion}, {u"new_within"_s, query.newWithin}};
    for (const auto &[key, value] : filters) {
        // A filter that is set but empty counts as not set: platform "android" with an empty app
        // version adds only "platform".
        if (value && !value->isEmpty())
            out.append({key, *value});
    }
    return out;
}

// The filters arrive by value, so the coroutine owns them however the caller's copy changes.
QCoro::Task<QJsonObject> fetchDeviceInstallations(const ApiClient &api, QString token, DeviceInstallationQuery query)
{
    ApiRequest request{.path = u"/admin/device-installations"_s,
                       .query = deviceInstallationsQuery(query),
                       .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    co_return objectOrThrow(response);
}

QCoro::Task<QJsonObject> fetchUserDeviceRisk(const ApiClient &api, QString token, qint64 userId, QString timeZone)
{
    // User 42 gives the path "/admin/users/42/device-risk".
    ApiRequest request{.path = u"/admin/users/"_s + QString::number(userId) + u"/device-risk"_s,
                       .query = {{u"timezone"_s, std::move(timeZone)}},
                       .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    co_return objectOrThrow(response);
}

} // namespace vantorel
