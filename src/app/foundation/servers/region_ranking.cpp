/*
 * Puts regions in order, once by measured speed for choosing a server and once by the backend's
 * own order for lists.
 */
#include "foundation/servers/region_ranking.h"

#include <algorithm>
#include <tuple>

namespace vantorel {

QList<ServerRegion> orderByLatency(const QList<ServerRegion> &answered, const RegionLatencies &latencies)
{
    QList<ServerRegion> ranked;
    for (const ServerRegion &region : answered) {
        // A missing code would read as latency 0 from value() below and rank as the fastest, so
        // such regions are dropped first.
        if (latencies.contains(region.regionCode()))
            ranked.append(region);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&latencies](const ServerRegion &a, const ServerRegion &b) {
        // False sorts before true, hence !isDefault(): with latencies 40, 40 and 25, the 25 comes
        // first, then the default region of the two at 40.
        return std::make_tuple(latencies.value(a.regionCode()), !a.isDefault(), a.sortOrder())
               < std::make_tuple(latencies.value(b.regionCode()), !b.isDefault(), b.sortOrder());
    });
    return ranked;
}

void sortRegionList(QList<ServerRegion> &regions)
{
    std::stable_sort(regions.begin(), regions.end(), [](const ServerRegion &a, const ServerRegion &b) {
        return std::make_tuple(a.sortOrder(), a.displayName()) < std::make_tuple(b.sortOrder(), b.displayName());
    });
}

} // namespace vantorel
