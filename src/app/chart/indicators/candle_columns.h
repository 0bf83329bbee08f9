#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QJsonObject>
#include <QList>

namespace vantorel {

enum class CandleField { Open, High, Low, Close, Volume };

// The loaded candle maps as columns of reals, one entry per candle, oldest first. Fields are read
// leniently: a number, or a text that reads as a decimal number, else 0 (a missing field too).
// Open times follow the integer reading, so "12.5" as a time reads as 0.
struct CandleColumns
{
    std::vector<double> openTime;
    std::vector<double> open;
    std::vector<double> high;
    std::vector<double> low;
    std::vector<double> close;
    std::vector<double> volume;

    const std::vector<double> &column(CandleField field) const;
    std::size_t size() const { return openTime.size(); }
};

CandleColumns readCandleColumns(const QList<QJsonObject> &candles);

// Open time of the last candle minus that of the one before; 0 with fewer than two candles.
std::int64_t candleIntervalMs(const CandleColumns &columns);

} // namespace vantorel
