#pragma once

#include <memory>
#include <optional>

#include <QCoroTask>
#include <QString>

#include "chart/candle_body_decoder.h"
#include "dashboard/page/dashboard_requests.h"
#include "foundation/net/api_client.h"

namespace vantorel {

// fetchPriceCandles for the chart: the answer's rows go straight into columns on a worker
// thread, never through a JSON map per row. A status other than 200 goes to decodeApiError; a
// body that is not a JSON object raises GeneralFailure.
QCoro::Task<std::shared_ptr<DecodedCandleAnswer>> fetchPriceCandleAnswer(const ApiClient &api, QString token,
                                                                         std::optional<QString> symbol,
                                                                         QString timeZone,
                                                                         PriceCandlesOptions options = {});

} // namespace vantorel
