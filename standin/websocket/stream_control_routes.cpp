/*
 * Lets a control client read, change or reset the format that all market streams share, and abort
 * open connections. The handlers work directly on the StreamListener they hold by reference, so it
 * must outlive the routes. A new format reaches connections that are already open, because the
 * listener passes its current format along with every pump.
 */
#include "websocket/stream_control_routes.h"

#include <QJsonObject>

#include "http/route_table.h"
#include "websocket/stream_listener.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
QJsonObject formatObject(const StreamFormat &format)
{
    return QJsonObject{{u"wrap"_s, format.wrapped}, {u"binary"_s, format.binary}, {u"silent"_s, format.silent}};
}

bool readFlag(const QJsonObject &body, const QString &key, bool &out, QString &error)
{
    const QJsonValue value = body.value(key);
    // An absent key keeps the current value; an explicit null is not undefined and so fails the
    // boolean check below.
    if (value.isUndefined())
        return true;
    if (!value.isBool()) {
        error = key + u" must be true or false"_s;
        return false;
    }
    out = value.toBool();
    return true;
}

HttpResponse setFormat(StreamListener &streams, const HttpRequest &request)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        return HttpResponse::detail(400, u"the body must be a JSON object"_s);
    // Rejecting unknown keys means a body with "wrapped" instead of "wrap" gets a 400 rather than
    // a 200 that changed nothing.
    for (const QString &key : body.keys()) {
        if (key != u"wrap"_s && key != u"binary"_s && key != u"silent"_s)
            return HttpResponse::detail(400, u"unknown member "_s + key);
    }
    // The flags are read into a copy, so {"wrap": true, "binary": 1} fails without having switched
    // wrapping on.
    StreamFormat format = streams.format();
    QString error;
    if (!readFlag(body, u"wrap"_s, format.wrapped, error) || !readFlag(body, u"binary"_s, format.binary, error)
        || !readFlag(body, u"silent"_s, format.silent, error))
        return HttpResponse::detail(400, error);
    streams.setFormat(format);
    return HttpResponse::json(200, formatObject(format));
}
} // namespace

void registerStreamControlRoutes(RouteTable &routes, StreamListener &streams)
{
    routes.add("GET", u"/control/streams"_s,
               [&streams](const HttpRequest &) { return HttpResponse::json(200, formatObject(streams.format())); });
    routes.add("POST", u"/control/streams"_s,
               [&streams](const HttpRequest &request) { return setFormat(streams, request); });
    routes.add("POST", u"/control/streams/drop"_s, [&streams](const HttpRequest &) {
        return HttpResponse::json(200, QJsonObject{{u"dropped"_s, streams.dropAll()}});
    });
    routes.add("POST", u"/control/streams/reset"_s, [&streams](const HttpRequest &) {
        // A default StreamFormat has all three flags false; open connections are kept.
        streams.setFormat({});
        return HttpResponse::ok();
    });
}

} // namespace vantorel::standin
