/*
 * Changes the shared state behind the price and open interest answers through one POST route. The
 * handler reads four optional members, checks them all, and only then assigns those that were
 * sent, so a refused request changes nothing. The answer is built from the whole state, including
 * settings left by earlier requests.
 */
#include "control/price_oi_control_routes.h"

#include <QJsonObject>

#include "backend/price_oi_routes.h"
#include "http/http_request.h"
#include "http/http_response.h"
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QJsonObject describe(const PriceOiState &state)
{
    // Turns the state's internal forms back into the words the route accepts: an empty repair
    // object and an unset history flag become null, and an empty outcomes form becomes
    // "BY_ACTION".
    return {{u"collection"_s, state.stale ? u"STALE"_s : u"CURRENT"_s},
            {u"historical_repair"_s, state.historicalRepair.isEmpty() ? QJsonValue() : QJsonValue(state.historicalRepair)},
            {u"outcomes"_s, state.outcomesForm.isEmpty() ? u"BY_ACTION"_s : state.outcomesForm},
            {u"has_more_history"_s, state.hasMoreHistory ? QJsonValue(*state.hasMoreHistory) : QJsonValue()}};
}
} // namespace

void registerPriceOiControlRoutes(RouteTable &routes, std::shared_ptr<PriceOiState> state)
{
    routes.add("POST", u"/control/price-oi"_s, [state](const HttpRequest &request) {
        QJsonObject body;
        if (!request.jsonObject(body))
            return HttpResponse::detail(400, u"the body must be a JSON object"_s);
        const QJsonValue collection = body.value(u"collection"_s);
        const QJsonValue repair = body.value(u"historical_repair"_s);
        const QJsonValue outcomes = body.value(u"outcomes"_s);
        const QJsonValue more = body.value(u"has_more_history"_s);
        // Undefined means the member was not sent. An explicit null differs from both texts, so it
        // is refused here, though the next member accepts it.
        if (!collection.isUndefined() && collection != u"STALE"_s && collection != u"CURRENT"_s)
            return HttpResponse::detail(400, u"collection must be STALE or CURRENT"_s);
        if (!repair.isUndefined() && !repair.isNull() && !repair.isObject())
            return HttpResponse::detail(400, u"historical_repair must be an object or null"_s);
        if (!outcomes.isUndefined() && outcomes != u"BY_ACTION"_s && outcomes != u"NEUTRAL"_s
            && outcomes != u"INSUFFICIENT_HISTORY"_s)
            return HttpResponse::detail(400, u"outcomes must be BY_ACTION, NEUTRAL or INSUFFICIENT_HISTORY"_s);
        if (!more.isUndefined() && !more.isNull() && !more.isBool())
            return HttpResponse::detail(400, u"has_more_history must be a boolean or null"_s);
        if (!collection.isUndefined())
            state->stale = collection == u"STALE"_s;
        // A null converts to an empty object, which clears the notice; sending {} has the same
        // effect.
        if (!repair.isUndefined())
            state->historicalRepair = repair.toObject();
        // "BY_ACTION" is held as an empty string, so the default state and an explicit request for
        // it look alike.
        if (!outcomes.isUndefined())
            state->outcomesForm = outcomes == u"BY_ACTION"_s ? QString() : outcomes.toString();
        // Three outcomes are possible: true and false force the flag, and null unsets the
        // optional.
        if (!more.isUndefined())
            state->hasMoreHistory = more.isBool() ? std::optional(more.toBool()) : std::nullopt;
        return HttpResponse::json(200, describe(*state));
    });
}

} // namespace vantorel::standin
