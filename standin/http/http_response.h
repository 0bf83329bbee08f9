#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace vantorel::standin {

struct HttpResponse
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    static HttpResponse json(int status, const QJsonObject &object);
    static HttpResponse json(int status, const QJsonArray &array);
    // {"detail": text}, the plain error shape of the backend.
    static HttpResponse detail(int status, const QString &text);
    // {"error": {"code", "message", "params"}}, the coded error shape.
    static HttpResponse error(int status, const QString &code, const QString &message,
                              const QJsonObject &params = {});
    static HttpResponse ok(); // {"status":"ok"}

    // The bytes on the wire, with Content-Length and the connection header.
    QByteArray serialize(bool keepAlive) const;
};

QByteArray reasonPhrase(int status);

} // namespace vantorel::standin
