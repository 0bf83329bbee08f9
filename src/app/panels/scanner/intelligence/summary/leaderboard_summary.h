#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vantorel {

// The cap of each Summary side: "summary_top_limit" when it is a JSON number (as a whole number),
// else 10; a numeric text does not count.
int summaryTopLimit(const QJsonObject &data);
// The leaders whose "direction", upper-cased, is the side, in leader order, at most cap of them.
QList<QJsonObject> leadersOfSide(const QList<QJsonObject> &leaders, const QString &side, int cap);
// True for the filter "ALL", else when the row's "symbol" as text is the filter.
bool matchesSymbolFilter(const QString &rotationSymbolFilter, const QJsonObject &row);
// The answer's "rotation" rows of the first 12 coins among the (limited) leaders, in answer
// order; a leader without "symbol" is skipped and does not count.
QList<QJsonObject> rotationMapRows(const QList<QJsonObject> &leaders, const QJsonObject &data);

} // namespace vantorel
