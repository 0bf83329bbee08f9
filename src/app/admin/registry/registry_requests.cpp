/*
 * Builds the HTTP requests behind the administrators' registry screens and returns their JSON
 * answers as coroutine results. A function fills an ApiRequest, moves it into the client and
 * awaits the decoded object or list; the read and write calls of one resource share a path
 * constant. The forecast registry goes through send, a status check and a separate decoding step,
 * while the others use fetchObject or fetchList. The client is taken by reference, so the caller
 * has to keep it alive until the task ends.
 */
#include "admin/registry/registry_requests.h"

#include <utility>

#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/values/json_values.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kPresetsPath = u"/admin/macd-profile-presets"_s;
const QString kThresholdsPath = u"/settings/price-oi/thresholds"_s;
const QString kTelegramPath = u"/admin/telegram-settings"_s;

// An empty zone yields an empty query, so the parameter is left out instead of being sent blank;
// "Asia/Tokyo" yields the one pair timezone=Asia/Tokyo.
ApiQuery zoneQuery(QString timeZone)
{
    if (timeZone.isEmpty())
        return {};
    return {{u"timezone"_s, std::move(timeZone)}};
}
} // namespace

// Requests are named before they are awaited: GCC 12 mishandles braced temporaries in co_await.
QCoro::Task<QJsonObject> fetchForecastRegistry(const ApiClient &api, QString token, QString timeZone)
{
    ApiRequest request{.path = u"/dashboard/market-forecast/registry"_s,
                       .query = {{u"timezone"_s, std::move(timeZone)}},
                       .token = std::move(token)};
    const HttpResponse response = co_await api.send(std::move(request));
    // The status is tested before the body is read as an answer: 399 goes straight on to the
    // decoding below, 400 goes to decodeApiError first.
    if (response.status >= 400)
        decodeApiError(response);
    QJsonObject answer = co_await decodeJsonMap(decodeBodyText(response.body, response.contentType));
    co_return answer;
}

QCoro::Task<QJsonObject> fetchPriceOiThresholds(const ApiClient &api, QString token, QString timeZone)
{
    ApiRequest request{.path = kThresholdsPath, .query = zoneQuery(std::move(timeZone)), .token = std::move(token)};
    QJsonObject answer = co_await api.fetchObject(std::move(request));
    co_return answer;
}

QCoro::Task<QJsonObject> savePriceOiThresholds(const ApiClient &api, QString token, QJsonArray thresholds,
                                               QString timeZone)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = kThresholdsPath,
                       .query = zoneQuery(std::move(timeZone)),
                       .token = std::move(token),
                       .body = QJsonObject{{u"thresholds"_s, std::move(thresholds)}}};
    QJsonObject answer = co_await api.fetchObject(std::move(request));
    co_return answer;
}

QCoro::Task<QJsonArray> fetchMacdProfilePresets(const ApiClient &api, QString token)
{
    ApiRequest request{.path = kPresetsPath, .token = std::move(token)};
    QJsonArray list = co_await api.fetchList(std::move(request));
    co_return list;
}

QCoro::Task<QJsonObject> createMacdProfilePreset(const ApiClient &api, QString token, QByteArray bodyJson)
{
    // The caller's bytes travel in jsonText, not body, so they do not pass through a QJsonObject
    // here, which would sort the members by key.
    ApiRequest request{.method = QByteArrayLiteral("POST"),
                       .path = kPresetsPath,
                       .token = std::move(token),
                       .jsonText = std::move(bodyJson)};
    QJsonObject answer = co_await api.fetchObject(std::move(request));
    co_return answer;
}

// Encoding applies to the key alone, after the fixed prefix: "a/b" gives
// "/admin/macd-profile-presets/a%2Fb", still one segment.
QString macdPresetUpdatePath(const QString &presetKey)
{
    return kPresetsPath + u'/' + encodeUriComponent(presetKey);
}

QCoro::Task<QJsonObject> updateMacdProfilePreset(const ApiClient &api, QString token, QString presetKey,
                                                 QByteArray bodyJson)
{
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = macdPresetUpdatePath(presetKey),
                       .token = std::move(token),
                       .jsonText = std::move(bodyJson)};
    QJsonObject answer = co_await api.fetchObject(std::move(request));
    co_return answer;
}

QCoro::Task<QJsonObject> fetchTelegramSettings(const ApiClient &api, QString token)
{
    ApiRequest request{.path = kTelegramPath, .token = std::move(token)};
    QJsonObject answer = co_await api.fetchObject(std::move(request));
    co_return answer;
}

QCoro::Task<QJsonObject> saveTelegramSettings(const ApiClient &api, QString token, std::optional<QString> language)
{
    // An absent language becomes an explicit JSON null, so the member is present in the body
    // either way; an optional holding a code such as "ms" is sent as that string.
    const QJsonValue code = language ? QJsonValue(*language) : QJsonValue(QJsonValue::Null);
    ApiRequest request{.method = QByteArrayLiteral("PUT"),
                       .path = kTelegramPath,
                       .token = std::move(token),
                       .body = QJsonObject{{u"language"_s, code}}};
    QJsonObject answer = co_await api.fetchObject(std::move(request));
    co_return answer;
}

} // namespace vantorel
