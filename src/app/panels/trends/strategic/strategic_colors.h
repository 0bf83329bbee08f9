#pragma once

#include <QColor>

#include "panels/trends/strategy_signal_filter.h"

namespace vantorel {

// The fixed colours of Strategic Opportunity Insights; the rising-colour choice is read each
// time, so a change of it shows at the next rebuild.

// MEGA deep purple accent, Super teal (red while rising is red), Up Coming blue accent.
QColor strategicCategoryColor(StrategySignalCategory category);
// Teal, or red while rising is shown red.
QColor confirmedSetupColor();
QColor stretchedColor();
QColor deepPurpleAccent();
// The colour at a share of full opacity, for tints, fills and borders.
QColor withAlpha(QColor color, double alpha);

} // namespace vantorel
