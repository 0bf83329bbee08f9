/*
 * Records which app installations register or sign in to which accounts, and derives a risk level
 * from how many accounts share an installation or an IP address. Recording an event counts earlier
 * registrations, upserts the installation, stores the event and then refreshes the account's risk,
 * all in one transaction. The reading side gives totals, a filtered page and one account's
 * installations; the last two share a single row loader. Times are epoch seconds passed in by the
 * caller, and an empty optional means failure, as distinct from an empty result. The tables must
 * be created before anything else is called.
 */
#include "storage/device_installation_table.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

#include "storage/database.h"
#include "storage/user_directory.h"
#include "storage/user_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// In seconds, to match the epoch seconds in the tables.
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

// The stand-in's own risk rule, strongest last: an event takes the level and score of its
// strongest flag, an account the highest over its events.
struct FlagRule
{
    const char16_t *code;
    const char16_t *level;
    int score;
};
// Scores decide which rule wins, whatever the order here: kManyFromIp at 50 does not displace
// kInstallationBurst at 70. The codes are stored with each event, so changing one leaves older
// rows with the former text.
constexpr FlagRule kSecondAccount{u"SECOND_ACCOUNT_SAME_INSTALLATION_30D", u"LOW", 20};
constexpr FlagRule kManyAccounts{u"MULTIPLE_ACCOUNTS_SAME_INSTALLATION_30D", u"MEDIUM", 45};
constexpr FlagRule kInstallationBurst{u"REGISTRATION_BURST_SAME_INSTALLATION_24H", u"HIGH", 70};
constexpr FlagRule kManyFromIp{u"MULTIPLE_ACCOUNTS_SAME_IP_24H", u"MEDIUM", 50};
constexpr FlagRule kIpBurst{u"REGISTRATION_BURST_SAME_IP_24H", u"CRITICAL", 90};

// Plain ASCII ranges on purpose: QChar's own letter test would also accept accented and non-Latin
// letters.
bool isIdCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
           || c == u'-';
}

