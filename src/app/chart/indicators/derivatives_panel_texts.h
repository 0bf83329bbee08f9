#pragma once

#include <QString>

#include "foundation/settings/app_language.h"

namespace vantorel::derivativesText {

// The basis panel's statuses.
QString premiumAboveSpot(AppLanguage language);
QString atSpotIndex(AppLanguage language);
QString discountBelowSpot(AppLanguage language);

// The long/short panel's series and neutral line.
QString lsurRetail(AppLanguage language);
QString ttsiTopAccounts(AppLanguage language);
QString ttmuTopPositions(AppLanguage language);
QString neutralOne(AppLanguage language);

// The funding panel.
QString longsPayShorts(AppLanguage language);
QString neutralFunding(AppLanguage language);
QString shortsPayLongs(AppLanguage language);
QString high(AppLanguage language);
QString extreme(AppLanguage language);
QString baseRate(AppLanguage language);
// rate is the signed percentage text, timeLeft as formatTimeLeft writes it.
QString nextSettlement(const QString &rate, const QString &timeLeft, AppLanguage language);
// yearly is the signed yearly percentage text.
QString yearly(const QString &yearly, AppLanguage language);

// The open-interest panel.
QString latestPending(AppLanguage language);
QString lastAt(const QString &value, const QString &time, AppLanguage language);
QString priceUpOiUp(AppLanguage language);
QString priceDownOiUp(AppLanguage language);
QString priceUpOiDown(AppLanguage language);
QString priceDownOiDown(AppLanguage language);

} // namespace vantorel::derivativesText
