/*
 * Lets a test set, list and mark the coins of an account without going through the ordinary
 * routes. Each handler checks its input, looks the account up in UserTable, and then works on
 * CoinTable with the email from the found record rather than the one in the request. Storage
 * failures become a 500, an unknown account a 404.
 */
#include "control/coin_control_routes.h"

#include <QDateTime>
#include <QJsonArray>

#include "backend/coin_plan.h"
#include "http/route_table.h"
#include "storage/coin_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Reads the list back from the table, so the answer after a POST shows what was stored, with its
// ids and times, and not an echo of the request. An empty list is a normal answer; nullopt means
// the read failed.
HttpResponse coinsOf(const CoinTable &coins, const QString &email)
{
    const std::optional<std::vector<CoinRecord>> list = coins.list(email);
    if (!list)
        return HttpResponse::detail(500, u"The coins could not be read"_s);
    QJsonArray answer;
    for (const CoinRecord &coin : *list)
        answer.append(coin.toJson());
    return HttpResponse::json(200, QJsonObject{{u"email"_s, email}, {u"coins"_s, answer}});
}
} // namespace

void registerCoinControlRoutes(RouteTable &routes, const Database &database, const UserTable &users)
{
    // The handlers outlive this function, so each captures its own copy of this local table
    // object. The users are captured by reference and must outlive the routes.
    const CoinTable coins(database);
    routes.add("POST", u"/control/coins"_s, [coins, &users](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body) || !body.value(u"email"_s).isString() || !body.value(u"symbols"_s).isArray())
            return HttpResponse::detail(400, u"the body must be {email: text, symbols: [text]}"_s);
        QStringList symbols;
        // The whole list is checked before anything is replaced, so one bad symbol leaves the
        // account's coins as they were. Trimming serves the emptiness test alone: " btc " is
        // passed on with its spaces.
        for (const QJsonValue &symbol : body.value(u"symbols"_s).toArray()) {
            if (!symbol.isString() || symbol.toString().trimmed().isEmpty())
                return HttpResponse::detail(400, u"every symbol must be a non-empty text"_s);
            symbols.append(symbol.toString());
        }
        const std::optional<UserRecord> user = users.find(body.value(u"email"_s).toString());
        if (!user)
            return HttpResponse::detail(404, u"Unknown user"_s);
        if (!coins.replace(user->email, symbols))
            return HttpResponse::detail(500, u"The coins could not be stored"_s);
        return coinsOf(coins, user->email);
    });
    routes.add("POST", u"/control/coins/history-filling"_s, [coins, &users](const HttpRequest &request) {
        QJsonObject body;
        // The symbol may be left out, but an explicit null is neither undefined nor a string and
        // gets a 400.
        if (!request.jsonObject(body) || !body.value(u"email"_s).isString() || !body.value(u"filling"_s).isBool()
            || !(body.value(u"symbol"_s).isUndefined() || body.value(u"symbol"_s).isString()))
            return HttpResponse::detail(400, u"the body must be {email: text, filling: bool, symbol?: text}"_s);
        const std::optional<UserRecord> user = users.find(body.value(u"email"_s).toString());
        if (!user)
            return HttpResponse::detail(404, u"Unknown user"_s);
        // Filling is stored as an end time, so it runs out without a second call. Ending it early
        // writes 0, a time long past.
        const qint64 until =
            body.value(u"filling"_s).toBool() ? QDateTime::currentSecsSinceEpoch() + kHistoryFillingSeconds : 0;
        // The count may be 0, which is still a success; nullopt is what reports a failed write.
        const std::optional<int> changed =
            coins.setFillingUntil(user->email, coinBaseSymbol(body.value(u"symbol"_s).toString()), until);
        if (!changed)
            return HttpResponse::detail(500, u"The coins could not be stored"_s);
        return HttpResponse::json(200, QJsonObject{{u"email"_s, user->email}, {u"changed"_s, *changed}});
    });
    routes.add("GET", u"/control/coins"_s, [coins, &users](const HttpRequest &request) {
        const std::optional<UserRecord> user =
            users.find(request.query.queryItemValue(u"email"_s, QUrl::FullyDecoded));
        if (!user)
            return HttpResponse::detail(404, u"Unknown user"_s);
        return coinsOf(coins, user->email);
    });
}

} // namespace vantorel::standin