// Accepts a number where text is expected, so a build sent as 42 becomes "42". A missing member, a
// boolean, a null or an object gives a null string, which record later treats as not known.
QString textMember(const QJsonObject &context, const QString &key)
{
    const QJsonValue value = context.value(key);
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

// Makes the search text's own % and _ plain characters; the pattern is bound with ESCAPE '\'.
QString likePattern(const QString &text)
{
    // Searching for 5%_a gives %5\%\_a%, which matches that text anywhere in a column. The
    // backslash is escaped too, because it is the escape character itself.
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return u'%' + escaped + u'%';
}

void bindAll(QSqlQuery &query, const QList<std::pair<QString, QVariant>> &values)
{
    for (const auto &[name, value] : values)
        query.bindValue(name, value);
}

// A failed query gives none rather than 0, so that a database error is not taken for a count of no
// accounts.
std::optional<qint64> countOf(const Database &database, const QString &sql,
                              const QList<std::pair<QString, QVariant>> &values)
{
    QSqlQuery query = database.prepare(sql);
    bindAll(query, values);
    if (!database.exec(query) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// Registered accounts other than the event's own, counted before it is stored.
std::optional<qint64> otherAccounts(const Database &database, const QString &column, const QString &value,
                                    const QString &email, qint64 since, qint64 until)
{
    // The column name is pasted into the SQL, so callers must pass fixed text; the value itself is
    // bound. Both ends of the time window are included. DISTINCT counts an account once however
    // often it registered, and leaving out the event's own e-mail lets callers add exactly 1 for
    // it.
    return countOf(database,
                   u"SELECT COUNT(DISTINCT email) FROM device_events WHERE "_s + column
                       + u" = :value AND event_type = 'ACCOUNT_REGISTERED' AND created_at >= :since "
                         "AND created_at <= :until AND email <> :email"_s,
                   {{u":value"_s, value}, {u":since"_s, since}, {u":until"_s, until}, {u":email"_s, email}});
}

// Written as empty text, never as NULL, which the columns refuse.
QString plain(const QString &text)
{
    // The DEFAULT '' of the columns applies when a column is left out of the INSERT, not when NULL
    // is bound to it, so a null string would make the write fail.
    return text.isNull() ? u""_s : text;
}

QString column(const QSqlQuery &query, int index)
{
    return query.value(index).toString();
}
} // namespace

std::optional<InstallationFacts> InstallationFacts::fromContext(const QJsonObject &context)
{
    // A missing id or one that is not text comes out empty here and fails the length test below.
    const QString id = context.value(u"installation_id"_s).toString();
    // The id is not trimmed, unlike the other members: a space around it makes it invalid.
    if (id.size() < 32 || id.size() > 128 || !std::all_of(id.begin(), id.end(), isIdCharacter))
        return std::nullopt;
    return InstallationFacts{.installationId = id,
                             .platform = textMember(context, u"platform"_s),
                             .deviceType = textMember(context, u"device_type"_s),
                             .deviceModel = textMember(context, u"device_model"_s),
                             .osName = textMember(context, u"os_name"_s),
                             .osVersion = textMember(context, u"os_version"_s),
                             .appVersion = textMember(context, u"app_version"_s),
                             .appBuild = textMember(context, u"app_build"_s),
                             .browserName = textMember(context, u"browser_name"_s),
                             .browserVersion = textMember(context, u"browser_version"_s)};
}

// Keeps a reference, so the Database must outlive this table.
DeviceInstallationTable::DeviceInstallationTable(const Database &database)
    : m_database(database)
{
}

bool DeviceInstallationTable::createSchema() const
{
    // Events have no foreign key to installations or users, which is why rowsWhere uses a LEFT
    // JOIN for names. The three indexes serve the lookups by installation, address and e-mail,
    // each together with a time.
    const QString statements[] = {
        uR"(CREATE TABLE IF NOT EXISTS device_installations (
            installation_id TEXT PRIMARY KEY,
            reference TEXT NOT NULL,
            platform TEXT NOT NULL DEFAULT '',
            device_type TEXT NOT NULL DEFAULT '',
            device_model TEXT NOT NULL DEFAULT '',
            os_name TEXT NOT NULL DEFAULT '',
            os_version TEXT NOT NULL DEFAULT '',
            app_version TEXT NOT NULL DEFAULT '',
            app_build TEXT NOT NULL DEFAULT '',
            browser_name TEXT NOT NULL DEFAULT '',
            browser_version TEXT NOT NULL DEFAULT '',
            first_seen INTEGER NOT NULL,
            last_seen INTEGER NOT NULL))"_s,
        uR"(CREATE TABLE IF NOT EXISTS device_events (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            installation_id TEXT NOT NULL,
            email TEXT NOT NULL,
            event_type TEXT NOT NULL,
            ip_address TEXT NOT NULL,
            created_at INTEGER NOT NULL,
            risk_level TEXT NOT NULL,
            risk_score INTEGER NOT NULL,
            risk_flags TEXT NOT NULL))"_s,
        u"CREATE INDEX IF NOT EXISTS device_events_by_installation ON device_events (installation_id, created_at)"_s,
        u"CREATE INDEX IF NOT EXISTS device_events_by_ip ON device_events (ip_address, created_at)"_s,
        u"CREATE INDEX IF NOT EXISTS device_events_by_email ON device_events (email, created_at)"_s,
    };
    // Stops at the first failure without undoing earlier statements; calling again completes the
    // rest, since each one skips what exists.
    for (const QString &statement : statements) {
        QSqlQuery query = m_database.prepare(statement);
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

QString DeviceInstallationTable::referenceOf(const QString &installationId)
{
    // Twelve hex digits are the first 6 bytes of the digest, so a reference has 16 characters. The
    // same id gives the same reference each time, but the column is not declared unique.
    const QByteArray digest = QCryptographicHash::hash(installationId.toUtf8(), QCryptographicHash::Sha256);
    return u"ins-"_s + QString::fromLatin1(digest.toHex().left(12));
}

std::optional<DeviceEvent> DeviceInstallationTable::record(const InstallationFacts &facts, DeviceEvent event) const
{
    // The e-mail is normalized before it is compared or stored, because ofAccount looks events up
    // by the same form.
    event.email = UserTable::normalizeEmail(event.email);
    // Level, score and flags passed in by the caller are discarded; they are worked out again
    // below.
    event.riskLevel = u"NONE"_s;
    event.riskScore = 0;
    event.riskFlags.clear();
    // Counting and writing share one transaction. Each none returned inside tests false, so it
    // undoes whatever was already written.
    return m_database.transaction([&]() -> std::optional<DeviceEvent> {
        // Other events, such as sign-ins, are stored with NONE and 0 but still update the
        // installation.
        if (event.eventType == u"ACCOUNT_REGISTERED") {
            // The windows end at the event's own time rather than at the current time, so later
            // registrations already stored do not count.
            const qint64 at = event.createdAt;
            const std::optional<qint64> installation30 =
                otherAccounts(m_database, u"installation_id"_s, facts.installationId, event.email, at - 30 * kDay, at);
            const std::optional<qint64> installation24 =
                otherAccounts(m_database, u"installation_id"_s, facts.installationId, event.email, at - kDay, at);
            // Events without an address are stored with empty text and would match one another
            // here, so the two address rules below also require a non-empty address.
            const std::optional<qint64> ip24 =
                otherAccounts(m_database, u"ip_address"_s, event.ipAddress, event.email, at - kDay, at);
            if (!installation30 || !installation24 || !ip24)
                return std::nullopt;
            // The counts include the account being registered.
            const std::pair<bool, const FlagRule *> rules[] = {
                {*installation30 + 1 >= 2, &kSecondAccount},
                {*installation30 + 1 >= 3, &kManyAccounts},
                {*installation24 + 1 >= 5, &kInstallationBurst},
                {!event.ipAddress.isEmpty() && *ip24 + 1 >= 5, &kManyFromIp},
                {!event.ipAddress.isEmpty() && *ip24 + 1 >= 10, &kIpBurst},
            };
            // Every rule that holds adds its flag. With 4 other accounts on the installation in
            // the last day, 4 + 1 = 5 meets the first three rules, giving three flags, score 70
            // and HIGH. If those 4 also share the address, kManyFromIp adds a fourth flag, but its
            // 50 does not lower the result.
            for (const auto &[holds, rule] : rules) {
                if (!holds)
                    continue;
                event.riskFlags.append(QString::fromUtf16(rule->code));
                if (rule->score > event.riskScore) {
                    event.riskScore = rule->score;
                    event.riskLevel = QString::fromUtf16(rule->level);
                }
            }
        }

        // On a known installation an empty fact keeps the stored one, and a non-empty fact
        // replaces it. The reference is left alone, as it depends on the id only. MIN and MAX
        // allow events to arrive out of order: with 1000 to 2000 stored, an event at 1500 changes
        // neither time and one at 2500 moves last_seen.
        QSqlQuery upsert = m_database.prepare(uR"(
            INSERT INTO device_installations (installation_id, reference, platform, device_type, device_model,
                os_name, os_version, app_version, app_build, browser_name, browser_version, first_seen, last_seen)
            VALUES (:id, :reference, :platform, :device_type, :device_model, :os_name, :os_version, :app_version,
                :app_build, :browser_name, :browser_version, :at, :at)
            ON CONFLICT (installation_id) DO UPDATE SET
                platform = CASE WHEN excluded.platform <> '' THEN excluded.platform ELSE platform END,
                device_type = CASE WHEN excluded.device_type <> '' THEN excluded.device_type ELSE device_type END,
                device_model = CASE WHEN excluded.device_model <> '' THEN excluded.device_model ELSE device_model END,
                os_name = CASE WHEN excluded.os_name <> '' THEN excluded.os_name ELSE os_name END,
                os_version = CASE WHEN excluded.os_version <> '' THEN excluded.os_version ELSE os_version END,
                app_version = CASE WHEN excluded.app_version <> '' THEN excluded.app_version ELSE app_version END,
                app_build = CASE WHEN excluded.app_build <> '' THEN excluded.app_build ELSE app_build END,
                browser_name = CASE WHEN excluded.browser_name <> '' THEN excluded.browser_name ELSE browser_name END,
                browser_version = CASE WHEN excluded.browser_version <> '' THEN excluded.browser_version
                                  ELSE browser_version END,
                first_seen = MIN(first_seen, excluded.first_seen),
                last_seen = MAX(last_seen, excluded.last_seen))"_s);
        upsert.bindValue(u":id"_s, facts.installationId);
        upsert.bindValue(u":reference"_s, referenceOf(facts.installationId));
        upsert.bindValue(u":platform"_s, plain(facts.platform));
        upsert.bindValue(u":device_type"_s, plain(facts.deviceType));
        upsert.bindValue(u":device_model"_s, plain(facts.deviceModel));
        upsert.bindValue(u":os_name"_s, plain(facts.osName));
        upsert.bindValue(u":os_version"_s, plain(facts.osVersion));
        upsert.bindValue(u":app_version"_s, plain(facts.appVersion));
        upsert.bindValue(u":app_build"_s, plain(facts.appBuild));
        upsert.bindValue(u":browser_name"_s, plain(facts.browserName));
        upsert.bindValue(u":browser_version"_s, plain(facts.browserVersion));
        // One binding fills both first_seen and last_seen of a new row.
        upsert.bindValue(u":at"_s, event.createdAt);
        if (!m_database.exec(upsert))
            return std::nullopt;

        // Stored after the counting, so the counts cover earlier events alone.
        QSqlQuery insert = m_database.prepare(uR"(
            INSERT INTO device_events (installation_id, email, event_type, ip_address, created_at, risk_level,
                risk_score, risk_flags)
            VALUES (:id, :email, :type, :ip, :at, :level, :score, :flags))"_s);
        insert.bindValue(u":id"_s, facts.installationId);
        insert.bindValue(u":email"_s, event.email);
        insert.bindValue(u":type"_s, event.eventType);
        insert.bindValue(u":ip"_s, plain(event.ipAddress));
        insert.bindValue(u":at"_s, event.createdAt);
        insert.bindValue(u":level"_s, event.riskLevel);
        insert.bindValue(u":score"_s, event.riskScore);
        // The flags go into one column as a JSON array, "[]" when there are none; rowsWhere parses
        // it back.
        insert.bindValue(u":flags"_s, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(event.riskFlags))
                                                            .toJson(QJsonDocument::Compact)));
        // The refresh must follow the insert, because it reads the stored events, this one
        // included. If it fails, the event and the installation update are undone too.
        if (!m_database.exec(insert) || !refreshAccountRisk(event.email))
            return std::nullopt;
        return event;
    });
}

