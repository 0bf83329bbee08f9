#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

// How the panel reads the decoded answer of the signal history, which it keeps untyped.

// The text of a value; "" for none (null or missing).
QString textOrEmpty(const QJsonValue &value);
// A list's object entries; an empty list for anything else.
QList<QJsonObject> mapListOf(const QJsonValue &value);
// The text trimmed and cut to 16 characters: the minute key that matches events, prices and
// trades to sample rows.
QString truncateLabel(const QJsonValue &value);
// The texts of a list's entries with empty ones dropped; empty for anything but a list.
QStringList macdTextListOf(const QJsonValue &value);
// The "data" entries that are objects.
QList<QJsonObject> macdRowsOf(const QJsonObject &answer);
// "has_more_history" is the boolean true.
bool hasMoreHistory(const QJsonObject &answer);

} // namespace vantorel
