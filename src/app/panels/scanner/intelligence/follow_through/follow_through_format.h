#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "foundation/settings/theme_tokens.h"

namespace vantorel {

// The objects of a list in their order; anything but a list gives none.
QList<QJsonObject> followThroughWindows(const QJsonValue &value);
// "30m", "1h" or "4h" for 30, 60 or 240 minutes; "—" for anything else.
QString followThroughWindowLabel(const QJsonValue &minutes);
// A finite JSON number with 7 significant digits (65000.5 reads 65000.50); else "—".
QString formatFollowThroughNumber(const QJsonValue &value);
// A finite JSON number with 2 decimals and the suffix; else "—".
QString formatFollowThroughFixed(const QJsonValue &value, double factor = 1, const QString &suffix = {});
// Epoch milliseconds as "yyyy-MM-dd HH:mm:ss +hh:mm (zone)" in the named zone (already
// normalised; one the database lacks reads as UTC). "—" for a value that is not a finite
// number or lies outside the date-times that can be shown.
QString formatZonedTimestamp(const QJsonValue &value, const QString &zone);
// The colour of an outcome code: rises and falls in the rising-colour choice, amber for timing
// and data problems, the theme's outline for the rest.
QColor followThroughStatusColor(const QString &code, const ThemeTokens &theme);

} // namespace vantorel
