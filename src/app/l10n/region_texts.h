#pragma once

#include <QString>

#include "foundation/servers/server_region.h"
#include "foundation/servers/server_registry.h"

namespace vantorel {

class AppLocalizations;

// The region's name in the variant's language.
QString localizedRegionName(const ServerRegion &region, const AppLocalizations &l10n);
// What a region change the user asked for came to, as the user reads it.
QString regionChangeMessage(RegionChangeOutcome outcome, const AppLocalizations &l10n);

} // namespace vantorel
