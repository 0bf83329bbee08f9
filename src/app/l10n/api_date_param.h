#pragma once

#include <QDateTime>
#include <QString>

#include "l10n/app_localizations.h"

namespace vantorel {

// A date-time parameter of a backend message: the instant in the named zone with the locale's
// "yMd" and "jm" patterns, then " (" zone ")". A text that is no date-time comes back unchanged.
QString formatApiDateParam(const AppLocalizations &language, const QString &text, const QString &zoneName);
// An instant as the device's own clock shows it, with the language's "yMd" and "jm" patterns.
QString formatLocalDateTime(const AppLocalizations &language, const QDateTime &instant);

} // namespace vantorel
