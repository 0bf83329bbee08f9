#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace vantorel {

class PreferencesStore;

// The UI preference on the server that carries the synced dashboard values.
inline const QString kDashboardSettingsBundleKey = QStringLiteral("dashboard.widget_settings");

// The dashboard keys that are synced, in the order of detection and seeding.
const QStringList &preferenceSyncAllowList();
bool isPreferenceSyncAllowed(const QString &key);

// A local value of one of the synced types, with its type code: "b" bool, "i" integer,
// "d" floating-point number, "s" text, "l" list of texts.
struct SyncedValue
{
    QString type;
    QJsonValue value;
};

// The value under the key when it has a synced type; any other stored type counts as none.
std::optional<SyncedValue> readSyncedValue(const PreferencesStore &store, const QString &key);
// The local encoding {"type": code, "v": value} as compact JSON text; none for no value.
std::optional<QString> encodeSyncedValue(const std::optional<SyncedValue> &value);
// Writes a remote entry under the key (a null value removes it). An unknown code or a value of
// the wrong kind writes nothing and gives false; otherwise whether the local encoding changed.
bool applyRemotePreference(PreferencesStore &store, const QString &key, const QString &type,
                           const QJsonValue &value);
// One bundle entry: {"t": time, "type": code ("s" for no value), "v": value or null}.
QJsonObject bundleEntry(qint64 timeMs, const std::optional<SyncedValue> &value);

// Meta entries: {"t": time of the value in ms, "v": its local encoding or null}.
QJsonObject metaEntry(qint64 timeMs, const std::optional<QString> &encoding);
std::optional<qint64> metaTime(const QJsonObject &meta, const QString &key);
std::optional<QString> metaEncoding(const QJsonObject &meta, const QString &key);

// The synced values and the sync's own records (meta and pending) of one user.
class PreferenceSyncRecords final
{
public:
    PreferenceSyncRecords(PreferencesStore &store, QString userScope);

    static QString metaKey(const QString &userScope);
    static QString pendingKey(const QString &userScope);

    // The device preference of an allow-listed key for this user.
    QString valueKey(const QString &key) const;

    // Whether this device has synced for the user at least once.
    bool hasMeta() const;
    // An unreadable record counts as empty.
    QJsonObject meta() const;
    QStringList pending() const;
    void storeMeta(const QJsonObject &meta);
    // Stored sorted ascending, each key once.
    void storePending(QStringList pending);

    std::optional<SyncedValue> localValue(const QString &key) const;
    std::optional<QString> localEncoding(const QString &key) const;
    bool applyRemote(const QString &key, const QString &type, const QJsonValue &value);

private:
    PreferencesStore &m_store;
    QString m_scope;
};

} // namespace vantorel
