#pragma once

#include <cmath>

#include <QJsonObject>
#include <QList>
#include <QString>

// Deterministic candle rows for the sub-panel tests: a slow wave with a faster ripple, so every
// oscillator has values on both sides of its levels; volumes vary with the index.
namespace panel_candles {

inline QList<QJsonObject> rows(int count, double volumeScale = 1000.0)
{
    QList<QJsonObject> out;
    double previous = 100.0;
    for (int i = 0; i < count; ++i) {
        const double close = 100.0 + 8.0 * std::sin(i / 9.0) + 2.5 * std::sin(i / 2.3);
        const double open = previous;
        const double high = std::max(open, close) + 0.6 + 0.3 * std::cos(i / 3.0);
        const double low = std::min(open, close) - 0.6 - 0.3 * std::sin(i / 4.0);
        const qint64 time = 1'700'000'000'000LL + qint64(i) * 3'600'000LL;
        out.append(QJsonObject{{QStringLiteral("open_time_ms"), double(time)},
                               {QStringLiteral("timestamp"), QStringLiteral("2023-11-14T%1:00:00").arg(i % 24, 2, 10, QLatin1Char('0'))},
                               {QStringLiteral("open"), open},
                               {QStringLiteral("high"), high},
                               {QStringLiteral("low"), low},
                               {QStringLiteral("close"), close},
                               {QStringLiteral("volume"), volumeScale * (1.5 + std::sin(i / 5.0))}});
        previous = close;
    }
    return out;
}

} // namespace panel_candles
