#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel::standin {

class Database;

// One price alert of an account. The symbol is the coin's base symbol ("BTC"); the target is kept
// as the JSON value it is answered with, so a test can store one that is missing or a text.
struct PriceAlertRecord
{
    qint64 id = 0;
    QString email;
    QString symbol;
    QString direction = QStringLiteral("UP");
    std::optional<QJsonValue> target;
    QString frequency = QStringLiteral("ONCE");
    bool enabled = true;
    bool armed = true;
    qint64 triggerCount = 0;
    std::optional<qint64> lastTriggeredAtMs;
    std::optional<double> lastTriggeredPrice;
    // A DAILY alert that fired arms again at this instant (the user's next local midnight).
    std::optional<qint64> armsAgainAtMs;

    // {"id", "symbol", "direction", "target_price" (left out when there is none), "frequency",
    // "enabled", "armed", "trigger_count", "last_triggered_at" (ISO text in UTC or null),
    // "last_triggered_price" (number or null)}.
    QJsonObject toJson() const;
    // The target as a number, when it is one.
    std::optional<double> targetNumber() const;
};

// The price alerts of every account, in the order they were made.
class PriceAlertTable final
{
public:
    explicit PriceAlertTable(const Database &database);

    bool ensureSchema() const;
    // None on a database failure.
    std::optional<std::vector<PriceAlertRecord>> list(const QString &email) const;
    std::optional<std::vector<PriceAlertRecord>> listForSymbol(const QString &email, const QString &symbol) const;
    // The account's alert with that id; none when it has none (or on a database failure).
    std::optional<PriceAlertRecord> find(const QString &email, qint64 id) const;
    // The new record's id, or none.
    std::optional<qint64> insert(const PriceAlertRecord &record) const;
    // Writes every field but the id and the account.
    bool update(const PriceAlertRecord &record) const;
    // False when the account has no alert with that id.
    bool remove(const QString &email, qint64 id) const;
    bool removeSymbol(const QString &email, const QString &symbol) const;
    // Stores the records only while no account has an alert, so a kept data folder keeps its
    // users' own edits.
    bool seedWhenEmpty(const std::vector<PriceAlertRecord> &records) const;

private:
    std::optional<std::vector<PriceAlertRecord>> select(const QString &where, const QString &email,
                                                        const QString &symbol, qint64 id) const;

    const Database &m_database;
};

} // namespace vantorel::standin
