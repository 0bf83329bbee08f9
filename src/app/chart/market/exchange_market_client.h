#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include "chart/market/exchange_market_records.h"
#include "foundation/net/http_response.h"

class QNetworkAccessManager;

namespace vantorel {

class ExchangeCooldown;

// The exchange's public market data over REST (USD-M futures, plus spot klines). Each operation
// gives its records, or none for any failure; only the exchange's rate limit (418/429) is raised,
// as ExchangeRateLimitError. Coins are turned into the exchange's symbol first; a coin that does
// not make a plain symbol sends nothing and gives none. While the shared cool-down runs nothing is
// sent: the request raises ExchangeRateLimitError with what is left of the wait.
class ExchangeMarketClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangeMarketClient)
public:
    struct Options
    {
        QString futuresBase; // without trailing "/"
        QString spotBase;
        std::chrono::milliseconds candleTimeout{5000};
        std::chrono::milliseconds timeout{8000};
        // The wait every request honours and every 418/429 extends; none: the program's one.
        ExchangeCooldown *cooldown = nullptr;
    };
    // The build's futures and spot addresses with the usual time-outs.
    static Options defaultOptions();

    explicit ExchangeMarketClient(QObject *parent = nullptr);
    explicit ExchangeMarketClient(Options options, QObject *parent = nullptr);
    ~ExchangeMarketClient() override;

    // "x-mbx-used-weight-1m" of the latest futures klines answer; none before one, or when it had
    // none. The spot market counts its own weight, kept apart.
    std::optional<int> lastUsedWeight() const { return m_lastFuturesWeight; }
    std::optional<int> lastSpotUsedWeight() const { return m_lastSpotWeight; }

    QCoro::Task<std::optional<QList<ExchangeKline>>> fetchFuturesKlines(QString coin, QString interval, int limit,
                                                                         std::optional<qint64> endTime = std::nullopt);
    // limit is kept within 1..1000.
    QCoro::Task<std::optional<QList<TakerVolumeBar>>> fetchFuturesTakerVolumes(QString coin, QString interval,
                                                                                qint64 endTime, int limit,
                                                                                qint64 startTime);
    // A coin the spot market does not list (400, code -1121) gives an empty list, and is not asked
    // for again by this client: a futures-only coin has no spot volumes, which is no failure.
    QCoro::Task<std::optional<QList<TakerVolumeBar>>> fetchSpotKlineTakerVolumes(QString coin, QString interval,
                                                                                  qint64 endTime, int limit,
                                                                                  qint64 startTime);
    QCoro::Task<std::optional<TickerPrices>> fetchAllTickerPrices();
    QCoro::Task<std::optional<PremiumIndexReading>> fetchPremiumIndex(QString coin);

    // One page of "/futures/data/<kind>": the latest 500 points, or those from startMs (never
    // before the history's cut-off) to endMs.
    QCoro::Task<std::optional<RatioHistory>> fetchRatioPage(QString kind, ExchangeQuery parameters, QString period,
                                                            RatioExtractor extractor, qint64 endMs, qint64 startMs);
    // Up to three pages walking back from endMs; a failed later page keeps the earlier ones.
    QCoro::Task<std::optional<RatioHistory>> fetchRatioHistory(QString kind, ExchangeQuery parameters, QString period,
                                                               RatioExtractor extractor, qint64 endMs, qint64 startMs);
    // Global accounts, top accounts and top positions, asked for together; none when any fails.
    QCoro::Task<std::optional<LongShortRatioSet>> fetchLongShortRatios(QString coin, QString period, qint64 endMs,
                                                                       qint64 startMs);

    // The oldest time the exchange serves ratio history for, relative to now.
    static constexpr qint64 kRatioHistoryReachMs = 2'588'400'000;

private:
    enum class Weight { Futures, Spot, Ignore };
    // An answer of any status, none without one; raises on 418/429 and during the cool-down.
    QCoro::Task<std::optional<HttpResponse>> answer(QUrl url, std::chrono::milliseconds timeout, Weight weight);
    // As answer, but only an answer of status 200.
    QCoro::Task<std::optional<HttpResponse>> get(QUrl url, std::chrono::milliseconds timeout, Weight weight);
    // unlisted, when given, is set when the market answered that it has no such symbol.
    QCoro::Task<std::optional<QList<TakerVolumeBar>>> fetchTakerVolumes(QUrl url, Weight weight,
                                                                        bool *unlisted = nullptr);
    static ExchangeQuery takerQuery(const QString &symbol, const QString &interval, qint64 endTime, int limit,
                                    qint64 startTime);

    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_http;
    ExchangeCooldown &m_cooldown;
    std::optional<int> m_lastFuturesWeight;
    std::optional<int> m_lastSpotWeight;
    QSet<QString> m_spotUnlisted;
};

} // namespace vantorel
