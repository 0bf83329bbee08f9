#include "backend/session_device.h"

#include <QJsonObject>

#include "http/http_request.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

SessionDevice sessionDeviceOf(const HttpRequest &request)
{
    QJsonObject body;
    if (!request.jsonObject(body))
        body = {};
    const QJsonObject context = body.value(u"device_context"_s).toObject();
    // Only text values are taken; a sign-in must not fail over a malformed context.
    return SessionDevice{
        .deviceModel = context.value(u"device_model"_s).toString().trimmed(),
        .osName = context.value(u"os_name"_s).toString().trimmed(),
        .browserName = context.value(u"browser_name"_s).toString().trimmed(),
        .ipAddress = request.peerAddress,
        .userAgent = QString::fromUtf8(request.header("user-agent")).trimmed(),
        .deviceContext = context,
    };
}

} // namespace vantorel::standin