bool DeviceInstallationTable::refreshAccountRisk(const QString &email) const
{
    // Looks at the account's whole history with no time window, so an old flag weighs as much as a
    // fresh one. Among equal scores the latest event supplies the level.
    QSqlQuery strongest = m_database.prepare(uR"(
        SELECT risk_level, risk_score FROM device_events WHERE email = :email AND risk_score > 0
        ORDER BY risk_score DESC, created_at DESC LIMIT 1)"_s);
    strongest.bindValue(u":email"_s, email);
    if (!m_database.exec(strongest))
        return false;
    if (!strongest.next())
        return true; // nothing flagged: the account keeps no level
    // Built on the same Database, so what it writes through that connection belongs to the
    // transaction record has open.
    return UserDirectory(m_database).setDeviceRisk(email, strongest.value(0).toString(), strongest.value(1).toInt());
}

std::optional<InstallationSummary> DeviceInstallationTable::summary(qint64 now) const
{
    InstallationSummary out;
    // A comparison is 1 or 0 in SQLite, so SUM counts the rows that pass. On an empty table SUM
    // gives NULL, which COALESCE turns into 0. The week's count includes the day's.
    QSqlQuery totals = m_database.prepare(uR"(
        SELECT COUNT(*), COALESCE(SUM(first_seen >= :day), 0), COALESCE(SUM(first_seen >= :week), 0)
        FROM device_installations)"_s);
    totals.bindValue(u":day"_s, now - kDay);
    totals.bindValue(u":week"_s, now - 7 * kDay);
    if (!m_database.exec(totals) || !totals.next())
        return std::nullopt;
    out.total = totals.value(0).toLongLong();
    out.new24h = totals.value(1).toLongLong();
    out.new7d = totals.value(2).toLongLong();
    // Installations with an empty value are left out of the group, so the counts in a map can add
    // up to less than the total.
    for (const auto &[name, target] : {std::pair{u"platform"_s, &out.byPlatform},
                                       std::pair{u"app_version"_s, &out.byAppVersion}}) {
        // The column name is one of the two fixed texts above.
        QSqlQuery groups = m_database.prepare(u"SELECT "_s + name + u", COUNT(*) FROM device_installations WHERE "_s
                                              + name + u" <> '' GROUP BY "_s + name);
        if (!m_database.exec(groups))
            return std::nullopt;
        while (groups.next())
            target->insert(groups.value(0).toString(), groups.value(1).toLongLong());
    }
    return out;
}

