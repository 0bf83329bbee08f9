/*
 * Normalises coin texts into exchange symbols and refuses whatever is not plain letters and
 * digits.
 */
#include "chart/market/exchange_symbol.h"

using namespace Qt::StringLiterals;

namespace vantorel {

bool isExchangeSymbol(const QString &symbol)
{
    if (symbol.isEmpty())
        return false;
    for (const QChar c : symbol) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

std::optional<QString> exchangeSymbolOf(const QString &coin)
{
    // Upper case comes first so the suffix test matches: "btc" and "btc/usdt" both give "BTCUSDT",
    // while "btc-usdt" is refused later.
    QString symbol = coin.trimmed().toUpper().remove(u'/');
    // An empty coin would otherwise pass as the bare quote asset.
    if (symbol.isEmpty())
        return std::nullopt;
    if (!symbol.endsWith(u"USDT"_s))
        symbol += u"USDT"_s;
    if (!isExchangeSymbol(symbol))
        return std::nullopt;
    return symbol;
}

} // namespace vantorel
