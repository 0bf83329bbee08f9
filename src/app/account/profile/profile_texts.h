#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts of My Profile and the Authenticator App page, in the given language.
namespace profileText {
QString myProfile(const AppLocalizations &l10n);
QString isAdmin(const AppLocalizations &l10n);
QString administrator(const AppLocalizations &l10n);
QString isActive(const AppLocalizations &l10n);
QString active(const AppLocalizations &l10n);
QString inactive(const AppLocalizations &l10n);
QString save(const AppLocalizations &l10n);
QString profileUpdated(const AppLocalizations &l10n);
QString noTokenFound(const AppLocalizations &l10n);

QString authenticatorApp(const AppLocalizations &l10n);
QString authenticatorEnabled(const AppLocalizations &l10n);
QString authenticatorNotConfigured(const AppLocalizations &l10n);
QString configureAuthenticator(const AppLocalizations &l10n);
QString close(const AppLocalizations &l10n);
QString continueAction(const AppLocalizations &l10n);

// The language's word for "Error", ": " and the text.
QString errorMessage(const AppLocalizations &l10n, const QString &text);
} // namespace profileText

} // namespace vantorel
