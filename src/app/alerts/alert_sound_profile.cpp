/*
 * Turns one user's stored preferences into an AlertSoundProfile. loadAlertSoundProfile reloads the
 * store, builds each key from the e-mail with alertSoundPrefKey and fetches it through read, which
 * tells a missing value, left unset or given a default, from one of the wrong type, which throws.
 * A single bad value therefore fails the whole load.
 */
#include "alerts/alert_sound_profile.h"

#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The earliest and latest instants QDateTime holds reliably (years 1 to 9999 and beyond are not
// written by this application).
constexpr qint64 kLatestMs = 253402300799999;   // 9999-12-31T23:59:59.999Z
constexpr qint64 kEarliestMs = -62135596800000; // 0001-01-01T00:00:00Z

[[noreturn]] void wrongType(const QString &key)
{
    throw GeneralFailure(QString(u"The stored value of "_s + key + u" has the wrong type"_s));
}

template <typename T, typename Get>
std::optional<T> read(const PreferencesStore &store, const QString &key, Get get)
{
    // Asked first, so that an empty result from the getter can only mean a wrong type and not a
    // missing key.
    if (!store.contains(key))
        return std::nullopt;
    std::optional<T> value = get(key);
    if (!value)
        wrongType(key);
    return value;
}
} // namespace

QString alertSoundPrefKey(const QString &key, const QString &email)
{
    const QString scope = email.trimmed().toLower();
    // Key "k" with " AB " gives "k_ab", so case and outer blanks in the e-mail do not split one
    // user's settings.
    return scope.isEmpty() ? key : key + u'_' + scope;
}

int clampBeepCount(qint64 count)
{
    // An outside value does not go to the nearest bound: 0, 6 and 9 all give 1, while 5 stays 5.
    // The range is tested before the narrowing to int, so a huge count cannot wrap into it.
    return count >= 1 && count <= 5 ? int(count) : 1;
}

AlertSoundProfile loadAlertSoundProfile(PreferencesStore &store, const QString &email)
{
    store.reload();
    const auto key = [&](const QString &bare) { return alertSoundPrefKey(bare, email); };
    const auto text = [&](const QString &bare) {
        return read<QString>(store, key(bare), [&](const QString &k) { return store.getString(k); });
    };
    const auto integer = [&](const QString &bare) {
        return read<qint64>(store, key(bare), [&](const QString &k) { return store.getInt(k); });
    };
    AlertSoundProfile profile;
    profile.customSoundPath = text(alert_sound_key::path);
    profile.customSoundName = text(alert_sound_key::name);
    profile.ringtoneUri = text(alert_sound_key::ringtoneUri);
    profile.ringtoneName = text(alert_sound_key::ringtoneName);
    profile.defaultBeepCount = clampBeepCount(integer(alert_sound_key::beepCount).value_or(1));
    profile.soundEnabled = read<bool>(store, key(alert_sound_key::enabled), [&](const QString &k) {
                               return store.getBool(k);
                           }).value_or(true);
    if (const std::optional<qint64> muted = integer(alert_sound_key::mutedUntil)) {
        // Both bounds are themselves accepted, and the test comes before the conversion to a date.
        if (*muted < kEarliestMs || *muted > kLatestMs)
            throw GeneralFailure(u"The stored mute end is out of range"_s);
        // An end already past is kept as it is; isMuted() compares it with the current time, so
        // nothing has to clear it.
        profile.mutedUntil = QDateTime::fromMSecsSinceEpoch(*muted).toLocalTime();
    }
    return profile;
}

} // namespace vantorel
