/*
 * Derives the data freshness line from the latest answer, the local load time and the failure
 * flag. The age sets both the stale mark and the age text, while a failed load is only passed on
 * and changes neither.
 */
#include "panels/scanner/intelligence/freshness/data_freshness.h"

#include <algorithm>

#include "alerts/stringify_value.h"
#include "alerts/to_int_loose.h"
#include "foundation/values/value_readers.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr qint64 kStaleAfterSeconds = 600;
} // namespace

QString dataAgeText(qint64 seconds)
{
    if (seconds < 60)
        return QString::number(seconds) + u's';
    if (seconds < 3600)
        return QString::number(seconds / 60) + u'm';
    // Leftover seconds are dropped: 3725 reads "1h 2m".
    return QString::number(seconds / 3600) + u"h "_s + QString::number((seconds % 3600) / 60) + u'm';
}

DataFreshness dataFreshnessOf(const std::optional<QJsonObject> &data, const std::optional<QDateTime> &lastLoadedAt,
                              bool failed)
{
    DataFreshness freshness;
    freshness.failed = failed;
    const QJsonObject answer = data.value_or(QJsonObject());
    freshness.ageSeconds = toIntLoose(answer.value(u"data_age_seconds").toVariant());
    // Strictly greater, so 600 seconds is still fresh and 601 is stale.
    freshness.stale = freshness.ageSeconds > kStaleAfterSeconds;
    freshness.ageText = dataAgeText(freshness.ageSeconds);
    const QJsonValue synced = answer.value(u"last_successfully_synchronized");
    if (!synced.isUndefined() && !synced.isNull())
        freshness.lastRefreshed = stringifyValue(synced.toVariant());
    else if (lastLoadedAt)
        freshness.lastRefreshed = lastLoadedAt->toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // Without an answer there is no progress to report, so no bar is set. Otherwise 45.5 becomes
    // 0.455, and 100 or more leaves the bar out.
    if (data) {
        const double progress = std::clamp(asDoubleOrZero(answer.value(u"rollup_progress_pct").toVariant()), 0.0, 100.0);
        if (progress < 100)
            freshness.progress = progress / 100;
    }
    return freshness;
}

} // namespace vantorel