std::optional<std::vector<InstallationRow>>
DeviceInstallationTable::rowsWhere(const QString &where, const QList<std::pair<QString, QVariant>> &values,
                                   const QString &tail, qint64 now, const QString &eventsOf) const
{
    // The where and tail texts become part of the SQL, so callers must build them from fixed text
    // and bind the values. Ordering by reference after last_seen keeps rows with equal times in a
    // steady order from one page to the next.
    QSqlQuery query = m_database.prepare(uR"(
        SELECT installation_id, reference, platform, device_type, device_model, os_name, os_version, app_version,
            app_build, browser_name, browser_version, first_seen, last_seen
        FROM device_installations)"_s + where + u" ORDER BY last_seen DESC, reference"_s + tail);
    bindAll(query, values);
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<InstallationRow> rows;
    while (query.next()) {
        InstallationRow row;
        row.facts = InstallationFacts{.installationId = column(query, 0),
                                      .platform = column(query, 2),
                                      .deviceType = column(query, 3),
                                      .deviceModel = column(query, 4),
                                      .osName = column(query, 5),
                                      .osVersion = column(query, 6),
                                      .appVersion = column(query, 7),
                                      .appBuild = column(query, 8),
                                      .browserName = column(query, 9),
                                      .browserVersion = column(query, 10)};
        row.reference = column(query, 1);
        row.firstSeen = query.value(11).toLongLong();
        row.lastSeen = query.value(12).toLongLong();
        rows.push_back(std::move(row));
    }
    // Each row costs one more query, or two when events are wanted, so the number of rows selected
    // sets the cost.
    for (InstallationRow &row : rows) {
        // Any event type links an account here, unlike the registration counts in record. Accounts
        // are ordered by their first event within the window, and one without a user row is kept
        // with an empty name.
        QSqlQuery linked = m_database.prepare(uR"(
            SELECT e.email, COALESCE(u.name, '') FROM device_events e LEFT JOIN users u ON u.email = e.email
            WHERE e.installation_id = :id AND e.created_at >= :since
            GROUP BY e.email ORDER BY MIN(e.created_at), e.email)"_s);
        linked.bindValue(u":id"_s, row.facts.installationId);
        // An account whose last event here is older than 30 days is not linked, even when
        // ofAccount lists the installation for it.
        linked.bindValue(u":since"_s, now - 30 * kDay);
        if (!m_database.exec(linked))
            return std::nullopt;
        while (linked.next())
            row.linkedUsers.emplace_back(linked.value(0).toString(), linked.value(1).toString());
        // Grouping by e-mail gives one entry per account, so the list's size is the number of
        // distinct accounts.
        row.linkedAccounts30d = int(row.linkedUsers.size());
        // page passes an empty text and gets rows without events; ofAccount passes its normalized
        // e-mail.
        if (eventsOf.isEmpty())
            continue;
        // These events have no time limit, unlike the linked accounts above. The id settles the
        // order of events stored for the same second.
        QSqlQuery events = m_database.prepare(uR"(
            SELECT email, event_type, ip_address, created_at, risk_level, risk_score, risk_flags FROM device_events
            WHERE installation_id = :id AND email = :email ORDER BY created_at DESC, id DESC)"_s);
        events.bindValue(u":id"_s, row.facts.installationId);
        events.bindValue(u":email"_s, eventsOf);
        if (!m_database.exec(events))
            return std::nullopt;
        while (events.next()) {
            QStringList flags;
            // Text that is not a JSON array gives no flags rather than a failure.
            for (const QJsonValue &flag : QJsonDocument::fromJson(events.value(6).toString().toUtf8()).array())
                flags.append(flag.toString());
            row.events.push_back(DeviceEvent{.email = column(events, 0),
                                             .eventType = column(events, 1),
                                             .ipAddress = column(events, 2),
                                             .createdAt = events.value(3).toLongLong(),
                                             .riskLevel = column(events, 4),
                                             .riskScore = events.value(5).toInt(),
                                             .riskFlags = flags});
        }
    }
    return rows;
}

