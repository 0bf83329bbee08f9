#pragma once

#include <QJsonObject>
#include <QWidget>

namespace vantorel {

// The seven legend items of both views: the three trend dots, then the four breakout markers
// (boxes keyed "breakout-legend-marker:" and the status), wrapping.
QWidget *insightsLegend(QWidget *parent = nullptr);

// The latest reading's chips: its timeframe and trend, price, confidence, RSI and ATR, the early
// warning and breakout status when present, then the Bullish, Bearish and Neutral counts of
// "latest_by_timeframe". Null when "latest" is not a map.
QWidget *latestReadingChips(const QJsonObject &analysis, QWidget *parent = nullptr);

} // namespace vantorel
