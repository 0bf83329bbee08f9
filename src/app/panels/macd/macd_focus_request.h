#pragma once

#include <QString>

namespace vantorel {

// The coin and timeframe MACD Signal Insights is asked to show (a Market Pulse cell's hand-off).
struct MacdFocusRequest
{
    QString symbol;
    QString timeframe;

    friend bool operator==(const MacdFocusRequest &, const MacdFocusRequest &) = default;
};

} // namespace vantorel
