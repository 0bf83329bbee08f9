#pragma once

#include <cmath>
#include <memory>
#include <vector>

namespace vantorel {

// One series of values, NaN where there is none, shared read-only: caches and repaints compare
// buffers by identity, never by content.
using SeriesBuffer = std::shared_ptr<const std::vector<double>>;

inline SeriesBuffer makeSeries(std::vector<double> &&values)
{
    return std::make_shared<const std::vector<double>>(std::move(values));
}

// Gaps are every value that is not finite.
inline bool isGap(double v)
{
    return !std::isfinite(v);
}

} // namespace vantorel
