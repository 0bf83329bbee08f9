#pragma once

#include <QString>

namespace vantorel {

// The coin and timeframe MACD Signal Insights is asked to show (a Market Pulse cell's hand-off).
// The serial tells two asks for the same coin apart: each is a request of its own.
struct MacdFocusRequest
{
    QString symbol;
    QString timeframe;
    int serial = 0;

    friend bool operator==(const MacdFocusRequest &, const MacdFocusRequest &) = default;
};

} // namespace vantorel
