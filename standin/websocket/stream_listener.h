#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QWebSocketServer>

namespace vantorel::standin {

class RequestLog;

// The WSS listener of the exchange's streams. For now it accepts connections and holds them
// open without sending anything.
class StreamListener final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamListener)
public:
    StreamListener(const QSslConfiguration &tls, RequestLog &log, QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const;
    QString errorString() const;

private:
    void onNewConnection();

    QWebSocketServer m_server;
    RequestLog &m_log;
};

} // namespace vantorel::standin
