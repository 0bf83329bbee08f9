/*
 * Serves a signed-in account's coin list: reading, paging, searching the catalogue, validating,
 * adding and removing. Registration wraps each handler in signedIn, which resolves the bearer
 * token to a session and then to a user record, so the answer functions can rely on an existing
 * account. The plan follows from that user's level on each request, and additions and removals are
 * checked against it before they reach the table. A successful write is followed by an audit
 * record; a refusal returns earlier and leaves none.
 */
#include "backend/coin_routes.h"

#include <algorithm>

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include "backend/audit_events.h"
#include "backend/backend_context.h"
#include "backend/bearer_session.h"
#include "backend/coin_plan.h"
#include "backend/query_parameters.h"
#include "http/route_table.h"
#include "storage/coin_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// The listing's 400 text repeats this number and has to change with it.
constexpr int kMaxPageSize = 100;
constexpr int kMaxCatalogueLimit = 200;
// The refusal text for removals names the same 24 hours.
constexpr qint64 kRemovalWindowSeconds = 24 * 3600;

// For a coin table read that gave no value. An empty list is still a value and is answered
// normally.
HttpResponse unreadable()
{
    return HttpResponse::detail(500, u"The coins could not be read"_s);
}

// Whole seconds since the epoch as UTC text: 0 gives "1970-01-01T00:00:00Z".
QString isoUtc(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

// history_filling is worked out at answer time: it turns false once now reaches fillingUntil, so
// no later write has to clear it.
QJsonObject listingRow(const CoinRecord &coin, qint64 now)
{
    return {{u"id"_s, coin.id},
            {u"symbol"_s, coinBaseSymbol(coin.symbol)},
            {u"asset_class"_s, u"CRYPTO"_s},
            {u"history_filling"_s, coin.fillingUntil > now},
            {u"created_at"_s, isoUtc(coin.createdAt)}};
}

HttpResponse listingAnswer(const HttpRequest &request, const std::vector<CoinRecord> &coins, const UserRecord &user)
{
    const std::optional<int> page = positiveParameter(request.query, u"page"_s, 1);
    const std::optional<int> pageSize = positiveParameter(request.query, u"page_size"_s, 50);
    // A page size above 100 is refused, not cut down to the maximum.
    if (!page || !pageSize || *pageSize > kMaxPageSize)
        return HttpResponse::detail(400, u"page must be at least 1 and page_size between 1 and 100"_s);
    // Only the search text is upper-cased; the match is case-sensitive against what coinBaseSymbol
    // returns.
    const QString search = request.query.queryItemValue(u"search"_s, QUrl::FullyDecoded).trimmed().toUpper();
    std::vector<CoinRecord> matching;
    std::copy_if(coins.begin(), coins.end(), std::back_inserter(matching), [&search](const CoinRecord &coin) {
        return search.isEmpty() || coinBaseSymbol(coin.symbol).contains(search);
    });
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonArray data;
    // The product is taken in qsizetype, so on a 64-bit build a large page number does not
    // overflow int. Page 3 of size 50 starts at index 100. A page past the end skips the loop and
    // answers empty data with the full total.
    const qsizetype first = qsizetype(*page - 1) * *pageSize;
    for (qsizetype i = first; i < qsizetype(matching.size()) && i < first + *pageSize; ++i)
        data.append(listingRow(matching.at(size_t(i)), now));
    const CoinPlan plan = coinPlanOf(user.vipLevel);
    // "total" counts the coins that match the search, not the rows on this page, so a client can
    // work out the number of pages.
    return HttpResponse::json(200, QJsonObject{{u"data"_s, data},
                                               {u"total"_s, qint64(matching.size())},
                                               {u"page"_s, *page},
                                               {u"page_size"_s, *pageSize},
                                               {u"coin_limit"_s, plan.coinLimit},
                                               {u"allow_custom_coin"_s, plan.allowCustomCoin}});
}

// The request is taken whole or refused whole: each id has to parse, belong to the account and fit
// the removal quota before the table is asked to remove anything. Ownership comes before the
// quota, so a foreign id is answered 404 even when no removals are left.
HttpResponse deleteAnswer(const HttpRequest &request, const CoinTable &table, const UserRecord &user,
                          const AuditLogTable &audit)
{
    QList<qint64> ids;
    for (const QString &text : request.query.allQueryItemValues(u"coin_ids"_s, QUrl::FullyDecoded)) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok)
            return HttpResponse::detail(400, u"coin_ids must be whole numbers"_s);
        // Repeated ids are dropped, so "coin_ids=7&coin_ids=7" uses up one removal, not two.
        if (!ids.contains(id))
            ids.append(id);
    }
    if (ids.isEmpty())
        return HttpResponse::detail(400, u"coin_ids is required"_s);
    const std::optional<QList<qint64>> owned = table.ownedIds(user.email, ids);
    if (!owned)
        return unreadable();
    // The sizes can be compared because ids holds no duplicates. With 3 ids asked for and 2 owned,
    // nothing is removed and the answer does not say which id failed.
    if (owned->size() != ids.size())
        return HttpResponse::error(404, u"coin_not_found_or_not_owned"_s, u"Coin not found or not owned by user"_s);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const int limit = coinPlanOf(user.vipLevel).removalsPerDay;
    const std::optional<QList<qint64>> recent = table.removalsSince(user.email, now - kRemovalWindowSeconds);
    if (!recent)
        return unreadable();
    // The batch has to fit as a whole. On the standard plan with 2 removals in the window, one
    // more makes 3 and passes; two more make 4 and are refused.
    if (recent->size() + ids.size() > limit) {
        QJsonObject params{{u"limit"_s, limit}, {u"timezone"_s, user.timezone}};
        // With no recent removals the batch alone is over the limit, so there is no time to report
        // and both keys stay out. Otherwise first() and last() rely on removalsSince listing the
        // oldest removal first.
        if (!recent->isEmpty()) {
            // The window frees a removal when its oldest one leaves it.
            params.insert(u"next_allowed_at"_s, isoUtc(recent->first() + kRemovalWindowSeconds));
            params.insert(u"last_change_at"_s, isoUtc(recent->last()));
        }
        return HttpResponse::error(429, u"coin_deletion_limit_exceeded"_s,
                                   u"You may remove up to %1 coins within any rolling 24-hour period."_s.arg(limit),
                                   params);
    }
    // The removal is given the same clock reading that the quota window was measured from.
    if (!table.remove(user.email, ids, now))
        return HttpResponse::detail(500, u"The coins could not be removed"_s);
    QJsonArray removed;
    for (const qint64 id : ids)
        removed.append(id);
    // The event name is chosen after duplicates are dropped, so one id sent twice is logged as a
    // single deletion.
    recordAudit(audit, auditOriginOf(request), user.email, ids.size() == 1 ? u"coin.deleted"_s : u"coin.bulk_deleted"_s,
                {{u"coin_ids"_s, removed}, {u"count"_s, qint64(ids.size())}});
    return HttpResponse::json(200, QJsonObject{{u"deleted"_s, qint64(ids.size())}});
}

