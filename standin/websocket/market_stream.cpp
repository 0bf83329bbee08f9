#include "websocket/market_stream.h"

#include <algorithm>

#include <QJsonDocument>
#include <QWebSocket>

#include "exchange/exchange_answers.h"
#include "market/market_symbols.h"
#include "market/symbol_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;
constexpr int kTradesPerPump = 1000;
// After a long stall only the last few minutes' liquidations are caught up.
constexpr qint64 kLiquidationCatchUpMinutes = 5;
} // namespace

QJsonObject aggTradeEvent(const MarketTrade &trade, const MarketSymbolSpec &spec)
{
    QJsonObject event = aggTradeObject(trade, spec);
    event.insert(u"e"_s, u"aggTrade"_s);
    event.insert(u"E"_s, trade.time);
    event.insert(u"s"_s, QString::fromUtf16(spec.name));
    return event;
}

QJsonObject forceOrderEvent(const MarketLiquidation &liquidation, const MarketSymbolSpec &spec)
{
    const QString price = unitsText(liquidation.price, spec.priceDecimals);
    const QString quantity = unitsText(liquidation.quantity, spec.quantityDecimals);
    const QJsonObject order{{u"s"_s, QString::fromUtf16(spec.name)},
                            {u"S"_s, liquidation.isSell ? u"SELL"_s : u"BUY"_s},
                            {u"o"_s, u"LIMIT"_s},
                            {u"f"_s, u"IOC"_s},
                            {u"q"_s, quantity},
                            {u"p"_s, price},
                            {u"ap"_s, price},
                            {u"X"_s, u"FILLED"_s},
                            {u"l"_s, quantity},
                            {u"z"_s, quantity},
                            {u"T"_s, liquidation.time}};
    return QJsonObject{{u"e"_s, u"forceOrder"_s}, {u"E"_s, liquidation.time}, {u"o"_s, order}};
}

MarketStream::MarketStream(QWebSocket *socket, SymbolMarket &market, const MarketStreamPath &path, qint64 nowMs,
                           QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_market(market)
    , m_streamName(path.name + (path.kind == StreamKind::AggTrade ? u"@aggTrade"_s : u"@forceOrder"_s))
    , m_kind(path.kind)
    , m_nextTradeId(market.lastTrade(nowMs).id + 1)
    , m_sentUntilMs(nowMs)
{
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
}

void MarketStream::pump(qint64 nowMs, const StreamFormat &format)
{
    if (m_kind == StreamKind::AggTrade) {
        const std::vector<MarketTrade> trades = m_market.tradesFrom(m_nextTradeId, kTradesPerPump, nowMs);
        for (const MarketTrade &trade : trades) {
            if (!format.silent)
                send(aggTradeEvent(trade, m_market.spec()), format);
            m_nextTradeId = trade.id + 1;
        }
        return;
    }
    if (nowMs <= m_sentUntilMs)
        return;
    const qint64 lastMinute = nowMs / kMinuteMs;
    const qint64 firstMinute = std::max(m_sentUntilMs / kMinuteMs, lastMinute - kLiquidationCatchUpMinutes);
    for (qint64 minute = firstMinute; minute <= lastMinute; ++minute) {
        for (const MarketLiquidation &liquidation : m_market.liquidations(minute, nowMs)) {
            if (liquidation.time > m_sentUntilMs && !format.silent)
                send(forceOrderEvent(liquidation, m_market.spec()), format);
        }
    }
    m_sentUntilMs = nowMs;
}

void MarketStream::drop()
{
    m_socket->abort();
}

void MarketStream::send(const QJsonObject &event, const StreamFormat &format)
{
    const QJsonObject message
        = format.wrapped ? QJsonObject{{u"stream"_s, m_streamName}, {u"data"_s, event}} : event;
    const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (format.binary)
        m_socket->sendBinaryMessage(bytes);
    else
        m_socket->sendTextMessage(QString::fromUtf8(bytes));
}

} // namespace vantorel::standin
