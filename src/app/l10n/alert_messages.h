#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "l10n/app_localizations.h"

namespace vantorel {

// The text of an alert record: its sentence rebuilt in the language from "message_code" and
// "message_params"; the record's English "message" when the code is unknown or a needed
// parameter is missing; the empty text when there is neither.
QString localizeAlertMessage(const AppLocalizations &language, const QVariantMap &record);
// The same for a record that arrives as any decoded value; a non-map reads as an empty record.
QString localizeAlertMessage(const AppLocalizations &language, const QVariant &record);

} // namespace vantorel
