/*
 * Holds the signed-in session in memory, keeps a copy on the device when the user asked to be
 * remembered, and ends the session when its expiry is reached. Restoring and signing in fill the
 * fields and then arm the expiry timer; signing out and expiry both go through clearSession(). The
 * store may be destroyed during a wait, so most coroutines hold a QPointer to it and leave when it
 * has become null. m_busy keeps two ways of ending the session from overlapping.
 */
#include "foundation/session/session_store.h"

#include <algorithm>

#include <QTimer>

#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/session/session_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kRememberMe = u"remember_me"_s;
const QString kUserEmail = u"user_email"_s;
const QString kUserName = u"user_name"_s;
const QString kUserTimezone = u"user_timezone"_s;
const QString kUtc = u"UTC"_s;

// A long session is waited for in steps: a QTimer cannot hold more than about 24 days, and a
// step also notices a clock that moved while the device slept.
constexpr qint64 kLongestTimerStepMs = 6LL * 60 * 60 * 1000;

// An absent text is stored as JSON null, so the member itself stays in the record.
QJsonValue textOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}
} // namespace

SessionStore::SessionStore(SecureStore &secure, PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_secure(secure)
    , m_preferences(preferences)
    , m_remembered(secure, preferences)
    , m_timezone(kUtc)
    , m_expiryTimer(new QTimer(this))
{
    m_expiryTimer->setSingleShot(true);
    // This timer type is accurate only to about a second, which is enough because onExpiryTimer()
    // checks the clock and arms again when it fired early.
    m_expiryTimer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_expiryTimer, &QTimer::timeout, this, [this] { onExpiryTimer(); });
}

SessionStore::~SessionStore()
{
    cancelExpiryTimer();
}

bool SessionStore::isExpiryScheduled() const
{
    return m_expiry.has_value();
}

// Brings back the last session when remember-me is on. The profile comes from the preferences, the
// token and roles from the secure record. changed() is emitted whether or not a session was found,
// so listeners learn that the restore is over.
QCoro::Task<> SessionStore::restoreRememberedSession()
{
    QPointer self(this);
    m_preferences.reload();
    m_rememberMe = m_preferences.getBool(kRememberMe).value_or(false);
    // Clean-up of an old record: nothing waits for it, and it runs a few seconds on, so that the
    // first screen pays neither a key-store round trip nor the session bus's set-up.
    QTimer::singleShot(std::chrono::seconds(3), this, [this] { m_remembered.deleteLegacyPassword(); });

    if (m_rememberMe) {
        m_email = m_preferences.getString(kUserEmail);
        m_name = collapseWhitespace(m_preferences.getString(kUserName));
        m_timezone = m_preferences.getString(kUserTimezone).value_or(kUtc);

        const std::optional<QJsonObject> record = co_await m_remembered.read();
        if (!self)
            co_return;
        const QJsonObject fields = record.value_or(QJsonObject());
        const QJsonValue token = fields.value(u"token"_s);
        const std::optional<qint64> expiry = readIntField(fields.value(u"expiry"_s));
        // The record counts only with a non-empty token and an expiry still ahead. With expiry
        // 1000, a clock at 999 restores the session and a clock at 1000 discards the record.
        if (record && token.isString() && !token.toString().isEmpty() && expiry
            && Clock::nowEpochSeconds() < *expiry) {
            m_token = token.toString();
            const QJsonValue publicKey = fields.value(u"public_key"_s);
            m_publicKey = publicKey.isString() ? std::optional(publicKey.toString()) : std::nullopt;
            const QJsonValue isAdmin = fields.value(u"is_admin"_s);
            const QJsonValue isSubadmin = fields.value(u"is_subadmin"_s);
            const QJsonValue isActive = fields.value(u"is_active"_s);
            // Only a real JSON true grants a role; a text, a number or a missing member gives
            // none. A missing is_active, in contrast, means active.
            m_isAdmin = isAdmin.isBool() && isAdmin.toBool();
            m_isSubadmin = isSubadmin.isBool() && isSubadmin.toBool();
            m_vipLevel = readVipLevel(fields.value(u"is_vip"_s));
            m_isActive = isActive.isBool() ? isActive.toBool() : true;
            // A name in the record replaces the one from the preferences; without one, the
            // preference value stays.
            if (std::optional<QString> recordName = collapseWhitespace(fields.value(u"name"_s)))
                m_name = recordName;
            m_supportEmail = trimToNull(fields.value(u"support_email"_s));
            scheduleSessionExpiry(expiry);
            Q_EMIT changed();
            co_return;
        }
        // The e-mail, name and zone stay so that the sign-in screen can prefill the address.
        co_await m_remembered.clear();
        if (!self)
            co_return;
    }
    Q_EMIT changed();
}

