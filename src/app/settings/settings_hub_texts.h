/*
 * Declares the settings hub's texts as functions rather than constants, since the language can
 * change while the program runs and each call returns the text for that moment.
 */
#pragma once

#include <QString>

namespace vantorel {

// Declared without its values, which is enough for a parameter; the definition must keep the
// default underlying type int to match.
enum class AppRatingStore;

// The settings hub's own texts in the current language.
namespace hubText {
QString title();
QString language();
QString themes();
QString textSize();
QString colourPreferences();
QString users();
QString systems();
QString trading();
QString announcements();
QString profiles();
QString myCoins();
QString contactUs();
QString copySupportEmail();
QString supportEmailCopied(const QString &address);
QString share();
QString shareSubtitle();
QString rateUs();
QString rateUsSubtitle(AppRatingStore store);
QString privacyPolicy();
QString termsOfService();
QString accountDeletionHelp();
QString checkForUpdates();
QString installedVersion(const QString &version);
QString logout();
QString latestVersion();
QString updateCheckFailed();
QString websiteLinkCopied();
QString storeReviewNotOpened();
QString shareText(const QString &address);
QString shareSubject();
} // namespace hubText

} // namespace vantorel
