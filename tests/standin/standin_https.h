#pragma once

#include <memory>

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QString>

class QNetworkAccessManager;

namespace vantorel::test {

struct HttpsAnswer
{
    bool answered = false; // false: no HTTP answer at all (dropped, refused, timed out)
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray location; // of a redirect, which is never followed
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    QJsonObject json() const;
};

// One HTTPS request in flight on a client of its own, trusting the local authority.
class PendingHttps final
{
public:
    PendingHttps(const QByteArray &method, const QString &url, const QString &token = {},
                 const QByteArray &body = {});
    ~PendingHttps();
    PendingHttps(const PendingHttps &) = delete;
    PendingHttps &operator=(const PendingHttps &) = delete;

    bool isFinished() const;
    HttpsAnswer wait(int timeoutMs = 20000);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply *m_reply = nullptr;
};

HttpsAnswer httpsCall(const QByteArray &method, const QString &url, const QString &token = {},
                      const QByteArray &body = {});

// The same over a bare TLS socket, one request per connection: unlike QNetworkAccessManager it
// never sends a request again after a connection closed without an answer, so every request
// the server sees is one made here.
HttpsAnswer rawHttpsCall(const QByteArray &method, const QString &url, const QString &token = {});

} // namespace vantorel::test
