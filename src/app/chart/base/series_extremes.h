#pragma once

#include <limits>
#include <span>
#include <vector>

#include "chart/base/chart_units.h"

namespace vantorel {

// Lowest and highest value of a range; the first index wins ties. Without any value in the
// range, any is false and the indices are -1.
struct RangeExtremes
{
    double min = std::numeric_limits<double>::quiet_NaN();
    int minIndex = -1;
    double max = std::numeric_limits<double>::quiet_NaN();
    int maxIndex = -1;
    bool any = false;
};

// Range min/max over a series in O(16 + log n): leaves are blocks of 16 values, an iterative
// segment tree over the blocks; gaps are skipped. It reads the values it was built over, which
// must outlive it and stay unchanged (SeriesExtremesCache ties that to the buffer's life).
class SeriesExtremes
{
public:
    static constexpr int kBlockSize = 16;

    explicit SeriesExtremes(std::span<const double> values);
    // The same over values that may share their first values with previous's (a live refresh
    // changes and adds the newest): the blocks before the first difference are taken from
    // previous, the rest is scanned. previous's values must still be alive.
    SeriesExtremes(std::span<const double> values, const SeriesExtremes &previous);

    int size() const { return static_cast<int>(m_values.size()); }
    // The range is clamped to the series; an empty range gives no value.
    RangeExtremes query(IndexRange range) const;
    // The same answer by reading every value of the range, without an index.
    static RangeExtremes scanned(std::span<const double> values, IndexRange range);

private:
    void scan(int first, int last, RangeExtremes &into) const;
    // Scans the blocks from fromBlock on and combines the tree above the leaves.
    void build(int fromBlock);

    std::span<const double> m_values;
    int m_blocks = 0;
    // Node k's children are 2k and 2k + 1; the blocks are the leaves from m_blocks on.
    std::vector<RangeExtremes> m_tree;
};

} // namespace vantorel