// Reduces the stored symbols to bases, the form in which the catalogue and the duplicate check
// compare them.
QStringList followedBases(const std::vector<CoinRecord> &coins)
{
    QStringList bases;
    for (const CoinRecord &coin : coins)
        bases.append(coinBaseSymbol(coin.symbol));
    return bases;
}

HttpResponse catalogueAnswer(const HttpRequest &request, const std::vector<CoinRecord> &coins, const UserRecord &user)
{
    const std::optional<int> limit = positiveParameter(request.query, u"limit"_s, 20);
    if (!limit)
        return HttpResponse::detail(400, u"limit must be a positive whole number"_s);
    const QString search = request.query.queryItemValue(u"search"_s, QUrl::FullyDecoded).trimmed().toUpper();
    const QStringList own = followedBases(coins);
    QJsonArray data;
    for (const QString &base : catalogueBasesFor(user.vipLevel)) {
        // A limit above 200 is cut to 200 here, not refused as an oversized page_size is in the
        // listing.
        if (data.size() >= std::min(*limit, kMaxCatalogueLimit))
            break;
        // The search matches the start of a base, while the listing matches anywhere: "TC" can
        // find "BTC" there but not here.
        if (!own.contains(base) && (search.isEmpty() || base.startsWith(search)))
            data.append(base);
    }
    return HttpResponse::json(200, QJsonObject{{u"data"_s, data}});
}

