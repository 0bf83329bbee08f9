/*
 * Loads candles from a comma-separated file into parallel columns, and turns such columns into one
 * JSON object per candle. Index i means the same candle in every column, so the reader appends to
 * all six for each line and the converter walks them with a single index.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <QJsonObject>
#include <QList>

#include "chart/indicators/candle_columns.h"

namespace vantorel::bench {

// The published benchmark file, time,open,high,low,close,volume per line after the header, as
// candle columns (open times in ms).
inline CandleColumns readBenchCandles(const char *path)
{
    CandleColumns c;
    std::ifstream file(path);
    std::string line;
    // Drops the header line. If the file cannot be opened, this read and the loop's first one
    // fail, and the result is empty columns.
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string cell;
        double values[6];
        for (double &value : values) {
            std::getline(fields, cell, ',');
            // std::stod throws when the text holds no number, so a blank line ends the read with
            // an exception.
            value = std::stod(cell);
        }
        // Seconds to milliseconds: 1704067200 becomes 1704067200000.
        c.openTime.push_back(values[0] * 1000);
        c.open.push_back(values[1]);
        c.high.push_back(values[2]);
        c.low.push_back(values[3]);
        c.close.push_back(values[4]);
        c.volume.push_back(values[5]);
    }
    return c;
}

// The columns as the chart's candle maps.
inline QList<QJsonObject> candleRows(const CandleColumns &c)
{
    // Every row gets the same timestamp text; only open_time_ms places a row in time.
    QList<QJsonObject> rows;
    rows.reserve(qsizetype(c.size()));
    for (std::size_t i = 0; i < c.size(); ++i)
        rows.append(QJsonObject{{QStringLiteral("open_time_ms"), qint64(c.openTime[i])},
                                {QStringLiteral("timestamp"), QStringLiteral("2024-01-01T00:00:00")},
                                {QStringLiteral("open"), c.open[i]}, {QStringLiteral("high"), c.high[i]},
                                {QStringLiteral("low"), c.low[i]}, {QStringLiteral("close"), c.close[i]},
                                {QStringLiteral("volume"), c.volume[i]}});
    return rows;
}

} // namespace vantorel::bench
