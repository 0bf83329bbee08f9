#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class Database;

// The simulated strategy trades that staff place and edit, over the seeded "strategy_trades"
// rows that the Open Trades card reads too. Descriptions and exit reasons live beside the rows.
class StrategyTradeStore final
{
public:
    explicit StrategyTradeStore(const Database &database);

    // The notes table, empty, as the trades are seeded afresh at every start.
    bool resetNotes() const;

    // status: "all", "open" or "closed"; symbol: a part of the coin in any letter case (empty for
    // any); newest first.
    std::optional<std::vector<QJsonObject>> list(const QString &status, const QString &symbol, int limit,
                                                 int offset) const;
    std::optional<std::optional<QJsonObject>> find(qint64 id) const;
    // The new trade's id; none when it could not be stored.
    std::optional<qint64> create(const QJsonObject &row, const QString &description) const;
    // Writes the given columns (and the description or exit reason when given).
    bool update(qint64 id, const QJsonObject &columns, const std::optional<QString> &description,
                const std::optional<QString> &exitReason) const;

private:
    const Database &m_database;
};

} // namespace vantorel::standin
