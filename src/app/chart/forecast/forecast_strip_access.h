#pragma once

#include <functional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

namespace vantorel {

class ApiClient;

// What the forecast strip needs of the Market Forecast and of the forecast vocabulary, which build
// on the chart; the composition root hands them down.
struct ForecastStripAccess
{
    // The summary's first page (10 rows) for one symbol.
    std::function<QCoro::Task<QJsonObject>(const ApiClient &, QString token, QString symbol)> fetchSummary;
    // 240 -> "4h".
    std::function<QString(qint64 minutes)> horizonText;
};

void setForecastStripAccess(ForecastStripAccess access);
// Throws GeneralFailure when nothing was installed.
const ForecastStripAccess &forecastStripAccess();

} // namespace vantorel
