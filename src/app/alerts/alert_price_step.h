#pragma once

#include <optional>

#include <QString>

namespace vantorel {

// floor(log10(value)) for a positive, finite value, read from the value's exact decimal digits so
// that 1000, 1 and 0.001 give 3, 0 and -3 where log10 rounds the wrong way.
int decimalExponent(double value);

// The decimals of the alert price field: 2 without a current price above zero, else
// 4 - decimalExponent(current), held between 2 and 10.
int alertPriceDecimals(std::optional<double> current);

// One step of the price buttons: a thousandth of the current price rounded down to a power of
// ten (1 stands in for a missing current price).
double priceStep(std::optional<double> current);

// The price with exactly alertPriceDecimals(current) decimals.
QString formatAlertPriceInput(double price, std::optional<double> current);

} // namespace vantorel
