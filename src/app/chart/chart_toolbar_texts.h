#pragma once

#include <QString>

namespace vantorel::chartToolbarText {

// The Do Vuvov toolbar, card header and tour texts in the language in force.
QString filterAndSort();
QString selectTimeframe();
QString myChart();
QString openFullScreen();
QString refresh();
QString skip();
QString next();
QString gotIt();
// "n of m" in the language in force.
QString stepCounter(int step, int steps);
// The three tour steps, 0-based.
QString tourTitle(int step);
QString tourBody(int step);

} // namespace vantorel::chartToolbarText
