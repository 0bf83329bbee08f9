#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct SignalHistoryControls;

// The signal history answers under test:
// - POST "/control/signal-history" sets members of every later answer: "last_updated" (any
//   value, held as it is), "timeframe" (a text: served in place of the one asked),
//   "has_more_history" (a boolean), "empty_page" (true: pages asked with "before_time_ms" hold
//   no rows), "rows" (a whole number: that many rows whatever the window, with their events),
//   "numbers_as_text" (true: the rows' and prices' numbers as texts), "crowded_minute" (true: a
//   MACD answer is one sample of seven profiles with an event, a divergence and a trade entering
//   and exiting in its minute). null removes one;
//   "reset": true first removes them all and empties the request list. Answers {"overrides"};
//   400 {"detail"} for an unknown member or a wrong type, and nothing changes then.
// - GET "/control/signal-history/requests": {"requests": the last 100 requests, oldest first,
//   each {"query": as sent, "items": [{"name", "value"}]}}.
void registerSignalHistoryControlRoutes(RouteTable &routes, std::shared_ptr<SignalHistoryControls> controls);

} // namespace vantorel::standin
