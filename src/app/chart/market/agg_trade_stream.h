#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include "chart/market/agg_trade.h"
#include "chart/market/minute_flow_buckets.h"
#include "chart/market/reconnect_backoff.h"
#include "chart/market/stream_channel.h"
#include "chart/market/stream_message_source.h"
#include "foundation/net/http_response.h"

class QNetworkAccessManager;

namespace vantorel {

class ExchangeRequestLimiter;

// The trades of one batch of stream messages, decoded away from the user-interface thread.
struct AggTradeBatch
{
    QList<AggTrade> trades;       // stream events in arrival order, each id once
    std::vector<FlowDelta> delta; // the trades' sums per minute and size class
    qsizetype messages = 0;       // messages read, the refused ones included
    // Every trade has an id and they rise, as the exchange sends them: a feed whose kept ids are
    // all below the first needs no look-up for any.
    bool idsRise = false;
};

// Decodes stream messages: those that are not aggregate-trade events are left out, and so is a
// repeat of an id within the batch.
AggTradeBatch decodeAggTradeBatch(const QList<QByteArray> &messages);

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
        StreamConnector connect = webSocketConnector();
        HistoryGet historyGet;                   // empty: its own client
        QString restBase;                        // empty: the build's futures REST address
        ExchangeRequestLimiter *limiter = nullptr; // empty: the process-wide one
        Clock::Source clock = &Clock::now;
        ReconnectBackoff::RandomSource random;
        int maxMessagesPerSecond = StreamMessageSource::kMaxMessagesPerSecond;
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
    bool isConnected() const { return m_source.isConnected(); }
    bool isDisposed() const { return m_source.isDisposed(); }
    bool reconnectPending() const { return m_source.reconnectPending(); }
    bool idleWatchArmed() const { return m_source.idleWatchArmed(); }
    std::chrono::milliseconds reconnectDelay() const { return m_source.reconnectDelay(); }
    quint64 droppedMessages() const { return m_source.droppedMessages(); }

    // The newest trade, or 1000 from fromId on, sorted by id; none when refused by the limiter,
    // failed, or rate-limited (which blocks every feed's requests for the wait asked).
    QCoro::Task<std::optional<QList<AggTrade>>> fetchAggTrades(QString coin, std::optional<qint64> fromId);
    // The trades after lastKnownId (when known) within startMs..nowMs, walking back from the
    // newest in pages of 1000 ids, sorted by time then id. A walk cut short keeps what it found
    // and sets backfillCoveredFrom; none when even the newest trade could not be read.
    QCoro::Task<std::optional<QList<AggTrade>>> backfillAggTrades(QString coin, std::optional<qint64> lastKnownId,
                                                                  qint64 nowMs, qint64 startMs);
    std::optional<qint64> backfillCoveredFrom() const { return m_backfillCoveredFrom; }

    // Blocks of trades a feed no longer keeps: while connected they go with the next decoded
    // batch, to be freed on the stream thread (a batch's block is large and another thread's,
    // which is slow to free here); otherwise they are freed at once.
    void releaseBlocks(std::vector<QList<AggTrade>> blocks);

    // Timer callbacks; tests call them instead of waiting.
    void onReconnectDue() { m_source.onReconnectDue(); }
    void onIdleTimeout() { m_source.onIdleTimeout(); }

    static constexpr std::chrono::milliseconds kIdleTimeout{90'000};
    static constexpr std::chrono::milliseconds kHistoryTimeout{8'000};

Q_SIGNALS:
    // One decoded batch a tenth of a second at most; never an empty one.
    void tradesReceived(const vantorel::AggTradeBatch &batch);
    void streamError();
    void readinessChanged();
    void messagesDropped(quint64 count);

private:
    void setReadiness(Readiness readiness);
    void onConnecting();
    void onOpened();
    void onEnded();
    std::shared_ptr<const void> onBatchDecoded(const AggTradeBatch &batch);
    QCoro::Task<std::optional<HttpResponse>> getHistory(QUrl url);

    HistoryGet m_historyGet;
    QString m_restBase;
    std::unique_ptr<QNetworkAccessManager> m_ownClient;
    ExchangeRequestLimiter &m_limiter;
    StreamMessageSource m_source;
    Readiness m_readiness = Readiness::Ready;
    std::optional<qint64> m_backfillCoveredFrom;
    std::vector<QList<AggTrade>> m_releasedBlocks;
};

} // namespace vantorel
