#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

namespace vantorel {

// Readers of the lists in scanner answers; anything but a list reads as an empty list.

// The text form of every element (null gives "null"), empty texts dropped.
QStringList textListOf(const QJsonValue &value);
// The elements that are objects; others are skipped.
QList<QJsonObject> rowsOf(const QJsonValue &value);

} // namespace vantorel
