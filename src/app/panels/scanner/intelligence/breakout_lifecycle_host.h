#pragma once

#include "panels/scanner/lifecycle/breakout_feed_state.h"

namespace vantorel {

class ScannerIntelligenceState;

// What the panel hands its Breakout Lifecycle view at each rebuild: the lifecycle reload counter,
// the refreshing callback, Signal Replay of confirmed breakouts for a card's coin, the legend
// switch, the coin filter and timeframe, the answer's coins, and the two callbacks that take the
// view's coin and timeframe over (saved, without a load of the panel's own).
BreakoutFeedOwnerInputs breakoutLifecycleInputs(ScannerIntelligenceState &state);
// The stores and session the view reads its per-user preferences and token from.
BreakoutFeedState::Services breakoutLifecycleServices(const ScannerIntelligenceState &state);

} // namespace vantorel
