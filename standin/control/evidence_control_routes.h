#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct EvidenceState;

// POST "/control/evidence" {"stale", "strip_data", "empty_choices", "drop_sources"}, booleans, any
// left out: the confirmation rows turn stale, the answers lose their "data" list, Source
// Agreement offers empty window and sort lists and loses its "sources" list.
void registerEvidenceControlRoutes(RouteTable &routes, std::shared_ptr<EvidenceState> state);

} // namespace vantorel::standin
