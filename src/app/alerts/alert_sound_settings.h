#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include "alerts/alert_sound_profile.h"

namespace vantorel {

class AlertSoundPlayer;
class PreferencesStore;

// The profile writes of the Alert Sounds screen, each for one user's keys. A store that cannot
// write its file raises GeneralFailure.

// Turning sounds off also stops the alert that plays.
QCoro::Task<> saveAlertSoundEnabled(PreferencesStore &store, AlertSoundPlayer &player, QString email, bool on);
// The end in whole milliseconds since the epoch; then the playing alert stops.
QCoro::Task<> saveAlertSoundMute(PreferencesStore &store, AlertSoundPlayer &player, QString email, QDateTime end);
void clearAlertSoundMute(PreferencesStore &store, const QString &email);
// A count outside 1..5 is stored as 1.
void saveDefaultBeepCount(PreferencesStore &store, const QString &email, int count);

// Makes a copied file the user's sound. Its keys are stored only after the copy is on disk, and
// the previous copy is deleted only after that; when storing fails the new copy is removed and
// the previous sound stays. Returns the new profile's sound part (beep count 1, sound on).
AlertSoundProfile adoptCustomAlertSound(PreferencesStore &store, const QString &email, const QString &copyPath,
                                        const QString &name, const QString &folder);
// Removes the sound and ringtone keys, then deletes the file the path named (guarded).
void clearCustomAlertSound(PreferencesStore &store, const QString &email, const QString &folder);

// The end of a mute choice ("1h", "8h", "tomorrow": 00:00 of the next local day) from now.
QDateTime muteEnd(const QString &choice, const QDateTime &now);
// "yyyy-MM-dd HH:mm" in local time.
QString muteEndText(const QDateTime &end);

} // namespace vantorel
