#pragma once

#include <QJsonObject>
#include <QString>

#include "l10n/app_localizations.h"

namespace vantorel {

// A managed MACD preset's name and description: the built-in keys in four languages, any other
// preset by its own "name" and "description".
QString macdPresetName(const AppLocalizations &language, const QJsonObject &preset);
QString macdPresetDescription(const AppLocalizations &language, const QJsonObject &preset);
// "early", "setup", "confirm", "trend" as Early, Setup, Confirm, Trend; other codes unchanged.
QString macdProfileRoleLabel(const AppLocalizations &language, const QString &role);

} // namespace vantorel
