#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QTimeZone>

namespace vantorel::standin {

// A calendar day of a time zone as the UTC range [fromUtc, toUtc) in the ISO text the rows
// store, so the comparison can run in SQL.
struct LocalDay
{
    QDate date;
    QTimeZone zone;
    QString fromUtc;
    QString toUtc;
};

// The zone of an IANA name; UTC for an empty or unknown one.
QTimeZone zoneOrUtc(const QString &name);
// A date written exactly YYYY-MM-DD, or none.
std::optional<QDate> parseDay(const QString &text);
LocalDay localDay(const QDate &date, const QTimeZone &zone);

} // namespace vantorel::standin
