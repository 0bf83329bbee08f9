#pragma once

#include <QJsonObject>

namespace vantorel {

// The ranges of the application's display settings and how a stored value is read into them.
inline constexpr double kMinTickerSpeed = 5.0;
inline constexpr double kMaxTickerSpeed = 200.0;
inline constexpr double kStartTickerSpeed = 40.0;
inline constexpr double kMinSummaryLimit = 3.0;
inline constexpr double kMaxSummaryLimit = 50.0;
inline constexpr double kStartSummaryLimit = 10.0;

// The record's number clamped to [minimum, maximum]; the current value when it holds none.
double clampedSetting(const QJsonObject &record, const char16_t *key, double minimum, double maximum, double current);
// Rounded to the nearest whole number, halves away from zero, as the settings are saved.
qint64 wholeSetting(double value);

} // namespace vantorel
