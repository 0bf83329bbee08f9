/*
 * Declares the shared account texts and the password length limit. The functions take the language
 * as an argument and return a finished string, so callers pass the current AppLocalizations and
 * call again when it changes.
 */
#pragma once

#include <QString>

namespace vantorel {

// A forward declaration is enough because the functions take it by reference; a caller that needs
// AppLocalizations::current() includes the full header itself.
class AppLocalizations;

// The texts that the sign-in, registration and reset screens share, in the given language.
namespace accountText {
QString emailAddress(const AppLocalizations &l10n);
QString password(const AppLocalizations &l10n);
QString confirmPassword(const AppLocalizations &l10n);
QString name(const AppLocalizations &l10n);
QString timezone(const AppLocalizations &l10n);
QString rememberMe(const AppLocalizations &l10n);
QString login(const AppLocalizations &l10n);
QString reset(const AppLocalizations &l10n);
QString registerAction(const AppLocalizations &l10n);
QString loginFailed(const AppLocalizations &l10n);
QString registrationFailed(const AppLocalizations &l10n);
QString emailRequired(const AppLocalizations &l10n);
QString nameRequired(const AppLocalizations &l10n);
QString passwordEmpty(const AppLocalizations &l10n);
// States the limit as a written-out 8, to be kept equal to kMinimumPasswordLength below.
QString passwordTooShort(const AppLocalizations &l10n);
QString passwordsDiffer(const AppLocalizations &l10n);
QString approvalPending(const AppLocalizations &l10n);
QString registeredPendingApproval(const AppLocalizations &l10n);
QString registeredSignInNow(const AppLocalizations &l10n);
QString resetCode(const AppLocalizations &l10n);
QString resetCodeRequired(const AppLocalizations &l10n);
QString resendCode(const AppLocalizations &l10n);
QString sendResetCode(const AppLocalizations &l10n);
QString resetAccess(const AppLocalizations &l10n);
// Makes no statement about whether the account exists; keep that when rewording.
QString resetCodeSent(const AppLocalizations &l10n);
QString codeResent(const AppLocalizations &l10n);
QString passwordResetDone(const AppLocalizations &l10n);
} // namespace accountText

// Shortest length of a new password.
inline constexpr int kMinimumPasswordLength = 8;

} // namespace vantorel
