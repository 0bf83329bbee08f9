/*
 * Reads the announcement list with its own status handling and sends the two announcement writes
 * through the shared write helper. The list uses send() directly, which leaves the raw status at
 * hand for turning a 404 into an empty list.
 */
#include "admin/operations/announcement_admin_requests.h"

#include "admin/operations/admin_record_requests.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonArray> fetchAnnouncementsAdmin(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/admin/announcements"_s, .token = std::move(token)};
    QCoro::Task<HttpResponse> sending = api.send(std::move(request));
    const HttpResponse response = co_await sending;
    // Tested before the other statuses: a backend without the list has none to show.
    if (response.status == 404)
        co_return QJsonArray();
    if (response.status >= 400)
        decodeApiError(response);
    const QJsonValue value = parseJsonBodyOrThrow(response);
    // A body that parses but is no array, such as {}, raises an error rather than passing for an
    // empty list.
    if (!value.isArray())
        throw GeneralFailure(u"FormatException: the answer is not a JSON list"_s);
    co_return value.toArray();
}

QCoro::Task<QJsonObject> setAnnouncementEnabled(const ApiClient &api, QString token, qint64 id, bool enabled)
{
    // For id 7 and enabled true this sends PUT /admin/announcements/7/enabled with {"is_enabled":
    // true}. The task is returned without being awaited here, so api must outlive it.
    return writeAdminRecord(api, QByteArrayLiteral("PUT"), u"/admin/announcements/%1/enabled"_s.arg(id),
                            std::move(token), std::nullopt, QJsonObject{{u"is_enabled"_s, enabled}});
}

QCoro::Task<QJsonObject> createAnnouncement(const ApiClient &api, QString token, QString message)
{
    return writeAdminRecord(api, QByteArrayLiteral("POST"), u"/admin/announcements"_s, std::move(token), std::nullopt,
                            QJsonObject{{u"message"_s, message}});
}

} // namespace vantorel
