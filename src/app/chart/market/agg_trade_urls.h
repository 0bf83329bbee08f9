#pragma once

#include <optional>

#include <QString>
#include <QUrl>

namespace vantorel {

// The hub's key of a coin text: trimmed, lower case, "/" removed, "usdt" appended unless present.
QString futuresSymbol(const QString &coin);

// "/fapi/v1/aggTrades" of the futures REST base (the build's when empty): the newest trade, or
// 1000 from fromId on. An empty address when the symbol is not a plain exchange symbol.
QUrl aggTradesUrl(const QString &coin, std::optional<qint64> fromId, const QString &restBase = {});

// The futures stream address of a stream name such as "btcusdt@aggTrade".
QUrl futuresStreamUrl(const QString &streamName);

// The aggregate-trade stream of a coin; an empty address when it is not a plain exchange symbol.
QUrl aggTradeStreamUrl(const QString &coin);

} // namespace vantorel
