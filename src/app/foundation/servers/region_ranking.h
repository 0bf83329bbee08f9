#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "foundation/servers/server_region.h"

namespace vantorel {

// Region code -> last measured latency in milliseconds.
using RegionLatencies = QMap<QString, qint64>;

// The regions that have a latency, fastest first; equal latencies put the default region first,
// then the lower sort order. Regions without a latency are left out.
QList<ServerRegion> orderByLatency(const QList<ServerRegion> &answered, const RegionLatencies &latencies);

// The list order of the registry: sort order, then display name, both ascending.
void sortRegionList(QList<ServerRegion> &regions);

} // namespace vantorel
