#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct EvidenceState;

// POST "/control/evidence" {"stale": bool, "strip_data": bool} (either may be left out): the
// confirmation rows turn stale, and the answers lose their "data" list.
void registerEvidenceControlRoutes(RouteTable &routes, std::shared_ptr<EvidenceState> state);

} // namespace vantorel::standin
