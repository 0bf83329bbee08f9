/*
 * Sends one GET with the token, symbol, timeframe and millisecond range, and returns the JSON
 * object uninterpreted; the parameters are taken by value so the coroutine owns them for as long
 * as it is suspended.
 */
#include "chart/price_derivatives_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QCoro::Task<QJsonObject> fetchPriceDerivatives(ApiClient api, QString token, QString symbol, QString timeframe,
                                               qint64 fromMs, qint64 toMs)
{
    ApiRequest request{.path = u"/dashboard/price-derivatives"_s,
                       .query = {{u"symbol"_s, symbol},
                                 {u"timeframe"_s, timeframe},
                                 {u"from_ms"_s, QString::number(fromMs)},
                                 {u"to_ms"_s, QString::number(toMs)}},
                       .token = token};
    co_return co_await api.fetchObject(std::move(request), AcceptedStatus::Only200);
}

} // namespace vantorel
