/*
 * Tries the candidate windows in rising order and returns at the first fit, so the smallest one
 * wins.
 */
#include "panels/macd/smallest_fitting_window.h"

#include "panels/scanner/scanner_timeframes.h"

namespace vantorel {

std::optional<int> smallestFittingWindow(const QString &timeframe)
{
    for (const int hours : {6, 24, 168}) {
        if (timeframeFitsWindow(timeframe, hours))
            return hours;
    }
    return std::nullopt;
}

} // namespace vantorel
