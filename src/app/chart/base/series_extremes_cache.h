#pragma once

#include <memory>
#include <vector>

#include "chart/base/chart_units.h"
#include "chart/base/series_buffer.h"
#include "chart/base/series_extremes.h"

namespace vantorel {

// One SeriesExtremes per buffer, built on the buffer's first query of a long range. Keyed by the buffer's
// identity, held weakly: an entry whose buffer is gone is never answered from and is dropped;
// past the bound the least recently queried entry goes.
class SeriesExtremesCache
{
public:
    static constexpr int kDefaultBound = 64;
    // Ranges shorter than this are read without building an index.
    static constexpr int kScanWithoutIndex = 4096;

    explicit SeriesExtremesCache(int bound = kDefaultBound, int scanWithoutIndex = kScanWithoutIndex);
    ~SeriesExtremesCache();
    SeriesExtremesCache(const SeriesExtremesCache &) = delete;
    SeriesExtremesCache &operator=(const SeriesExtremesCache &) = delete;

    // A null buffer gives no value.
    RangeExtremes query(const SeriesBuffer &buffer, IndexRange range);
    // next is likely previous with its newest values changed (a live refresh): when previous is
    // indexed and next is not, next's index is built now from previous's where their values agree.
    void continueFrom(const SeriesBuffer &next, const SeriesBuffer &previous);

    int size() const { return static_cast<int>(m_entries.size()); }
    int bound() const { return m_bound; }
    // How many SeriesExtremes were built so far; tests prove with it that a buffer is indexed once.
    int builds() const { return m_builds; }
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        std::weak_ptr<const std::vector<double>> buffer;
        const std::vector<double> *values = nullptr;
        std::unique_ptr<SeriesExtremes> extremes;
    };

    const SeriesExtremes &extremesFor(const SeriesBuffer &buffer);
    void insert(const SeriesBuffer &buffer, std::unique_ptr<SeriesExtremes> extremes);
    void dropExpired();

    int m_bound;
    int m_scanWithoutIndex;
    int m_builds = 0;
    // Most recently queried first.
    std::vector<Entry> m_entries;
};

} // namespace vantorel
