#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// What the Outcomes view lists: the coin filter's analytics rows and trades, in answer order.
struct OutcomesRows
{
    QList<QJsonObject> analytics;
    QList<QJsonObject> trades;
    bool empty() const { return analytics.isEmpty() && trades.isEmpty(); }
};

// A trade row's texts: the arrow, title, subtitle and trailing text.
struct TradeOutcomeText
{
    bool isLong = false; // "direction" exactly "LONG"
    QString title;
    QString subtitle;
    QString trailing;
};

// "outcome_analytics" and "trade_outcomes" of the answer that pass the coin filter; a missing or
// malformed list is empty.
OutcomesRows outcomesRowsOf(const std::optional<QJsonObject> &data, const QString &rotationSymbolFilter);
// The five lines of an analytics card; values as sent, a missing one as "—".
QStringList outcomeAnalyticsLines(const QJsonObject &row);
// The same for many cards: the direction and event words are looked up once per value.
QList<QStringList> outcomeAnalyticsLines(const QList<QJsonObject> &rows);
TradeOutcomeText tradeOutcomeText(const QJsonObject &row);

} // namespace vantorel
