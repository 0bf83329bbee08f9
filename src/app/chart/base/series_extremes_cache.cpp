#include "chart/base/series_extremes_cache.h"

#include <algorithm>

namespace vantorel {

SeriesExtremesCache::SeriesExtremesCache(int bound, int scanWithoutIndex)
    : m_bound(std::max(bound, 1)), m_scanWithoutIndex(scanWithoutIndex)
{
}

SeriesExtremesCache::~SeriesExtremesCache() = default;

RangeExtremes SeriesExtremesCache::query(const SeriesBuffer &buffer, IndexRange range)
{
    if (!buffer)
        return {};
    // A short range of a buffer not yet indexed is read as it stands: a zoomed-in chart never
    // needs the index, and a live refresh would build one per series every time.
    const int first = std::max(range.first, 0);
    const int last = std::min<int>(range.last, static_cast<int>(buffer->size()) - 1);
    if (last - first < m_scanWithoutIndex) {
        dropExpired();
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry &entry) { return entry.values == buffer.get(); });
        if (found == m_entries.end())
            return SeriesExtremes::scanned(*buffer, range);
    }
    return extremesFor(buffer).query(range);
}

const SeriesExtremes &SeriesExtremesCache::extremesFor(const SeriesBuffer &buffer)
{
    // Dropped first, so the address of a dead buffer that a new one reuses finds nothing.
    dropExpired();
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &entry) {
        return entry.values == buffer.get();
    });
    if (found != m_entries.end()) {
        std::rotate(m_entries.begin(), found, found + 1);
        return *m_entries.front().extremes;
    }
    insert(buffer, std::make_unique<SeriesExtremes>(*buffer));
    return *m_entries.front().extremes;
}

void SeriesExtremesCache::continueFrom(const SeriesBuffer &next, const SeriesBuffer &previous)
{
    if (!next || !previous || next == previous)
        return;
    dropExpired();
    const auto entryOf = [this](const SeriesBuffer &buffer) {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry &entry) { return entry.values == buffer.get(); });
    };
    if (entryOf(next) != m_entries.end())
        return;
    const auto old = entryOf(previous);
    if (old == m_entries.end())
        return;
    insert(next, std::make_unique<SeriesExtremes>(*next, *old->extremes));
}

void SeriesExtremesCache::insert(const SeriesBuffer &buffer, std::unique_ptr<SeriesExtremes> extremes)
{
    if (size() >= m_bound)
        m_entries.pop_back();
    ++m_builds;
    m_entries.insert(m_entries.begin(), Entry{buffer, buffer.get(), std::move(extremes)});
}

void SeriesExtremesCache::dropExpired()
{
    std::erase_if(m_entries, [](const Entry &entry) { return entry.buffer.expired(); });
}

} // namespace vantorel