HttpResponse validateAnswer(const HttpRequest &request)
{
    const QString symbol = request.query.queryItemValue(u"symbol"_s, QUrl::FullyDecoded);
    static const QRegularExpression blank(u"\\s"_s);
    // Malformed text, such as "BT C" or more than 20 characters, gets 400; well-formed text
    // outside the catalogue gets 404 below.
    if (symbol.isEmpty() || symbol.size() > 20 || symbol.contains(blank))
        return HttpResponse::json(400, QJsonObject{{u"valid"_s, false}, {u"detail"_s, u"invalid_binance_coin"_s}});
    // The match is exact, so "btc" does not find "BTC". The full catalogue is used, so a plan-only
    // base validates for a standard account although adding it answers 403.
    if (!catalogueBases().contains(symbol))
        return HttpResponse::json(404, QJsonObject{{u"valid"_s, false}, {u"detail"_s, u"Coin not found"_s}});
    return HttpResponse::json(200, QJsonObject{{u"valid"_s, true},
                                               {u"symbol"_s, symbol},
                                               {u"market_symbol"_s, QString(symbol + u"USDT"_s)},
                                               {u"market_type"_s, u"USD-M Futures"_s}});
}

// The checks go from the account's own list to the plan and then to the market, and the first that
// fails names the reason: a coin already followed gets 409 even when the list is full.
HttpResponse addAnswer(const HttpRequest &request, const CoinTable &table, const UserRecord &user,
                       const AuditLogTable &audit)
{
    QJsonObject body;
    static const QRegularExpression shape(u"^[A-Z0-9]{1,20}$"_s);
    if (!request.jsonObject(body) || !body.value(u"symbol"_s).isString())
        return HttpResponse::detail(400, u"the body must be {symbol: text}"_s);
    const QString symbol = body.value(u"symbol"_s).toString();
    // Lower-case text such as "btc" is refused, not converted.
    if (!shape.match(symbol).hasMatch())
        return HttpResponse::error(400, u"invalid_binance_coin"_s,
                                   u"This coin is either new or not listed in the Binance Exchange"_s);
    const std::optional<std::vector<CoinRecord>> coins = table.list(user.email);
    if (!coins)
        return unreadable();
    const CoinPlan plan = coinPlanOf(user.vipLevel);
    if (followedBases(*coins).contains(symbol))
        return HttpResponse::error(409, u"coin_already_exists"_s, symbol + u" coin already exists!"_s,
                                   {{u"symbol"_s, symbol}});
    // With a limit of 5, a coin is accepted while 4 are stored and refused once 5 are.
    if (qsizetype(coins->size()) >= plan.coinLimit)
        return HttpResponse::error(400, u"coin_limit_reached"_s,
                                   u"Coin limit reached. You can add up to %1 coins."_s.arg(plan.coinLimit),
                                   {{u"count"_s, plan.coinLimit}});
    const bool listed = catalogueBases().contains(symbol);
    // Two cases share the 403: a listed plan-only base at level 0, and an unlisted symbol on a
    // plan without custom coins. With custom coins allowed, an unlisted symbol passes this check
    // and gets the 400 below.
    if ((listed && user.vipLevel == 0 && isPlanOnlyBase(symbol)) || (!listed && !plan.allowCustomCoin))
        return HttpResponse::error(403, u"coin_not_available_for_plan"_s,
                                   u"The %1 coin is not available for Standard User."_s.arg(symbol),
                                   {{u"symbol"_s, symbol}});
    if (!listed)
        return HttpResponse::error(400, u"invalid_binance_coin"_s,
                                   u"This coin is either new or not listed in the Binance Exchange"_s);
    const qint64 until = QDateTime::currentSecsSinceEpoch() + kHistoryFillingSeconds;
    const std::optional<qint64> id = table.add(user.email, symbol, until);
    if (!id)
        return HttpResponse::detail(500, u"The coin could not be stored"_s);
    recordAudit(audit, auditOriginOf(request), user.email, u"coin.added"_s, {{u"symbol"_s, symbol}, {u"coin_id"_s, *id}});
    return HttpResponse::json(201, QJsonObject{{u"id"_s, *id}, {u"symbol"_s, symbol}, {u"history_filling"_s, true}});
}

