#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// The backend resources the dashboard page and its panels read. Each accepts status 200 only; any
// other goes to decodeApiError. A time zone is sent only when it is not empty.

// GET "/dashboard-data": the user's roles ("is_admin", "is_subadmin", "is_vip").
QCoro::Task<QJsonObject> fetchDashboardData(const ApiClient &api, QString token);
// GET "/vantorel-coins": the user's coin list.
QCoro::Task<QJsonArray> fetchUserCoins(const ApiClient &api, QString token);
// GET "/generic/daily-report?date=..." with the date text as it stands; without a token no
// Authorization header goes out.
QCoro::Task<QJsonObject> fetchDailyReport(const ApiClient &api, QString dateText, QString timeZone,
                                          std::optional<QString> token);
// GET "/dashboard/market-pulse?window_minutes=120".
QCoro::Task<QJsonObject> fetchMarketPulse(const ApiClient &api, QString token, QString timeZone);
// GET "/dashboard/coin-status" with "timeframe" and "timezone" when not empty; parsed off the UI
// thread.
QCoro::Task<QJsonObject> fetchCoinStatus(const ApiClient &api, QString token, QString timeframe, QString timeZone);

struct PriceCandlesOptions
{
    int limit = 120;
    std::optional<qint64> beforeTimeMs;
    std::optional<QString> timeframe;
};

// GET "/dashboard/price-candles" with "limit", then "symbol", "timeframe" when not empty,
// "before_time_ms" when given and "timezone"; parsed off the UI thread.
QCoro::Task<QJsonObject> fetchPriceCandles(const ApiClient &api, QString token, std::optional<QString> symbol,
                                           QString timeZone, PriceCandlesOptions options = {});
// The request fetchPriceCandles sends.
ApiRequest priceCandlesRequest(QString token, std::optional<QString> symbol, QString timeZone,
                               PriceCandlesOptions options = {});
// GET "/dashboard/common-announcements?window_minutes=...": rows in "data".
QCoro::Task<QJsonObject> fetchCommonAnnouncements(const ApiClient &api, QString token, QString timeZone,
                                                  int windowMinutes = 30);

} // namespace vantorel
