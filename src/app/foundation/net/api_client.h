#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "foundation/net/http_response.h"
#include "foundation/net/send_with_timeout.h"

namespace vantorel {

using ApiQuery = QList<std::pair<QString, QString>>;

// One backend request, as an operation describes it.
struct ApiRequest
{
    // A literal QByteArray: GCC 12 mishandles a char-array default inside coroutine frames.
    QByteArray method = QByteArrayLiteral("GET");
    QString path;
    ApiQuery query;
    std::optional<QString> token;     // sent as "Bearer " + token
    std::optional<QJsonObject> body;  // sent as JSON with Content-Type application/json
    // JSON text sent as it is, in place of body: for bodies whose member order is fixed
    // (QJsonObject sorts its members).
    std::optional<QByteArray> jsonText;
    std::chrono::milliseconds timeout = kDefaultRequestTimeout;
    // An answer whose body is declared or arrives larger fails with "response_too_large".
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
};

// Which statuses an operation takes as its answer; any other goes to decodeApiError.
enum class AcceptedStatus { Below400, Only200 };

// The backend client. It holds no state: every operation builds its address from the current
// base address, sends with a fresh HTTP client and decodes the answer by the shared rules.
// Only GET, HEAD and OPTIONS may be sent again by the HTTP client when a connection drops before
// the answer; any other method goes out once.
class ApiClient final
{
public:
    ApiClient() = default;

    // base address + path, then "?" and the query with every key and value URI-encoded
    static QUrl buildUrl(const QString &path, const ApiQuery &query = {});

    // Sends the request and returns the answer, whatever its status.
    QCoro::Task<HttpResponse> send(ApiRequest request) const;
    // Sends, judges the status and parses the body as JSON.
    QCoro::Task<QJsonValue> fetchJson(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;
    // As fetchJson; a body that is not a JSON object raises GeneralFailure.
    QCoro::Task<QJsonObject> fetchObject(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;
    // As fetchJson; a body that is not a JSON list raises GeneralFailure.
    QCoro::Task<QJsonArray> fetchList(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;
    // As send, then only the status is judged; the body is not read.
    QCoro::Task<> sendExpectingSuccess(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;

    // Session family.
    // POST "/logout" within 3 s. A 401 counts as done: the server has already let the session go.
    QCoro::Task<> logout(QString token) const;
    // POST "/session/close": the window closed while the session is remembered on this device.
    QCoro::Task<> closeServerSession(QString token) const;

    // UI preferences and the release check.
    // GET "/users/me/ui-preferences/{key}", status 200 only: the answer's "value" (undefined when
    // it has none).
    QCoro::Task<QJsonValue> fetchUiPreference(QString key, QString token) const;
    // PUT the same address with {"value": value}, status 200 only.
    QCoro::Task<> saveUiPreference(QString key, QJsonValue value, QString token) const;
    // The same two with the JSON text as it is, for readers and writers that keep what QJsonValue
    // loses (member order, how a number was written): the whole answer's text, and the value's.
    QCoro::Task<QString> fetchUiPreferenceText(QString key, QString token) const;
    QCoro::Task<> saveUiPreferenceText(QString key, QString valueJson, QString token) const;
    // GET "/app-releases/latest" for the platform and channel, without a token. None on a 404.
    QCoro::Task<std::optional<QJsonObject>> fetchLatestRelease(QString platform, QString channel) const;
};

// Encodes one value as a URI component (letters, digits and - _ . ! ~ * ' ( ) stay as they are).
QString encodeUriComponent(const QString &value);

} // namespace vantorel
