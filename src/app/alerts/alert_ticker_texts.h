#pragma once

#include <QString>

#include "l10n/app_localizations.h"

namespace vantorel::tickerText {

// pair " has risen to " target " (now " price ")", and its falling form, in the language.
QString firing(const AppLocalizations &language, bool up, const QString &pair, const QString &target,
               const QString &price);
QString stopSound(const AppLocalizations &language);
QString scannerSignalsTitle(const AppLocalizations &language);
QString marketConfirmationTitle(const AppLocalizations &language);
QString usersTitle(const AppLocalizations &language);
QString recentAlerts(const AppLocalizations &language);

} // namespace vantorel::tickerText
