#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <QCoroTask>

namespace vantorel {

// Parses a JSON text whose top-level value must be an object. Raises GeneralFailure
// ("FormatException: ...") on a syntax error or another top-level type.
QJsonObject parseJsonObjectText(const QByteArray &jsonText);

// The same parse on a worker thread of the global pool, so a large answer does not stall the
// user-interface thread; the result or failure arrives back on the awaiting thread.
QCoro::Task<QJsonObject> decodeJsonMap(QByteArray jsonText);
QCoro::Task<QJsonObject> decodeJsonMap(QString jsonText);

// A record of a decoded list as its own object. Raises GeneralFailure when it is no object.
QJsonObject toJsonMap(const QJsonValue &record);

} // namespace vantorel
