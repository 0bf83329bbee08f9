#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// The leaderboard choices of Scanner Intelligence; none of them is sent to the backend.
struct LeaderFilters
{
    QString rotationSymbolFilter = QStringLiteral("ALL"); // "ALL" or one coin
    QString direction = QStringLiteral("ALL");            // ALL, BULLISH, BEARISH, NEUTRAL
    QString event = QStringLiteral("ALL");                // ALL, EARLY, WATCH, BREAKOUT, CONFIRMED, FAILED
    double minimumConfidence = 0;
    QString leaderSort = QStringLiteral("opportunity");   // opportunity, confidence, stability, breakout
    int leaderLimit = 12;                                  // 12, 25 or 9999
};

// Whether a leaderboard row passes the coin, direction, confidence and event filters. A
// confidence that reads as not-a-number passes.
bool leaderMatchesFilters(const LeaderFilters &filters, const QJsonObject &row);
// Negative when a comes first: the sort member largest first, then the symbol's text ascending.
int compareLeaders(const LeaderFilters &filters, const QJsonObject &a, const QJsonObject &b);
// The answer's "leaderboard" rows that pass, in order, cut to leaderLimit when limit is set.
QList<QJsonObject> filteredLeaders(const LeaderFilters &filters, const std::optional<QJsonObject> &data,
                                   bool limit = true);
// The funnel of the coin filter: "funnel" for "ALL", else the coin's entry of "funnel_by_symbol";
// an empty object when that is missing or no object.
QJsonObject funnelForFilter(const LeaderFilters &filters, const std::optional<QJsonObject> &data);

} // namespace vantorel
