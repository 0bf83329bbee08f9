#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

namespace vantorel::standin {

// One parsed HTTP/1.1 request as the route handlers see it.
struct HttpRequest
{
    QByteArray method;
    QString path;                          // percent-decoded, without the query
    QByteArray rawPath;                    // as sent: segments split here, then each decoded
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QHash<QString, QString> pathParams;    // filled by the route table from "{name}" segments
    QString peerAddress;                   // the client's address, IPv4 in dotted form

    QByteArray header(const QByteArray &lowerCaseName) const;
    // The token of an "Authorization: Bearer <token>" header, empty when there is none.
    QString bearerToken() const;
    // The body as a JSON object; an empty body gives an empty object. False when it is not one.
    bool jsonObject(QJsonObject &out) const;
};

} // namespace vantorel::standin