// The route's work for a signed-in account that still exists.
template <typename Answer>
RouteHandler signedIn(const BackendContext &context, Answer answer)
{
    // The tables are taken out of the context so that the handler holds no reference to the
    // context itself; both have to outlive the routes.
    const SessionTable &sessions = context.sessions;
    const UserTable &users = context.users;
    return [&sessions, &users, answer](const HttpRequest &request) -> HttpReply {
        const std::optional<SessionRecord> session = authenticate(request, sessions);
        if (!session)
            return notAuthenticated();
        // A session whose account is gone is answered like no session at all, so answer receives a
        // user record that was just read.
        const std::optional<UserRecord> user = users.find(session->email);
        if (!user)
            return notAuthenticated();
        return answer(request, *user);
    };
}
} // namespace

void registerCoinRoutes(RouteTable &routes, const BackendContext &context)
{
    const CoinTable coins(context.database);
    routes.add("GET", u"/vantorel-coins"_s, signedIn(context, [coins](const HttpRequest &, const UserRecord &user) {
        const std::optional<std::vector<CoinRecord>> list = coins.list(user.email);
        if (!list)
            return unreadable();
        QJsonArray answer;
        for (const CoinRecord &coin : *list)
            answer.append(coin.toJson());
        return HttpResponse::json(200, answer);
    }));
    routes.add("GET", u"/vantorel-coins/listing"_s,
               signedIn(context, [coins](const HttpRequest &request, const UserRecord &user) {
                   const std::optional<std::vector<CoinRecord>> list = coins.list(user.email);
                   return list ? listingAnswer(request, *list, user) : unreadable();
               }));
    // Captured by reference, so the audit table must outlive the routes; coins is copied into each
    // handler instead.
    const AuditLogTable &audit = context.audit;
    routes.add("DELETE", u"/vantorel-coins"_s,
               signedIn(context, [coins, &audit](const HttpRequest &request, const UserRecord &user) {
                   return deleteAnswer(request, coins, user, audit);
               }));
    routes.add("GET", u"/vantorel-coins/catalog-search"_s,
               signedIn(context, [coins](const HttpRequest &request, const UserRecord &user) {
                   const std::optional<std::vector<CoinRecord>> list = coins.list(user.email);
                   return list ? catalogueAnswer(request, *list, user) : unreadable();
               }));
    routes.add("GET", u"/vantorel-coin-validate"_s,
               signedIn(context, [](const HttpRequest &request, const UserRecord &) { return validateAnswer(request); }));
    routes.add("POST", u"/vantorel-coins"_s,
               signedIn(context, [coins, &audit](const HttpRequest &request, const UserRecord &user) {
                   return addAnswer(request, coins, user, audit);
               }));
}

} // namespace vantorel::standin