// The fields are set before the first wait, and changed() follows once storage is settled. signIn
// is taken by value, so it lives in the coroutine's frame and stays valid across the waits.
QCoro::Task<> SessionStore::signInSession(SessionSignIn signIn)
{
    QPointer self(this);
    m_token = signIn.token;
    m_email = signIn.email;
    m_name = collapseWhitespace(signIn.name);
    m_supportEmail = trimToNull(signIn.supportEmail);
    m_isAdmin = signIn.isAdmin;
    m_isSubadmin = signIn.isSubadmin;
    m_vipLevel = readVipLevel(signIn.vipLevel);
    // An empty zone keeps the one already held.
    if (!signIn.timezone.isEmpty())
        m_timezone = signIn.timezone;
    if (signIn.publicKey)
        m_publicKey = signIn.publicKey;
    m_rememberMe = signIn.rememberMe;
    m_preferences.setBool(kRememberMe, m_rememberMe);

    if (m_rememberMe) {
        writeRememberedProfile();
        bool saved = true;
        try {
            co_await saveRememberedSession(signIn.expiry, signIn.publicKey, signIn.token);
        } catch (const SecureStoreError &) {
            // co_await is not allowed inside a catch handler, so the failure is only noted here
            // and the clean-up, which has to wait, follows below.
            saved = false;
        }
        if (!self)
            co_return;
        if (!saved) {
            // The user stays signed in, only not remembered. An older record goes too: it holds
            // the token of a session that is no longer remembered.
            m_rememberMe = false;
            m_preferences.setBool(kRememberMe, false);
            removeRememberedProfile();
            co_await m_remembered.clear();
            if (!self)
                co_return;
        }
    } else {
        // Signing in without remember-me also erases what an earlier remembered sign-in left
        // behind: profile, old password entry and record.
        removeRememberedProfile();
        co_await m_remembered.deleteLegacyPassword();
        if (!self)
            co_return;
        co_await m_remembered.clear();
        if (!self)
            co_return;
    }

    // Comes after the record is stored: an expiry already past ends the session at once, and that
    // has to remove the record just written.
    scheduleSessionExpiry(signIn.expiry);
    Q_EMIT changed();
}

// Only the e-mail, name and zone are saved, and only when the user is remembered; the role and
// active flags change in memory alone.
void SessionStore::updateSessionProfile(const SessionProfile &profile)
{
    m_email = profile.email;
    m_isActive = profile.isActive;
    m_isAdmin = profile.isAdmin;
    m_isSubadmin = profile.isSubadmin;
    m_name = collapseWhitespace(profile.name);
    m_timezone = profile.timezone;
    if (m_rememberMe)
        writeRememberedProfile();
    Q_EMIT changed();
}

void SessionStore::setIsAdmin(bool value)
{
    m_isAdmin = value;
    Q_EMIT changed();
}

void SessionStore::setIsSubadmin(bool value)
{
    m_isSubadmin = value;
    Q_EMIT changed();
}

// An unchanged level causes no storage access and no signal. Otherwise the new level takes effect
// in memory first and is then copied into the stored record, if there is one.
QCoro::Task<> SessionStore::setVipLevel(QJsonValue value)
{
    QPointer self(this);
    const int level = readVipLevel(value);
    if (level == m_vipLevel)
        co_return;
    m_vipLevel = level;
    if (std::optional<QJsonObject> record = co_await m_remembered.read()) {
        if (!self)
            co_return;
        record->insert(u"is_vip"_s, level);
        try {
            co_await m_remembered.write(*record);
        } catch (const SecureStoreError &) {
            // The next start reads the level from the server again.
        }
    }
    if (!self)
        co_return;
    Q_EMIT changed();
}

// Replaces any earlier schedule. Without an expiry no timer runs, so the session does not end by
// itself; an expiry equal to the current second counts as past.
void SessionStore::scheduleSessionExpiry(std::optional<qint64> expiry)
{
    cancelExpiryTimer();
    if (!expiry)
        return;
    if (*expiry - Clock::nowEpochSeconds() > 0) {
        m_expiry = expiry;
        armExpiryTimer();
        return;
    }
    expireSession();
}

// Needs m_expiry to be set. With 10 hours left, 36,000,000 ms are cut to 21,600,000; after those 6
// hours onExpiryTimer() finds 4 hours left and arms 14,400,000. The lower bound covers a clock
// that has passed the expiry meanwhile, and the upper one keeps the value within an int.
void SessionStore::armExpiryTimer()
{
    const qint64 remainingMs = (*m_expiry - Clock::nowEpochSeconds()) * 1000;
    m_expiryTimer->start(static_cast<int>(std::clamp<qint64>(remainingMs, 0, kLongestTimerStepMs)));
}

void SessionStore::cancelExpiryTimer()
{
    m_expiryTimer->stop();
    m_expiry.reset();
}

QCoro::Task<> SessionStore::onExpiryTimer()
{
    QPointer self(this);
    if (!m_expiry)
        co_return;
    // The timer ended a step, or the clock was set back: wait for what remains.
    if (Clock::nowEpochSeconds() < *m_expiry) {
        armExpiryTimer();
        co_return;
    }
    m_expiry.reset();
    if (!m_token || m_busy)
        co_return;
    m_busy = true;
    try {
        // The server call needs the token, so it comes before clearSession() drops it.
        co_await m_api.logout(*m_token);
    } catch (...) {
        // The session ends on this device whatever the server says.
    }
    if (!self)
        co_return;
    co_await clearSession(false);
    if (!self)
        co_return;
    // Released before the callback, since a signOut() called from there would otherwise return
    // without effect.
    m_busy = false;
    runOnExpired();
}

