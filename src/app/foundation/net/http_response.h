#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace vantorel {

// An answer that arrived, whatever its status.
struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QByteArray contentType; // the Content-Type header as sent, empty when absent
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const;
};

} // namespace vantorel
