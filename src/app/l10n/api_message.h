#pragma once

#include <exception>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vantorel {

// A backend result or error as a machine code with parameters: the "error" object of an error
// body (carried by ApiError) or the "message_info" object of a success body.
struct ApiMessage
{
    // Lower snake case, compared exactly.
    QString code;
    // The server's own wording, shown only when the catalogue has no text for the code.
    std::optional<QString> message;
    QVariantMap params;
};

// An ApiError gives its code, message and params as they are; any other failure gives none.
std::optional<ApiMessage> parseApiMessage(const std::exception &error);
// A decoded map gives its "code" when that is a non-empty text, else the message found under
// "error" and then "message_info", at any depth. Anything else gives none.
std::optional<ApiMessage> parseApiMessage(const QVariant &value);

// A number gives its integer part; anything else its text form read as a whole number, else 0.
qint64 readIntParam(const QVariantMap &params, const QString &key);

} // namespace vantorel
