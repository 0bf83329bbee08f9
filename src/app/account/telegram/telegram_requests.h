#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// Telegram trend subscription requests; each answer must be a JSON object.

// GET "/telegram-trend-subscription": the saved request, active services and statuses.
QCoro::Task<QJsonObject> fetchTelegramSubscription(const ApiClient &api, QString token);
// POST "/telegram-trend-subscription" {telegram_id, trend_summaries, trend_status}.
QCoro::Task<QJsonObject> requestTelegramSubscription(const ApiClient &api, QString token, QString username, bool trendStatus, bool trendSummaries);
// DELETE "/telegram-trend-subscription/{service}" without a body.
QCoro::Task<QJsonObject> unsubscribeTelegramService(const ApiClient &api, QString token, QString service);

} // namespace vantorel
