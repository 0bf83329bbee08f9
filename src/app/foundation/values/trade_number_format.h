#pragma once

#include <QString>
#include <QVariant>

namespace vantorel {

// A price or amount of a simulated trade: grouped thousands and two to eight decimals in the
// "en_US" format ("1,234.50"); "-" when the value is no number. Texts lose "," and "$" first.
QString formatTradeNumber(const QVariant &value);

} // namespace vantorel
