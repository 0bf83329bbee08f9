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
    qint64 fillingUntil = 0; // epoch seconds; the recent history is being filled until then

    // {"id", "symbol", "created_at"} with the time as ISO text in UTC.
    QJsonObject toJson() const;
};

// The base of a symbol as users write it: "sol/usdt" -> "SOL", "BTCUSDT" -> "BTC".
QString coinBaseSymbol(const QString &symbol);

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

    // Adds one coin and gives its id, its history filling until fillingUntil; none on a failure.
    std::optional<qint64> add(const QString &email, const QString &symbol, qint64 fillingUntil) const;
    // Of these ids, the ones that belong to the account; none on a database failure.
    std::optional<QList<qint64>> ownedIds(const QString &email, const QList<qint64> &ids) const;
    // Removes the account's coins of these ids and logs each removal at `at`, in one transaction.
    bool remove(const QString &email, const QList<qint64> &ids, qint64 at) const;
    // The account's removal times since `since` (epoch seconds), oldest first.
    std::optional<QList<qint64>> removalsSince(const QString &email, qint64 since) const;
    // Sets when the history of the account's coins of this base symbol (every coin when empty)
    // stops filling; the number of coins changed.
    std::optional<int> setFillingUntil(const QString &email, const QString &base, qint64 until) const;

private:
    bool insert(const QString &email, const QStringList &symbols) const;

    const Database &m_database;
};

} // namespace vantorel::standin
