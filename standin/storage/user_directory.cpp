/*
 * Reads users together with their Telegram and device-risk state, whole or filtered. list turns a
 * filter into a WHERE text with bound values, findById does the same for one row number, and both
 * go through select, which runs the joined statement and builds the entries. The statement names
 * columns that UserTable::createSchema adds to older data files, so that has to run before the
 * first read, as does createSchema here. setDeviceRisk writes the rows that select joins by
 * address.
 */
#include "storage/user_directory.h"

#include <QStringList>
#include <QVariant>

#include "storage/database.h"
#include "storage/telegram_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Makes the search text's own % and _ plain characters; the pattern is bound with ESCAPE '\'.
QString likePattern(const QString &text)
{
    // Escaping goes character by character, so an added backslash is never escaped again: 50%_a
    // becomes %50\%\_a%.
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return u'%' + escaped + u'%';
}

// One rule of the filter: when the named member equals value, condition joins the WHERE clause.
struct FilterCondition
{
    QString UserListFilter::*member;
    QString value;
    QString condition;
};

// Values differ within a member, so at most one rule per member applies. An account with both role
// flags counts as admin, which is why the subadmin rule also asks for is_admin = 0.
const FilterCondition kConditions[] = {
    {&UserListFilter::role, u"admin"_s, u"u.is_admin = 1"_s},
    {&UserListFilter::role, u"subadmin"_s, u"u.is_subadmin = 1 AND u.is_admin = 0"_s},
    {&UserListFilter::role, u"user"_s, u"u.is_subadmin = 0 AND u.is_admin = 0"_s},
    {&UserListFilter::participation, u"vip"_s, u"u.is_vip = 1"_s},
    {&UserListFilter::participation, u"free"_s, u"u.is_vip = 2"_s},
    {&UserListFilter::participation, u"standard"_s, u"u.is_vip = 0"_s},
    {&UserListFilter::status, u"active"_s, u"u.is_active = 1"_s},
    {&UserListFilter::status, u"inactive"_s, u"u.is_active = 0 AND u.approval_pending = 0"_s},
    {&UserListFilter::status, u"pending"_s, u"u.is_active = 0 AND u.approval_pending = 1"_s},
};
} // namespace

UserDirectory::UserDirectory(const Database &database)
    : m_database(database)
{
}

bool UserDirectory::createSchema() const
{
    QSqlQuery risk = m_database.prepare(uR"(CREATE TABLE IF NOT EXISTS user_device_risk (
        email TEXT PRIMARY KEY,
        level TEXT NOT NULL,
        score INTEGER))"_s);
    return TelegramTable(m_database).ensureSchema() && m_database.exec(risk);
}

// The where text is empty or starts with a space, because it is appended directly after the join.
// None means the statement failed; no matching user gives an empty vector.
std::optional<std::vector<DirectoryEntry>> UserDirectory::select(
    const QString &where, const QList<std::pair<QString, QVariant>> &values) const
{
    // EXISTS yields one flag however many services are active, and the risk table has one row per
    // address, so no user appears twice. The LEFT JOIN keeps users without a risk row. The row
    // number orders accounts created in the same second.
    QSqlQuery query = m_database.prepare(u"SELECT "_s + UserTable::selectColumns() + uR"(,
            EXISTS (SELECT 1 FROM telegram_services t WHERE t.email = u.email AND t.status = 'ACTIVE'),
            r.level, r.score
        FROM users u LEFT JOIN user_device_risk r ON r.email = u.email)"_s
                                         + where + u" ORDER BY u.created_at DESC, u.rowid DESC"_s);
    for (const auto &[name, value] : values)
        query.bindValue(name, value);
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<DirectoryEntry> entries;
    // Must equal the number of columns in selectColumns: those take 0 to 12, so the Telegram flag
    // is 13, the level 14 and the score 15.
    constexpr int kOwnColumns = 13; // UserTable::selectColumns()
    while (query.next()) {
        entries.push_back(DirectoryEntry{.user = UserTable::readRow(query),
                                         .telegramSubscribed = query.value(kOwnColumns).toBool(),
                                         .deviceRiskLevel = query.value(kOwnColumns + 1).toString(),
                                         .deviceRiskScore = query.value(kOwnColumns + 2).isNull()
                                                                ? std::nullopt
                                                                : std::optional(query.value(kOwnColumns + 2).toInt())});
    }
    return entries;
}

std::optional<std::vector<DirectoryEntry>> UserDirectory::list(const UserListFilter &filter) const
{
    QStringList conditions;
    QList<std::pair<QString, QVariant>> values;
    const QString search = filter.search.trimmed();
    if (!search.isEmpty()) {
        // The outer parentheses are needed because AND binds tighter than OR; without them a name
        // match would bypass the other filters.
        conditions.append(uR"((u.email LIKE :search ESCAPE '\' OR u.name LIKE :search ESCAPE '\'))"_s);
        values.append({u":search"_s, likePattern(search)});
    }
    // Only fixed texts go into the statement; the search is bound.
    for (const FilterCondition &rule : kConditions) {
        if (filter.*rule.member == rule.value)
            conditions.append(rule.condition);
    }
    // Role "user" with status "active" gives WHERE u.is_subadmin = 0 AND u.is_admin = 0 AND
    // u.is_active = 1.
    return select(conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s), values);
}

std::optional<DirectoryEntry> UserDirectory::findById(qint64 id) const
{
    const std::optional<std::vector<DirectoryEntry>> found = select(u" WHERE u.rowid = :id"_s, {{u":id"_s, id}});
    // A failed query and an unknown id look the same to the caller.
    if (!found || found->empty())
        return std::nullopt;
    return found->front();
}

// Inserts or overwrites the row of the address; a score of none is stored as NULL and so clears an
// earlier one. The address is normalized to match the join with users.
bool UserDirectory::setDeviceRisk(const QString &email, const QString &level, std::optional<int> score) const
{
    QSqlQuery query = m_database.prepare(uR"(
        INSERT INTO user_device_risk (email, level, score) VALUES (:email, :level, :score)
        ON CONFLICT (email) DO UPDATE SET level = excluded.level, score = excluded.score)"_s);
    query.bindValue(u":email"_s, UserTable::normalizeEmail(email));
    query.bindValue(u":level"_s, level);
    query.bindValue(u":score"_s, score ? QVariant(*score) : QVariant());
    return m_database.exec(query);
}

} // namespace vantorel::standin
