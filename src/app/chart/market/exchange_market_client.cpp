/*
 * Fetches candles, taker volumes, ticker prices and funding data from the exchange's futures and
 * spot REST services. A fetch builds its address and sends it through answer, directly or by way
 * of get, then decodes the body into records. answer is the one place that checks the cooldown,
 * records the used request weight and turns a rate-limit status into an exception; other failures
 * come back as none. Since the client may be destroyed during any wait, the coroutines hold a
 * QPointer to it and test it before touching members again.
 */
#include "chart/market/exchange_market_client.h"

#include <algorithm>

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>

#include "build_config.h"
#include "chart/market/exchange_converters.h"
#include "chart/market/ticker_scan.h"
#include "chart/market/exchange_get.h"
#include "chart/market/exchange_rate_limit_error.h"
#include "chart/market/exchange_symbol.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/body_text.h"
#include "foundation/net/exchange_cooldown.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kDefaultSpotRest = u"https://api.binance.com"_s;
constexpr int kTakerLimitMin = 1;
constexpr int kTakerLimitMax = 1000;
constexpr int kBadRequestStatus = 400;
constexpr int kUnknownSymbolCode = -1121;

// The exchange's {"code": -1121, "msg": "Invalid symbol."}.
bool isUnknownSymbolAnswer(const HttpResponse &answer)
{
    // Both the status and the code must match, so a 400 for another reason, such as a bad
    // interval, does not count as an unknown symbol. The code must be a JSON number; the same
    // digits as text do not match.
    if (answer.status != kBadRequestStatus)
        return false;
    const std::optional<QJsonValue> body = decodeJsonBody(answer);
    return body && body->isObject() && body->toObject().value(u"code"_s) == QJsonValue(kUnknownSymbolCode);
}
} // namespace

ExchangeMarketClient::Options ExchangeMarketClient::defaultOptions()
{
    // The spot base comes from the build configuration, with the public address in its place when
    // normalizing leaves nothing.
    QString spot = normalizeBaseUrl(QString::fromUtf16(build::kSpotRestUrl));
    if (spot.isEmpty())
        spot = kDefaultSpotRest;
    return Options{.futuresBase = futuresRestBaseUrl(), .spotBase = spot};
}

ExchangeMarketClient::ExchangeMarketClient(QObject *parent)
    : ExchangeMarketClient(defaultOptions(), parent)
{
}

