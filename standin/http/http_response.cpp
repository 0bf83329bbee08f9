/*
 * Builds answers and turns them into the bytes sent to the client. The JSON helpers all end in
 * json(), which writes the compact body and keeps the default content type of the struct.
 * serialize() then puts the status line, headers and body into one array and works out the length
 * itself, so a handler only fills in the fields.
 */
#include "http/http_response.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace vantorel::standin {

HttpResponse HttpResponse::json(int status, const QJsonObject &object)
{
    return HttpResponse{.status = status, .body = QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

HttpResponse HttpResponse::json(int status, const QJsonArray &array)
{
    return HttpResponse{.status = status, .body = QJsonDocument(array).toJson(QJsonDocument::Compact)};
}

HttpResponse HttpResponse::detail(int status, const QString &text)
{
    return json(status, QJsonObject{{u"detail"_s, text}});
}

HttpResponse HttpResponse::error(int status, const QString &code, const QString &message,
                                 const QJsonObject &params)
{
    // The params key is present even when empty, as {}.
    return json(status, QJsonObject{{u"error"_s, QJsonObject{{u"code"_s, code},
                                                              {u"message"_s, message},
                                                              {u"params"_s, params}}}});
}

HttpResponse HttpResponse::ok()
{
    return json(200, QJsonObject{{u"status"_s, u"ok"_s}});
}

QByteArray HttpResponse::serialize(bool keepAlive) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // An empty content type leaves the header out.
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // Content-Length and Connection are added below, so entries here must not repeat them.
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // Counted in bytes, 15 for the body of ok(); on a kept-alive connection this tells the client
    // where the answer ends.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += body;
    return out;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 418: return "I'm a teapot";
    case 431: return "Request Header Fields Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status without an entry still gets a complete status line.
    default: return "Status";
    }
}

} // namespace vantorel::standin
