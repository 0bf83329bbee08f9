#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace vantorel {

struct HttpResponse;

// Decodes a body by the charset of its Content-Type: UTF-8 for application/json without one,
// the named charset where it is known, ISO-8859-1 otherwise.
QString decodeBodyText(const QByteArray &body, const QByteArray &contentType);

// The parsed JSON of the body (any JSON value), or none when it is not JSON. Never raises.
std::optional<QJsonValue> decodeJsonBody(const HttpResponse &response);

// Parses the body as JSON, raising GeneralFailure when it is not JSON.
QJsonValue parseJsonBodyOrThrow(const HttpResponse &response);

} // namespace vantorel
