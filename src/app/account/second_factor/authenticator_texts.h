#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts of the authenticator setup and challenge screens, in the given language.
namespace authenticatorText {
QString setupTitle(const AppLocalizations &l10n);
QString challengeTitle(const AppLocalizations &l10n);
QString scanQrCode(const AppLocalizations &l10n);
QString enterSixDigitCode(const AppLocalizations &l10n);
QString enterRecoveryCode(const AppLocalizations &l10n);
QString recoveryCodeLabel(const AppLocalizations &l10n);
QString useRecoveryCode(const AppLocalizations &l10n);
QString useAuthenticatorCode(const AppLocalizations &l10n);
QString verify(const AppLocalizations &l10n);
QString verificationFailed(const AppLocalizations &l10n);
QString recoveryCodesTitle(const AppLocalizations &l10n);
QString recoveryCodesIntro(const AppLocalizations &l10n);
QString savedCodes(const AppLocalizations &l10n);
} // namespace authenticatorText

} // namespace vantorel