// The cooldown is chosen through m_options because options itself is moved into it. Options
// without a cooldown use the shared one.
ExchangeMarketClient::ExchangeMarketClient(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_http(std::make_unique<QNetworkAccessManager>())
    , m_cooldown(m_options.cooldown ? *m_options.cooldown : ExchangeCooldown::shared())
{
}

ExchangeMarketClient::~ExchangeMarketClient()
{
    // Requests still waiting end as failures, and their coroutines find this object gone and
    // return none.
    closeExchangeClient(std::move(m_http));
}

QCoro::Task<std::optional<HttpResponse>> ExchangeMarketClient::answer(QUrl url, std::chrono::milliseconds timeout,
                                                                      Weight weight)
{
    QPointer self(this);
    // Asking during a ban only lengthens it.
    if (m_cooldown.isCoolingDown())
        throw ExchangeRateLimitError(m_cooldown.remaining());
    QCoro::Task<std::optional<HttpResponse>> sending = exchangeGet(m_http.get(), std::move(url), timeout);
    const std::optional<HttpResponse> response = co_await std::move(sending);
    // This object may have gone during the wait, so the test comes before the weight and cooldown
    // members are used.
    if (!self || !response)
        co_return std::nullopt;
    // Recorded whatever the status: a rate-limited answer still tells how much was used.
    if (weight == Weight::Futures)
        m_lastFuturesWeight = exchangeHeaderInteger(response->header("x-mbx-used-weight-1m"));
    else if (weight == Weight::Spot)
        m_lastSpotWeight = exchangeHeaderInteger(response->header("x-mbx-used-weight-1m"));
    if (isExchangeRateLimitStatus(response->status)) {
        ExchangeRateLimitError limit =
            ExchangeRateLimitError::fromAnswer(response->status, response->header("retry-after"), response->body);
        // The hold is set before the throw, so further calls stop at the check above until it has
        // run out.
        m_cooldown.holdFor(limit.retryAfter());
        throw limit;
    }
    co_return response;
}

QCoro::Task<std::optional<HttpResponse>> ExchangeMarketClient::get(QUrl url, std::chrono::milliseconds timeout,
                                                                   Weight weight)
{
    QPointer self(this);
    QCoro::Task<std::optional<HttpResponse>> asking = answer(std::move(url), timeout, weight);
    std::optional<HttpResponse> response = co_await std::move(asking);
    // Only a 200 gets through; any other status becomes none, so its body is lost to the caller.
    // The rate-limit exception of answer passes through unchanged.
    if (!self || !response || response->status != 200)
        co_return std::nullopt;
    co_return response;
}

QCoro::Task<std::optional<QList<ExchangeKline>>> ExchangeMarketClient::fetchFuturesKlines(QString coin, QString interval,
                                                                                           int limit,
                                                                                           std::optional<qint64> endTime)
{
    QPointer self(this);
    // A coin without an exchange symbol ends here, before a request is spent on it.
    const std::optional<QString> symbol = exchangeSymbolOf(coin);
    if (!symbol)
        co_return std::nullopt;
    // The limit goes out as given, unlike in takerQuery, which clamps it. Without an end time the
    // parameter is left out altogether.
    ExchangeQuery query{{u"symbol"_s, *symbol}, {u"interval"_s, interval}, {u"limit"_s, QString::number(limit)}};
    if (endTime)
        query.append({u"endTime"_s, QString::number(*endTime)});
    QCoro::Task<std::optional<HttpResponse>> request =
        get(exchangeUrl(m_options.futuresBase, u"/fapi/v1/klines"_s, query), m_options.candleTimeout, Weight::Futures);
    const std::optional<HttpResponse> answer = co_await std::move(request);
    if (!self || !answer)
        co_return std::nullopt;
    const std::optional<QJsonValue> body = decodeJsonBody(*answer);
    co_return body ? parseFuturesKlines(*body) : std::nullopt;
}

ExchangeQuery ExchangeMarketClient::takerQuery(const QString &symbol, const QString &interval, qint64 endTime, int limit,
                                               qint64 startTime)
{
    // The limit is brought into 1 to 1000: 5000 is sent as 1000 and 0 as 1. Futures and spot share
    // this query, as both take the same parameters.
    return {{u"symbol"_s, symbol},
            {u"interval"_s, interval},
            {u"limit"_s, QString::number(std::clamp(limit, kTakerLimitMin, kTakerLimitMax))},
            {u"startTime"_s, QString::number(startTime)},
            {u"endTime"_s, QString::number(endTime)}};
}

QCoro::Task<std::optional<QList<TakerVolumeBar>>>
ExchangeMarketClient::fetchFuturesTakerVolumes(QString coin, QString interval, qint64 endTime, int limit, qint64 startTime)
{
    QPointer self(this);
    const std::optional<QString> symbol = exchangeSymbolOf(coin);
    if (!symbol)
        co_return std::nullopt;
    // No flag for an unlisted symbol is passed, so on futures an unknown symbol is a plain failure
    // and gives none.
    QCoro::Task<std::optional<QList<TakerVolumeBar>>> fetching = fetchTakerVolumes(
        exchangeUrl(m_options.futuresBase, u"/fapi/v1/klines"_s, takerQuery(*symbol, interval, endTime, limit, startTime)),
        Weight::Futures);
    std::optional<QList<TakerVolumeBar>> bars = co_await std::move(fetching);
    if (!self)
        co_return std::nullopt;
    co_return bars;
}

QCoro::Task<std::optional<QList<TakerVolumeBar>>>
ExchangeMarketClient::fetchSpotKlineTakerVolumes(QString coin, QString interval, qint64 endTime, int limit,
                                                 qint64 startTime)
{
    QPointer self(this);
    const std::optional<QString> symbol = exchangeSymbolOf(coin);
    if (!symbol)
        co_return std::nullopt;
    // A symbol once found missing on spot is answered with an empty list and no request for as
    // long as this client lives. Empty means there is no spot market, while none means the fetch
    // failed and may be tried again.
    if (m_spotUnlisted.contains(*symbol))
        co_return QList<TakerVolumeBar>{};
    // Lives in this coroutine's frame, which is kept until the awaited fetch has ended, so the
    // pointer passed below stays valid.
    bool unlisted = false;
    QCoro::Task<std::optional<QList<TakerVolumeBar>>> fetching = fetchTakerVolumes(
        exchangeUrl(m_options.spotBase, u"/api/v3/klines"_s, takerQuery(*symbol, interval, endTime, limit, startTime)),
        Weight::Spot, &unlisted);
    std::optional<QList<TakerVolumeBar>> bars = co_await std::move(fetching);
    if (!self)
        co_return std::nullopt;
    // Only the exchange's own unknown-symbol answer is remembered. A time-out or a server error
    // leaves the flag false, so the next call asks again.
    if (unlisted) {
        m_spotUnlisted.insert(*symbol);
        co_return QList<TakerVolumeBar>{};
    }
    co_return bars;
}

QCoro::Task<std::optional<QList<TakerVolumeBar>>> ExchangeMarketClient::fetchTakerVolumes(QUrl url, Weight weight,
                                                                                        bool *unlisted)
{
    QPointer self(this);
    // Goes through answer rather than get, because get would drop the 400 answer whose body tells
    // an unknown symbol from other failures.
    QCoro::Task<std::optional<HttpResponse>> request = answer(std::move(url), m_options.timeout, weight);
    const std::optional<HttpResponse> response = co_await std::move(request);
    if (!self || !response)
        co_return std::nullopt;
    if (response->status != 200) {
        // The flag is written only for a status other than 200, so the caller has to set it to
        // false beforehand.
        if (unlisted)
            *unlisted = isUnknownSymbolAnswer(*response);
        co_return std::nullopt;
    }
    const std::optional<QJsonValue> body = decodeJsonBody(*response);
    co_return body ? parseTakerVolumes(*body) : std::nullopt;
}

QCoro::Task<std::optional<TickerPrices>> ExchangeMarketClient::fetchAllTickerPrices()
{
    // Asks for all symbols at once, hence no query. The whole answer goes to decodeTickerPrices
    // instead of through decodeJsonBody as in the other fetches.
    QPointer self(this);
    QCoro::Task<std::optional<HttpResponse>> request =
        get(exchangeUrl(m_options.futuresBase, u"/fapi/v2/ticker/price"_s), m_options.timeout, Weight::Ignore);
    const std::optional<HttpResponse> answer = co_await std::move(request);
    if (!self || !answer)
        co_return std::nullopt;
    co_return decodeTickerPrices(*answer);
}

QCoro::Task<std::optional<PremiumIndexReading>> ExchangeMarketClient::fetchPremiumIndex(QString coin)
{
    QPointer self(this);
    const std::optional<QString> symbol = exchangeSymbolOf(coin);
    if (!symbol)
        co_return std::nullopt;
    // Sent with Weight::Ignore, so the stored futures weight remains that of the last candle or
    // taker request.
    QCoro::Task<std::optional<HttpResponse>> request =
        get(exchangeUrl(m_options.futuresBase, u"/fapi/v1/premiumIndex"_s, {{u"symbol"_s, *symbol}}), m_options.timeout,
            Weight::Ignore);
    const std::optional<HttpResponse> answer = co_await std::move(request);
    if (!self || !answer)
        co_return std::nullopt;
    const std::optional<QJsonValue> body = decodeJsonBody(*answer);
    co_return body ? parsePremiumIndex(*body) : std::nullopt;
}

} // namespace vantorel
