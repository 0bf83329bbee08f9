/*
 * Supplies the map's empty-state wording, picked on each call so it follows the current language.
 */
#include "panels/scanner/intelligence/rotation/rotation_texts.h"

#include "l10n/app_localizations.h"

namespace vantorel::rotationText {

QString noRecentData()
{
    return AppLocalizations::current().pick(u"No recent data", u"Tiada data terkini", u"暂无近期数据", u"暫無近期資料");
}

} // namespace vantorel::rotationText
