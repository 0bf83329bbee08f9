#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>

#include "http/http_outcome.h"

namespace vantorel::standin {

// An HTTPS listener on 127.0.0.1. A peer that does not complete the TLS handshake (a plain-HTTP
// request among them) is closed without any HTTP answer, and so is every connection past
// kMaxConnections open ones.
class HttpsListener final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpsListener)
public:
    static constexpr int kMaxConnections = 256;

    HttpsListener(const QSslConfiguration &tls, RequestHandler handler, QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

private:
    void onPendingConnection();

    QSslServer m_server;
    RequestHandler m_handler;
    int m_open = 0; // connections handed to an HttpConnection and not yet gone
};

} // namespace vantorel::standin
