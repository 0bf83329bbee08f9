#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts that the profile menu and its two dialogs share, in the given language.
namespace profileMenuText {
QString changePassword(const AppLocalizations &l10n);
QString deleteAccount(const AppLocalizations &l10n);
QString noPasswordYet(const AppLocalizations &l10n);
// "Error: " and "No token found", in the language.
QString noTokenFailure(const AppLocalizations &l10n);
// "Error: " and the text, the prefix in the language.
QString withErrorPrefix(const AppLocalizations &l10n, const QString &text);
// "Confirm with " and the label, as each language orders it.
QString confirmWith(const AppLocalizations &l10n, const QString &label);
QString cancel(const AppLocalizations &l10n);
QString ok(const AppLocalizations &l10n);
} // namespace profileMenuText

} // namespace vantorel
