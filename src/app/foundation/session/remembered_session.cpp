/*
 * Keeps the remembered session as JSON text in the secure store and moves older preference entries
 * there. read() prefers the secure record and falls back to the legacy forms, which it drops once
 * the outcome is known. Each operation that waits takes what it needs from the object beforehand,
 * so the object may go away during the wait.
 */
#include "foundation/session/remembered_session.h"

#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/session/session_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// These names address data already stored on devices; a renamed key would no longer find it.
const QString kLegacyRecord = u"remembered_session_v1"_s;
const QString kLegacyToken = u"remembered_session_token"_s;
const QString kLegacyPublicKey = u"remembered_session_public_key"_s;
const QString kLegacyExpiry = u"remembered_session_expiry"_s;
const QString kLegacyIsAdmin = u"remembered_session_is_admin"_s;
const QString kLegacyIsSubadmin = u"remembered_session_is_subadmin"_s;
const QString kLegacyIsVip = u"remembered_session_is_vip"_s;
const QString kLegacyIsActive = u"remembered_session_is_active"_s;

const QStringList kRecordOrder = {
    u"token"_s, u"name"_s, u"support_email"_s, u"public_key"_s, u"expiry"_s,
    u"is_admin"_s, u"is_subadmin"_s, u"is_vip"_s, u"is_active"_s,
};
} // namespace

const QString RememberedSession::kRecordKey = u"remembered_session_secure_v1"_s;
const QString RememberedSession::kLegacyPasswordKey = u"remembered_login_password_v1"_s;
// Built from the constants above, so it must stay below them: within one source file such objects
// are initialised in order of definition.
const QStringList RememberedSession::kLegacyPreferenceKeys = {
    kLegacyRecord, kLegacyToken, kLegacyPublicKey, kLegacyExpiry,
    kLegacyIsAdmin, kLegacyIsSubadmin, kLegacyIsVip, kLegacyIsActive,
};

RememberedSession::RememberedSession(SecureStore &secure, PreferencesStore &preferences)
    : m_secure(secure)
    , m_preferences(preferences)
{
}

QCoro::Task<std::optional<QJsonObject>> RememberedSession::read()
{
    // The stores outlive this object; the frame keeps them, not this, across the waits.
    SecureStore &secure = m_secure;
    PreferencesStore &preferences = m_preferences;
    try {
        const std::optional<QJsonObject> record = parseJsonMap(co_await secure.read(kRecordKey));
        if (record) {
            // A readable secure record wins even if the legacy entries differ from it; they are
            // removed unread.
            preferences.removeAll(kLegacyPreferenceKeys);
            co_return record;
        }
    } catch (const SecureStoreError &) {
        // An unreadable store is treated like an empty one; the legacy forms may still exist.
    }

    // Reached when the secure store fails and also when its text is missing or does not parse as
    // an object.
    const std::optional<QJsonObject> legacy = legacyRecord(preferences);
    if (!legacy)
        co_return std::nullopt;
    try {
        // Written before the legacy entries are removed, so an interruption in between leaves them
        // for the next read() to migrate.
        co_await secure.write(kRecordKey, recordText(*legacy));
    } catch (const SecureStoreError &) {
        // Not kept where it belongs, so not used: a session only lives on in the secure store.
        preferences.removeAll(kLegacyPreferenceKeys);
        co_return std::nullopt;
    }
    preferences.removeAll(kLegacyPreferenceKeys);
    co_return legacy;
}

std::optional<QJsonObject> RememberedSession::legacyRecord(const PreferencesStore &preferences)
{
    // The single JSON entry takes precedence; the separate keys are looked at only when it yields
    // no record.
    if (std::optional<QJsonObject> record = parseJsonMap(preferences.getString(kLegacyRecord)))
        return record;
    const QString token = preferences.getString(kLegacyToken).value_or(QString());
    if (token.isEmpty())
        return std::nullopt;
    const std::optional<QString> publicKey = preferences.getString(kLegacyPublicKey);
    const std::optional<qint64> expiry = preferences.getInt(kLegacyExpiry);
    // A missing key or expiry becomes a JSON null and a missing role flag false, but a missing
    // is_active becomes true: a lone token gives an active session without roles or expiry.
    return QJsonObject{
        {u"token"_s, token},
        {u"public_key"_s, publicKey ? QJsonValue(*publicKey) : QJsonValue()},
        {u"expiry"_s, expiry ? QJsonValue(*expiry) : QJsonValue()},
        {u"is_admin"_s, preferences.getBool(kLegacyIsAdmin).value_or(false)},
        {u"is_subadmin"_s, preferences.getBool(kLegacyIsSubadmin).value_or(false)},
        // Old builds stored either a flag or a level here; the reader of the record decides.
        {u"is_vip"_s, QJsonValue::fromVariant(preferences.value(kLegacyIsVip))},
        {u"is_active"_s, preferences.getBool(kLegacyIsActive).value_or(true)},
    };
}

QCoro::Task<> RememberedSession::write(QJsonObject record)
{
    co_await m_secure.write(kRecordKey, recordText(record));
}

QCoro::Task<> RememberedSession::clear()
{
    // Taken before the wait, so that the preferences can be cleaned afterwards without touching
    // this object, even when the secure store refuses.
    PreferencesStore &preferences = m_preferences;
    try {
        co_await m_secure.remove(kRecordKey);
    } catch (const SecureStoreError &) {
    }
    preferences.removeAll(kLegacyPreferenceKeys);
}

void RememberedSession::removeLegacySessionKeys()
{
    m_preferences.removeAll(kLegacyPreferenceKeys);
}

QCoro::Task<> RememberedSession::deleteLegacyPassword()
{
    try {
        co_await m_secure.remove(kLegacyPasswordKey);
    } catch (const SecureStoreError &) {
    }
}

// QJsonObject iterates in key order, so the fixed order has to be built by hand. Members "expiry",
// "token" and "zone" come out as token, expiry, zone: known ones by kRecordOrder, then the rest,
// so that no member is lost.
QString RememberedSession::recordText(const QJsonObject &record)
{
    OrderedJsonMembers members;
    for (const QString &key : kRecordOrder) {
        if (record.contains(key))
            members.append({key, record.value(key)});
    }
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (!kRecordOrder.contains(it.key()))
            members.append({it.key(), it.value()});
    }
    return orderedJsonObjectText(members);
}

} // namespace vantorel
