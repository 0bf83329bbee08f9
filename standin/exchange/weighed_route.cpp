/*
 * Wraps an exchange handler so that the limits decide before it runs. A refused request never
 * reaches the handler; an admitted one gets the used weight added to its answer.
 */
#include "exchange/weighed_route.h"

#include "exchange/exchange_limits.h"

namespace vantorel::standin {

RouteHandler weighedRoute(ExchangeLimits &limits, const QString &server, WeightOf weight, ExchangeHandler handler)
{
    // The server name, weight and handler are owned by the returned function, while the limits are
    // only referenced and must outlive it.
    return [&limits, server, weight = std::move(weight), handler = std::move(handler)](const HttpRequest &request) {
        // Weighing and counting come first, so a request the handler then rejects has still been
        // charged.
        ExchangeLimits::Verdict verdict = limits.admit(server, request.path, request.peerAddress, weight(request));
        if (verdict.refusal)
            return HttpReply(*verdict.refusal);
        HttpResponse response = handler(request);
        addUsedWeightHeader(response, verdict.usedWeight);
        return HttpReply(response);
    };
}

RouteHandler weighedRoute(ExchangeLimits &limits, const QString &server, int weight, ExchangeHandler handler)
{
    return weighedRoute(
        limits, server, [weight](const HttpRequest &) { return weight; }, std::move(handler));
}

// Takes no weight or server name, since admitData does its own counting.
RouteHandler dataRoute(ExchangeLimits &limits, ExchangeHandler handler)
{
    return [&limits, handler = std::move(handler)](const HttpRequest &request) {
        ExchangeLimits::Verdict verdict = limits.admitData(request.path, request.peerAddress);
        if (verdict.refusal)
            return HttpReply(*verdict.refusal);
        HttpResponse response = handler(request);
        addUsedWeightHeader(response, verdict.usedWeight);
        return HttpReply(response);
    };
}

} // namespace vantorel::standin
