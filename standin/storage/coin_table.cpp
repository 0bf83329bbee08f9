/*
 * Stores each user's coins in SQLite, along with two side tables: a time until which a coin is
 * filling, and a log of removals. Methods that take an e-mail trim and lower-case it before it
 * reaches a statement, so one account is found under any letter case. Changes that touch several
 * rows run in one transaction, and filling marks are deleted with their coins because ids can be
 * reused. Ownership is checked with ownedIds() before ids go to remove().
 */
#include "storage/coin_table.h"

#include <QDateTime>
#include <QVariant>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

// Reduces the spellings of a pair to one form: " btc/usdt " and "BTCUSDT" both give "BTC", and
// "ETH" stays "ETH". "USDT" alone gives empty text.
QString coinBaseSymbol(const QString &symbol)
{
    QString base = symbol.trimmed().toUpper().remove(u'/');
    if (base.endsWith(u"USDT"_s))
        base.chop(4);
    return base;
}

// The time goes out as ISO text in UTC. The filling time is not part of this JSON.
QJsonObject CoinRecord::toJson() const
{
    return {{u"id"_s, id},
            {u"symbol"_s, symbol},
            {u"created_at"_s, QDateTime::fromSecsSinceEpoch(createdAt, Qt::UTC).toString(Qt::ISODate)}};
}

CoinTable::CoinTable(const Database &database)
    : m_database(database)
{
}

// Runs the statements one by one and stops at the first failure. Each has IF NOT EXISTS, so a
// repeated call leaves existing data alone.
bool CoinTable::ensureSchema() const
{
    const QString statements[] = {
        uR"(CREATE TABLE IF NOT EXISTS user_coins (
            id INTEGER PRIMARY KEY,
            email TEXT NOT NULL,
            symbol TEXT NOT NULL,
            created_at INTEGER NOT NULL))"_s,
        u"CREATE INDEX IF NOT EXISTS user_coins_email ON user_coins (email)"_s,
        // Kept apart from user_coins so that a data folder of an older stand-in keeps working.
        uR"(CREATE TABLE IF NOT EXISTS user_coin_filling (
            coin_id INTEGER PRIMARY KEY,
            until INTEGER NOT NULL))"_s,
        uR"(CREATE TABLE IF NOT EXISTS user_coin_removals (
            id INTEGER PRIMARY KEY,
            email TEXT NOT NULL,
            removed_at INTEGER NOT NULL))"_s,
    };
    for (const QString &statement : statements) {
        QSqlQuery query = m_database.prepare(statement);
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

// The LEFT JOIN keeps coins that have no filling mark, such as those stored by insert(), and
// COALESCE gives them 0. An empty vector means no coins; nullopt means a failed statement.
std::optional<std::vector<CoinRecord>> CoinTable::list(const QString &email) const
{
    QSqlQuery query = m_database.prepare(
        u"SELECT c.id, c.symbol, c.created_at, COALESCE(f.until, 0) FROM user_coins c "
        u"LEFT JOIN user_coin_filling f ON f.coin_id = c.id WHERE c.email = :email ORDER BY c.id"_s);
    query.bindValue(u":email"_s, email.trimmed().toLower());
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<CoinRecord> coins;
    while (query.next())
        coins.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong(),
                         query.value(3).toLongLong()});
    return coins;
}

// Swaps the account's whole list for the given symbols; an empty list just clears it. Nothing is
// written to the removal log.
bool CoinTable::replace(const QString &email, const QStringList &symbols) const
{
    return m_database.transaction([&] {
        // The filling marks go with their coins: a later coin may get the same id.
        QSqlQuery unmark = m_database.prepare(
            u"DELETE FROM user_coin_filling WHERE coin_id IN (SELECT id FROM user_coins WHERE email = :email)"_s);
        unmark.bindValue(u":email"_s, email.trimmed().toLower());
        QSqlQuery clear = m_database.prepare(u"DELETE FROM user_coins WHERE email = :email"_s);
        clear.bindValue(u":email"_s, email.trimmed().toLower());
        // The order matters: the marks are found through the coin rows, so they must go before
        // those rows do. A failing step stops the ones after it.
        return m_database.exec(unmark) && m_database.exec(clear) && insert(email, symbols);
    });
}

// Looks at the whole table, not at each account: a single coin of any user is enough to skip the
// seeding, and that counts as success.
bool CoinTable::seedWhenEmpty(const QList<std::pair<QString, QStringList>> &coinsByEmail) const
{
    QSqlQuery any = m_database.prepare(u"SELECT EXISTS (SELECT 1 FROM user_coins)"_s);
    if (!m_database.exec(any) || !any.next())
        return false;
    if (any.value(0).toBool())
        return true;
    return m_database.transaction([&] {
        for (const auto &[email, symbols] : coinsByEmail) {
            if (!insert(email, symbols))
                return false;
        }
        return true;
    });
}