std::optional<InstallationPage> DeviceInstallationTable::page(const InstallationFilter &filter, int page,
                                                              int pageSize, qint64 now) const
{
    // Conditions and values grow together: each placeholder added to the SQL needs its value in
    // the list, since both the count and the row query use them.
    QStringList conditions;
    QList<std::pair<QString, QVariant>> values;
    const QString search = filter.search.trimmed();
    if (!search.isEmpty()) {
        // The outer parentheses are needed because AND binds tighter than OR; without them the
        // other filters would apply to the last comparison only. One bound :search serves all six
        // columns.
        conditions.append(uR"((platform LIKE :search ESCAPE '\' OR os_name LIKE :search ESCAPE '\'
            OR os_version LIKE :search ESCAPE '\' OR device_type LIKE :search ESCAPE '\'
            OR device_model LIKE :search ESCAPE '\' OR app_version LIKE :search ESCAPE '\'))"_s);
        values.append({u":search"_s, likePattern(search)});
    }
    if (!filter.platform.isEmpty()) {
        conditions.append(u"platform = :platform"_s);
        values.append({u":platform"_s, filter.platform});
    }
    if (!filter.appVersion.isEmpty()) {
        conditions.append(u"app_version = :app_version"_s);
        values.append({u":app_version"_s, filter.appVersion});
    }
    if (filter.newSince > 0) {
        conditions.append(u"first_seen >= :since"_s);
        values.append({u":since"_s, filter.newSince});
    }
    // Without filters this is empty, so both queries cover the whole table.
    const QString where = conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
    // Counted before paging, so the total covers every match and not just the page's rows.
    const std::optional<qint64> total =
        countOf(m_database, u"SELECT COUNT(*) FROM device_installations"_s + where, values);
    if (!total)
        return std::nullopt;
    QList<std::pair<QString, QVariant>> paged = values;
    paged.append({u":limit"_s, pageSize});
    // Pages are numbered from 1: page 3 with 20 rows skips (3 - 1) * 20 = 40. The widening to
    // qint64 comes before the multiplication, so a high page number does not overflow int there. A
    // page past the end gives no rows but still the full total.
    paged.append({u":offset"_s, qint64(page - 1) * pageSize});
    std::optional<std::vector<InstallationRow>> rows =
        rowsWhere(where, paged, u" LIMIT :limit OFFSET :offset"_s, now, QString());
    if (!rows)
        return std::nullopt;
    return InstallationPage{std::move(*rows), *total};
}

std::optional<std::vector<InstallationRow>> DeviceInstallationTable::ofAccount(const QString &email, qint64 now) const
{
    const QString key = UserTable::normalizeEmail(email);
    // The same key picks the installations and, as the last argument, the events shown for each.
    // There is no time or row limit, and an account without events gets an empty list, not none.
    return rowsWhere(u" WHERE installation_id IN (SELECT installation_id FROM device_events WHERE email = :email)"_s,
                     {{u":email"_s, key}}, QString(), now, key);
}

} // namespace vantorel::standin
