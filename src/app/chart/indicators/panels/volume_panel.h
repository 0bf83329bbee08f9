#pragma once

#include <array>
#include <memory>

#include <QColor>
#include <QJsonObject>
#include <QList>

#include "chart/base/chart_units.h"
#include "chart/base/series_buffer.h"
#include "chart/indicators/indicator_panel_frame.h"
#include "chart/indicators/panels/panel_build_inputs.h"

namespace vantorel {

class IndicatorResultCache;

// MA(5) and MA(10) of the candle volumes, cached under "volume-ma5" and "volume-ma10".
std::array<SeriesBuffer, 2> volumeAverages(IndicatorResultCache &cache, const QList<QJsonObject> &candles);

// The largest volume or average over the window; values that are not finite are skipped.
double volumeTop(IndexRange window, const std::vector<SeriesBuffer> &series);
// 0 .. 1.1 × top, or 0 .. 1 when the top is 0 or not finite.
PanelValueRange volumeRange(double top);

// "VOLUME  ", "Vol: ", "MA(5): " and "MA(10): "; a missing value reads "—".
QList<ReadoutPiece> volumeReadout(double volume, double ma5, double ma10, const QColor &muted, const QColor &base);

} // namespace vantorel
