#pragma once

#include <memory>

namespace vantorel::standin {

class FaultPlan;
class RouteTable;
struct StrategySignalState;

// POST "/control/strategy-signals" changes the strategy signals' answer; members, all optional:
// "reset" (true: the computed answer again), "answer" (an object that replaces it whole),
// "members" (an object whose members replace the answer's: a list as an object or as numbers,
// "min_confirmations" 0 or "x"), "remove" (names of members to leave out) and "delay_ms" (the
// next answer waits that long, through the fault plan).
void registerStrategySignalControlRoutes(RouteTable &routes, std::shared_ptr<StrategySignalState> state,
                                         FaultPlan &faults);

} // namespace vantorel::standin
