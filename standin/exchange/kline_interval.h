#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace vantorel::standin {

// Where the candles of one klines interval open: every few minutes, hours or days counted from
// the epoch, weeks from Monday 00:00 UTC, and calendar months.
class KlineInterval final
{
public:
    // "1m" to "3d", "1w" and "1M"; none for any other text.
    static std::optional<KlineInterval> parse(const QString &name);
    static KlineInterval fixed(qint64 stepMs, qint64 offsetMs = 0);
    static KlineInterval months();

    // The open of the candle that holds ms, and the open of the candle after the one at open.
    qint64 openOf(qint64 ms) const;
    qint64 nextOpen(qint64 open) const;
    qint64 previousOpen(qint64 open) const;

private:
    KlineInterval(qint64 stepMs, qint64 offsetMs);

    qint64 m_stepMs; // 0: calendar months
    qint64 m_offsetMs;
};

// Minutes of the intervals from "1m" to "1d", which the backend's candles use too; 0 for any
// other text. The exchange's klines take more (KlineInterval).
int klineIntervalMinutes(const QString &interval);

// The opens a paged request gets, oldest first, as the exchange pages: without times the newest
// `limit`; with an end only the newest `limit` opening at or before it; with a start the first
// `limit` opening at or after it (and, with an end too, at or before that). Opens run from the
// candle holding `earliest` to the one holding `newest`; times are those the exchange accepts.
std::vector<qint64> klineOpens(const KlineInterval &interval, qint64 earliest, qint64 newest, qint64 limit,
                               std::optional<qint64> startTime, std::optional<qint64> endTime);

} // namespace vantorel::standin
