#include "chart/base/series_extremes.h"

#include <algorithm>

#include "chart/base/series_buffer.h"

namespace vantorel {

namespace {

// Keeps the lower value, or the lower index of equal values, for each side.
void merge(RangeExtremes &into, const RangeExtremes &other)
{
    if (!other.any)
        return;
    if (!into.any) {
        into = other;
        return;
    }
    if (other.min < into.min || (other.min == into.min && other.minIndex < into.minIndex)) {
        into.min = other.min;
        into.minIndex = other.minIndex;
    }
    if (other.max > into.max || (other.max == into.max && other.maxIndex < into.maxIndex)) {
        into.max = other.max;
        into.maxIndex = other.maxIndex;
    }
}

void scanInto(const double *values, int first, int last, RangeExtremes &into)
{
    // Kept in locals: through the reference every step would store and load again, as the
    // compiler cannot tell it from the values.
    int i = first;
    if (!into.any) {
        while (i <= last && isGap(values[i]))
            ++i;
        if (i > last)
            return;
        const double v = values[i];
        into = RangeExtremes{v, i, v, i, true};
        ++i;
    }
    double lo = into.min;
    double hi = into.max;
    int loIndex = into.minIndex;
    int hiIndex = into.maxIndex;
    for (; i <= last; ++i) {
        const double v = values[i];
        // Scanning upwards, strict comparisons keep the first index of a tie; a gap (NaN or an
        // infinity) is skipped.
        const bool finite = !isGap(v);
        if (finite && v < lo) {
            lo = v;
            loIndex = i;
        }
        if (finite && v > hi) {
            hi = v;
            hiIndex = i;
        }
    }
    into.min = lo;
    into.max = hi;
    into.minIndex = loIndex;
    into.maxIndex = hiIndex;
}

} // namespace

SeriesExtremes::SeriesExtremes(std::span<const double> values)
    : m_values(values), m_blocks(static_cast<int>((values.size() + kBlockSize - 1) / kBlockSize)),
      m_tree(static_cast<std::size_t>(2 * m_blocks))
{
    build(0);
}

SeriesExtremes::SeriesExtremes(std::span<const double> values, const SeriesExtremes &previous)
    : m_values(values), m_blocks(static_cast<int>((values.size() + kBlockSize - 1) / kBlockSize)),
      m_tree(static_cast<std::size_t>(2 * m_blocks))
{
    const std::size_t same = sharedPrefixLength(values, previous.m_values);
    // Blocks that end at or before the first difference were whole in previous too.
    const int kept = static_cast<int>(same / kBlockSize);
    std::copy_n(previous.m_tree.begin() + previous.m_blocks, kept, m_tree.begin() + m_blocks);
    build(kept);
}

void SeriesExtremes::build(int fromBlock)
{
    const int n = size();
    for (int block = fromBlock; block < m_blocks; ++block)
        scan(block * kBlockSize, std::min(n, (block + 1) * kBlockSize) - 1,
             m_tree[static_cast<std::size_t>(m_blocks + block)]);
    for (int node = m_blocks - 1; node > 0; --node) {
        RangeExtremes combined = m_tree[static_cast<std::size_t>(2 * node)];
        merge(combined, m_tree[static_cast<std::size_t>(2 * node + 1)]);
        m_tree[static_cast<std::size_t>(node)] = combined;
    }
}

void SeriesExtremes::scan(int first, int last, RangeExtremes &into) const
{
    scanInto(m_values.data(), first, last, into);
}

RangeExtremes SeriesExtremes::scanned(std::span<const double> values, IndexRange range)
{
    RangeExtremes result;
    scanInto(values.data(), std::max(range.first, 0), std::min<int>(range.last, int(values.size()) - 1), result);
    return result;
}

RangeExtremes SeriesExtremes::query(IndexRange range) const
{
    const int first = std::max(range.first, 0);
    const int last = std::min(range.last, size() - 1);
    RangeExtremes result;
    if (last < first)
        return result;
    const int firstBlock = first / kBlockSize;
    const int lastBlock = last / kBlockSize;
    if (lastBlock - firstBlock < 2) {
        scan(first, last, result);
        return result;
    }
    // Partial blocks at the ends are scanned; whole blocks in between come from the tree.
    int fromBlock = firstBlock;
    if (first % kBlockSize != 0) {
        scan(first, (firstBlock + 1) * kBlockSize - 1, result);
        ++fromBlock;
    }
    int toBlock = lastBlock;
    const bool lastBlockWhole = last == std::min(size() - 1, (lastBlock + 1) * kBlockSize - 1);
    RangeExtremes tail;
    if (!lastBlockWhole) {
        scan(lastBlock * kBlockSize, last, tail);
        --toBlock;
    }
    // Bottom-up over the leaves [fromBlock, toBlock]; merge keeps ties by index, so the order of
    // the pieces does not matter.
    for (int lo = fromBlock + m_blocks, hi = toBlock + m_blocks + 1; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1)
            merge(result, m_tree[static_cast<std::size_t>(lo++)]);
        if (hi & 1)
            merge(result, m_tree[static_cast<std::size_t>(--hi)]);
    }
    merge(result, tail);
    return result;
}

} // namespace vantorel
