/*
 * Registers three POST routes that steer price alerts: one sets the limit per symbol, one shifts
 * the clock, and one inserts a record directly. The first two write into the shared rules object,
 * while the third goes through the user and alert tables. Both helpers work on the JSON body: one
 * is strict about whole numbers, the other fills gaps with defaults.
 */
#include "control/price_alert_control_routes.h"

#include <QDateTime>

#include "backend/price_alert_routes.h"
#include "http/route_table.h"
#include "storage/price_alert_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
std::optional<qint64> integerMember(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    // A number must survive the trip through qint64 unchanged: 250 stays 250 and passes, while 2.5
    // becomes 2 and is refused. A missing member is not a double and is refused too.
    if (!value.isDouble() || value.toDouble() != double(qint64(value.toDouble())))
        return std::nullopt;
    return qint64(value.toDouble());
}

PriceAlertRecord rawRecord(const QString &email, const QJsonObject &alert)
{
    // Defaults stand in for members of the wrong type as well as absent ones, so a "symbol" of 5
    // gives "BTC". A fractional trigger_count loses its fraction: 2.9 is stored as 2.
    PriceAlertRecord record{.email = email,
                            .symbol = alert.value(u"symbol"_s).toString(u"BTC"_s),
                            .direction = alert.value(u"direction"_s).toString(u"UP"_s),
                            .frequency = alert.value(u"frequency"_s).toString(u"ONCE"_s),
                            .enabled = alert.value(u"enabled"_s).toBool(true),
                            .armed = alert.value(u"armed"_s).toBool(true),
                            .triggerCount = qint64(alert.value(u"trigger_count"_s).toDouble(0))};
    // Testing for presence keeps an explicit null apart from a target that was left out.
    if (alert.contains(u"target_price"_s))
        record.target = alert.value(u"target_price"_s);
    // An absent or unreadable text gives an invalid time, and the field keeps its default;
    // "1970-01-01T00:00:01.500Z" gives 1500.
    const QDateTime triggeredAt = QDateTime::fromString(alert.value(u"last_triggered_at"_s).toString(), Qt::ISODateWithMs);
    if (triggeredAt.isValid())
        record.lastTriggeredAtMs = triggeredAt.toMSecsSinceEpoch();
    if (alert.value(u"last_triggered_price"_s).isDouble())
        record.lastTriggeredPrice = alert.value(u"last_triggered_price"_s).toDouble();
    return record;
}
} // namespace

void registerPriceAlertControlRoutes(RouteTable &routes, const Database &database, const UserTable &users,
                                     std::shared_ptr<PriceAlertRules> rules)
{
    routes.add("POST", u"/control/price-alerts/limit"_s, [rules](const HttpRequest &request) {
        QJsonObject body;
        const std::optional<qint64> limit = request.jsonObject(body) ? integerMember(body, u"limit_per_symbol"_s)
                                                                     : std::nullopt;
        // The upper bound also keeps the narrowing to int below exact; 0 is a permitted limit.
        if (!limit || *limit < 0 || *limit > 1000)
            return HttpResponse::detail(400, u"limit_per_symbol must be a whole number from 0 to 1000"_s);
        rules->limitPerSymbol = int(*limit);
        return HttpResponse::json(200, QJsonObject{{u"limit_per_symbol"_s, rules->limitPerSymbol}});
    });
    routes.add("POST", u"/control/price-alerts/clock"_s, [rules](const HttpRequest &request) {
        QJsonObject body;
        const std::optional<qint64> offset = request.jsonObject(body) ? integerMember(body, u"offset_ms"_s)
                                                                      : std::nullopt;
        if (!offset)
            return HttpResponse::detail(400, u"offset_ms must be a whole number"_s);
        // The offset replaces the previous one and does not add to it: 5000 followed by 1000
        // leaves 1000.
        rules->clockOffsetMs = *offset;
        return HttpResponse::json(200, QJsonObject{{u"offset_ms"_s, rules->clockOffsetMs}});
    });
    const PriceAlertTable alerts(database);
    // The alert table is copied into the handler, but the user table is held by reference and must
    // outlive it.
    routes.add("POST", u"/control/price-alerts"_s, [alerts, &users](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"email"_s).isString() || !body.value(u"alert"_s).isObject())
            return HttpResponse::detail(400, u"the body must be {email: text, alert: {...}}"_s);
        const std::optional<UserRecord> user = users.find(body.value(u"email"_s).toString());
        if (!user)
            return HttpResponse::detail(404, u"Unknown user"_s);
        PriceAlertRecord record = rawRecord(user->email, body.value(u"alert"_s).toObject());
        const std::optional<qint64> id = alerts.insert(record);
        if (!id)
            return HttpResponse::detail(500, u"The price alert could not be stored"_s);
        // The id exists only after the insert, so it is filled in before the record is turned into
        // the answer.
        record.id = *id;
        return HttpResponse::json(200, record.toJson());
    });
}

} // namespace vantorel::standin
