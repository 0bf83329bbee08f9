#pragma once

#include <functional>

#include <QString>

#include "http/route_table.h"

namespace vantorel::standin {

class ExchangeLimits;

using WeightOf = std::function<int(const HttpRequest &)>;
using ExchangeHandler = std::function<HttpResponse(const HttpRequest &)>;

// A route of the exchange: the request's weight is counted for its client first; a refused
// request gets the limit's answer, every answer the used-weight header.
RouteHandler weighedRoute(ExchangeLimits &limits, const QString &server, WeightOf weight, ExchangeHandler handler);
RouteHandler weighedRoute(ExchangeLimits &limits, const QString &server, int weight, ExchangeHandler handler);
// A "/futures/data/" route: weight 0, counted against the data routes' own budget.
RouteHandler dataRoute(ExchangeLimits &limits, ExchangeHandler handler);

} // namespace vantorel::standin
