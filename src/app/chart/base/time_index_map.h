#pragma once

#include <memory>
#include <vector>

namespace vantorel {

// Candle open times (epoch ms, oldest first) <-> fractional candle index. Needs at least one
// time; an empty map answers NaN for conversions and -1 for the nearest index.
class TimeIndexMap
{
public:
    using Times = std::shared_ptr<const std::vector<double>>;

    TimeIndexMap() = default;
    explicit TimeIndexMap(Times openTimes);

    int count() const;

    // Linear between neighbouring candles and along the first or last interval beyond them; a
    // single candle counts one index per minute. A candle's own time gives exactly its index.
    double timeToIndex(double time) const;
    double indexToTime(double index) const;
    // The candle whose open time is nearest to t, the later one on equal distances; a time
    // after the last candle gives the last.
    int nearestIndex(double time) const;

private:
    Times m_times;
};

} // namespace vantorel
