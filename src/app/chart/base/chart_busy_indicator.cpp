/*
 * Builds a spinner whose mouse-transparent attribute hands presses, moves and wheel steps over it
 * to the widget beneath.
 */
#include "chart/base/chart_busy_indicator.h"

#include "foundation/widgets/busy_indicator.h"

namespace vantorel {

BusyIndicator *makeChartBusyIndicator(int diameter, QWidget *parent)
{
    auto *indicator = new BusyIndicator(diameter, 2, parent);
    indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    return indicator;
}

} // namespace vantorel
