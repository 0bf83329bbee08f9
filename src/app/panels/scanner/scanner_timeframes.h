#pragma once

#include <optional>

#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace vantorel {

// Timeframe rules shared by the scanner, trend, MACD and evidence panels.

// Text forms (null gives the empty text), empty texts and repeats dropped (the first stays),
// ordered 5m, 15m, 30m, 1h, 2h, 4h, 6h, 8h, 12h, 1d, then any other text; equal ranks by plain
// text comparison. Texts are compared as they are.
QStringList sortTimeframes(const QJsonArray &values);
QStringList sortTimeframes(const QStringList &values);
// Whether the window holds 12 candles of the timeframe (equality fits); an unknown timeframe
// counts as 5 minutes.
bool timeframeFitsWindow(const QString &timeframe, int windowHours);
// The last of the sorted timeframes that fits; none when none fits.
std::optional<QString> largestFittingTimeframe(const QStringList &timeframes, int windowHours);
// "36h" below 48 hours or off whole days, else the days: "2d", "7d".
QString windowLengthLabel(int hours);

} // namespace vantorel
