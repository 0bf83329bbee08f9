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

// The decoded answer (a large body is parsed off the interface thread); raises ApiError for a
// status other than 200 and GeneralFailure for a body that is not an object.
QCoro::Task<QJsonObject> fetchScannerSignalHistory(const ApiClient &api, SignalHistoryQuery query);

} // namespace vantorel
