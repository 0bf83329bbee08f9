#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "http/http_reply.h"
#include "http/http_request.h"

namespace vantorel::standin {

using RouteHandler = std::function<HttpReply(const HttpRequest &)>;

// Method and path to handler. A path segment written "{name}" matches any one segment and is
// handed to the handler in pathParams. Unknown paths answer 404, known paths with another
// method 405, both as {"detail": text}.
class RouteTable final
{
public:
    void add(const QByteArray &method, const QString &pattern, RouteHandler handler);
    HttpReply dispatch(const HttpRequest &request) const;

private:
    struct Route
    {
        QByteArray method;
        QStringList segments;
        RouteHandler handler;
    };
    static bool matches(const Route &route, const QStringList &segments, QHash<QString, QString> *params);

    std::vector<Route> m_routes;
};

} // namespace vantorel::standin
