/*
 * Builds the alert requests and passes them to ApiClient::fetchObject, whose result or exception
 * goes straight to the awaiting caller. The announcements accept only status 200, while both
 * tenant settings calls accept any status below 400.
 */
#include "alerts/alert_feed_requests.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchAlertAnnouncements(const ApiClient &api, QString token, QString timeZone,
                                                 int windowMinutes)
{
    ApiQuery query{{u"window_minutes"_s, QString::number(windowMinutes)}};
    // An empty time zone is left out entirely rather than sent as an empty parameter.
    if (!timeZone.isEmpty())
        query.append({u"timezone"_s, timeZone});
    ApiRequest request{.path = u"/dashboard/common-announcements"_s, .query = std::move(query), .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> fetchTenantNotificationSettings(const ApiClient &api, QString token)
{
    ApiRequest request{.path = u"/tenant/notifications"_s, .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Below400);
}

// Written by hand because QJsonObject sorts its members by key, which would lose the given order.
// A list of (b, true), (a, false) gives {"b":true,"a":false}; an empty list gives {}.
QByteArray tenantSwitchesJson(const TenantSwitches &switches)
{
    QByteArray text = "{";
    for (qsizetype i = 0; i < switches.size(); ++i) {
        if (i > 0)
            text += ',';
        // Keys are the screen's own constants; quoting through QJsonDocument keeps any text safe.
        const QByteArray quoted = QJsonDocument(QJsonArray{switches.at(i).first}).toJson(QJsonDocument::Compact);
        // The key was serialized as a one-element array, such as ["b"]; cutting the first and last
        // character leaves the quoted and escaped string.
        text += quoted.mid(1, quoted.size() - 2);
        text += switches.at(i).second ? ":true" : ":false";
    }
    text += '}';
    return text;
}

QCoro::Task<QJsonObject> saveTenantNotificationSettings(const ApiClient &api, QString token, TenantSwitches switches)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = u"/tenant/notifications"_s,
                       .token = std::move(token),
                       .jsonText = tenantSwitchesJson(switches)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Below400);
}

} // namespace vantorel
