#pragma once

#include <optional>

#include <QByteArrayView>

#include "chart/market/exchange_market_records.h"
#include "foundation/net/http_response.h"

namespace vantorel {

// The all-symbol ticker is read every 3 s: its usual form (a list of flat objects with ASCII
// texts and numbers) is scanned directly instead of building a JSON document. None when the body
// is anything else, for the full parser to judge.
std::optional<TickerPrices> scanTickerPrices(QByteArrayView body);

// The ticker answer's prices as parseTickerPrices gives them from the decoded body.
std::optional<TickerPrices> decodeTickerPrices(const HttpResponse &answer);

} // namespace vantorel
