#pragma once

#include <chrono>

namespace vantorel {

// A repeating timer's period spread by up to ±20 % so that many clients do not tick together.
// Zero and negative durations come back unchanged; any other result is at least 1 µs. Draws from
// the process-wide random source.
std::chrono::microseconds jitterDuration(std::chrono::microseconds duration);

} // namespace vantorel
