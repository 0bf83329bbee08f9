/*
 * Fills the database with forty demo accounts whose fields all follow from the account's index, so
 * i alone decides role, PREMIUM level, approval state and history. seedDirectoryAccounts runs
 * seedOne for each index and then seeds the installations. seedOne skips a stored address;
 * otherwise it writes the record from accountOf, a Telegram subscription for some, and the audit
 * entries of writeHistory. Times are seconds counted back from the caller's now. The installation
 * seed takes its addresses from demoAccountEmail, so both seeds agree on who account i is.
 */
#include "storage/directory_seed.h"

#include <array>

#include <QJsonObject>

#include "storage/audit_log_table.h"
#include "storage/database.h"
#include "storage/installation_seed.h"
#include "storage/telegram_table.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;
constexpr int kAccounts = 40;
// The account with a long history, so that its audit log spans pages.
constexpr int kBusyAccount = 0;
constexpr int kBusyEntries = 120;

// The position here is the account's index, and roles and states are chosen by index, so inserting
// or moving a name shifts them to other people. The last two rows must stay last, because emailOf
// gives those positions fixed addresses.
const std::array<std::pair<const char16_t *, const char16_t *>, kAccounts> kNames{{
    {u"Aisha", u"Rahman"},   {u"Wei", u"Chen"},        {u"Siti", u"Nurhaliza"}, {u"Daniel", u"Tan"},
    {u"Mei Ling", u"Wong"},  {u"Arjun", u"Pillai"},    {u"Farah", u"Aziz"},     {u"Kenji", u"Sato"},
    {u"Nora", u"Lim"},       {u"Hafiz", u"Ismail"},    {u"Grace", u"Ong"},      {u"Ravi", u"Kumar"},
    {u"Li Na", u"Zhang"},    {u"Omar", u"Yusof"},      {u"Priya", u"Nair"},     {u"Jun", u"Ho"},
    {u"Amira", u"Hassan"},   {u"Marcus", u"Lee"},      {u"Yuki", u"Tanaka"},    {u"Zul", u"Hakim"},
    {u"Chloe", u"Teo"},      {u"Imran", u"Malik"},     {u"Hui Min", u"Goh"},    {u"Suresh", u"Menon"},
    {u"Lina", u"Aminah"},    {u"Ethan", u"Koh"},       {u"Xiao", u"Wu"},        {u"Nadia", u"Salleh"},
    {u"Kevin", u"Chua"},     {u"Anjali", u"Rao"},      {u"Bao", u"Nguyen"},     {u"Hana", u"Idris"},
    {u"Victor", u"Lau"},     {u"Mira", u"Das"},        {u"Tomas", u"Reyes"},    {u"Sara", u"Ahmad"},
    {u"Ivan", u"Petrov"},    {u"Ling", u"Chow"},       {u"Operations", u"100% Desk"}, {u"Support", u"Rota"},
}};

const QString kActor = u"admin@vantorel.local"_s;

// Joins the names with a dot, drops spaces and lowers the case: index 4, "Mei Ling" "Wong", gets
// the local part "meiling.wong". The result must not change between starts, since seedOne
// recognises a stored account by it.
QString emailOf(int i)
{
    if (i == kAccounts - 2)
        return u"ops_desk@example.com"_s; // an underscore and a per cent sign to search for
    if (i == kAccounts - 1)
        return u"support.rota@example.org"_s;
    const auto &[first, last] = kNames[std::size_t(i)];
    QString local = QString::fromUtf16(first) + u'.' + QString::fromUtf16(last);
    return local.remove(u' ').toLower() + u"@example.com"_s;
}

// States hang on remainders of i and therefore combine: index 17 is administrator and subadmin
// and, as 17 % 11 is 6, inactive; index 13 waits for approval and has a level that ended two days
// ago.
UserRecord accountOf(int i, qint64 now)
{
    const auto &[first, last] = kNames[std::size_t(i)];
    UserRecord user;
    user.email = emailOf(i);
    user.name = QString::fromUtf16(first) + u' ' + QString::fromUtf16(last);
    user.timezone = i % 2 == 0 ? u"Asia/Kuala_Lumpur"_s : u"UTC"_s;
    user.isAdmin = i == 3 || i == 17;
    user.isSubadmin = i % 7 == 1 || i == 17;
    if (i % 5 == 1)
        user.vipLevel = 1;
    else if (i % 5 == 3)
        user.vipLevel = 2;
    // Most participations end in the weeks ahead; one PREMIUM has no end, one Free ended.
    if (user.vipLevel > 0 && i != 21)
        user.expiredOn = i == 13 ? now - 2 * kDay : now + (3 + i) * kDay;
    user.approvalPending = i % 9 == 4;
    user.isActive = !user.approvalPending && i % 11 != 6;
    user.totpEnabled = i % 3 == 0 && !user.approvalPending;
    // Index 0 was created two days ago, index 39 eighty days and four hours ago. The steps in
    // writeHistory add up to less than two days, so its entries stay in the past.
    user.createdAt = now - (i + 1) * 2 * kDay - (i % 5) * kHour;
    return user;
}

