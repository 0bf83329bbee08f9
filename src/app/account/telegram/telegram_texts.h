#pragma once

#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts of the Telegram Trend Info screen and its dialogs, in the given language.
namespace telegramText {
QString screenTitle(const AppLocalizations &l10n);
QString entrySubtitle(const AppLocalizations &l10n);
QString introduction(const AppLocalizations &l10n);
QString usernameLabel(const AppLocalizations &l10n);
QString usernameHint(const AppLocalizations &l10n);
QString usernameInvalid(const AppLocalizations &l10n);
QString privacyNote(const AppLocalizations &l10n);
QString active(const AppLocalizations &l10n);
QString viewSamples(const AppLocalizations &l10n);
QString unsubscribe(const AppLocalizations &l10n);
QString requestSubscription(const AppLocalizations &l10n);
QString subscribed(const AppLocalizations &l10n);
QString preparingInvites(const AppLocalizations &l10n);
QString selectAtLeastOne(const AppLocalizations &l10n);
QString alreadyActive(const AppLocalizations &l10n);
QString inviteNotConfigured(const AppLocalizations &l10n);
QString requestFailed(const AppLocalizations &l10n);
QString unsubscribeFailed(const AppLocalizations &l10n);
// "Unsubscribe from <title> and remove your Telegram account from this channel? ..."
QString unsubscribeQuestion(const AppLocalizations &l10n, const QString &serviceTitle);
// "Unsubscribed from <title>. You can subscribe again at any time."
QString unsubscribed(const AppLocalizations &l10n, const QString &serviceTitle);
QString inviteTitle(const AppLocalizations &l10n);
QString inviteText(const AppLocalizations &l10n);
QString openTrendSummaries(const AppLocalizations &l10n);
QString openTrendStatus(const AppLocalizations &l10n);
QString samplesTitle(const AppLocalizations &l10n);
QString close(const AppLocalizations &l10n);
QString cancel(const AppLocalizations &l10n);
} // namespace telegramText

} // namespace vantorel
