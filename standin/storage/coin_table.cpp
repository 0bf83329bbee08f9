#include "storage/coin_table.h"

#include <QDateTime>
#include <QVariant>

#include "storage/database.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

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

bool CoinTable::ensureSchema() const
{
    const QString statements[] = {
        uR"(CREATE TABLE IF NOT EXISTS user_coins (
            id INTEGER PRIMARY KEY,
            email TEXT NOT NULL,
            symbol TEXT NOT NULL,
            created_at INTEGER NOT NULL))"_s,
        u"CREATE INDEX IF NOT EXISTS user_coins_email ON user_coins (email)"_s,
    };
    for (const QString &statement : statements) {
        QSqlQuery query = m_database.prepare(statement);
        if (!m_database.exec(query))
            return false;
    }
    return true;
}

std::optional<std::vector<CoinRecord>> CoinTable::list(const QString &email) const
{
    QSqlQuery query = m_database.prepare(
        u"SELECT id, symbol, created_at FROM user_coins WHERE email = :email ORDER BY id"_s);
    query.bindValue(u":email"_s, email.trimmed().toLower());
    if (!m_database.exec(query))
        return std::nullopt;
    std::vector<CoinRecord> coins;
    while (query.next())
        coins.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong()});
    return coins;
}

bool CoinTable::replace(const QString &email, const QStringList &symbols) const
{
    return m_database.transaction([&] {
        QSqlQuery clear = m_database.prepare(u"DELETE FROM user_coins WHERE email = :email"_s);
        clear.bindValue(u":email"_s, email.trimmed().toLower());
        return m_database.exec(clear) && insert(email, symbols);
    });
}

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

bool CoinTable::insert(const QString &email, const QStringList &symbols) const
{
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
