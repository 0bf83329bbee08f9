#pragma once

#include <QColor>

#include "panels/trends/tracker/trend_vocabulary.h"

namespace vantorel {

// The Trend Tracker's tones in the applied theme and the rising-colour setting.
TrendTone trendTone();
QColor trendRisingColor();
QColor trendFallingColor();
QColor trendNeutralColor(); // the theme's outline
QColor trendMutedColor();
// Rising above 0, falling below 0, neutral at 0 and for what is not a number.
QColor scoreToneColor(double value);

} // namespace vantorel
