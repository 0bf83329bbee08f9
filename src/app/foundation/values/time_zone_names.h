#pragma once

#include <QString>
#include <QStringList>

namespace vantorel {

// The selectable zone names: "UTC" first, then every other zone of the database in ascending
// text order. Built once, on first use.
const QStringList &timeZoneNames();

// Trimmed; the empty name, "Etc/UTC", "Etc/GMT" and "GMT" give "UTC"; a name of
// timeZoneNames() (exact case) stays; any other name gives "UTC".
QString normalizeTimeZoneName(const QString &name);

} // namespace vantorel
