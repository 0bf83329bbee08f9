/*
 * Turns candle maps into one array of doubles per field, so that calculations can run over plain
 * numbers. Entry i of each column comes from candle i, and size reads the open times alone, so the
 * columns must stay equally long.
 */
#include "chart/indicators/candle_columns.h"

#include "chart/candles/candle_row.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const std::vector<double> &CandleColumns::column(CandleField field) const
{
    switch (field) {
    case CandleField::Open:
        return open;
    case CandleField::High:
        return high;
    case CandleField::Low:
        return low;
    case CandleField::Close:
        return close;
    case CandleField::Volume:
        return volume;
    }
    // Reached only by a value outside the enum; the switch covers each named field.
    return close;
}

CandleColumns readCandleColumns(const QList<QJsonObject> &candles)
{
    const auto count = std::size_t(candles.size());
    // All columns get their full length here, and the loop then writes by index without growing
    // them.
    CandleColumns columns{.openTime = std::vector<double>(count),
                          .open = std::vector<double>(count),
                          .high = std::vector<double>(count),
                          .low = std::vector<double>(count),
                          .close = std::vector<double>(count),
                          .volume = std::vector<double>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const QJsonObject &row = candles.at(qsizetype(i));
        // A double holds whole numbers exactly up to 2^53, far beyond present-day millisecond
        // times.
        columns.openTime[i] = double(rowOpenTimeMs(row));
        columns.open[i] = rowNumber(row, u"open"_s);
        columns.high[i] = rowNumber(row, u"high"_s);
        columns.low[i] = rowNumber(row, u"low"_s);
        columns.close[i] = rowNumber(row, u"close"_s);
        columns.volume[i] = rowNumber(row, u"volume"_s);
    }
    return columns;
}

std::int64_t candleIntervalMs(const CandleColumns &columns)
{
    const std::size_t count = columns.size();
    // The count is unsigned, so count - 2 would wrap around for shorter input.
    if (count < 2)
        return 0;
    // Only the last two candles count: open times 1000000 and 1060000 give 60000, whatever the
    // earlier spacing was.
    return std::int64_t(columns.openTime[count - 1]) - std::int64_t(columns.openTime[count - 2]);
}

} // namespace vantorel
