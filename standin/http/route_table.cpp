/*
 * Finds the handler for a request by comparing path segments with each route in the order they
 * were added. The first route that fits both path and method wins, so a literal path must be added
 * before a "{name}" pattern that would also take it.
 */
#include "http/route_table.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

void RouteTable::add(const QByteArray &method, const QString &pattern, RouteHandler handler)
{
    // "/a/{id}" becomes "", "a", "{id}"; the leading empty segment pairs with the one from the
    // request path.
    m_routes.push_back(Route{method, pattern.split(u'/'), std::move(handler)});
}

HttpReply RouteTable::dispatch(const HttpRequest &request) const
{
    // An encoded "/" inside a segment stays part of that segment.
    QStringList segments;
    if (request.rawPath.isEmpty()) {
        segments = request.path.split(u'/');
    } else {
        // Split first, then decoded: "/a%2Fb/c" gives "", "a/b", "c".
        for (const QByteArray &segment : request.rawPath.split('/'))
            segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
    }
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        QHash<QString, QString> params;
        if (!matches(route, segments, &params))
            continue;
        pathKnown = true;
        // A later route may have the same path with this method.
        if (route.method != request.method)
            continue;
        HttpRequest withParams = request;
        withParams.pathParams = std::move(params);
        return route.handler(withParams);
    }
    return pathKnown ? HttpResponse::detail(405, u"Method Not Allowed"_s)
                     : HttpResponse::detail(404, u"Not Found"_s);
}

bool RouteTable::matches(const Route &route, const QStringList &segments, QHash<QString, QString> *params)
{
    // "/a/" has one segment more than "/a" and does not match it.
    if (route.segments.size() != segments.size())
        return false;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &expected = route.segments.at(i);
        if (expected.size() > 2 && expected.startsWith(u'{') && expected.endsWith(u'}')) {
            if (segments.at(i).isEmpty())
                return false;
            params->insert(expected.mid(1, expected.size() - 2), segments.at(i));
        } else if (expected != segments.at(i)) {
            return false;
        }
    }
    return true;
}

} // namespace vantorel::standin
