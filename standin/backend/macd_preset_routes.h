#pragma once

#include <memory>

namespace vantorel::standin {

class MacdPresetTable;
class RouteTable;
struct BackendContext;

// GET and POST "/admin/macd-profile-presets", PUT "/admin/macd-profile-presets/{key}" (the key one
// decoded path segment), for administrators only. Each saved write adds "macd_preset.created" or
// "macd_preset.updated" to the actor's audit entries.
void registerMacdPresetRoutes(RouteTable &routes, const BackendContext &context,
                              std::shared_ptr<MacdPresetTable> presets);

} // namespace vantorel::standin
