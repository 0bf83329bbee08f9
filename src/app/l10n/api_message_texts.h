#pragma once

#include <optional>

#include <QString>

#include "l10n/api_message.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

namespace vantorel {

// The text of a backend message code in the language, or none when the catalogue has no row for
// it. Codes starting with "http_" that have no row read "Request failed with status " and the
// status.
std::optional<QString> apiMessageText(const AppLocalizations &language, const ApiMessage &message);

// The row of a code as written, with its "{name}" markers, in the language; none without a row.
std::optional<QString> apiMessageTemplate(const AppLocalizations &language, const QString &code);

// The label of a field key of "field_length_invalid"; other keys come back unchanged, none as "".
QString apiFieldLabel(const AppLocalizations &language, const std::optional<QString> &key);

// The field labels, for the completeness check.
CatalogueSpan apiFieldLabelEntries();

// "Request failed with status " and the status, in the language.
QString httpStatusText(const AppLocalizations &language, const QString &status);

// The display name of a sign-in provider code: "google" is Google, "apple" Apple, "microsoft"
// Microsoft (in any letter case); any other code as given.
QString signInProviderLabel(const QString &code);

} // namespace vantorel
