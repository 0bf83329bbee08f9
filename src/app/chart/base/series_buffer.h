#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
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

// How many leading values two runs share, compared as bytes, so that gaps (NaN) agree with gaps:
// a live refresh hands over new buffers that differ from the old ones only in their newest values.
template<class T>
std::size_t sharedPrefixLength(std::span<const T> a, std::span<const T> b)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const std::size_t n = std::min(a.size(), b.size());
    constexpr std::size_t kChunk = 64;
    std::size_t i = 0;
    while (i + kChunk <= n && std::memcmp(a.data() + i, b.data() + i, kChunk * sizeof(T)) == 0)
        i += kChunk;
    while (i < n && std::memcmp(a.data() + i, b.data() + i, sizeof(T)) == 0)
        ++i;
    return i;
}

} // namespace vantorel
