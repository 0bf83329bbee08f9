#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vantorel {

class ApiClient;

// GET "/dashboard/macd-shadow-books?window_days=N[&timezone=Z][&book=K]"; only 200 is an answer
// (a 204 fails).
QCoro::Task<QJsonObject> fetchMacdShadowBooks(const ApiClient &api, QString token, QString book, QString timeZone,
                                              int windowDays);
// GET "/admin/strategy/live-book"; any status below 400 is an answer.
QCoro::Task<QJsonObject> fetchLiveBook(const ApiClient &api, QString token);
// PUT the same address with {"book_key": key or null}.
QCoro::Task<QJsonObject> putLiveBook(const ApiClient &api, QString token, std::optional<QString> key);

} // namespace vantorel
