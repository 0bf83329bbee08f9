/*
 * Applies freshly fetched klines to candle rows held as JSON and stamps the payload with the
 * refresh time. liveRefreshStep gives the spacing that mergeLiveKlines needs, and the rows that
 * come out go into mergeLiveRows. The functions work on copies, so the caller's rows and payload
 * stay as they were. When candles were missed no rows come back, and the caller has to reload.
 */
#include "chart/candles/live_rows_merge.h"

#include "chart/candles/candle_row.h"
#include "chart/candles/candle_timestamp.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
bool sameValues(const QJsonObject &row, const ExchangeKline &kline)
{
    return rowNumber(row, u"open"_s) == kline.open && rowNumber(row, u"high"_s) == kline.high
           && rowNumber(row, u"low"_s) == kline.low && rowNumber(row, u"close"_s) == kline.close
           && rowNumber(row, u"volume"_s) == kline.volume;
}

// The row is taken by value and just five keys are overwritten, so its timestamp, open time and
// other keys survive.
QJsonObject withKlineValues(QJsonObject row, const ExchangeKline &kline)
{
    row.insert(u"open"_s, kline.open);
    row.insert(u"high"_s, kline.high);
    row.insert(u"low"_s, kline.low);
    row.insert(u"close"_s, kline.close);
    row.insert(u"volume"_s, kline.volume);
    return row;
}

// Live klines mostly hit the newest rows, so searching backwards ends after a few steps.
qsizetype findFromEnd(const QJsonArray &rows, qint64 openTimeMs)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (rowOpenTimeMs(rows.at(i).toObject()) == openTimeMs)
            return i;
    }
    return -1;
}
} // namespace

std::optional<qint64> liveRefreshStep(const QJsonArray &rows)
{
    if (rows.size() < 2)
        return std::nullopt;
    const qint64 step = rowOpenTimeMs(rows.at(rows.size() - 1).toObject())
                        - rowOpenTimeMs(rows.at(rows.size() - 2).toObject());
    if (step <= 0)
        return std::nullopt;
    return step;
}

LiveMergeOutcome mergeLiveKlines(const QJsonArray &rows, const QList<ExchangeKline> &klines, qint64 stepMs)
{
    LiveMergeOutcome outcome{.kind = LiveMergeOutcome::Kind::Unchanged, .rows = rows};
    for (const ExchangeKline &kline : klines) {
        // Read again for each kline, because an appended row becomes the one the next kline must
        // follow.
        const QJsonObject last = outcome.rows.isEmpty() ? QJsonObject() : outcome.rows.last().toObject();
        const qint64 lastOpen = rowOpenTimeMs(last);
        if (const qsizetype found = findFromEnd(outcome.rows, kline.openTime); found >= 0) {
            const QJsonObject row = outcome.rows.at(found).toObject();
            if (!sameValues(row, kline)) {
                outcome.rows.replace(found, withKlineValues(row, kline));
                outcome.kind = LiveMergeOutcome::Kind::Changed;
            }
        } else if (kline.openTime == lastOpen + stepMs) {
            const std::optional<QString> timestamp =
                formatCandleTimestamp(last.value(u"timestamp"_s).toString(), stepMs);
            // A skipped kline leaves the newest row as it was. With a step of 60000 and a newest
            // open time of 120000, skipping 180000 makes a following 240000 count as missed
            // candles.
            if (!timestamp)
                continue;
            CandleRow next{.openTimeMs = kline.openTime,
                           .timestamp = *timestamp,
                           .open = kline.open,
                           .high = kline.high,
                           .low = kline.low,
                           .close = kline.close,
                           .volume = kline.volume};
            outcome.rows.append(next.toJson());
            outcome.kind = LiveMergeOutcome::Kind::Changed;
        } else if (kline.openTime > lastOpen + stepMs) {
            // Changes already made by earlier klines are dropped too, since rows with a gap must
            // not be shown as current.
            return LiveMergeOutcome{.kind = LiveMergeOutcome::Kind::MissedCandles, .rows = {}};
        }
    }
    return outcome;
}

QJsonObject mergeLiveRows(const QJsonObject &oldPayload, const QJsonArray &mergedRows, const QDateTime &nowUtc)
{
    QJsonObject payload = oldPayload;
    payload.insert(u"data"_s, mergedRows);
    return withLiveStamp(std::move(payload), mergedRows.isEmpty() ? QJsonObject() : mergedRows.last().toObject(), nowUtc);
}

QJsonObject withLiveStamp(QJsonObject payload, const QJsonObject &newestRow, const QDateTime &nowUtc)
{
    // Without a new stamp the key is not touched, so the payload keeps its old "last_updated".
    if (const std::optional<QString> stamp = refreshedLastUpdated(newestRow, nowUtc))
        payload.insert(u"last_updated"_s, *stamp);
    return payload;
}

} // namespace vantorel
