#pragma once

#include <QJsonObject>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts of MACD profile presets, shared by the administrators' editor and the users' profile
// settings. The five built-in keys (compared exactly) get their own name and description in every
// language, whatever the preset says; any other preset shows its own `name` and `description`,
// or "" when absent.
QString macdPresetName(const QJsonObject &preset, const AppLocalizations &language);
QString macdPresetDescription(const QJsonObject &preset, const AppLocalizations &language);
// "early", "setup", "confirm" and "trend" get their labels; any other role comes back unchanged.
QString macdProfileRoleLabel(const QString &role, const AppLocalizations &language);

} // namespace vantorel
