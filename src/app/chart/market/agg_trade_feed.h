#pragma once

#include <optional>
#include <unordered_set>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include "chart/market/agg_trade.h"
#include "chart/market/agg_trade_window.h"
#include "chart/market/minute_flow_buckets.h"
#include "chart/market/reconnect_backoff.h"

namespace vantorel {

class AggTradeStream;
struct AggTradeBatch;

// Every aggregate trade of one futures symbol: the raw trades of the last 15 minutes and each
// trade's notional per minute and size class for 24 hours, with the periods it did not observe.
// Starting or resuming back-fills the last 15 minutes from the REST history. Listeners hear of
// back-fill and stream-error changes only, not of single trades.
class AggTradeFeed final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AggTradeFeed)

public:
    // Takes the stream as its child.
    AggTradeFeed(QString symbol, AggTradeStream *stream, Clock::Source clock = &Clock::now,
                 ReconnectBackoff::RandomSource random = {}, QObject *parent = nullptr);
    ~AggTradeFeed() override;

    const QString &symbol() const { return m_symbol; }
    AggTradeStream &stream() const { return *m_stream; }
    const AggTradeWindow &trades() const { return m_trades; }
    const MinuteFlowBuckets &buckets() const { return m_buckets; }
    bool backfillFailed() const { return m_backfillFailed; }
    bool streamError() const { return m_streamError; }
    bool isRunning() const { return m_running; }
    bool isDisposed() const { return m_disposed; }
    int refCount() const { return m_refCount; }
    bool backfillRetryPending() const { return m_backfillRetryTimer.isActive(); }
    std::chrono::milliseconds backfillRetryDelay() const;
    bool waitingForStream() const { return m_readyWait.has_value(); }

    // Follows the stream and back-fills; nothing when running.
    void start();
    // Stops following and drops any back-fill in flight; keeps trades, buckets and gaps.
    void pause();
    void backfill();
    // Drops minutes older than 24 h and raw trades older than 15 min; true when a trade went.
    bool prune(qint64 nowMs);
    void dispose();
    void ingest(const AggTrade &trade);
    // The trades of one stream batch, as ingest of each in turn would add them.
    void ingestBatch(const AggTradeBatch &batch);

    // Timer callbacks; tests call them instead of waiting.
    void onBackfillRetryDue();
    void onStreamWaitExpired();

    static constexpr std::size_t kMaxTrades = 50'000;
    static constexpr qint64 kRawWindowMs = 900'000;
    static constexpr qint64 kBucketWindowMs = 86'400'000;
    static constexpr std::chrono::milliseconds kStreamWait{8'000};

Q_SIGNALS:
    void changed();

private:
    friend class AggTradeFeedHub;

    struct ReadyWait
    {
        quint64 generation = 0;
        std::optional<qint64> lastKnownId;
        std::optional<qint64> newestTime;
    };

    qint64 nowMs() const;
    // Cancels the subscriptions, the retry and any wait for the stream.
    void stopFollowing();
    void onStreamReadiness();
    void onStreamError();
    QCoro::Task<> runBackfill(ReadyWait wait);
    void applyBackfill(const QList<AggTrade> &result, const ReadyWait &wait, qint64 startMs);
    void updateCoverage(qint64 coveredFrom);
    void onBackfillFailed();
    void dropOldestTrade();
    // Without ids to forget, the trades go unread: they are long out of the caches.
    void dropOldestTrades(std::size_t count);
    // Blocks of trades that left go to the stream, to be freed off this thread.
    void releaseLeftBlocks();
    // True when no kept trade has the id; it counts as kept from then on.
    bool admitId(qint64 id);
    // The kept ids, made again when live trades above them all went in without them.
    std::unordered_set<qint64> &seenIds();
    void forgetSeenIds();

    QString m_symbol;
    AggTradeStream *m_stream;
    Clock::Source m_clock;
    AggTradeWindow m_trades;
    std::unordered_set<qint64> m_seenIds; // meaningful while m_seenIdsCurrent
    std::optional<qint64> m_idCeiling;    // no kept id is above it
    bool m_seenIdsCurrent = true;
    MinuteFlowBuckets m_buckets;
    QMetaObject::Connection m_tradeSubscription;
    QMetaObject::Connection m_errorSubscription;
    ReconnectBackoff m_backfillBackoff;
    QTimer m_backfillRetryTimer;
    QTimer m_streamWaitTimer;
    std::optional<ReadyWait> m_readyWait;
    std::optional<qint64> m_pausedAt;
    quint64 m_generation = 0;
    int m_refCount = 0;
    bool m_running = false;
    bool m_backfillFailed = false;
    bool m_streamError = false;
    bool m_backfilledOnce = false;
    bool m_disposed = false;
};

} // namespace vantorel
