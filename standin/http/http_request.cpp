/*
 * Derives values from an already parsed request on demand: the bearer token comes from a header
 * lookup and the JSON object from the body, and neither result is kept.
 */
#include "http/http_request.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace vantorel::standin {

QByteArray HttpRequest::header(const QByteArray &lowerCaseName) const
{
    // Names are stored in lower case, so a mixed-case name finds nothing.
    return headers.value(lowerCaseName);
}

QString HttpRequest::bearerToken() const
{
    const QByteArray value = header("authorization").trimmed();
    const qsizetype space = value.indexOf(' ');
    if (space <= 0 || value.left(space).toLower() != "bearer")
        return {};
    return QString::fromLatin1(value.mid(space + 1).trimmed());
}

bool HttpRequest::jsonObject(QJsonObject &out) const
{
    if (body.trimmed().isEmpty()) {
        out = {};
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Valid JSON such as [1] fails too, and out then keeps its old value.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    out = document.object();
    return true;
}

} // namespace vantorel::standin
