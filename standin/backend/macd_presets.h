#pragma once

#include <QList>
#include <QString>

namespace vantorel::standin {

// One MACD profile of a preset: its key as the answers name it, its role and its periods.
struct MacdProfileSpec
{
    QString key;
    QString role; // "early", "setup", "confirm" or "trend"
    int fast = 12;
    int slow = 26;
    int signal = 9;
};

// A managed MACD profile preset: four profiles from the fastest (early) to the slowest (trend).
struct MacdPreset
{
    QString key;
    QString name;
    QString description;
    QList<MacdProfileSpec> profiles;
};

// The five built-in presets, "system_baseline" (the default) last.
const QList<MacdPreset> &macdPresets();
// The preset of that key; the default for an unknown or empty key.
const MacdPreset &macdPresetOf(const QString &key);
inline constexpr char16_t kDefaultMacdPreset[] = u"system_baseline";

} // namespace vantorel::standin
