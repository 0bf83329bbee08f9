#include "foundation/net/api_client.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QIODevice>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/tls_trust.h"
#include "foundation/values/off_thread.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

constexpr qsizetype kOffThreadParseBytes = 256 * 1024;

// Not a coroutine: GCC 12 mishandles a capturing lambda made inside a co_await expression.
QCoro::Task<std::optional<QJsonValue>> decodeJsonBodyOffThread(HttpResponse response)
{
    return runOffThread<std::optional<QJsonValue>>([response = std::move(response)] { return decodeJsonBody(response); });
}

bool isAccepted(int status, AcceptedStatus accepted)
{
    return accepted == AcceptedStatus::Only200 ? status == 200 : status < 400;
}

bool mayBeSentAgain(const QByteArray &method)
{
    return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

// Upload data that can be read once. When a connection drops before the answer, Qt's HTTP client
// sends the request again only if it can rewind the upload; this one refuses, so the reply fails
// with ContentReSendError instead of a second request reaching the server.
class OneShotBody final : public QIODevice
{
public:
    OneShotBody(QByteArray data, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_data.size() - m_offset);
        std::memcpy(data, m_data.constData() + m_offset, static_cast<size_t>(count));
        m_offset += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
};

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

QString encodeUriComponent(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!~*'()"));
}

QUrl ApiClient::buildUrl(const QString &path, const ApiQuery &query)
{
    QString address = currentApiBaseUrl() + path;
    if (!query.isEmpty()) {
        QStringList pairs;
        pairs.reserve(query.size());
        for (const auto &[key, value] : query)
            pairs.append(encodeUriComponent(key) + u'=' + encodeUriComponent(value));
        address += u'?' + pairs.join(u'&');
    }
    return QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
}

QCoro::Task<HttpResponse> ApiClient::send(ApiRequest request) const
{
    const QSslConfiguration tls = co_await appSslConfigurationReady();
    QNetworkRequest httpRequest(buildUrl(request.path, request.query));
    httpRequest.setSslConfiguration(tls);
    // A 3xx is an answer like any other; nothing is followed silently.
    httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (request.token)
        httpRequest.setRawHeader("Authorization", "Bearer " + request.token->toUtf8());
    QByteArray payload;
    const bool hasBody = request.body || request.jsonText;
    if (hasBody) {
        httpRequest.setRawHeader("Content-Type", "application/json");
        payload = request.jsonText ? *request.jsonText : QJsonDocument(*request.body).toJson(QJsonDocument::Compact);
    }

    // A fresh client per request, gone with this call however it ends: its reply and connection
    // go with it, so nothing outlives a time-out or an abandoned call.
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> client(new QNetworkAccessManager());
    QNetworkReply *reply = nullptr;
    if (!mayBeSentAgain(request.method))
        reply = client->sendCustomRequest(httpRequest, request.method, new OneShotBody(std::move(payload), client.get()));
    else if (hasBody)
        reply = client->sendCustomRequest(httpRequest, request.method, payload);
    else
        reply = client->sendCustomRequest(httpRequest, request.method);
    co_return co_await sendWithTimeout(reply, request.timeout, request.maxBodyBytes);
}

QCoro::Task<QJsonValue> ApiClient::fetchJson(ApiRequest request, AcceptedStatus accepted) const
{
    const HttpResponse response = co_await send(std::move(request));
    if (!isAccepted(response.status, accepted))
        decodeApiError(response);
    // A large answer (a week of scanner readings runs to megabytes) is parsed on a worker thread,
    // so the interface keeps answering; a small one costs less than the hand-over.
    if (response.body.size() >= kOffThreadParseBytes) {
        QCoro::Task<std::optional<QJsonValue>> decoding = decodeJsonBodyOffThread(response);
        const std::optional<QJsonValue> value = co_await decoding;
        if (!value)
            throw GeneralFailure(u"FormatException: the answer is not JSON"_s);
        co_return *value;
    }
    co_return parseJsonBodyOrThrow(response);
}

QCoro::Task<QJsonObject> ApiClient::fetchObject(ApiRequest request, AcceptedStatus accepted) const
{
    const QJsonValue value = co_await fetchJson(std::move(request), accepted);
    if (!value.isObject())
        throw GeneralFailure(u"FormatException: the answer is not a JSON object"_s);
    co_return value.toObject();
}

QCoro::Task<QJsonArray> ApiClient::fetchList(ApiRequest request, AcceptedStatus accepted) const
{
    const QJsonValue value = co_await fetchJson(std::move(request), accepted);
    if (!value.isArray())
        throw GeneralFailure(u"FormatException: the answer is not a JSON list"_s);
    co_return value.toArray();
}

QCoro::Task<> ApiClient::sendExpectingSuccess(ApiRequest request, AcceptedStatus accepted) const
{
    const HttpResponse response = co_await send(std::move(request));
    if (!isAccepted(response.status, accepted))
        decodeApiError(response);
}

} // namespace vantorel
