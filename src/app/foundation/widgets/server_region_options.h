#pragma once

#include <QList>
#include <QString>

#include "foundation/servers/region_ranking.h"
#include "foundation/servers/server_region.h"
#include "foundation/settings/app_language.h"

namespace vantorel {

class ServerRegistry;

// One entry of the region picker.
struct RegionOption
{
    QString value; // "automatic" or a region code
    QString label;
    bool operator==(const RegionOption &other) const = default;
};

// The region's name in the language, then " · " and the latency with "ms" when one was measured.
QString regionOptionLabel(const ServerRegion &region, const RegionLatencies &latencies, AppLanguage language);
// "Automatic" first, then every region in the registry's order.
QList<RegionOption> regionOptions(const ServerRegistry &registry, AppLanguage language);
// The registry's preference when it is "automatic" or a listed code, else "automatic".
QString regionSelectorValue(const ServerRegistry &registry);

} // namespace vantorel
