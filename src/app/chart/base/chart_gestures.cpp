/*
 * Turns drags, wheel steps and trackpad scrolls into new values of a shared view transform. Each
 * change reads the controller's current value, computes a clamped one and writes it back, so the
 * transform is not cached here. setPlotSize must come first: while the width is 0, pan and zoom do
 * nothing.
 */
#include "chart/base/chart_gestures.h"

#include <cmath>

#include "chart/base/chart_window.h"
#include "chart/base/view_transform_controller.h"

namespace vantorel {

bool isTrackpadScroll(QPoint pixelDelta, QPoint angleDelta, Qt::ScrollPhase phase)
{
    if (pixelDelta.isNull())
        return false;
    return phase != Qt::NoScrollPhase || angleDelta.isNull();
}

WheelDecision wheelDecision(bool zoomModifier, std::optional<double> outerMaxExtent)
{
    if (zoomModifier)
        return WheelDecision::ZoomAndStop;
    if (outerMaxExtent && *outerMaxExtent > 48.0)
        return WheelDecision::ScrollOuter;
    return WheelDecision::ZoomAndPass;
}

ChartGestureHandler::ChartGestureHandler(ViewTransformController &controller, ChartZoomConfig config)
    : m_controller(controller), m_config(config)
{
}

void ChartGestureHandler::setPlotSize(double width, double height)
{
    // NaN, infinite and negative sizes become 0, which panBy and zoomBy read as having no plot
    // yet.
    m_width = std::isfinite(width) && width > 0 ? width : 0.0;
    m_height = std::isfinite(height) && height > 0 ? height : 0.0;
}

void ChartGestureHandler::beginDrag(QPointF pos)
{
    m_dragging = true;
    m_last = pos;
}

void ChartGestureHandler::dragTo(QPointF pos)
{
    if (!m_dragging)
        return;
    const double dx = pos.x() - m_last.x();
    m_last = pos;
    panBy(dx);
}

void ChartGestureHandler::endDrag()
{
    m_dragging = false;
}

void ChartGestureHandler::panBy(double dx)
{
    if (!m_config.pan || !std::isfinite(dx) || dx == 0.0 || m_width <= 0)
        return;
    const ViewTransform &t = m_controller.value();
    m_controller.setValue(t.withTx(clampTx(t.tx() + dx, t.zoom(), m_width)));
}

void ChartGestureHandler::zoomBy(double factor, double focalX)
{
    if (!m_config.scale || m_width <= 0 || !std::isfinite(focalX))
        return;
    const ViewTransform &t = m_controller.value();
    const double z = t.zoom();
    if (!(z > 0) || !std::isfinite(factor) || factor <= 0)
        return;
    // The configured bounds, expressed as the factor a pinch step would take.
    const double target = m_config.clampScale(z * factor);
    // If clampScale holds a target of 8 to 5 at zoom 2, the step passed on is 2.5 instead of 4.
    m_controller.setValue(pinchTransform(t, focalX, m_config.maxScale, focalX, target / z, m_height, m_width));
}

void ChartGestureHandler::wheelZoom(double angleDeltaY, double focalX)
{
    if (!std::isfinite(angleDeltaY) || angleDeltaY == 0.0)
        return;
    // One notch up (120) gives 1.1 and one down 1/1.1, so the pair cancels out; 60 gives about
    // 1.049.
    zoomBy(std::pow(1.1, angleDeltaY / 120.0), focalX);
}

bool ChartGestureHandler::trackpadScroll(QPointF pixelDelta)
{
    // A purely vertical scroll is refused, which leaves the caller free to use it otherwise.
    if (!m_config.trackpadPans || pixelDelta.x() == 0.0)
        return false;
    panBy(pixelDelta.x());
    return true;
}

} // namespace vantorel
