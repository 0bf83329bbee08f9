#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

namespace vantorel {

// The zone candle timestamps are written in: the session's zone name normalised, UTC for the rest.
QTimeZone candleTimeZone(const QString &sessionZoneName);

// "2024-03-01 08:05:00": the year as a plain number, every later part two digits.
QString candleTimestampText(const QDateTime &local);
// The instant as wall time in zone.
QString candleTimestampText(qint64 epochMs, const QTimeZone &zone);

// A timestamp text read as if it were UTC wall time; none for empty or unreadable text.
std::optional<QDateTime> parseCandleTimestamp(const QString &text);
// The text moved by shiftMs, in the same format; none when the text does not read.
std::optional<QString> formatCandleTimestamp(const QString &text, qint64 shiftMs);

// "last_updated" after a live refresh: nowUtc in the zone the row's timestamp shows (its text
// minus its open time). None without a readable timestamp or with an open time of 0.
std::optional<QString> refreshedLastUpdated(const QJsonObject &row, const QDateTime &nowUtc);

} // namespace vantorel
