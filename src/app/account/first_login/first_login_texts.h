#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The own texts of the first-login dialog, in the four languages.
namespace firstLoginText {
QString userAgreementTitle(const AppLocalizations &l10n); // "User Agreement"
QString tipsTitle(const AppLocalizations &l10n);          // "Tips of the Day"
QString close(const AppLocalizations &l10n);
QString back(const AppLocalizations &l10n);
QString next(const AppLocalizations &l10n);
QString done(const AppLocalizations &l10n);
QString disagree(const AppLocalizations &l10n);
QString agreeAndContinue(const AppLocalizations &l10n);
QString agreeCheckbox(const AppLocalizations &l10n);
QString agreementNote(const AppLocalizations &l10n);
QString errorWord(const AppLocalizations &l10n);
// The whole agreement: the welcome line, six numbered clauses and the closing sentence.
QString agreementText(const AppLocalizations &l10n);

// Tip 0 (authenticator), 1 (My Coins) and 2 (Contact Us).
QString tipTitle(const AppLocalizations &l10n, int tip);
QString tipText(const AppLocalizations &l10n, int tip);
QString tipAction(const AppLocalizations &l10n, int tip);
// "Support email: " and the trimmed address; empty when the address is empty or blank.
QString supportEmailDetail(const AppLocalizations &l10n, const QString &supportEmail);
} // namespace firstLoginText

} // namespace vantorel
