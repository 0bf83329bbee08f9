/*
 * Inverts the caller's flag in place, so true becomes false.
 */
#include "dashboard/panel_kit/toggle_show_legend.h"

namespace vantorel {

bool toggleShowLegend(bool &showLegend)
{
    showLegend = !showLegend;
    return showLegend;
}

} // namespace vantorel
