#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// What one analysis request asks for.
struct PriceOiQuery
{
    QString token;
    QString symbol;
    QString timeframe;
    QString timeZone;
    int windowHours = 6;
    std::optional<qint64> beforeTimeMs;
    friend bool operator==(const PriceOiQuery &, const PriceOiQuery &) = default;
};

// GET "/dashboard/price-oi-analysis" with "window_hours", then "symbol", "timeframe",
// "before_time_ms" and "timezone" when not empty or given, in that order. Only a 200 is an
// answer; its body, decoded by its charset, is parsed on a worker thread (a week of 5m is 2,016
// rows) and must be a JSON object.
QCoro::Task<QJsonObject> fetchPriceOiAnalysis(const ApiClient &api, PriceOiQuery query);

} // namespace vantorel
