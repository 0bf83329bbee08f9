#pragma once

#include <optional>

#include <QPoint>
#include <QPointF>

#include "chart/base/chart_zoom_config.h"

namespace vantorel {

class ViewTransformController;

// What a wheel step over a chart inside a scrolling page does.
enum class WheelDecision {
    ScrollOuter, // the page scrolls and the chart's zoom is left as it was
    ZoomAndStop, // the chart zooms and no enclosing view scrolls
    ZoomAndPass, // the chart zooms and the event goes on to others
};

// No modifier and a page that can scroll by more than 48 px: scroll the page. A modifier
// (Control or Meta): zoom only. Otherwise zoom and let the event pass.
WheelDecision wheelDecision(bool zoomModifier, std::optional<double> outerMaxExtent);

// Whether a wheel event comes from a trackpad. Pixel deltas alone do not say so: a
// high-resolution mouse sends them too, with its notches' angle and no scroll phase.
bool isTrackpadScroll(QPoint pixelDelta, QPoint angleDelta, Qt::ScrollPhase phase);

// The chart view's own pan and zoom of a shared transform, kept inside its zoom configuration
// and with the content covering the plot.
class ChartGestureHandler
{
public:
    ChartGestureHandler(ViewTransformController &controller, ChartZoomConfig config = {});

    void setConfig(const ChartZoomConfig &config) { m_config = config; }
    const ChartZoomConfig &config() const { return m_config; }
    // The plot size the transform maps onto.
    void setPlotSize(double width, double height);

    void beginDrag(QPointF pos);
    void dragTo(QPointF pos);
    void endDrag();
    bool dragging() const { return m_dragging; }

    void panBy(double dx);
    // Zoom about a plot x: the content under it stays under it unless the edges clamp.
    void zoomBy(double factor, double focalX);
    // A mouse wheel: 1.1 per 120 units, up zooms in.
    void wheelZoom(double angleDeltaY, double focalX);
    // Trackpad pixel scrolling: pans across, never zooms. False when it did nothing.
    bool trackpadScroll(QPointF pixelDelta);

private:
    ViewTransformController &m_controller;
    ChartZoomConfig m_config;
    double m_width = 0.0;
    double m_height = 0.0;
    bool m_dragging = false;
    QPointF m_last;
};

} // namespace vantorel
