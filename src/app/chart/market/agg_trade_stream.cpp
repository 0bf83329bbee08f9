/*
 * Turns raw stream messages into decoded batches for the feed and reports whether the connection
 * is ready. The message source runs the connection: its connecting, opened and ended signals drive
 * the readiness, while its messages pass through decodeAggTradeBatch() to onBatchDecoded(). Trade
 * blocks the feed has given up travel the other way, handed back in return for a batch.
 */
#include "chart/market/agg_trade_stream.h"

#include <iterator>
#include <unordered_set>
#include <utility>

#include <QNetworkAccessManager>

#include "chart/market/agg_trade_urls.h"
#include "chart/market/exchange_get.h"
#include "chart/market/exchange_request_limiter.h"

using namespace std::chrono_literals;

namespace vantorel {

AggTradeBatch decodeAggTradeBatch(const QList<QByteArray> &messages)
{
    AggTradeBatch batch;
    batch.messages = messages.size();
    batch.trades.reserve(messages.size());
    std::unordered_set<qint64> ids;
    ids.reserve(std::size_t(messages.size()));
    // Stays true for an empty batch, so users must check for trades before reading the first id.
    batch.idsRise = true;
    for (const QByteArray &message : messages) {
        // Ids 7, 9, 12 count as rising, since holes are allowed; 7, 9, 8 do not, and the trades
        // still keep their arrival order.
        std::optional<AggTrade> trade = parseAggTrade(message, true);
        if (!trade || (trade->id && !ids.insert(*trade->id).second))
            continue;
        // While the ids rise, every earlier trade has one.
        if (batch.idsRise && (!trade->id || (!batch.trades.isEmpty() && *trade->id <= *batch.trades.constLast().id)))
            batch.idsRise = false;
        batch.trades.append(*trade);
    }
    // Summed after repeats are left out, so the delta matches exactly the trades in the batch.
    batch.delta = flowDeltaOf(batch.trades);
    return batch;
}

AggTradeStream::AggTradeStream(QObject *parent)
    : AggTradeStream(Seams{}, parent)
{
}

AggTradeStream::AggTradeStream(Seams seams, QObject *parent)
    : QObject(parent)
    , m_historyGet(std::move(seams.historyGet))
    , m_restBase(std::move(seams.restBase))
    , m_limiter(seams.limiter ? *seams.limiter : ExchangeRequestLimiter::shared())
    , m_source(std::move(seams.connect),
               StreamMessageSource::Options{.idleTimeout = kIdleTimeout,
                                            .maxMessagesPerSecond = seams.maxMessagesPerSecond,
                                            .clock = std::move(seams.clock),
                                            .random = std::move(seams.random)})
{
    // The client is made only when no replacement for history requests was given.
    if (!m_historyGet)
        m_ownClient = std::make_unique<QNetworkAccessManager>();
    connect(&m_source, &StreamMessageSource::connecting, this, &AggTradeStream::onConnecting);
    connect(&m_source, &StreamMessageSource::opened, this, &AggTradeStream::onOpened);
    connect(&m_source, &StreamMessageSource::ended, this, &AggTradeStream::onEnded);
    connect(&m_source, &StreamMessageSource::streamError, this, &AggTradeStream::streamError);
    connect(&m_source, &StreamMessageSource::messagesDropped, this, &AggTradeStream::messagesDropped);
    decodeStreamBatches(m_source, this, &decodeAggTradeBatch, &AggTradeStream::onBatchDecoded);
}

AggTradeStream::~AggTradeStream()
{
    dispose();
}

void AggTradeStream::start(const QString &coin)
{
    if (isDisposed())
        return;
    const QUrl url = aggTradeStreamUrl(coin);
    // Never put a symbol that is not plain into an address.
    if (url.isEmpty())
        setReadiness(Readiness::Failed);
    m_source.start(url);
}

void AggTradeStream::stop()
{
    m_source.stop();
    // After a stop no batch can be counted on to carry these away, so they are freed here.
    m_releasedBlocks.clear();
}

void AggTradeStream::dispose()
{
    m_source.dispose();
    m_releasedBlocks.clear();
    closeExchangeClient(std::move(m_ownClient));
}

void AggTradeStream::setReadiness(Readiness readiness)
{
    if (readiness == m_readiness)
        return;
    // Stored before the signal, because the feed's slot reads readiness() again while it is being
    // emitted.
    m_readiness = readiness;
    Q_EMIT readinessChanged();
}

void AggTradeStream::onConnecting()
{
    setReadiness(Readiness::Pending);
}

void AggTradeStream::onOpened()
{
    setReadiness(Readiness::Ready);
}

void AggTradeStream::onEnded()
{
    // Only a connection that ends before opening counts as failed. One that had opened leaves the
    // readiness at Ready until the next attempt sets Pending.
    if (m_readiness == Readiness::Pending)
        setReadiness(Readiness::Failed);
}

void AggTradeStream::releaseBlocks(std::vector<QList<AggTrade>> blocks)
{
    // No batch is coming to take them: they go here.
    if (!m_source.isConnected())
        return;
    m_releasedBlocks.insert(m_releasedBlocks.end(), std::make_move_iterator(blocks.begin()),
                            std::make_move_iterator(blocks.end()));
}

std::shared_ptr<const void> AggTradeStream::onBatchDecoded(const AggTradeBatch &batch)
{
    // Emitted before the blocks are collected: a feed connected directly drops old trades while
    // handling the signal, and the blocks it releases then leave with this same batch.
    if (!isDisposed() && !batch.trades.isEmpty())
        Q_EMIT tradesReceived(batch);
    if (m_releasedBlocks.empty())
        return {};
    // The exchange empties the member, so each block is handed over once. The shared pointer to
    // void still destroys the vector by its real type, wherever the last reference goes.
    return std::make_shared<const std::vector<QList<AggTrade>>>(std::exchange(m_releasedBlocks, {}));
}

} // namespace vantorel
