#pragma once

#include <QString>

#include "l10n/app_localizations.h"

namespace vantorel::test {

// Data-driven rows name their language as "en", "ms", "zh" or "zh_Hant".
inline const AppLocalizations &language(const QString &name)
{
    if (name == QStringLiteral("ms"))
        return AppLocalizations::malay();
    if (name == QStringLiteral("zh"))
        return AppLocalizations::simplifiedChinese();
    if (name == QStringLiteral("zh_Hant"))
        return AppLocalizations::traditionalChinese();
    return AppLocalizations::english();
}

} // namespace vantorel::test
