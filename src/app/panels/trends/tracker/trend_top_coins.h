#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// A row whose side holds: status exactly building, strong, steady or counter_trend.
bool isTopTrendCandidate(const QJsonObject &row, const QString &side);
// True when a ranks before b: aligned first, larger |value|, larger strength change, symbol.
bool compareTopTrendRows(const QJsonObject &a, const QJsonObject &b);
// The candidates of the side ("LONG" or "SHORT") in rank order, at most `limit`.
QList<QJsonObject> rankTopTrendCoins(const QList<QJsonObject> &rows, const QString &side, int limit);

} // namespace vantorel
