#pragma once

namespace vantorel {

// The update a panel runs when its legend toggle is pressed: flips the flag and returns the new
// value, which the panel then stores under its own preference key.
bool toggleShowLegend(bool &showLegend);

} // namespace vantorel
