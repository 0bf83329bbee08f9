#pragma once

#include <QColor>
#include <QWidget>

#include "foundation/settings/market_colors.h"

namespace vantorel {

// The sample greens and reds of the colour choice.
inline const QColor kSampleGreen = QColor(0x4C, 0xAF, 0x50);
inline const QColor kSampleRed = QColor(0xEF, 0x53, 0x50);

// "▲ Up" in the rising colour and "▼ Down" in the falling colour, each after a swatch, side by
// side. Keys: "color_preference_<name>_up_sample" and "_down_sample" (+ "_swatch").
QWidget *risingColorSample(const MarketColors &colors, QWidget *parent);

} // namespace vantorel
