/*
 * Sets Telegram service states for an account and switches invite links on or off, with a POST
 * route for each. Both handlers hold their own copy of the table object and follow the same path:
 * check the body, write to the table, then read back from it for the answer.
 */
#include "control/telegram_control_routes.h"

#include "http/route_table.h"
#include "storage/telegram_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void registerTelegramControlRoutes(RouteTable &routes, const Database &database)
{
    const TelegramTable table(database);
    routes.add("POST", u"/control/telegram/services"_s, [table](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        const QString email = body.value(u"email"_s).toString().trimmed().toLower();
        const QString service = body.value(u"service"_s).toString();
        // A missing or non-text status counts as "ACTIVE"; an empty text is kept and goes on to
        // the status check.
        const QString status = body.value(u"status"_s).toString(u"ACTIVE"_s);
        if (email.isEmpty())
            return HttpResponse::detail(400, u"email is required"_s);
        if (!telegramServiceKeys().contains(service))
            return HttpResponse::detail(400, u"unknown service "_s + service);
        if (!isTelegramServiceStatus(status))
            return HttpResponse::detail(400, u"status must be PENDING, ACTIVE or UNSUBSCRIBED"_s);
        // UNSUBSCRIBED is what a DELETE that went through leaves, selection cleared.
        const bool stored = status == u"UNSUBSCRIBED"_s ? table.unsubscribe(email, service)
                                                        : table.setStatus(email, service, status);
        if (!stored)
            return HttpResponse::detail(500, u"the state could not be stored"_s);
        bool failed = false;
        // The answer shows the account's whole subscription, not just the service that changed. If
        // the lookup yields no record, a default subscription is sent.
        return HttpResponse::json(200, table.find(email, failed).value_or(TelegramSubscription{}).toJson());
    });
    routes.add("POST", u"/control/telegram/invites"_s, [table](const HttpRequest &request) {
        QJsonObject body;
        // Only a real JSON boolean is taken; 1 or "true" gets a 400, as toBool would quietly read
        // them as false.
        if (!request.jsonObject(body) || !body.value(u"enabled"_s).isBool())
            return HttpResponse::detail(400, u"the body must be {\"enabled\": bool}"_s);
        if (!table.setInvitesEnabled(body.value(u"enabled"_s).toBool()))
            return HttpResponse::detail(500, u"the setting could not be stored"_s);
        return HttpResponse::json(200, QJsonObject{{u"invites_enabled"_s, table.invitesEnabled()}});
    });
}

} // namespace vantorel::standin
