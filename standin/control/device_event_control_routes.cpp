/*
 * Stores a device event with a chosen type, address and age, so that a test can build up a history
 * without waiting for it. The request body serves twice: InstallationFacts reads the device
 * members from it, and the handler reads the event's own. The risk values are not taken from the
 * request; they come back in the event that the table's record call returns.
 */
#include "control/device_event_control_routes.h"

#include <QDateTime>
#include <QJsonArray>

#include "http/route_table.h"
#include "storage/device_installation_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerDeviceEventControlRoutes(RouteTable &routes, const Database &database)
{
    routes.add("POST", u"/control/device-events"_s, [&database](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"email"_s).isString())
            return HttpResponse::detail(400, u"the body must be {email: text, installation_id: text, ...}"_s);
        const std::optional<InstallationFacts> facts = InstallationFacts::fromContext(body);
        if (!facts)
            return HttpResponse::detail(400, u"installation_id must be 32 to 128 of A-Z, a-z, 0-9, _ and -"_s);
        // The default covers an absent type and also one that is not text; any other text has to
        // match one of the two names exactly.
        const QString type = body.value(u"event_type"_s).toString(u"ACCOUNT_REGISTERED"_s);
        if (type != u"ACCOUNT_REGISTERED"_s && type != u"LOGIN_SUCCEEDED"_s)
            return HttpResponse::detail(400, u"event_type must be ACCOUNT_REGISTERED or LOGIN_SUCCEEDED"_s);
        // A value that is not a number counts as 0, which means now. Negative ages are refused, so
        // an event can't lie in the future.
        const double minutes = body.value(u"minutes_ago"_s).toDouble(0);
        if (!(minutes >= 0))
            return HttpResponse::detail(400, u"minutes_ago must be 0 or more"_s);
        // Minutes may be fractional and are cut to whole seconds after the multiplication: 1.5
        // gives 90 seconds ago.
        const DeviceEvent event{.email = body.value(u"email"_s).toString(),
                                .eventType = type,
                                .ipAddress = body.value(u"ip_address"_s).toString(),
                                .createdAt = QDateTime::currentSecsSinceEpoch() - qint64(minutes * 60)};
        // The table object is made anew for each request, so the handler keeps just the reference
        // to the database, which must outlive the routes.
        const std::optional<DeviceEvent> stored = DeviceInstallationTable(database).record(*facts, event);
        if (!stored)
            return HttpResponse::detail(500, u"The event could not be stored"_s);
        return HttpResponse::json(200, QJsonObject{{u"risk_level"_s, stored->riskLevel},
                                                   {u"risk_score"_s, stored->riskScore},
                                                   {u"risk_flags"_s, QJsonArray::fromStringList(stored->riskFlags)}});
    });
}

} // namespace vantorel::standin
