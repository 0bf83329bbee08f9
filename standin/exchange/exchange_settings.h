#pragma once

namespace vantorel::standin {

// Forms of the exchange's answers a test can switch; all off after a reset.
struct ExchangeSettings
{
    // The "/futures/data/" histories send "timestamp" as a decimal text, as the exchange's own
    // documentation shows it, instead of the number its live answers carry.
    bool timestampsAsText = false;

    void reset() { *this = ExchangeSettings{}; }
};

} // namespace vantorel::standin
