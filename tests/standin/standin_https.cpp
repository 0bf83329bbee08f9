#include "standin_https.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTest>

#include "foundation/net/tls_trust.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;

namespace vantorel::test {
namespace {
// Reading the system's authorities is slow; one copy serves every request.
const QSslConfiguration &localTls()
{
    static const QSslConfiguration tls = makeSslConfiguration(certDir() + u"/ca.pem"_s);
    return tls;
}
} // namespace

QJsonObject HttpsAnswer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

PendingHttps::PendingHttps(const QByteArray &method, const QString &url, const QString &token,
                           const QByteArray &body)
    : m_manager(std::make_unique<QNetworkAccessManager>())
{
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(localTls());
    // With redirects left alone, the 3xx answer itself reaches the caller, with its Location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    m_reply = m_manager->sendCustomRequest(request, method, body);
}

PendingHttps::~PendingHttps()
{
    // Aborting ends a request that a test has given up on. The reply is deleted here, before the
    // manager, which as a member is destroyed after this body.
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
    delete m_reply;
}

bool PendingHttps::isFinished() const
{
    return m_reply->isFinished();
}

HttpsAnswer PendingHttps::wait(int timeoutMs)
{
    HttpsAnswer answer;
    if (!QTest::qWaitFor([this] { return m_reply->isFinished(); }, timeoutMs)) {
        // The request itself stays in flight after a timeout, so wait may be called again.
        answer.error = QNetworkReply::TimeoutError;
        return answer;
    }
    // The attribute is invalid when no HTTP answer came, which leaves answered false and status 0.
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.answered = status.isValid();
    answer.status = status.toInt();
    // This empties the reply, so the body belongs to the first wait that sees it finished.
    answer.body = m_reply->readAll();
    answer.contentType = m_reply->rawHeader("Content-Type");
    answer.location = m_reply->rawHeader("Location");
    answer.error = m_reply->error();
    return answer;
}

HttpsAnswer httpsCall(const QByteArray &method, const QString &url, const QString &token, const QByteArray &body)
{
    return PendingHttps(method, url, token, body).wait();
}

HttpsAnswer rawHttpsCall(const QByteArray &method, const QString &url, const QString &token)
{
    const QUrl target(url);
    QSslSocket socket;
    socket.setSslConfiguration(localTls());
    socket.connectToHostEncrypted(target.host(), quint16(target.port()));
    HttpsAnswer answer;
    if (!QTest::qWaitFor([&] { return socket.isEncrypted(); }, 15000))
        return answer;
    // The fully encoded form keeps escapes such as %2F as they must stand on the request line.
    QByteArray request = method + ' ' + target.path(QUrl::FullyEncoded).toLatin1();
    if (target.hasQuery())
        request += '?' + target.query(QUrl::FullyEncoded).toLatin1();
    // "Connection: close" makes the server's close mark the end of the answer, so no length has to
    // be parsed.
    request += " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token.toUtf8() + "\r\n";
    socket.write(request + "\r\n");

    QByteArray received;
    const bool closed = QTest::qWaitFor([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 20000);
    // Picks up bytes still buffered in the socket after the last check.
    received += socket.readAll();
    if (!closed)
        return answer;
    const qsizetype headerEnd = received.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = received.left(received.indexOf("\r\n")).split(' ');
    // Bytes that do not form an HTTP/1.x head count as no answer. Content type, location and error
    // keep their defaults on this route.
    if (headerEnd < 0 || statusLine.size() < 2 || !statusLine.at(0).startsWith("HTTP/1."))
        return answer;
    answer.answered = true;
    answer.status = statusLine.at(1).toInt();
    answer.body = received.mid(headerEnd + 4);
    return answer;
}

} // namespace vantorel::test
