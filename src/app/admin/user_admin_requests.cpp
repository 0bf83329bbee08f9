/*
 * Turns the administrators' user operations into HTTP requests and their answers into JSON values.
 * Most operations fill an ApiRequest and leave the checking of the answer to the client's
 * fetchList or fetchObject. The audit log takes the raw response instead, because it needs the
 * body's text as well as its parsed form. The functions are coroutines holding the client by
 * reference, so the client must outlive the returned task; the strings are taken by value and stay
 * valid while it waits.
 */
#include "admin/user_admin_requests.h"

#include <utility>

#include "admin/audit_details_order.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The tail brings its own slash: 42 and "/vip" give "/admin/users/42/vip".
QString userPath(qint64 userId, QStringView tail)
{
    return u"/admin/users/"_s + QString::number(userId) + tail;
}
} // namespace

ApiQuery adminUsersQuery(const QString &search, const QString &role, const QString &participation,
                         const QString &accountStatus)
{
    ApiQuery query;
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({u"search"_s, trimmed});
    // The pairs refer to the parameters instead of copying them, which works because the array
    // does not leave this function.
    const std::pair<QString, const QString &> choices[] = {
        {u"role"_s, role}, {u"participation"_s, participation}, {u"account_status"_s, accountStatus}};
    for (const auto &[key, value] : choices) {
        // Only the exact word "all" drops a filter. An empty choice is still sent, as a key with
        // an empty value.
        if (value != u"all"_s)
            query.append({key, value});
    }
    return query;
}

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonArray> fetchAdminUsers(const ApiClient &api, QString token, QString search, QString role,
                                        QString participation, QString accountStatus)
{
    ApiRequest request{.path = u"/admin/users"_s,
                       .query = adminUsersQuery(search, role, participation, accountStatus),
                       .token = std::move(token)};
    co_return co_await api.fetchList(std::move(request));
}

QCoro::Task<QJsonObject> setUserSubadmin(const ApiClient &api, QString token, qint64 userId, bool flag)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = userPath(userId, u"/subadmin"),
                       .token = std::move(token),
                       .body = QJsonObject{{u"is_subadmin"_s, flag}}};
    co_return co_await api.fetchObject(std::move(request));
}

// The level travels as a number, unlike the true or false of the subadmin and active flags.
QCoro::Task<QJsonObject> setUserVip(const ApiClient &api, QString token, qint64 userId, int level)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = userPath(userId, u"/vip"),
                       .token = std::move(token),
                       .body = QJsonObject{{u"is_vip"_s, level}}};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> resetUserAuthenticator(const ApiClient &api, QString token, qint64 userId)
{
    ApiRequest request{.method = QByteArrayLiteral("POST"),
                       .path = userPath(userId, u"/totp/reset"),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> setUserActive(const ApiClient &api, QString token, qint64 userId, bool flag)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = userPath(userId, u"/active"),
                       .token = std::move(token),
                       .body = QJsonObject{{u"is_active"_s, flag}}};
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<AuditLogAnswer> fetchUserAuditLogs(const ApiClient &api, QString token, qint64 userId, int page,
                                               QString timeZone)
{
    ApiRequest request{.path = userPath(userId, u"/audit-logs"),
                       .query = {{u"page"_s, QString::number(page)},
                                 {u"page_size"_s, QString::number(kAuditLogPageSize)},
                                 {u"timezone"_s, std::move(timeZone)}},
                       .token = std::move(token)};
    // send returns the response itself, so the status is checked here, before the body is read as
    // a page of entries.
    const HttpResponse response = co_await api.send(std::move(request));
    if (response.status >= 400)
        decodeApiError(response);
    const QJsonValue value = parseJsonBodyOrThrow(response);
    if (!value.isObject())
        throw GeneralFailure(u"FormatException: the answer is not a JSON object"_s);
    // The body is read twice: the parsed object holds the values, the text gives the order of the
    // keys. For details {"b":1,"a":2} the object lists a before b, and only the text still shows b
    // first.
    AuditLogAnswer answer{.body = value.toObject(),
                          .detailsKeyOrder = auditDetailsKeyOrders(decodeBodyText(response.body, response.contentType))};
    co_return answer;
}

} // namespace vantorel
