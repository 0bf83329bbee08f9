#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;

inline const QStringList kMacdPresetRoles{QStringLiteral("early"), QStringLiteral("setup"),
                                          QStringLiteral("confirm"), QStringLiteral("trend")};
inline const QList<int> kMacdPresetSortChoices{10, 20, 30, 40, 50, 100, 200};

// One role's three period texts, as typed.
struct MacdRolePeriods
{
    QString role;
    QString fast;
    QString slow;
    QString signal;
};

// What the preset form holds: its texts, the roles shown with their periods, the switches and
// the sort order.
struct MacdPresetFormValues
{
    QString presetKey;
    QString name;
    QString description;
    QString noiseLevel;
    QString suggestedUse;
    QList<MacdRolePeriods> roles;
    bool enabled = true;
    bool isDefault = false;
    qint64 sortOrder = 100;
};

// The form's first values for a preset, or for adding when there is none: the roles that occur,
// in the order early, setup, confirm, trend (Confirm and Trend when none does), enabled unless
// "DISABLED", the sort order truncated (100 when absent).
MacdPresetFormValues macdPresetFormValues(const std::optional<QJsonObject> &preset);

// The body the form saves, members in the order name, description, noise_level, suggested_use,
// status, is_default, sort_order, profiles, then `preset_key` only when adding. None when a
// period is not a whole number (an optional sign is accepted).
std::optional<QByteArray> macdPresetBodyText(const MacdPresetFormValues &values, bool adding);

// The list after a save: the entry with the answer's key replaced, or the answer appended, then
// stably sorted by `sort_order` as numbers.
QJsonArray mergeSavedPreset(const QJsonArray &presets, const QJsonObject &saved);

// The card's first subtitle line: each profile as "Role: fast-slow-signal", joined by "  •  ".
QString macdPresetProfilesLine(const QJsonObject &preset, const AppLocalizations &language);

} // namespace vantorel
