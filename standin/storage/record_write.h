#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

namespace vantorel::standin {

// What an administrator's write to a table came to: the stored row, or the refusal's status,
// code and message.
struct RecordWrite
{
    std::optional<QJsonObject> row;
    int status = 200;
    QString code;
    QString message;
    QJsonObject params; // the coded error's params

    static RecordWrite refused(int status, const QString &code, const QString &message)
    {
        return RecordWrite{.row = std::nullopt, .status = status, .code = code, .message = message};
    }
    static RecordWrite storageFailure() { return refused(500, QStringLiteral("storage_failure"), QStringLiteral("The change could not be stored")); }
};

} // namespace vantorel::standin
