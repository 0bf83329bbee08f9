#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace vantorel {

class PreferencesStore;

// One user's alert sound on this device: which sound, how many times per alert, on or off and
// muted until when.
struct AlertSoundProfile
{
    std::optional<QString> customSoundPath;
    std::optional<QString> customSoundName;
    std::optional<QString> ringtoneUri;
    std::optional<QString> ringtoneName;
    int defaultBeepCount = 1;
    bool soundEnabled = true;
    std::optional<QDateTime> mutedUntil; // local time

    bool hasCustomSound() const { return customSoundPath && !customSoundPath->isEmpty(); }
    bool hasRingtone() const { return ringtoneUri && !ringtoneUri->isEmpty(); }
    bool isMuted(const QDateTime &now) const { return mutedUntil && now < *mutedUntil; }
    bool shouldPlay(const QDateTime &now) const { return soundEnabled && !isMuted(now); }
    bool operator==(const AlertSoundProfile &) const = default;
};

namespace alert_sound_key {
inline const QString mutedUntil = QStringLiteral("profile_alert_sound_muted_until");
inline const QString path = QStringLiteral("profile_alert_sound_path");
inline const QString name = QStringLiteral("profile_alert_sound_name");
inline const QString ringtoneUri = QStringLiteral("profile_alert_sound_ringtone_uri");
inline const QString ringtoneName = QStringLiteral("profile_alert_sound_ringtone_name");
inline const QString beepCount = QStringLiteral("profile_alert_default_beep_count");
inline const QString enabled = QStringLiteral("profile_alert_sound_enabled");
} // namespace alert_sound_key

// The key, "_" and the e-mail trimmed and lower-cased; the bare key for a blank e-mail.
QString alertSoundPrefKey(const QString &key, const QString &email);

// Reads the profile after reloading the store from its file. A beep count outside 1..5 reads as
// 1; a value stored with the wrong type, or a mute end outside the date range, raises
// GeneralFailure.
AlertSoundProfile loadAlertSoundProfile(PreferencesStore &store, const QString &email);

// A beep count outside 1..5 becomes 1.
int clampBeepCount(qint64 count);

} // namespace vantorel
