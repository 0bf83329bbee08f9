#pragma once

#include <vector>

#include <QColor>
#include <QList>

#include "chart/base/chart_units.h"
#include "chart/base/series_buffer.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/panels/panel_build_inputs.h"

namespace vantorel {

// The MACD scale over the visible window: zero always inside, ±1 around a flat window, 10 %
// padding on each side.
PanelValueRange macdValueRange(IndexRange window, const std::vector<SeriesBuffer> &series);

// "MACD(10,22,8)", then DIF, DEA and the bar; a missing value reads "—".
QList<ReadoutPiece> macdReadout(double dif, double dea, double bar, const QColor &rising, const QColor &falling,
                                const QColor &muted, const QColor &base);

} // namespace vantorel
