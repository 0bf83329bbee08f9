#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

class Database;

// One scanner alert rule of an account. A null timeframe or direction means any.
struct ScannerAlertRuleRecord
{
    qint64 id = 0;
    QString email;
    QString symbol;
    std::optional<QString> timeframe;
    QString conditionType;
    std::optional<QString> direction;
    double minConfidence = 70;
    qint64 cooldownMinutes = 30;
    bool enabled = true;

    // {"id", "symbol", "timeframe", "condition_type", "direction", "min_confidence",
    // "cooldown_minutes", "enabled"}, nulls kept.
    QJsonObject toJson() const;
};

// The scanner alert rules of every account, in the order they were made.
class ScannerAlertRuleTable final
{
public:
    explicit ScannerAlertRuleTable(const Database &database);

    bool ensureSchema() const;
    // None on a database failure.
    std::optional<std::vector<ScannerAlertRuleRecord>> list(const QString &email) const;
    // The new record's id, or none.
    std::optional<qint64> insert(const ScannerAlertRuleRecord &record) const;
    // False when the account has no rule with that id.
    bool remove(const QString &email, qint64 id) const;

private:
    const Database &m_database;
};

} // namespace vantorel::standin
