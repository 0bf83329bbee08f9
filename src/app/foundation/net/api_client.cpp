#include "foundation/net/api_client.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/tls_trust.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A request that was left behind after its time-out still frees its client eventually.
constexpr int kAbandonedRequestLimitMs = 120000;

bool isAccepted(int status, AcceptedStatus accepted)
{
    return accepted == AcceptedStatus::Only200 ? status == 200 : status < 400;
}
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
    httpRequest.setTransferTimeout(kAbandonedRequestLimitMs);
    if (request.token)
        httpRequest.setRawHeader("Authorization", "Bearer " + request.token->toUtf8());
    QByteArray payload;
    const bool hasBody = request.body || request.jsonText;
    if (hasBody) {
        httpRequest.setRawHeader("Content-Type", "application/json");
        payload = request.jsonText ? *request.jsonText : QJsonDocument(*request.body).toJson(QJsonDocument::Compact);
    }

    // A fresh client per request. It goes once the answer is read; after a time-out the request
    // is left to finish on its own and the client goes with it.
    auto *client = new QNetworkAccessManager();
    QNetworkReply *reply = hasBody ? client->sendCustomRequest(httpRequest, request.method, payload)
                                        : client->sendCustomRequest(httpRequest, request.method);
    const auto release = [client, reply] {
        if (reply->isFinished())
            client->deleteLater();
        else
            QObject::connect(reply, &QNetworkReply::finished, client, &QObject::deleteLater);
    };
    try {
        HttpResponse response = co_await sendWithTimeout(reply, request.timeout);
        release();
        co_return response;
    } catch (...) {
        release();
        throw;
    }
}

QCoro::Task<QJsonValue> ApiClient::fetchJson(ApiRequest request, AcceptedStatus accepted) const
{
    const HttpResponse response = co_await send(std::move(request));
    if (!isAccepted(response.status, accepted))
        decodeApiError(response);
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
