#pragma once

#include "exchange/kline_interval.h"
#include "http/http_request.h"
#include "http/http_response.h"

namespace vantorel::standin {

class SymbolMarket;
class SyntheticMarket;

// 1, 2, 5 or 10 by the asked limit (below 100, below 500, up to 1000, above).
int klinesWeight(const HttpRequest &request);
// Spot weighs klines 2 whatever the limit.
int spotKlinesWeight(const HttpRequest &request);
// The klines answer over one venue's market, "1m" to "1M"; market is none for an unknown symbol.
HttpResponse klinesAnswer(const HttpRequest &request, SymbolMarket *market, qint64 nowMs, int maxLimit);

} // namespace vantorel::standin
