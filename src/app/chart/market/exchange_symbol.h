#pragma once

#include <optional>

#include <QString>

namespace vantorel {

// The exchange's form of a coin text: trimmed, upper case, "/" removed, "USDT" appended unless it
// already ends with it. None when that is not made of A-Z and 0-9 only: the symbol goes into
// addresses as it stands, so "btc&x" or "../" must never reach one.
std::optional<QString> exchangeSymbolOf(const QString &coin);

// True for a non-empty text of A-Z and 0-9 only.
bool isExchangeSymbol(const QString &symbol);

} // namespace vantorel
