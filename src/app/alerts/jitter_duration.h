#pragma once

#include <chrono>

namespace vantorel {

// A repeating timer's period spread by up to ±20 % so that many clients do not tick together.
// Zero and negative durations come back unchanged; any other result is at least 1 µs. Draws from
// the process-wide random source.
std::chrono::microseconds jitterDuration(std::chrono::microseconds duration);
// The same spread for a given draw r in [0, 1): 0 gives 0.8 of the period, 0.5 the period itself.
std::chrono::microseconds jitterDuration(std::chrono::microseconds duration, double r);

} // namespace vantorel
