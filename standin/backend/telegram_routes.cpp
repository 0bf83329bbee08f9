/*
 * Serves an account's Telegram subscription (read, request, leave) and the staff's choice of
 * channel language. The subscription handlers take the email from the bearer's session, so the
 * body cannot name another account. A change is stored first, then audited, then answered by
 * reading the table again. The language settings live in one object shared by the staff routes and
 * the control route, so a change shows on the next request without touching the database tables
 * used here.
 */
#include "backend/telegram_routes.h"

#include <algorithm>

#include <QJsonArray>
#include <QRegularExpression>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/role_gate.h"
#include "console_output.h"
#include "http/route_table.h"
#include "storage/database.h"
#include "storage/telegram_table.h"
#include "storage/token_crypto.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kPath = u"/telegram-trend-subscription"_s;

// After an optional "@" come 5 to 32 ASCII characters, the first a letter: "@abcde" passes,
// "@abcd" does not. The anchored pattern must cover the whole text, so surrounding spaces are
// refused.
bool isTelegramUsername(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"@?[A-Za-z][A-Za-z0-9_]{4,31}"_s));
    return pattern.match(text).hasMatch();
}

// A one-time join link as Telegram writes them: "https://t.me/+" and 16 URL-safe characters.
QString inviteLink()
{
    return u"https://t.me/+"_s + randomToken(12);
}

HttpResponse storageFailure()
{
    return HttpResponse::detail(500, u"The Telegram request could not be stored"_s);
}

// An account without a row gets the default subscription, not a 404. Members in extra are added
// last and replace ones of the same name.
HttpResponse answerFor(const TelegramTable &table, const QString &email, const QJsonObject &extra = {})
{
    // find gives none both for a missing row and for a failed read; only this flag tells them
    // apart, so it is checked before the result is used.
    bool failed = false;
    const std::optional<TelegramSubscription> subscription = table.find(email, failed);
    if (failed)
        return storageFailure();
    QJsonObject answer = subscription.value_or(TelegramSubscription{}).toJson();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return HttpResponse::json(200, answer);
}

HttpResponse request(const Database &database, const TelegramTable &table, const AuditLogTable &audit,
                     const QString &email, const HttpRequest &httpRequest)
{
    QJsonObject body;
    if (!httpRequest.jsonObject(body))
        return HttpResponse::error(422, u"validation_failed"_s, u"The body must be a JSON object"_s);
    const QJsonValue id = body.value(u"telegram_id"_s);
    // Taken as sent: the client trims the name before it asks.
    const QString username = id.toString();
    if (!id.isString() || !isTelegramUsername(username))
        return HttpResponse::error(422, u"validation_failed"_s, u"Invalid Telegram username"_s,
                                   {{u"field"_s, u"telegram_id"_s}});
    // Only a JSON true selects a service; "true", 1 or a missing member all count as not selected.
    const bool summaries = body.value(u"trend_summaries"_s) == QJsonValue(true);
    const bool status = body.value(u"trend_status"_s) == QJsonValue(true);
    if (!summaries && !status)
        return HttpResponse::error(422, u"validation_failed"_s, u"Select at least one service"_s);

    bool failed = false;
    // A failed read also ends as a default subscription here, so the flag has to be checked before
    // the statuses are trusted.
    const TelegramSubscription before = table.find(email, failed).value_or(TelegramSubscription{});
    if (failed)
        return storageFailure();
    QStringList pending;
    for (const QString &service : telegramServiceKeys()) {
        // Every key other than "trend_summaries" follows the second flag, so a further service
        // would need a case of its own. A service already ACTIVE stays out of the list: asking
        // again for both when one is active sets only the other to PENDING.
        const bool selected = service == u"trend_summaries"_s ? summaries : status;
        if (selected && before.statuses.value(service) != u"ACTIVE"_s)
            pending.append(service);
    }
    // The request and its statuses are written in one transaction. all_of stops at the first
    // status that cannot be set, and the resulting false is reported to the transaction as
    // failure.
    const bool stored = database.transaction([&] {
        return table.saveRequest(email, username, summaries, status)
               && std::all_of(pending.cbegin(), pending.cend(), [&](const QString &service) {
                      return table.setStatus(email, service, u"PENDING"_s);
                  });
    });
    if (!stored)
        return storageFailure();
    // Links are made after the data is stored and go only into this answer. With invites off the
    // member is still sent, as an empty object.
    QJsonObject links;
    const bool invites = table.invitesEnabled();
    if (invites) {
        for (const QString &service : pending)
            links.insert(service, inviteLink());
    }
    // What the request leaves the account waiting for, in the audit trail's status words.
    const QString outcome = pending.isEmpty() ? u"SUBSCRIBED"_s
                            : invites         ? u"ACTION_REQUIRED"_s
                                              : u"PENDING_CONFIGURATION"_s;
    // Recorded only once the request is stored. The details hold the choices and the outcome, not
    // the Telegram name.
    recordAudit(audit, auditOriginOf(httpRequest), email, u"telegram_trend_subscription.requested"_s,
                {{u"trend_summaries"_s, summaries}, {u"trend_status"_s, status}, {u"status"_s, outcome}});
    return answerFor(table, email, {{u"invite_urls"_s, links}});
}

