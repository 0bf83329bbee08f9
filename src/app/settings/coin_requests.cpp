/*
 * Builds the coin list's backend requests and turns the answers into JSON objects, symbol lists or
 * validation maps. Listing, deletion and catalogue search leave the status test to the ApiClient
 * fetch calls. addCoin and validateCoin use the plain send and judge the status themselves,
 * because their answers need handling of their own. Only validateCoin can go on to a second
 * service, the exchange check, and both of its paths give a map holding "_statusCode".
 */
#include "settings/coin_requests.h"

#include <utility>

#include <QJsonArray>

#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "settings/coin_exchange_check.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The failure an error body stands for, built here rather than by decodeApiError: a refused
// validation must not end the session, even on 401.
[[noreturn]] void raiseValidationFailure(const HttpResponse &response)
{
    // The shapes are tried from the most specific to the least: an "error" object with a code, a
    // "detail" text, the first entry of a "detail" list, then the bare status. Wrong types turn
    // into empty values on the way, so an HTML page or an empty body ends at the status.
    const std::optional<QJsonValue> body = decodeJsonBody(response);
    const QJsonObject root = body && body->isObject() ? body->toObject() : QJsonObject();
    const QJsonObject error = root.value(u"error"_s).toObject();
    const QString code = error.value(u"code"_s).toString();
    if (!code.isEmpty()) {
        const QJsonValue message = error.value(u"message"_s);
        throw ApiError(code, message.isString() ? std::optional(message.toString()) : std::nullopt,
                       error.value(u"params"_s).toObject().toVariantMap());
    }
    const QJsonValue detail = root.value(u"detail"_s);
    if (detail.isString())
        throw GeneralFailure(detail.toString());
    // On an empty list at(0) gives an undefined value, so the test below fails and the status is
    // raised. Of several entries only the first one's "msg" is shown.
    const QJsonValue first = detail.toArray().at(0);
    if (first.toObject().value(u"msg"_s).isString())
        throw GeneralFailure(first.toObject().value(u"msg"_s).toString());
    throw GeneralFailure(response.status);
}
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> fetchCoinListing(const ApiClient &api, QString token, int page, QString search)
{
    ApiQuery query{{u"page"_s, QString::number(page)}, {u"page_size"_s, QString::number(kCoinPageSize)}};
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({u"search"_s, trimmed});
    ApiRequest request{.path = u"/vantorel-coins/listing"_s, .query = std::move(query), .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

QCoro::Task<QJsonObject> deleteCoins(const ApiClient &api, QString token, QList<qint64> ids)
{
    ApiQuery query;
    // The key is repeated, not joined: ids 3 and 7 give "coin_ids=3&coin_ids=7".
    for (const qint64 id : std::as_const(ids))
        query.append({u"coin_ids"_s, QString::number(id)});
    ApiRequest request{.method = QByteArrayLiteral("DELETE"),
                       .path = u"/vantorel-coins"_s,
                       .query = std::move(query),
                       .token = std::move(token)};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Below400);
}

QCoro::Task<QStringList> searchCoinCatalog(const ApiClient &api, QString token, QString search, int limit)
{
    ApiRequest request{.path = u"/vantorel-coins/catalog-search"_s,
                       .query = {{u"search"_s, search.trimmed()}, {u"limit"_s, QString::number(limit)}},
                       .token = std::move(token)};
    const QJsonValue answer = co_await api.fetchJson(std::move(request), AcceptedStatus::Below400);
    const QJsonValue data = answer.toObject().value(u"data"_s);
    // A missing "data" means no suggestions, and so does an answer that is not an object, since
    // toObject() makes it empty. A "data" that is present but null is not undefined and raises the
    // failure below.
    if (data.isUndefined())
        co_return QStringList();
    if (!data.isArray())
        throw GeneralFailure(u"FormatException: the catalogue's data is not a list"_s);
    QStringList symbols;
    for (const QJsonValue &item : data.toArray()) {
        // A bare number is kept as text, 1000 becoming "1000". Null, lists and objects convert to
        // an empty text and are dropped.
        const QString text = item.isString() ? item.toString() : item.toVariant().toString();
        if (!text.isEmpty())
            symbols.append(text);
    }
    co_return symbols;
}

QCoro::Task<QJsonObject> addCoin(const ApiClient &api, QString token, QString symbol)
{
    ApiRequest request{.method = QByteArrayLiteral("POST"),
                       .path = u"/vantorel-coins"_s,
                       .token = std::move(token),
                       .body = QJsonObject{{u"symbol"_s, symbol}}};
    const HttpResponse response = co_await api.send(std::move(request));
    if (response.status >= 400)
        decodeApiError(response);
    // A success without a readable body is still a success: it gives {"data": null}, and a list or
    // a text is wrapped likewise, so the caller can count on an object.
    const std::optional<QJsonValue> body = decodeJsonBody(response);
    if (!body)
        co_return QJsonObject{{u"data"_s, QJsonValue()}};
    co_return body->isObject() ? body->toObject() : QJsonObject{{u"data"_s, *body}};
}

QCoro::Task<QVariantMap> validateCoin(const ApiClient &api, QString token, QString symbol, ExchangeCheckTarget exchange)
{
    ApiRequest request{.path = u"/vantorel-coin-validate"_s, .query = {{u"symbol"_s, symbol}}, .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    // The backend not knowing the coin says nothing about its body: the exchange decides.
    if (response.status == 404) {
        // The token is not passed on: the exchange gets the symbol only.
        QCoro::Task<QVariantMap> check = verifyCoinOnExchange(symbol, exchange.futuresBase, exchange.timeout);
        co_return co_await std::move(check);
    }
    // A 400 is let through as a verdict on the coin, not a failure; its body goes to the caller
    // like that of a 200.
    if (response.status != 200 && response.status != 400)
        raiseValidationFailure(response);
    const QJsonValue body = parseJsonBodyOrThrow(response);
    QVariantMap result = body.isObject() ? body.toObject().toVariantMap() : QVariantMap();
    // Set last, so it replaces a "_statusCode" the body may carry. A body that is not an object
    // gives a map with this key alone.
    result.insert(u"_statusCode"_s, response.status);
    co_return result;
}

} // namespace vantorel
