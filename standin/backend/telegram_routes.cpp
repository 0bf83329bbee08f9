#include "backend/telegram_routes.h"

#include <algorithm>

#include <QJsonArray>
#include <QRegularExpression>

#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "console_output.h"
#include "http/route_table.h"
#include "storage/database.h"
#include "storage/telegram_table.h"
#include "storage/token_crypto.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
const QString kPath = u"/telegram-trend-subscription"_s;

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

HttpResponse answerFor(const TelegramTable &table, const QString &email, const QJsonObject &extra = {})
{
    bool failed = false;
    const std::optional<TelegramSubscription> subscription = table.find(email, failed);
    if (failed)
        return storageFailure();
    QJsonObject answer = subscription.value_or(TelegramSubscription{}).toJson();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer.insert(it.key(), it.value());
    return HttpResponse::json(200, answer);
}

HttpResponse request(const Database &database, const TelegramTable &table, const QString &email,
                     const HttpRequest &httpRequest)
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
    const bool summaries = body.value(u"trend_summaries"_s) == QJsonValue(true);
    const bool status = body.value(u"trend_status"_s) == QJsonValue(true);
    if (!summaries && !status)
        return HttpResponse::error(422, u"validation_failed"_s, u"Select at least one service"_s);

    bool failed = false;
    const TelegramSubscription before = table.find(email, failed).value_or(TelegramSubscription{});
    if (failed)
        return storageFailure();
    QStringList pending;
    for (const QString &service : telegramServiceKeys()) {
        const bool selected = service == u"trend_summaries"_s ? summaries : status;
        if (selected && before.statuses.value(service) != u"ACTIVE"_s)
            pending.append(service);
    }
    const bool stored = database.transaction([&] {
        return table.saveRequest(email, username, summaries, status)
               && std::all_of(pending.cbegin(), pending.cend(), [&](const QString &service) {
                      return table.setStatus(email, service, u"PENDING"_s);
                  });
    });
    if (!stored)
        return storageFailure();
    QJsonObject links;
    if (table.invitesEnabled()) {
        for (const QString &service : pending)
            links.insert(service, inviteLink());
    }
    return answerFor(table, email, {{u"invite_urls"_s, links}});
}

HttpResponse leave(const TelegramTable &table, const QString &email, const QString &service)
{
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
    return answerFor(table, email);
}
} // namespace

void registerTelegramRoutes(RouteTable &routes, const BackendContext &context, const Database &database)
{
    const TelegramTable table(database);
    if (!table.ensureSchema())
        printErrorLine(u"telegram: the tables could not be created"_s);
    const SessionTable &sessions = context.sessions;
    routes.add("GET", kPath, [table, &sessions](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        return answerFor(table, session->email);
    });
    routes.add("POST", kPath, [table, &sessions, &database](const HttpRequest &httpRequest) {
        const std::optional<SessionRecord> session = authenticate(httpRequest, sessions);
        if (!session)
            return notAuthenticated();
        return request(database, table, session->email, httpRequest);
    });
    routes.add("DELETE", kPath + u"/{service}"_s, [table, &sessions](const HttpRequest &request) {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        return leave(table, session->email, request.pathParams.value(u"service"_s));
    });
}

} // namespace vantorel::standin
