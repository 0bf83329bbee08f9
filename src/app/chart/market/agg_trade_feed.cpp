/*
 * Keeps one symbol's recent trades and per-minute flow sums by joining live batches with REST
 * back-fills. start() subscribes to the stream, starts it and calls backfill(), which runs at
 * once, waits for the stream to become ready, or fails into a backed-off retry. Both routes
 * compare ids with the kept trades before adding to the buckets. m_generation ties a waiting or
 * awaited back-fill to the request that began it; pause() and each backfill() advance it, so an
 * overtaken result is dropped.
 */
#include "chart/market/agg_trade_feed.h"

#include <algorithm>

#include <QPointer>

#include "chart/market/agg_trade_merge.h"
#include "chart/market/agg_trade_stream.h"

using namespace std::chrono_literals;

namespace vantorel {

AggTradeFeed::AggTradeFeed(QString symbol, AggTradeStream *stream, Clock::Source clock,
                           ReconnectBackoff::RandomSource random, QObject *parent)
    : QObject(parent)
    , m_symbol(std::move(symbol))
    , m_stream(stream)
    , m_clock(clock ? std::move(clock) : Clock::Source(&Clock::now))
    , m_backfillBackoff(15s, 120s, m_clock, std::move(random))
{
    m_stream->setParent(this);
    // Room for every kept id up front: no rehashing while a busy stream fills the feed.
    m_seenIds.reserve(kMaxTrades);
    m_backfillRetryTimer.setSingleShot(true);
    m_streamWaitTimer.setSingleShot(true);
    connect(&m_backfillRetryTimer, &QTimer::timeout, this, &AggTradeFeed::onBackfillRetryDue);
    connect(&m_streamWaitTimer, &QTimer::timeout, this, &AggTradeFeed::onStreamWaitExpired);
    // Stays connected through pauses, unlike the two subscriptions start() makes; without a
    // pending m_readyWait the slot returns at once.
    connect(m_stream, &AggTradeStream::readinessChanged, this, &AggTradeFeed::onStreamReadiness);
}

AggTradeFeed::~AggTradeFeed() = default;

qint64 AggTradeFeed::nowMs() const
{
    return m_clock().toMSecsSinceEpoch();
}

std::chrono::milliseconds AggTradeFeed::backfillRetryDelay() const
{
    return std::chrono::milliseconds(m_backfillRetryTimer.isActive() ? m_backfillRetryTimer.interval() : 0);
}

void AggTradeFeed::start()
{
    if (m_running || m_disposed)
        return;
    const qint64 now = nowMs();
    // The first start opens the coverage at now; a start after a pause records the pause as a gap.
    // Both are provisional: the back-fill started below moves the coverage start back or shortens
    // the gap in updateCoverage().
    if (!m_buckets.coverageStart)
        m_buckets.coverageStart = now;
    else if (m_pausedAt)
        m_buckets.gaps.append({*m_pausedAt, now});
    m_pausedAt.reset();
    ++m_buckets.version;
    m_streamError = false;
    // Subscribed before the stream starts, so nothing it emits from within start() is missed.
    m_tradeSubscription = connect(m_stream, &AggTradeStream::tradesReceived, this, &AggTradeFeed::ingestBatch);
    m_errorSubscription = connect(m_stream, &AggTradeStream::streamError, this, &AggTradeFeed::onStreamError);
    // Must be set before backfill(): with a stream already Failed, that call reaches
    // onBackfillFailed() synchronously, which arms a retry only while running.
    m_running = true;
    m_stream->start(m_symbol);
    backfill();
}

void AggTradeFeed::pause()
{
    // A second pause() finds m_running false and leaves the first pause time alone, so the later
    // gap keeps its full length.
    if (m_running)
        m_pausedAt = nowMs();
    // A back-fill suspended on the network cannot be cancelled here; on waking it finds a
    // different generation and returns without applying its result.
    ++m_generation;
    stopFollowing();
    m_stream->stop();
}

void AggTradeFeed::stopFollowing()
{
    m_backfillRetryTimer.stop();
    m_streamWaitTimer.stop();
    m_readyWait.reset();
    disconnect(m_tradeSubscription);
    disconnect(m_errorSubscription);
    m_running = false;
}

void AggTradeFeed::backfill()
{
    if (m_disposed)
        return;
    ReadyWait wait{.generation = ++m_generation};
    m_backfillFailed = false;
    Q_EMIT changed();
    // The newest kept trade bounds the walk. If it is 5 minutes old, only ids above it are asked
    // for; if it is 20 minutes old, or has no id, lastKnownId stays empty and the whole 15-minute
    // window is fetched.
    if (!m_trades.empty()) {
        const AggTrade &newest = m_trades.back();
        wait.newestTime = newest.time;
        if (nowMs() - newest.time <= kRawWindowMs)
            wait.lastKnownId = newest.id;
    }
    m_streamWaitTimer.stop();
    m_readyWait.reset();
    switch (m_stream->readiness()) {
    case AggTradeStream::Readiness::Ready:
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        runBackfill(wait);
        break;
    case AggTradeStream::Readiness::Failed:
        onBackfillFailed();
        break;
    case AggTradeStream::Readiness::Pending:
        // Whichever comes first takes this wait: onStreamReadiness() when the connection opens or
        // fails, or onStreamWaitExpired() after 8 seconds. Both clear it before acting, so the
        // other then finds nothing to do.
        m_readyWait = wait;
        m_streamWaitTimer.start(kStreamWait);
        break;
    }
}

void AggTradeFeed::onStreamReadiness()
{
    if (!m_readyWait || m_stream->readiness() == AggTradeStream::Readiness::Pending)
        return;
    const ReadyWait wait = *m_readyWait;
    m_readyWait.reset();
    m_streamWaitTimer.stop();
    if (wait.generation != m_generation)
        return;
    if (m_stream->readiness() == AggTradeStream::Readiness::Ready)
        runBackfill(wait);
    else
        onBackfillFailed();
}

void AggTradeFeed::onStreamWaitExpired()
{
    m_streamWaitTimer.stop();
    if (!m_readyWait)
        return;
    const quint64 generation = m_readyWait->generation;
    m_readyWait.reset();
    if (generation == m_generation)
        onBackfillFailed();
}

QCoro::Task<> AggTradeFeed::runBackfill(ReadyWait wait)
{
    // The feed can be deleted while the request is out. After the co_await this pointer is tested
    // first, before any member is read.
    QPointer self(this);
    const qint64 now = nowMs();
    const qint64 startMs = now - kRawWindowMs;
    QCoro::Task<std::optional<QList<AggTrade>>> walking
        = m_stream->backfillAggTrades(m_symbol, wait.lastKnownId, now, startMs);
    const std::optional<QList<AggTrade>> result = co_await std::move(walking);
    // A pause or a newer back-fill overtook this one.
    if (!self || m_disposed || wait.generation != m_generation)
        co_return;
    if (!result) {
        onBackfillFailed();
        co_return;
    }
    applyBackfill(*result, wait, startMs);
}

void AggTradeFeed::applyBackfill(const QList<AggTrade> &result, const ReadyWait &wait, qint64 startMs)
{
    m_backfillBackoff.reset();
    const std::unordered_set<qint64> &kept = seenIds();
    // Runs before the merge, while the set still describes only trades that were kept before this
    // back-fill. Those are already in the buckets, so just the others are added; a trade without
    // an id cannot be matched and is added as new.
    for (const AggTrade &trade : result) {
        if (!trade.id || !kept.contains(*trade.id))
            addTradeToBuckets(m_buckets, trade);
        // Back-filled ids raise the ceiling too; otherwise a live batch repeating them could take
        // the path in ingestBatch() that skips the look-up.
        if (trade.id && (!m_idCeiling || *trade.id > *m_idCeiling))
            m_idCeiling = trade.id;
    }
    const std::optional<qint64> stoppedAt = m_stream->backfillCoveredFrom();
    // Three cases: a walk cut short covers from where it stopped; a full walk from a known id
    // joins on to the newest kept trade's time; a full walk without one covers from the window's
    // start.
    updateCoverage(stoppedAt ? *stoppedAt : (wait.lastKnownId && wait.newestTime ? *wait.newestTime : startMs));
    if (stoppedAt) {
        // The kept trades must have no hole: those before the uncovered stretch go.
        while (!m_trades.empty() && m_trades.front().time < *stoppedAt)
            dropOldestTrade();
    }
    m_trades.assign(mergeAggTrades(result, m_trades, kMaxTrades));
    releaseLeftBlocks();
    // Made again from the merged trades when a look-up needs it.
    forgetSeenIds();
    m_backfillFailed = false;
    Q_EMIT changed();
}

void AggTradeFeed::updateCoverage(qint64 coveredFrom)
{
    // The first back-fill can only move the coverage start earlier. Later ones shorten the latest
    // gap from its end: with a gap of 10:00 to 10:10, coverage from 10:04 leaves 10:00 to 10:04,
    // and coverage from 10:00 or before removes it. Coverage beginning after 10:10 leaves the gap
    // as it was, through std::min.
    if (!m_backfilledOnce) {
        m_backfilledOnce = true;
        if (!m_buckets.coverageStart || *m_buckets.coverageStart > coveredFrom)
            m_buckets.coverageStart = coveredFrom;
    } else if (!m_buckets.gaps.isEmpty()) {
        const auto [start, end] = m_buckets.gaps.takeLast();
        // A back-fill reaching back to the pause's start fills the gap whole.
        if (coveredFrom > start)
            m_buckets.gaps.append({start, std::min(end, coveredFrom)});
    }
    ++m_buckets.version;
}

void AggTradeFeed::onBackfillFailed()
{
    m_backfillFailed = true;
    Q_EMIT changed();
    // While a retry is already pending, another failure neither restarts the timer nor draws a
    // further delay from the back-off.
    if (m_running && !m_backfillRetryTimer.isActive())
        m_backfillRetryTimer.start(m_backfillBackoff.nextDelay());
}

void AggTradeFeed::onBackfillRetryDue()
{
    // When called directly rather than by the timer, the timer is still active; left so, it would
    // keep onBackfillFailed() from arming the next retry.
    m_backfillRetryTimer.stop();
    if (m_running && !m_disposed)
        backfill();
}

void AggTradeFeed::onStreamError()
{
    m_streamError = true;
    Q_EMIT changed();
}

void AggTradeFeed::ingest(const AggTrade &trade)
{
    m_streamError = false;
    if (trade.id && !admitId(*trade.id))
        return;
    m_trades.push_back(trade);
    addTradeToBuckets(m_buckets, trade);
    if (m_trades.size() > kMaxTrades) {
        dropOldestTrades(m_trades.size() - kMaxTrades);
        releaseLeftBlocks();
    }
}

void AggTradeFeed::ingestBatch(const AggTradeBatch &batch)
{
    if (batch.trades.isEmpty())
        return;
    m_streamError = false;
    // idsRise means every trade has an id, which is what allows the first and last to be
    // dereferenced; the empty batch has been turned away above. With a ceiling of 500, a batch of
    // 501 to 520 is appended whole and the ceiling becomes 520, while one of 499 to 520 goes
    // through admitId() trade by trade.
    if (batch.idsRise && (!m_idCeiling || *batch.trades.constFirst().id > *m_idCeiling)) {
        // Above every kept id, as a live stream goes on: no look-up, and the batch's sums hold
        // whole. Its trades join as the decoder made them: this thread does not touch them.
        forgetSeenIds();
        m_idCeiling = batch.trades.constLast().id;
        m_trades.append(batch.trades);
        addFlowDelta(m_buckets, batch.delta);
    } else {
        QList<AggTrade> admitted;
        admitted.reserve(batch.trades.size());
        for (const AggTrade &trade : batch.trades) {
            if (!trade.id || admitId(*trade.id))
                admitted.append(trade);
        }
        // The batch's sums hold only when every one of its trades was new.
        if (admitted.size() == batch.trades.size()) {
            addFlowDelta(m_buckets, batch.delta);
        } else {
            for (const AggTrade &trade : admitted)
                addTradeToBuckets(m_buckets, trade);
        }
        m_trades.append(admitted);
    }
    if (m_trades.size() > kMaxTrades)
        dropOldestTrades(m_trades.size() - kMaxTrades);
    releaseLeftBlocks();
}

// The ceiling is not lowered when trades leave, so it is an upper bound rather than the highest
// kept id. A bound that is too high costs a look-up but admits nothing wrongly.
bool AggTradeFeed::admitId(qint64 id)
{
    const bool above = !m_idCeiling || id > *m_idCeiling;
    if (above)
        m_idCeiling = id;
    // With a ceiling of 500 and a stale set, id 501 passes without building the set, while 480 has
    // it built from m_trades and passes only if the insert finds it absent.
    if (above && !m_seenIdsCurrent)
        return true;
    return seenIds().insert(id).second;
}

std::unordered_set<qint64> &AggTradeFeed::seenIds()
{
    if (!m_seenIdsCurrent) {
        // Rebuilding walks every kept trade, up to 50,000, so it is put off until an id really has
        // to be looked up.
        m_seenIds.clear();
        for (const AggTrade &trade : m_trades) {
            if (trade.id)
                m_seenIds.insert(*trade.id);
        }
        m_seenIdsCurrent = true;
    }
    return m_seenIds;
}

void AggTradeFeed::forgetSeenIds()
{
    // Its nodes stay until it is made again: freeing 50,000 of them at once here would cost this
    // thread a millisecond and more, in the frees and the allocator's tidying after them.
    m_seenIdsCurrent = false;
}

void AggTradeFeed::dropOldestTrade()
{
    // Erased before the pop, while the front trade can still be read. A stale set is left alone,
    // as seenIds() clears it before use.
    if (const std::optional<qint64> id = m_trades.front().id; id && m_seenIdsCurrent)
        m_seenIds.erase(*id);
    m_trades.pop_front();
}

void AggTradeFeed::dropOldestTrades(std::size_t count)
{
    if (!m_seenIdsCurrent) {
        m_trades.dropFront(count);
        return;
    }
    for (std::size_t i = 0; i < count && !m_trades.empty(); ++i)
        dropOldestTrade();
}

void AggTradeFeed::releaseLeftBlocks()
{
    std::vector<QList<AggTrade>> left = m_trades.takeLeftBlocks();
    if (!left.empty())
        m_stream->releaseBlocks(std::move(left));
}

bool AggTradeFeed::prune(qint64 nowMs)
{
    const qint64 bucketCut = nowMs - kBucketWindowMs;
    auto &minutes = m_buckets.minutes;
    while (!minutes.empty() && minutes.begin()->first < bucketCut) {
        minutes.erase(minutes.begin());
        ++m_buckets.version;
    }
    // A gap goes only once its end is past the window; one that straddles the cut is kept whole.
    m_buckets.gaps.removeIf([bucketCut](const std::pair<qint64, qint64> &gap) { return gap.second < bucketCut; });
    const qint64 tradeCut = nowMs - kRawWindowMs;
    bool removed = false;
    // Stops at the first trade inside the window, relying on the oldest being in front. A trade
    // exactly 900,000 ms old stays.
    while (!m_trades.empty() && m_trades.front().time < tradeCut) {
        dropOldestTrade();
        removed = true;
    }
    releaseLeftBlocks();
    return removed;
}

void AggTradeFeed::dispose()
{
    if (m_disposed)
        return;
    // Final: start() and backfill() return early from now on, and a suspended runBackfill() ends
    // at its check. The stream is not touched here; the hub disposes of it separately.
    m_disposed = true;
    stopFollowing();
    // Nobody hears of this feed again.
    disconnect(this, &AggTradeFeed::changed, nullptr, nullptr);
}

} // namespace vantorel
