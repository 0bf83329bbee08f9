#pragma once

#include <QJsonObject>
#include <QString>

namespace vantorel {

class AppLocalizations;

// The texts of MACD profile presets, shared by the administrators' editor and the users' profile
// settings. The five built-in keys (compared exactly) get their own name and description in every
// language, whatever the preset says; any other preset shows its own `name` and `description`,
// or "" when absent.
QString macdPresetName(const AppLocalizations &language, const QJsonObject &preset);
QString macdPresetDescription(const AppLocalizations &language, const QJsonObject &preset);
// "early", "setup", "confirm" and "trend" get their labels; any other role comes back unchanged.
QString macdProfileRoleLabel(const AppLocalizations &language, const QString &role);

} // namespace vantorel
