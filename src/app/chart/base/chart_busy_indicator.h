#pragma once

class QWidget;

namespace vantorel {

class BusyIndicator;

// The small spinner over a chart: 14 or 16 px, stroke 2, letting the pointer through to the chart.
BusyIndicator *makeChartBusyIndicator(int diameter, QWidget *parent);

} // namespace vantorel
