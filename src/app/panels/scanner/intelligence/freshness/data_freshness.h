#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace vantorel {

// What the data freshness line says about the answer on screen.
struct DataFreshness
{
    qint64 ageSeconds = 0;
    bool stale = false;            // older than ten minutes
    bool failed = false;           // the last load failed; the last answer stays
    QString ageText;               // "59s", "1m", "1h 0m"
    std::optional<QString> lastRefreshed; // the server's sync time, else the local load time
    std::optional<double> progress;       // 0..1 while the history is still rolled up; none: no bar
};

// A = seconds: "As" below a minute, "Mm" below an hour, else "Hh Mm" (integer divisions).
QString dataAgeText(qint64 seconds);
// From the answer (none before the first one), the time it was adopted and whether the last
// load failed.
DataFreshness dataFreshnessOf(const std::optional<QJsonObject> &data, const std::optional<QDateTime> &lastLoadedAt,
                              bool failed);

} // namespace vantorel
