/*
 * Connects a coin's forced-liquidation stream to listeners. Starting the feed builds the stream
 * address and hands it to the message source; batches from there are decoded into events and
 * emitted one by one. Connection and error signals are passed straight on.
 */
#include "chart/market/liquidation_feed.h"

#include "chart/market/agg_trade_urls.h"
#include "chart/market/exchange_symbol.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QUrl liquidationStreamUrl(const QString &coin)
{
    // A refused coin gives an empty address, which start passes on to the source as it is.
    const std::optional<QString> symbol = exchangeSymbolOf(coin);
    if (!symbol)
        return {};
    // The stream name takes the symbol in lower case, so "BTC" gives "btcusdt@forceOrder".
    return futuresStreamUrl(symbol->toLower() + u"@forceOrder"_s);
}

QList<LiquidationEvent> decodeLiquidationBatch(const QList<QByteArray> &messages)
{
    QList<LiquidationEvent> events;
    for (const QByteArray &message : messages) {
        if (const std::optional<LiquidationEvent> event = parseLiquidationEvent(message))
            events.append(*event);
    }
    return events;
}

LiquidationFeed::LiquidationFeed(StreamConnector connector, Clock::Source clock, ReconnectBackoff::RandomSource random,
                                 QObject *parent)
    : QObject(parent)
    , m_source(std::move(connector), StreamMessageSource::Options{.clock = std::move(clock), .random = std::move(random)})
{
    connect(&m_source, &StreamMessageSource::opened, this, &LiquidationFeed::connected);
    connect(&m_source, &StreamMessageSource::streamError, this, &LiquidationFeed::streamError);
    decodeStreamBatches(m_source, this, &decodeLiquidationBatch, &LiquidationFeed::onBatchDecoded);
}

LiquidationFeed::~LiquidationFeed() = default;

void LiquidationFeed::start(const QString &coin)
{
    m_source.start(liquidationStreamUrl(coin));
}

void LiquidationFeed::onBatchDecoded(const QList<LiquidationEvent> &events)
{
    // A listener that starts another symbol makes the rest of the batch another symbol's.
    const quint64 generation = m_source.generation();
    for (const LiquidationEvent &event : events) {
        // Compared before each event, since the previous emit may have run a listener that called
        // start.
        if (generation != m_source.generation())
            return;
        Q_EMIT eventReceived(event);
    }
}

} // namespace vantorel
