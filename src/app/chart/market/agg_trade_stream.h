#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "chart/market/agg_trade.h"
#include "chart/market/reconnect_backoff.h"
#include "chart/market/stream_channel.h"
#include "foundation/net/http_response.h"

class QNetworkAccessManager;

namespace vantorel {

class ExchangeRequestLimiter;

// One symbol's live aggregate trades over the exchange stream, and its REST trade history for
// back-fills. Every connection and timer carries the generation it was made for, so nothing of
// an earlier connection acts after a restart or a stop.
class AggTradeStream final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AggTradeStream)

public:
    // One GET of a history page; none for a failure or time-out. The seam tests replace.
    using HistoryGet = std::function<QCoro::Task<std::optional<HttpResponse>>(QUrl)>;

    struct Seams
    {
        StreamConnect connect = &connectWebSocket;
        HistoryGet historyGet;                   // empty: its own client
        QString restBase;                        // empty: the build's futures REST address
        ExchangeRequestLimiter *limiter = nullptr; // empty: the process-wide one
        Clock::Source clock = &Clock::now;
        ReconnectBackoff::RandomSource random;
    };

    // Ready before the first connection; then that of the current connection.
    enum class Readiness { Ready, Pending, Failed };

    explicit AggTradeStream(QObject *parent = nullptr);
    explicit AggTradeStream(Seams seams, QObject *parent = nullptr);
    ~AggTradeStream() override;

    void start(const QString &coin);
    void stop();
    // Ends the stream for good and closes its own history client.
    void dispose();

    Readiness readiness() const { return m_readiness; }
    bool isConnected() const { return m_channel != nullptr; }
    bool isDisposed() const { return m_disposed; }
    bool reconnectPending() const { return m_reconnectTimer.isActive(); }
    bool idleWatchArmed() const { return m_idleTimer.isActive(); }
    std::chrono::milliseconds reconnectDelay() const;

    // The newest trade, or 1000 from fromId on, sorted by id; none when refused by the limiter,
    // failed, or rate-limited (which blocks every feed's requests for the wait asked).
    QCoro::Task<std::optional<QList<AggTrade>>> fetchAggTrades(QString coin, std::optional<qint64> fromId);
    // The trades after lastKnownId (when known) within startMs..nowMs, walking back from the
    // newest in pages of 1000 ids, sorted by time then id. A walk cut short keeps what it found
    // and sets backfillCoveredFrom; none when even the newest trade could not be read.
    QCoro::Task<std::optional<QList<AggTrade>>> backfillAggTrades(QString coin, std::optional<qint64> lastKnownId,
                                                                  qint64 nowMs, qint64 startMs);
    std::optional<qint64> backfillCoveredFrom() const { return m_backfillCoveredFrom; }

    // Timer callbacks; tests call them instead of waiting.
    void onReconnectDue();
    void onIdleTimeout();

    static constexpr std::chrono::milliseconds kIdleTimeout{90'000};
    static constexpr std::chrono::milliseconds kHistoryTimeout{8'000};

Q_SIGNALS:
    void tradeReceived(const vantorel::AggTrade &trade);
    void streamError();
    void readinessChanged();

private:
    void connectStream();
    void closeChannel();
    void setReadiness(Readiness readiness);
    void armIdleWatch();
    void scheduleReconnect();
    void onOpened(quint64 generation);
    void onMessage(quint64 generation, const QByteArray &message);
    void onError(quint64 generation);
    void onEnded(quint64 generation);
    bool isCurrent(quint64 generation) const { return generation == m_generation && !m_disposed; }
    QCoro::Task<std::optional<HttpResponse>> getHistory(QUrl url);

    StreamConnect m_connect;
    HistoryGet m_historyGet;
    QString m_restBase;
    std::unique_ptr<QNetworkAccessManager> m_ownClient;
    ExchangeRequestLimiter &m_limiter;
    ReconnectBackoff m_backoff;
    std::unique_ptr<StreamChannel> m_channel;
    // The last closed channel, kept a while: it may still be inside its own callback.
    std::unique_ptr<StreamChannel> m_retired;
    QTimer m_reconnectTimer;
    QTimer m_idleTimer;
    QUrl m_url;
    Readiness m_readiness = Readiness::Ready;
    std::optional<qint64> m_backfillCoveredFrom;
    quint64 m_generation = 0;
    bool m_disposed = false;
};

} // namespace vantorel
