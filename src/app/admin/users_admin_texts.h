/*
 * Declares the wording of an administration screen as free functions, so the screen code holds no
 * literals of its own. Each function takes the language as an argument and returns a finished
 * QString, which means a caller has to ask again after a language change to get new wording. The
 * functions ending in Question also take the email of the account concerned.
 */
#pragma once

#include <QString>

namespace vantorel {

// A forward declaration is enough because the class is only passed by reference here; a source
// file that uses its members needs the full header.
class AppLocalizations;

// The texts of the Users administration screen and its confirmations.
namespace usersAdminText {
QString title(const AppLocalizations &language);
QString refresh(const AppLocalizations &language);
QString searchHint(const AppLocalizations &language);
QString clearFilters(const AppLocalizations &language);
QString roleLabel(const AppLocalizations &language);
QString participationLabel(const AppLocalizations &language);
QString accountStatusLabel(const AppLocalizations &language);
// The dropdown text of a stored choice ("all", "admin", "vip", "pending", ...).
QString choiceText(const AppLocalizations &language, const QString &value);
QString noUsers(const AppLocalizations &language);
QString fetchFailed(const AppLocalizations &language);
QString updateFailed(const AppLocalizations &language);
QString cancel(const AppLocalizations &language);
QString close(const AppLocalizations &language);

// From here on the texts belong to actions on one account. Labels and result messages need only
// the language, while a question needs the email too, so it can be built only once an account is
// chosen.
QString grantSubadmin(const AppLocalizations &language);
QString removeSubadmin(const AppLocalizations &language);
QString grantSubadminQuestion(const AppLocalizations &language, const QString &email);
QString removeSubadminQuestion(const AppLocalizations &language, const QString &email);
QString grantPremium(const AppLocalizations &language);
QString removePremium(const AppLocalizations &language);
QString grantPremiumQuestion(const AppLocalizations &language, const QString &email);
QString removePremiumQuestion(const AppLocalizations &language, const QString &email);
QString resetAuthenticator(const AppLocalizations &language);
QString resetAuthenticatorQuestion(const AppLocalizations &language, const QString &email);
QString authenticatorReset(const AppLocalizations &language);
QString activateUser(const AppLocalizations &language);
QString deactivateUser(const AppLocalizations &language);
QString activate(const AppLocalizations &language);
QString deactivate(const AppLocalizations &language);
QString activateQuestion(const AppLocalizations &language, const QString &email);
QString deactivateQuestion(const AppLocalizations &language, const QString &email);
QString userActivated(const AppLocalizations &language);
QString userDeactivated(const AppLocalizations &language);
QString deviceRisk(const AppLocalizations &language);
} // namespace usersAdminText

} // namespace vantorel
