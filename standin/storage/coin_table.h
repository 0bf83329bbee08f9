#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel::standin {

class Database;

// One coin of an account's list, its symbol kept as the user entered it ("btc", "SOL/USDT").
struct CoinRecord
{
    qint64 id = 0;
    QString symbol;
    qint64 createdAt = 0; // epoch seconds

    // {"id", "symbol", "created_at"} with the time as ISO text in UTC.
    QJsonObject toJson() const;
};

// The coins each account follows, in the order they were added.
class CoinTable final
{
public:
    explicit CoinTable(const Database &database);

    bool ensureSchema() const;
    // None on a database failure; an account without coins has an empty list.
    std::optional<std::vector<CoinRecord>> list(const QString &email) const;
    // Replaces the account's coins by these, in their order; an empty list clears them.
    bool replace(const QString &email, const QStringList &symbols) const;
    // Stores the lists only when no account has any coin yet, so a kept data folder keeps its
    // users' own edits.
    bool seedWhenEmpty(const QList<std::pair<QString, QStringList>> &coinsByEmail) const;

private:
    bool insert(const QString &email, const QStringList &symbols) const;

    const Database &m_database;
};

} // namespace vantorel::standin
