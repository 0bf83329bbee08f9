#pragma once

#include <exception>
#include <optional>

#include <QString>
#include <QVariant>

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

namespace vantorel {

// The one text the user reads after a backend call failed or returned a result message.
// A machine code goes through the message catalogue; an English server sentence is recognised by
// pattern or exact text and shown in the language; anything else is shown as the server worded
// it. The fallback, when given, replaces the word "Error" and any server sentence that is not
// recognised (never a catalogue text, and never the own message of an ApiError).
QString localizeApiError(const AppLocalizations &language, const std::exception &error,
                         const std::optional<QString> &fallback = std::nullopt);
// A caught failure of any type; one that is no std::exception reads as the fallback or "Error".
QString localizeApiError(const AppLocalizations &language, const std::exception_ptr &error,
                         const std::optional<QString> &fallback = std::nullopt);
// A decoded result or refusal (a map with "message_info" or "error"), a text, or none.
QString localizeApiError(const AppLocalizations &language, const QVariant &value,
                         const std::optional<QString> &fallback = std::nullopt);

// The text form of a failure or value with the first "Exception: " removed, trimmed.
QString errorText(const std::exception &error);
QString errorText(const QVariant &value);

// The texts this catalogue shows besides the message catalogue's, for the completeness check.
CatalogueSpan apiErrorShownTexts();

} // namespace vantorel
