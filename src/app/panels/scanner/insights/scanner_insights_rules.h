#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel {

// The pure rules of Scanner Signal Insights' data side.

// 1, 4, 12 or 24; anything else reads 4.
int storedWindowHours(std::optional<qint64> saved);
// An answer's "window_hours" when it is a number equal to 1, 4, 12 or 24.
std::optional<int> answerWindowHours(const QJsonValue &value);
// "5m" 0 … "1d" 9; any other text 10.
int timeframeOrderIndex(const QString &timeframe);
// A number truncated toward zero; none for anything that is not a JSON number.
std::optional<qint64> wholeTimestampMs(const QJsonValue &value);
// The smallest whole "timestamp_ms" among the map rows of "data"; none without one.
std::optional<qint64> olderPageBeforeTime(const QJsonObject &analysis);
// New rows then current ones keyed "timestamp_ms|timeframe" (else "timestamp|timeframe"): a
// current row keeps its place's value over a new one; then sorted by whole time, then timeframe.
QJsonArray mergeOlderRows(const QJsonArray &newRows, const QJsonArray &currentRows);
// The distinct whole "timestamp_ms" numbers among the map rows.
int distinctTimestampCount(const QJsonArray &rows);
// The answer with no readings: empty "data" and "latest_by_timeframe", no "latest" or
// "last_updated", "has_more_history" false.
QJsonObject withoutSymbolData(const QJsonObject &analysis);
// The map members of a list value; an empty list for anything else.
QList<QJsonObject> readingMaps(const QJsonValue &value);

// The card height under the header: with a = available − 58, compact: a from 360 up, else 590;
// wide: the larger of a and 500.
double insightsCardHeight(bool compact, std::optional<double> availableHeight);

struct TrendCounts
{
    int bullish = 0;
    int bearish = 0;
    int neutral = 0;
};
// Of the map values of "latest_by_timeframe", by "trend" upper-cased.
TrendCounts latestTrendCounts(const QJsonValue &latestByTimeframe);
// The non-empty "available_symbols" texts in order without repeats, then the coin when missing.
QStringList insightsCoinOptions(const QJsonValue &availableSymbols, const QString &symbol);

} // namespace vantorel
