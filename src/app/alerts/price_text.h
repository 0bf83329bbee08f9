#pragma once

#include <QString>
#include <QVariant>

namespace vantorel {

// The display text of a price, from a number or loosely written text ("$1,234.5"): 2 decimals
// from 100 up, 2 to 4 from 1 up, 6 significant digits below 1; "—" for none or a value that is
// not finite, "0" for zero.
QString formatPrice(const QVariant &value);

// A coin ("btc", "BTC/USDT", " eth ") as the exchange's futures symbol: trimmed, upper case,
// "/" removed, "USDT" appended unless it already ends with it.
QString normalizeFuturesSymbol(const QString &text);

// The price sent with a trigger report: the shortest decimal that reads back as the same double,
// always with a point ("65000.0"), and never in exponent form (0.0000001, not 1e-7).
QString alertPriceText(double price);

} // namespace vantorel
