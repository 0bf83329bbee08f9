#pragma once

#include <compare>

namespace vantorel {

// One-field unit types, so that a pixel cannot be passed where a candle index or a price is meant.
// Price stands for the value of every value axis, not only prices.
struct BarIndex
{
    double value = 0.0;
    constexpr BarIndex() = default;
    constexpr explicit BarIndex(double v) : value(v) {}
    auto operator<=>(const BarIndex &) const = default;
};

struct PixelX
{
    double value = 0.0;
    constexpr PixelX() = default;
    constexpr explicit PixelX(double v) : value(v) {}
    auto operator<=>(const PixelX &) const = default;
};

struct PixelY
{
    double value = 0.0;
    constexpr PixelY() = default;
    constexpr explicit PixelY(double v) : value(v) {}
    auto operator<=>(const PixelY &) const = default;
};

struct Price
{
    double value = 0.0;
    constexpr Price() = default;
    constexpr explicit Price(double v) : value(v) {}
    auto operator<=>(const Price &) const = default;
};

// Inclusive index range; the empty range is (0, -1).
struct IndexRange
{
    int first = 0;
    int last = -1;

    constexpr bool isEmpty() const { return last < first; }
    constexpr int count() const { return isEmpty() ? 0 : last - first + 1; }
    constexpr bool contains(int i) const { return i >= first && i <= last; }
    bool operator==(const IndexRange &) const = default;
};

} // namespace vantorel
