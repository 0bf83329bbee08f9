#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "http/http_response.h"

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

// The presets administrators manage, seeded with the five built-ins, as the answers write them:
// `preset_key`, `name`, `description`, `noise_level`, `suggested_use`, `status`, `is_default`,
// `sort_order` and `profiles` (role, periods, `enabled`, `ma_period`, `zero_tolerance_pct`).
// Shared by the backend and every region server.
class MacdPresetTable final
{
public:
    MacdPresetTable();

    // Every preset, then only the enabled ones, in ascending `sort_order` (ties by key).
    QJsonArray all() const;
    QJsonArray enabled() const;
    std::optional<QJsonObject> find(const QString &key) const;

    // A write's answer: the saved preset, or the refusal to answer with.
    struct Outcome
    {
        std::optional<QJsonObject> preset;
        HttpResponse refusal;
    };
    // The key must match ^[a-z][a-z0-9_]{1,63}$ and be new (409).
    Outcome create(const QJsonObject &body);
    // The members given replace those of the preset; an unknown key is 404.
    Outcome update(const QString &key, const QJsonObject &body);

    // 400 invalid_macd_profile_preset for a key that is unknown or disabled, none when it may be
    // picked in a user's profile settings.
    std::optional<HttpResponse> refusePick(const QString &key) const;

private:
    std::optional<HttpResponse> merge(QJsonObject &preset, const QJsonObject &body) const;
    void store(const QJsonObject &preset);

    QList<QJsonObject> m_presets;
};

} // namespace vantorel::standin
