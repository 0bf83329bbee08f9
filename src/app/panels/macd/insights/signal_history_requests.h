#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "panels/macd/insights/macd_signal_insights_state.h"

namespace vantorel {

class ApiClient;

// One GET "/dashboard/scanner-signal-history".
struct SignalHistoryQuery
{
    QString token;
    SignalHistoryMode mode = SignalHistoryMode::Macd;
    QString symbol;
    QString timeframe;
    QString timeZone;
    int windowHours = 24;
    std::optional<qint64> beforeTimeMs;
    friend bool operator==(const SignalHistoryQuery &, const SignalHistoryQuery &) = default;
};

// The answer, its text decoded by its declared character set and parsed off the interface
// thread; a status other than 200 goes to decodeApiError, a body that is no object raises
// GeneralFailure.
QCoro::Task<QJsonObject> fetchScannerSignalHistory(const ApiClient &api, SignalHistoryQuery query);

} // namespace vantorel
