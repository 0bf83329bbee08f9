/*
 * Writes one user's alert sound choices to the preferences store and keeps the copied sound files
 * in step with the stored keys. A write that the store refuses reaches the caller as
 * GeneralFailure, through written() or a check of its own. Stopping a sound or deleting a replaced
 * file comes after the write, so a failed write leaves both alone. muteEnd() and muteEndText()
 * touch no store: one turns a menu choice into a moment, the other a moment into text.
 */
#include "alerts/alert_sound_settings.h"

#include <QTimeZone>

#include "alerts/alert_sound_files.h"
#include "alerts/alert_sound_player.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
void written(bool ok)
{
    if (!ok)
        throw GeneralFailure(u"The settings file cannot be written"_s);
}
} // namespace

QCoro::Task<> saveAlertSoundEnabled(PreferencesStore &store, AlertSoundPlayer &player, QString email, bool on)
{
    written(store.setBool(alertSoundPrefKey(alert_sound_key::enabled, email), on));
    // Reached only when the write succeeded, because written() throws before it; a failed save
    // therefore does not silence a playing alert.
    if (!on) {
        QCoro::Task<> stopping = player.stop();
        co_await stopping;
    }
}

QCoro::Task<> saveAlertSoundMute(PreferencesStore &store, AlertSoundPlayer &player, QString email, QDateTime end)
{
    written(store.setInt(alertSoundPrefKey(alert_sound_key::mutedUntil, email), end.toMSecsSinceEpoch()));
    QCoro::Task<> stopping = player.stop();
    co_await stopping;
}

void clearAlertSoundMute(PreferencesStore &store, const QString &email)
{
    written(store.remove(alertSoundPrefKey(alert_sound_key::mutedUntil, email)));
}

void saveDefaultBeepCount(PreferencesStore &store, const QString &email, int count)
{
    written(store.setInt(alertSoundPrefKey(alert_sound_key::beepCount, email), clampBeepCount(count)));
}

AlertSoundProfile adoptCustomAlertSound(PreferencesStore &store, const QString &email, const QString &copyPath,
                                        const QString &name, const QString &folder)
{
    const QString pathKey = alertSoundPrefKey(alert_sound_key::path, email);
    const QString nameKey = alertSoundPrefKey(alert_sound_key::name, email);
    // All four old values are read before the first write, since the rollback below has no other
    // source for them.
    const std::optional<QString> oldPath = store.getString(pathKey);
    const std::optional<QString> oldName = store.getString(nameKey);
    const std::optional<QString> oldUri = store.getString(alertSoundPrefKey(alert_sound_key::ringtoneUri, email));
    const std::optional<QString> oldRingtone = store.getString(alertSoundPrefKey(alert_sound_key::ringtoneName, email));
    // && stops at the first failure, so the later keys may be untouched. The rollback rewrites
    // whatever was there before and so fits every stopping point.
    const bool stored = store.setString(pathKey, copyPath) && store.setString(nameKey, name)
                        && store.removeAll({alertSoundPrefKey(alert_sound_key::ringtoneUri, email),
                                            alertSoundPrefKey(alert_sound_key::ringtoneName, email)});
    if (!stored) {
        // Put the previous choice back in memory too, so the next write does not carry half of it.
        oldPath ? store.setString(pathKey, *oldPath) : store.remove(pathKey);
        oldName ? store.setString(nameKey, *oldName) : store.remove(nameKey);
        // An absent ringtone key needs no remove() here, because this function never sets one;
        // path and name do need it.
        if (oldUri)
            store.setString(alertSoundPrefKey(alert_sound_key::ringtoneUri, email), *oldUri);
        if (oldRingtone)
            store.setString(alertSoundPrefKey(alert_sound_key::ringtoneName, email), *oldRingtone);
        deleteAlertSoundCopy(copyPath, folder);
        throw GeneralFailure(u"The settings file cannot be written"_s);
    }
    // The comparison protects the file just adopted: if the old key already named copyPath,
    // deleting the "old" copy would delete the new sound.
    if (oldPath && !oldPath->isEmpty() && *oldPath != copyPath)
        deleteAlertSoundCopy(*oldPath, folder);
    AlertSoundProfile profile;
    profile.customSoundPath = copyPath;
    profile.customSoundName = name;
    return profile;
}

void clearCustomAlertSound(PreferencesStore &store, const QString &email, const QString &folder)
{
    const QString pathKey = alertSoundPrefKey(alert_sound_key::path, email);
    // The path has to be read before its key goes, or nothing would name the file to delete.
    const std::optional<QString> path = store.getString(pathKey);
    written(store.removeAll({pathKey, alertSoundPrefKey(alert_sound_key::name, email),
                             alertSoundPrefKey(alert_sound_key::ringtoneUri, email),
                             alertSoundPrefKey(alert_sound_key::ringtoneName, email)}));
    if (path && !path->isEmpty())
        deleteAlertSoundCopy(*path, folder);
}

QDateTime muteEnd(const QString &choice, const QDateTime &now)
{
    if (choice == u"1h"_s)
        return now.addSecs(3600);
    if (choice == u"8h"_s)
        return now.addSecs(8 * 3600);
    // Every choice other than "1h" and "8h" lands here. The day is counted in local time: at 23:50
    // on 31 March the end is 00:00 on 1 April, ten minutes later.
    const QDateTime local = now.toLocalTime();
    return QDateTime(local.date().addDays(1), QTime(0, 0), Qt::LocalTime);
}

QString muteEndText(const QDateTime &end)
{
    return end.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

} // namespace vantorel
