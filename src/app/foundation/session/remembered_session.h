#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vantorel {

class PreferencesStore;
class SecureStore;

// The remembered session on this device: one secure-store record, plus the older forms kept in
// the preferences, which are read once to migrate them and then removed.
class RememberedSession final
{
public:
    static const QString kRecordKey;          // "remembered_session_secure_v1"
    static const QString kLegacyPasswordKey;  // "remembered_login_password_v1"
    static const QStringList kLegacyPreferenceKeys;

    RememberedSession(SecureStore &secure, PreferencesStore &preferences);

    // The record, migrated from the legacy preferences when only those exist; none when there is
    // none or it cannot be kept in the secure store.
    QCoro::Task<std::optional<QJsonObject>> read();
    // Raises SecureStoreError when the store refuses.
    QCoro::Task<> write(QJsonObject record);
    // Deletes the record (a refusal is ignored) and the legacy preferences.
    QCoro::Task<> clear();
    void removeLegacySessionKeys();
    // The password entry of old builds; a refusal is ignored.
    QCoro::Task<> deleteLegacyPassword();

    // The record's JSON text, its known members first in their fixed order.
    static QString recordText(const QJsonObject &record);

private:
    static std::optional<QJsonObject> legacyRecord(const PreferencesStore &preferences);

    SecureStore &m_secure;
    PreferencesStore &m_preferences;
};

} // namespace vantorel
