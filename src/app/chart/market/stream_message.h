#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

namespace vantorel {

// The object of a stream message given as UTF-8 JSON; a combined-stream wrapper's "data" object
// stands for the message. None for anything that is not an object.
std::optional<QJsonObject> streamMessageObject(const QByteArray &message);

// A finite JSON number as whole epoch milliseconds; none for anything else.
std::optional<qint64> streamTime(const QJsonValue &value);

} // namespace vantorel