// Ends the session on this device without the server call that onExpiryTimer() makes. It does
// nothing when no one is signed in or the session is already being ended.
QCoro::Task<> SessionStore::expireSession()
{
    QPointer self(this);
    if (!m_token || m_busy)
        co_return;
    m_busy = true;
    cancelExpiryTimer();
    co_await clearSession(false);
    if (!self)
        co_return;
    m_busy = false;
    runOnExpired();
}

// Memory is emptied before the first wait, so code running meanwhile already sees no token;
// changed() comes only after storage is cleared too. Without forgetUser, the remember-me flag and
// the saved profile stay in the preferences for the next start.
QCoro::Task<> SessionStore::clearSession(bool forgetUser)
{
    QPointer self(this);
    m_token.reset();
    m_email.reset();
    m_name.reset();
    m_supportEmail.reset();
    m_publicKey.reset();
    m_isAdmin = false;
    m_isSubadmin = false;
    m_vipLevel = 0;
    m_isActive = true;
    m_timezone = kUtc;
    co_await m_remembered.clear();
    if (!self)
        co_return;
    if (forgetUser) {
        m_rememberMe = false;
        m_preferences.removeAll({kRememberMe, kUserEmail, kUserName, kUserTimezone});
        co_await m_remembered.deleteLegacyPassword();
        if (!self)
            co_return;
    }
    Q_EMIT changed();
}

// A call made while the session is already being ended returns at once. changed() comes from
// clearSession(), while m_busy is still set.
QCoro::Task<> SessionStore::signOut(SignOutOptions options)
{
    QPointer self(this);
    if (m_busy)
        co_return;
    m_busy = true;
    // Stopped before the waits, so that the expiry cannot fire halfway through signing out.
    cancelExpiryTimer();
    if (options.callServer && m_token) {
        try {
            co_await m_api.logout(*m_token);
        } catch (...) {
            // Signing out never fails for the user.
        }
        if (!self)
            co_return;
    }
    co_await clearSession(options.forgetUser);
    if (!self)
        co_return;
    m_busy = false;
}

QCoro::Task<> SessionStore::endSessionOnClose()
{
    QPointer self(this);
    if (m_busy)
        co_return;
    // A session that is not remembered is signed out fully, though the user's saved preferences
    // stay. m_busy is not yet set here, because signOut() would then refuse to run.
    if (!m_rememberMe || !m_token) {
        const SignOutOptions keepUser{.forgetUser = false};
        co_await signOut(keepUser);
        co_return;
    }
    m_busy = true;
    try {
        // For a remembered session only the server side is closed; the token and the stored record
        // stay on the device.
        co_await m_api.closeServerSession(*m_token);
    } catch (...) {
        // The next start resumes the session either way.
    }
    if (!self)
        co_return;
    m_busy = false;
}

QCoro::Task<> SessionStore::saveRememberedSession(std::optional<qint64> expiry, std::optional<QString> publicKey,
                                                  QString token)
{
    // restoreRememberedSession() rejects a record without an expiry, so none is written and an
    // older one is removed.
    if (!expiry) {
        co_await m_remembered.clear();
        co_return;
    }
    QJsonObject record;
    const OrderedJsonMembers members = {
        {u"token"_s, token},
        {u"name"_s, textOrNull(m_name)},
        {u"support_email"_s, textOrNull(m_supportEmail)},
        {u"public_key"_s, textOrNull(publicKey)},
        {u"expiry"_s, *expiry},
        {u"is_admin"_s, m_isAdmin},
        {u"is_subadmin"_s, m_isSubadmin},
        {u"is_vip"_s, m_vipLevel},
        {u"is_active"_s, m_isActive},
    };
    for (const auto &[key, value] : members)
        record.insert(key, value);
    // A refusal by the secure store passes to signInSession(), which then turns remember-me off.
    co_await m_remembered.write(record);
    m_remembered.removeLegacySessionKeys();
}

// Absent values are removed rather than skipped, so that an earlier user's e-mail or name does not
// remain.
void SessionStore::writeRememberedProfile()
{
    if (m_email)
        m_preferences.setString(kUserEmail, *m_email);
    else
        m_preferences.remove(kUserEmail);
    if (m_name)
        m_preferences.setString(kUserName, *m_name);
    else
        m_preferences.remove(kUserName);
    m_preferences.setString(kUserTimezone, m_timezone);
}

void SessionStore::removeRememberedProfile()
{
    m_preferences.removeAll({kUserEmail, kUserName, kUserTimezone});
}

void SessionStore::runOnExpired()
{
    // Runs a copy, so the action may replace m_onExpired or destroy this store while it runs. An
    // empty callback is skipped.
    if (const std::function<void()> action = m_onExpired)
        action();
}

} // namespace vantorel