struct HistoryWriter
{
    const AuditLogTable &log;
    const QString email;
    const QString ip;
    const QString agent;
    bool ok = true;

    void add(qint64 at, const QString &action, const QJsonObject &details = {})
    {
        // append stands before the && so that it still runs after an earlier failure, while ok
        // stays false once one entry has failed.
        ok = log.append(AuditEntry{.userEmail = email, .action = action, .createdAt = at, .ipAddress = ip,
                                   .userAgent = agent, .details = details})
             && ok;
    }
};

bool writeHistory(const AuditLogTable &log, int i, const UserRecord &user, bool telegram, qint64 now)
{
    HistoryWriter history{log, user.email, u"203.0.113."_s + QString::number(10 + i),
                          u"Vantorel/1.4.%1 (macOS 14.%2; desktop)"_s.arg(i % 4).arg(i % 6)};
    // A running clock: each "at += ..." argument moves it and passes on the new time, so entries
    // rise in time and a skipped one takes none.
    qint64 at = user.createdAt;
    history.add(at, u"account.registered"_s, {{u"approval_pending"_s, user.approvalPending || i % 4 == 0}});
    if (user.approvalPending)
        return history.ok;
    if (i % 4 == 0)
        history.add(at += kHour, u"account.approved"_s, {{u"actor"_s, kActor}});
    history.add(at += kHour, u"agreement.accepted"_s, {{u"version"_s, u"2026-01"_s}});
    if (user.totpEnabled)
        history.add(at += 5 * 60, u"authenticator.enabled"_s);
    history.add(at += 5 * 60, u"auth.login"_s, {{u"os_name"_s, u"macOS"_s}});
    history.add(at += kHour, u"coin.added"_s, {{u"symbol"_s, u"BTC"_s}});
    if (i % 10 == 5)
        history.add(at += kDay, u"auth.login_failed"_s,
                    {{u"reason"_s, u"incorrect_password"_s}, {u"attempts_remaining"_s, 4}});
    if (user.vipLevel > 0)
        history.add(at += kHour, u"participation.changed"_s,
                    {{u"actor"_s, kActor}, {u"is_vip"_s, user.vipLevel}, {u"previous_is_vip"_s, 0},
                     {u"admin_note"_s, i % 2 == 0 ? u"  Granted after the webinar  "_s : QString()}});
    if (telegram)
        history.add(at += kHour, u"telegram_trend_subscription.requested"_s,
                    {{u"trend_summaries"_s, true}, {u"trend_status"_s, i % 8 == 2}, {u"status"_s, u"SUBSCRIBED"_s}});
    if (user.isSubadmin && !user.isAdmin)
        history.add(at += kHour, u"account.role_changed"_s,
                    {{u"actor"_s, kActor}, {u"role"_s, u"subadmin"_s}, {u"is_subadmin"_s, true}});
    // Accounts waiting for approval are inactive too but returned above, so this entry is written
    // for deactivated accounts alone.
    if (!user.isActive)
        history.add(at += kHour, u"account.status_changed"_s, {{u"actor"_s, kActor}, {u"is_active"_s, false}});
    if (i == kBusyAccount) {
        // Sign-ins every few hours up to now, so the log runs over several pages.
        const qint64 step = (now - at) / (kBusyEntries + 1);
        // For index 0 the entries above end 3 hours 10 minutes after creation, which leaves 161400
        // seconds; divided by 121 that is a step of 1333. Dividing by one more than the count
        // keeps the last entry before now, here by 1440 seconds.
        for (int k = 0; k < kBusyEntries; ++k)
            history.add(at += step, k % 3 == 2 ? u"auth.logout"_s : u"auth.login"_s);
    }
    return history.ok;
}

bool seedOne(const Database &database, int i, qint64 now)
{
    UserTable users(database);
    const UserRecord user = accountOf(i, now);
    // A stored address counts as completely seeded, which is why the account, its Telegram rows
    // and its history are written in one transaction below.
    if (users.find(user.email))
        return true;
    // Indices 6 and 22 have the right remainder but are inactive, so they get no subscription.
    const bool telegram = i % 4 == 2 && user.isActive;
    const TelegramTable telegramTable(database);
    return database.transaction([&] {
        if (!users.seedWithoutPassword(user))
            return false;
        if (telegram
            && (!telegramTable.saveRequest(user.email, u"@member"_s + QString::number(1000 + i), true, i % 8 == 2)
                || !telegramTable.setStatus(user.email, u"trend_summaries"_s, u"ACTIVE"_s)
                || (i % 8 == 2 && !telegramTable.setStatus(user.email, u"trend_status"_s, u"ACTIVE"_s))))
            return false;
        return writeHistory(AuditLogTable(database), i, user, telegram, now);
    });
}
} // namespace

bool seedDirectoryAccounts(const Database &database, const QDateTime &now)
{
    const qint64 seconds = now.toSecsSinceEpoch();
    for (int i = 0; i < kAccounts; ++i) {
        if (!seedOne(database, i, seconds))
            return false;
    }
    return seedDemoInstallations(database, seconds);
}

int demoAccountCount()
{
    return kAccounts;
}

QString demoAccountEmail(int i)
{
    return emailOf(i);
}

} // namespace vantorel::standin
