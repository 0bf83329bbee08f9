#pragma once

#include <vector>

#include "chart/base/axis_definition.h"

namespace vantorel {

// The automatic step: the smallest of {1, 2, 2.5, 5} x 10^k that is at least
// (max - min) / max(1, floor(axisPixels / 40)); 0 when the range cannot be stepped.
double autoInterval(double min, double max, double axisPixels);

// Label positions, ascending: min, max and the multiples of interval between them, of which only
// those inside [visibleMin, visibleMax] are kept. Without a positive interval only the ends.
std::vector<double> labelValues(double min, double max, double interval, double visibleMin, double visibleMax);

// Multiples of interval inside [min, max], both ends included when they are multiples.
std::vector<double> gridValues(double min, double max, double interval);

// Whether a label at v would collide with the label at one end of the axis: true when it lies
// less than half an interval from an end without being that end.
bool isWithinHalfLabelInterval(const AxisFacts &facts, double v);

} // namespace vantorel
