#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// What one support request carries; the texts go as they are given.
struct ContactSubmission
{
    QString name;
    QString email;
    QString severity;
    QString category;
    QString subject;
    QString description;
    std::optional<QString> attachmentPath;
};

// POST "/contact-requests" as a multipart form with the bearer token: the text parts "name",
// "email", "severity", "category", "subject", "description" in that order, then, with an
// attachment, the part "attachment" holding the whole file as application/octet-stream under its
// own file name. The file is read when the request is made: one that has grown past the 5 MB
// limit since it was picked fails with ApiError "contact_attachment_too_large", one that cannot
// be read with "contact_attachment_unreadable", both before anything is sent. Statuses of 400 and
// above go to decodeApiError; the answer must be a JSON object.
QCoro::Task<QJsonObject> sendContactRequest(const ApiClient &api, QString token, ContactSubmission submission);

// The Content-Disposition of a form part: quotes and backslashes escaped, line breaks dropped,
// so a file name cannot end the header or add parameters.
QByteArray contactPartDisposition(const QString &name, const std::optional<QString> &fileName = std::nullopt);

} // namespace vantorel
