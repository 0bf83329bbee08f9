#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vantorel {

// How one scanner reading is told in words and colours, the same in the chips, the lane hover
// card and the tile tooltips. Texts are in the language in force.

enum class ReadingForm { Hover, Tooltip };

// Hover form: lines of the reading with "  •  " joins and numbers of formatReadingNumber.
QString readingTooltip(const QJsonObject &reading);
// Tooltip form: one line per figure, numbers of formatNumberText, no breakout time.
QString tileTooltipText(const QJsonObject &reading);
// "Breakout watch", "Bullish breakout", … of "breakout_status" (any case); empty for others.
QString breakoutStatusLabel(const QJsonObject &reading);
// The breakout lines of the form, empty when the status has no label.
QString breakoutDetails(const QJsonObject &reading, ReadingForm form);
// "0" for zero or no number; no decimals from 1000, two from 1, else three significant digits.
QString formatReadingNumber(const QJsonValue &value);

QColor trendColor(const QString &trend);
QColor signedValueColor(double value);
QColor breakoutMarkerColor(const QJsonObject &reading);
// The grey of neutral trends and zero values.
QColor neutralReadingColor();

} // namespace vantorel
