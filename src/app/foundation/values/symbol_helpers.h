#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace vantorel {

// The forms a coin symbol takes between panels.

// "btcusdt " → "BTC/USDT", "eth" → "ETH/USDT"; "ALL" stays; a text with "/" is kept; empty → none.
std::optional<QString> canonicalPairSymbol(const std::optional<QString> &symbol);
// canonicalPairSymbol with "ALL" as none.
std::optional<QString> linkedSymbolOrNull(const std::optional<QString> &symbol);
// Trimmed and upper-cased; none when that is empty.
std::optional<QString> normalizeUpperSymbol(const std::optional<QString> &symbol);
// The display and hand-off form: "btc" → "BTC/USDT", "ALL" → "", "USDT" stays "USDT".
QString formatPairSymbol(const QString &symbol);
// The base coin ("btcusdt " → "BTC", "ETH/USDT" → "ETH"); empty when it holds a blank.
QString baseCoinOf(const QString &symbol);

// How the data-table query treats search values: blanks are dropped, and the one value sent is
// the first that is not a "__SQL_" marker, or the first when all are.
bool isNonBlank(const QString &value);
bool isPlainSearchValue(const QString &value);
std::optional<QString> firstSearchValue(const QStringList &values);

} // namespace vantorel
