#pragma once

#include <optional>

#include <QString>
#include <QTimeZone>
#include <QUrlQuery>

namespace vantorel::standin {

// "2024-03-05T09:07:02+08:00": the time in the zone, always with its offset.
QString timeIn(qint64 seconds, const QTimeZone &zone);
// The request's `timezone`; UTC when absent or blank, none when unknown.
std::optional<QTimeZone> zoneOf(const QUrlQuery &query);

} // namespace vantorel::standin
