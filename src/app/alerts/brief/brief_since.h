#pragma once

#include <chrono>

#include <QDateTime>
#include <QString>

#include "foundation/settings/app_language.h"

namespace vantorel {

// "3 minutes ago", "1 hour ago", "2 days ago": minutes below an hour (at least 1, so also for a
// visit in the future), hours below 48, days after that. Only English has a singular form.
QString relativeAgeText(AppLanguage language, std::chrono::microseconds elapsed);
// "HH:mm" when the firing falls on today in the user's zone, else "MM-dd HH:mm".
QString alertTimeText(const QDateTime &firedAt, const QDateTime &now, const QString &timeZoneName);
// The first Recent Alerts window (30, 360, 1440 minutes) that covers the whole minutes elapsed.
int seeAllWindowMinutes(std::chrono::microseconds elapsed);

} // namespace vantorel