// Returns the new coin's id, or nullopt if either insert fails. The symbol is stored as given,
// without the reduction of coinBaseSymbol().
std::optional<qint64> CoinTable::add(const QString &email, const QString &symbol, qint64 fillingUntil) const
{
    return m_database.transaction([&]() -> std::optional<qint64> {
        QSqlQuery query = m_database.prepare(
            u"INSERT INTO user_coins (email, symbol, created_at) VALUES (:email, :symbol, :created_at)"_s);
        query.bindValue(u":email"_s, email.trimmed().toLower());
        query.bindValue(u":symbol"_s, symbol);
        query.bindValue(u":created_at"_s, QDateTime::currentSecsSinceEpoch());
        if (!m_database.exec(query))
            return std::nullopt;
        const qint64 id = query.lastInsertId().toLongLong();
        // REPLACE lets the new time win if a mark is already stored under this id.
        QSqlQuery filling = m_database.prepare(
            u"INSERT OR REPLACE INTO user_coin_filling (coin_id, until) VALUES (:id, :until)"_s);
        filling.bindValue(u":id"_s, id);
        filling.bindValue(u":until"_s, fillingUntil);
        if (!m_database.exec(filling))
            return std::nullopt;
        return id;
    });
}

// Returns the given ids that belong to the account, in the given order. Unknown ids and those of
// other accounts are left out without an error, so a caller can compare the sizes to notice them.
std::optional<QList<qint64>> CoinTable::ownedIds(const QString &email, const QList<qint64> &ids) const
{
    QList<qint64> owned;
    for (const qint64 id : ids) {
        QSqlQuery query = m_database.prepare(u"SELECT 1 FROM user_coins WHERE id = :id AND email = :email"_s);
        query.bindValue(u":id"_s, id);
        query.bindValue(u":email"_s, email.trimmed().toLower());
        if (!m_database.exec(query))
            return std::nullopt;
        if (query.next())
            owned.append(id);
    }
    return owned;
}

// Expects ids that ownedIds() has confirmed for this account. Only the coin's own DELETE tests the
// e-mail, and one removal is logged for each id given, so an id listed twice is logged twice.
bool CoinTable::remove(const QString &email, const QList<qint64> &ids, qint64 at) const
{
    return m_database.transaction([&] {
        for (const qint64 id : ids) {
            QSqlQuery coin = m_database.prepare(u"DELETE FROM user_coins WHERE id = :id AND email = :email"_s);
            coin.bindValue(u":id"_s, id);
            coin.bindValue(u":email"_s, email.trimmed().toLower());
            QSqlQuery filling = m_database.prepare(u"DELETE FROM user_coin_filling WHERE coin_id = :id"_s);
            filling.bindValue(u":id"_s, id);
            QSqlQuery log = m_database.prepare(
                u"INSERT INTO user_coin_removals (email, removed_at) VALUES (:email, :at)"_s);
            log.bindValue(u":email"_s, email.trimmed().toLower());
            log.bindValue(u":at"_s, at);
            if (!m_database.exec(coin) || !m_database.exec(filling) || !m_database.exec(log))
                return false;
        }
        return true;
    });
}

// Returns the times in rising order, in the unit that remove() was given. The bound is exclusive:
// with since 100, a removal at 100 is left out and one at 101 is included.
std::optional<QList<qint64>> CoinTable::removalsSince(const QString &email, qint64 since) const
{
    QSqlQuery query = m_database.prepare(u"SELECT removed_at FROM user_coin_removals "
                                         u"WHERE email = :email AND removed_at > :since ORDER BY removed_at"_s);
    query.bindValue(u":email"_s, email.trimmed().toLower());
    query.bindValue(u":since"_s, since);
    if (!m_database.exec(query))
        return std::nullopt;
    QList<qint64> times;
    while (query.next())
        times.append(query.value(0).toLongLong());
    return times;
}

// Sets the mark on the account's coins with this base, or on all of them when base is empty. The
// result is the number of coins marked, so 0 means that none matched, while nullopt means a
// failure.
std::optional<int> CoinTable::setFillingUntil(const QString &email, const QString &base, qint64 until) const
{
    const std::optional<std::vector<CoinRecord>> coins = list(email);
    if (!coins)
        return std::nullopt;
    return m_database.transaction([&]() -> std::optional<int> {
        int changed = 0;
        for (const CoinRecord &coin : *coins) {
            // Only the stored symbol is reduced here, so base must already be in the form
            // coinBaseSymbol() gives: "BTC" matches a stored "btc/usdt", but "btc" matches
            // nothing.
            if (!base.isEmpty() && coinBaseSymbol(coin.symbol) != base)
                continue;
            QSqlQuery query = m_database.prepare(
                u"INSERT OR REPLACE INTO user_coin_filling (coin_id, until) VALUES (:id, :until)"_s);
            query.bindValue(u":id"_s, coin.id);
            query.bindValue(u":until"_s, until);
            if (!m_database.exec(query))
                return std::nullopt;
            ++changed;
        }
        return changed;
    });
}

// Opens no transaction of its own; replace() and seedWhenEmpty() call it inside theirs, and a
// false result makes them report failure.
bool CoinTable::insert(const QString &email, const QStringList &symbols) const
{
    // Read once, so that all coins of one batch carry the same creation time.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString &symbol : symbols) {
        QSqlQuery query = m_database.prepare(
            u"INSERT INTO user_coins (email, symbol, created_at) VALUES (:email, :symbol, :created_at)"_s);
        query.bindValue(u":email"_s, email.trimmed().toLower());
        query.bindValue(u":symbol"_s, symbol);
        query.bindValue(u":created_at"_s, now);
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

} // namespace vantorel::standin