HttpResponse leave(const TelegramTable &table, const AuditLogTable &audit, const QString &email,
                   const HttpRequest &httpRequest)
{
    const QString service = httpRequest.pathParams.value(u"service"_s);
    // An unknown service is turned away before the table is read; a known one the account never
    // asked for gets the same 404 further down.
    if (!telegramServiceKeys().contains(service))
        return HttpResponse::error(404, u"record_not_found"_s, u"Record not found"_s);
    bool failed = false;
    const std::optional<TelegramSubscription> subscription = table.find(email, failed);
    if (failed)
        return storageFailure();
    if (!subscription || subscription->statuses.value(service).isEmpty())
        return HttpResponse::error(404, u"record_not_found"_s, u"Record not found"_s);
    if (!table.unsubscribe(email, service))
        return storageFailure();
    recordAudit(audit, auditOriginOf(httpRequest), email, u"telegram_trend_subscription.unsubscribed"_s,
                {{u"service"_s, service}, {u"status"_s, u"UNSUBSCRIBED"_s}});
    return answerFor(table, email);
}
} // namespace

void registerTelegramRoutes(RouteTable &routes, const BackendContext &context, const Database &database)
{
    // The handlers copy this table but refer to the sessions, the database and the audit log,
    // which must outlive the routes.
    const TelegramTable table(database);
    // A failure is only printed; the routes are registered all the same.
    if (!table.ensureSchema())
        printErrorLine(u"telegram: the tables could not be created"_s);
    const SessionTable &sessions = context.sessions;
    routes.add("GET", kPath, [table, &sessions](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        return answerFor(table, session->email);
    });
    const AuditLogTable &audit = context.audit;
    // The parameter is not called request as in the other handlers, because that name would hide
    // the function called below.
    routes.add("POST", kPath, [table, &sessions, &database, &audit](const HttpRequest &httpRequest) {
        const std::optional<SessionRecord> session = authenticate(httpRequest, sessions);
        if (!session)
            return notAuthenticated();
        return request(database, table, audit, session->email, httpRequest);
    });
    routes.add("DELETE", kPath + u"/{service}"_s, [table, &sessions, &audit](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        return leave(table, audit, session->email, request);
    });
}

namespace {
// Checks both the environment variable and the staff's choice. The comparison is exact, so "EN" or
// "zh-Hant" is not accepted.
const QStringList kChannelLanguages{u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s};

QJsonObject settingsJson(const TelegramChannelSettings &settings)
{
    // Shows only the staff's own choice; null means none was made, even if the environment sets a
    // language.
    return {{u"language"_s, settings.language ? QJsonValue(*settings.language) : QJsonValue(QJsonValue::Null)}};
}
} // namespace

std::shared_ptr<TelegramChannelSettings> telegramChannelSettingsFromEnvironment()
{
    // The environment's value is kept apart from the staff's choice, so clearing the choice later
    // does not lose it. An unset or blank variable passes silently; an unknown one is reported and
    // left out.
    auto settings = std::make_shared<TelegramChannelSettings>();
    const QString configured = qEnvironmentVariable("VANTOREL_TELEGRAM_LANGUAGE").trimmed();
    if (kChannelLanguages.contains(configured))
        settings->environmentLanguage = configured;
    else if (!configured.isEmpty())
        printErrorLine(u"telegram: VANTOREL_TELEGRAM_LANGUAGE is none of en, ms, zh, zh_Hant; using en"_s);
    return settings;
}

void registerTelegramSettingsRoutes(RouteTable &routes, const BackendContext &context,
                                    std::shared_ptr<TelegramChannelSettings> settings)
{
    const QString path = u"/admin/telegram-settings"_s;
    // The shared pointer is captured by value, so the routes see the same settings object and keep
    // it alive.
    routes.add("GET", path, [context, settings](const HttpRequest &request) {
        const GateOutcome gate = requireStaff(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        return HttpResponse::json(200, settingsJson(*settings));
    });
    routes.add("PUT", path, [context, settings](const HttpRequest &request) {
        const GateOutcome gate = requireStaff(request, context.sessions, context.users);
        if (!gate)
            return gate.refusal;
        QJsonObject body;
        // The key must be there even to clear the choice: {"language": null} clears it, while {}
        // is refused.
        if (!request.jsonObject(body) || !body.contains(u"language"_s))
            return HttpResponse::error(422, u"validation_failed"_s, u"language is required"_s,
                                       {{u"field"_s, u"language"_s}});
        const QJsonValue asked = body.value(u"language"_s);
        // A value that is not a text, such as 5, reads as an empty text, which is not in the list,
        // and is refused as well.
        if (!asked.isNull() && !kChannelLanguages.contains(asked.toString()))
            return HttpResponse::error(422, u"validation_failed"_s, u"language must be en, ms, zh, zh_Hant or null"_s,
                                       {{u"field"_s, u"language"_s}});
        settings->language = asked.isNull() ? std::nullopt : std::optional<QString>(asked.toString());
        // Written after the change, so the audit entry holds the new choice. The user can be read
        // here because the gate has passed.
        recordAudit(context.audit, auditOriginOf(request), gate.user->email, u"telegram_settings.changed"_s,
                    settingsJson(*settings));
        return HttpResponse::json(200, settingsJson(*settings));
    });
}

void registerTelegramChannelControlRoutes(RouteTable &routes, std::shared_ptr<const TelegramChannelSettings> settings)
{
    // Unlike the staff's GET, which shows the bare choice, this asks the settings which language
    // is in force at the time of the call.
    routes.add("GET", u"/control/telegram/channel-language"_s, [settings](const HttpRequest &) {
        return HttpResponse::json(200, QJsonObject{{u"language"_s, settings->inForce()}});
    });
}

} // namespace vantorel::standin
