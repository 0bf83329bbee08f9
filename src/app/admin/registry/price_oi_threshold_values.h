#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel {

class AppLocalizations;

// A threshold percentage for fields, defaults, statistics and bounds: four decimals without
// trailing zeros or point (0.5, 2, 1.2346); a text is read as a number ("0.30" gives 0.3);
// anything that gives no number is "-".
QString formatThresholdPct(const QJsonValue &value);

// What a threshold field keeps of the typed text: its leading part that matches
// ^\d*\.?\d{0,4} (so 1.23456 keeps 1.2345 and 12a3 keeps 12).
QString filterThresholdInput(const QString &text);

// The accepted bounds of an answer: `min_pct` (0.01 when absent) and `max_pct` (5 when absent).
struct ThresholdBounds
{
    double min = 0.01;
    double max = 5.0;
};
ThresholdBounds thresholdBoundsOf(const QJsonObject &answer);

// None when the trimmed text is a number within the bounds (both included); else
// "Enter a value between 0.01% and 5%" with the answer's bounds.
std::optional<QString> thresholdRangeError(const QString &text, const ThresholdBounds &bounds,
                                           const AppLocalizations &language);

} // namespace vantorel
