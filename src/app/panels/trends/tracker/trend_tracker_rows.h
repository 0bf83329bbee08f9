#pragma once

#include <optional>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// The device-side filters of the Coins view.
struct TrendRowFilters
{
    QString symbol = QStringLiteral("ALL"); // the symbol in force (effectiveTrendSymbol)
    QString direction = QStringLiteral("ALL");
    QString status = QStringLiteral("ALL");
    QString lifecycle = QStringLiteral("ALL");
    int changedWithin = 0;
};

// The payload's "data" entries that are objects, in payload order; no payload gives none.
QList<QJsonObject> trendTrackerRows(const std::optional<QJsonObject> &payload);

// Whether the row passes; apply-status and apply-lifecycle switch those two rules.
bool trendRowFilter(const QJsonObject &row, const TrendRowFilters &filters, bool applyStatus = true,
                    bool applyLifecycle = true);
// One pass: the non-empty texts of `field` among the passing rows, with their counts.
QHash<QString, int> countTrendRowsByField(const QList<QJsonObject> &rows, const QString &field,
                                          const TrendRowFilters &filters, bool applyStatus, bool applyLifecycle);
// The rows that pass with both switches on, in payload order.
QList<QJsonObject> visibleTrendRows(const QList<QJsonObject> &rows, const TrendRowFilters &filters);

// Trimmed symbols of the rows, without empty ones or repeats, in ascending text order.
QStringList trendSymbolChoices(const QList<QJsonObject> &rows);
// The stored symbol when it is "ALL" or among the choices, else "ALL".
QString effectiveTrendSymbol(const QString &stored, const QStringList &choices);

// The payload's choice lists, or the built-in ones when a list is missing, empty or not a list.
QList<int> trendWindowChoices(const std::optional<QJsonObject> &payload);
QStringList trendSortChoices(const std::optional<QJsonObject> &payload);
QStringList trendStatusChoices(const std::optional<QJsonObject> &payload);
QStringList trendLifecycleChoices(const std::optional<QJsonObject> &payload);

} // namespace vantorel
