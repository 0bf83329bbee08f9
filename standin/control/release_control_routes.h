#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;

// POST /control/releases {platform, distribution_channel, version_name, build_number, ...}:
// stores a release (status "ENABLED" unless given) for the release check to find.
void registerReleaseControlRoutes(RouteTable &routes, const Database &database);

} // namespace vantorel::standin
