#pragma once

#include "chart/base/chart_units.h"
#include "chart/base/view_transform.h"

namespace vantorel {

// The candles to draw, with 2 candles of margin on each side: (0, -1) for no candles, every
// candle when the inputs cannot place a window (non-finite, zero width or scale, empty x range).
IndexRange visibleIndexRangeFromTransform(int count, double dataMax, double dataMin, double scale, double translateX,
                                          double width);

// The zoom that keeps the number of candles on screen when rows are added, within 1..256.
double rescaleZoomForCandleCount(int oldCount, int newCount, double zoom, double extra = 0.0);

// False when either side is infinite or not a number; else |a - b| > 0.0001.
bool differsBeyondEpsilon(double a, double b);

// tx within [min(w (1 - zoom), 0), 0], so that the content covers the plot; not finite gives 0.
double clampTx(double tx, double zoom, double w);

// One pinch step: zoom by factor r about the focal x (the content point under the previous
// focal x f0 comes under f), zoom within 1..max(maxScale, 1), translations kept in range.
// A factor that is not finite and positive, or a transform without a positive zoom, gives m.
ViewTransform pinchTransform(const ViewTransform &m, double f, double maxScale, double f0, double r, double h,
                             double w);

} // namespace vantorel
