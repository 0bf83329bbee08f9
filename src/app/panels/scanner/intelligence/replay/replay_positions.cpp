/*
 * Places rows along the chart as fractions of its width and finds the row nearest to such a
 * fraction. Both functions use the same vector, one entry per row in row order; the search bisects
 * it, so the rows need to come in time order. Placing by time is all or nothing: a single
 * unreadable timestamp spaces every row evenly.
 */
#include "panels/scanner/intelligence/replay/replay_positions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QDateTime>

#include "foundation/values/date_parsing.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {

std::vector<double> replayTimePositions(const QList<QJsonObject> &rows)
{
    const qsizetype n = rows.size();
    std::vector<double> positions(std::size_t(n), 0.0);
    if (n < 2)
        return positions;
    std::vector<QDateTime> times;
    times.reserve(std::size_t(n));
    for (const QJsonObject &row : rows) {
        const QJsonValue stamp = row.value(u"timestamp"_s);
        const QString text = stamp.isUndefined() || stamp.isNull() ? QString() : valueText(stamp.toVariant());
        const std::optional<QDateTime> time = tryParseDateTime(text);
        // Stopping early leaves times shorter than the rows, and the size check below takes that
        // as the sign to space evenly.
        if (!time)
            break;
        times.push_back(*time);
    }
    if (qsizetype(times.size()) == n && times.back() > times.front()) {
        // The check above makes this greater than zero, so the division is sound. Rows at 10:00,
        // 10:15 and 11:00 get 0, 0.25 and 1.
        const double whole = double(times.front().msecsTo(times.back()));
        for (qsizetype i = 0; i < n; ++i)
            positions[std::size_t(i)] = std::clamp(double(times.front().msecsTo(times[std::size_t(i)])) / whole, 0.0, 1.0);
        return positions;
    }
    for (qsizetype i = 0; i < n; ++i)
        positions[std::size_t(i)] = double(i) / double(n - 1);
    return positions;
}

int nearestReplayIndex(const std::vector<double> &positions, double t)
{
    if (positions.empty())
        return -1;
    // This finds the first position not below t, so only it and the one before can be nearest.
    // With 0, 0.25, 1 and t 0.5 it is index 2; the distances 0.25 and 0.5 then pick row 1. A t
    // past the end starts from the last row.
    const auto first = std::lower_bound(positions.begin(), positions.end(), t);
    const std::size_t i = first == positions.end() ? positions.size() - 1 : std::size_t(first - positions.begin());
    if (i == 0)
        return 0;
    const double before = std::abs(t - positions[i - 1]);
    const double after = std::abs(positions[i] - t);
    return int(before <= after ? i - 1 : i);
}

} // namespace vantorel
