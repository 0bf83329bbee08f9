#pragma once

#include <QString>

namespace vantorel {

// A chart symbol as the drawing keys spell it: every "/" removed, upper case.
QString drawingsSymbol(const QString &symbol);
// "price_drawings_v2" + scope + "_" + SYMBOL: one symbol's drawings of every timeframe.
QString drawingsStorageKey(const QString &scope, const QString &symbol);
// The SYMBOL of a key made by drawingsStorageKey.
QString drawingsSymbolOfKey(const QString &storageKey);
// Whether the chart mirrors the drawings of this key into the account: only a signed-in user's
// scope is synced (not the anonymous one, nor the exchange-only chart's).
bool drawingsSyncedToAccount(const QString &storageKey);
// "price_fib_defaults_v2" + scope.
QString fibDefaultsStorageKey(const QString &scope);
// "price_drawings_v1" + scope + "_" + SYMBOL + "_": the older per-timeframe values.
QString legacyDrawingsPrefix(const QString &scope, const QString &symbol);

} // namespace vantorel
