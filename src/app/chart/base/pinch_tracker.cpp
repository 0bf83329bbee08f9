/*
 * Follows the fingers on a chart and turns the first two into zoom and pan steps on the view
 * controller. A touch on the area starts the tracking and installs the global route, which brings
 * the later downs, moves and ends. The touch handlers begin a pinch only if a child gesture was
 * active at the first finger or, for a down from the route, an enclosing page is scrolling. Each
 * move is compared with the previous one, so a change of fingers clears that baseline.
 */
#include "chart/base/pinch_tracker.h"

#include <algorithm>
#include <cmath>

#include <QLineF>

#include "chart/base/chart_window.h"
#include "chart/base/view_transform_controller.h"

namespace vantorel {

PinchTracker::PinchTracker(ViewTransformController &controller, Host host)
    : m_controller(controller), m_host(std::move(host))
{
}

// A pinch cut off here lets the scrolls go but does not call onPinchEnd.
PinchTracker::~PinchTracker()
{
    // Leave no route behind and no page held.
    if (m_pinching && m_host.releaseScrolls)
        m_host.releaseScrolls();
    if (m_routeAttached && m_host.setGlobalRoute)
        m_host.setGlobalRoute(false);
}

void PinchTracker::setInsets(double left, double right)
{
    m_leftInset = left;
    m_rightInset = right;
}

bool PinchTracker::isTracked(int id) const
{
    return std::any_of(m_touches.begin(), m_touches.end(), [id](const auto &t) { return t.first == id; });
}

void PinchTracker::track(int id, QPointF global)
{
    for (auto &t : m_touches) {
        if (t.first == id) {
            t.second = global;
            return;
        }
    }
    m_touches.emplace_back(id, global);
}

void PinchTracker::onAreaTouchDown(int id, QPointF global)
{
    track(id, global);
    // Asked only while a single finger is tracked; the answer then holds for the later fingers
    // until detachRoute() clears it.
    if (m_touches.size() == 1)
        m_childAtStart = m_host.isChildGestureActive ? m_host.isChildGestureActive() : false;
    if (m_childAtStart && m_touches.size() >= 2 && !m_pinching)
        beginPinch();
    // Without a baseline the next pinch move only records its focal point and span, so a new
    // finger cannot make the chart jump.
    m_lastFocalX.reset();
    m_lastSpan.reset();
    // The route is needed from the first finger on, since moves and lifts are handled only through
    // it.
    if (!m_routeAttached) {
        m_routeAttached = true;
        if (m_host.setGlobalRoute)
            m_host.setGlobalRoute(true);
    }
}

void PinchTracker::onGlobalTouchDown(int id, QPointF global)
{
    // The area handler may have taken this finger already.
    if (isTracked(id))
        return;
    const std::optional<QRectF> box = m_host.chartBox ? m_host.chartBox() : std::nullopt;
    if (!box || !box->contains(global))
        return;
    track(id, global);
    m_lastFocalX.reset();
    m_lastSpan.reset();
    if (m_pinching || m_touches.size() < 2)
        return;
    const bool scrolling = m_host.anyEnclosingScrollableScrolling && m_host.anyEnclosingScrollableScrolling();
    if (!m_childAtStart && !scrolling)
        return;
    beginPinch();
}

void PinchTracker::onGlobalTouchMove(int id, QPointF global)
{
    if (!isTracked(id))
        return;
    track(id, global);
    if (m_pinching)
        updatePinch();
}

void PinchTracker::onGlobalTouchEnd(int id)
{
    if (!isTracked(id))
        return;
    // Erasing keeps the order of the others: when the first of three fingers lifts, the second and
    // third become the measured pair, which is why the baseline goes too.
    std::erase_if(m_touches, [id](const auto &t) { return t.first == id; });
    m_lastFocalX.reset();
    m_lastSpan.reset();
    if (m_pinching && m_touches.size() < 2)
        endPinch();
    if (m_touches.empty())
        detachRoute();
}

void PinchTracker::beginPinch()
{
    // This guard and the one in endPinch() keep each holdScrolls matched by one releaseScrolls.
    if (m_pinching)
        return;
    m_pinching = true;
    m_lastFocalX.reset();
    m_lastSpan.reset();
    if (m_host.holdScrolls)
        m_host.holdScrolls();
    if (m_host.onPinchStart)
        m_host.onPinchStart();
}

void PinchTracker::endPinch()
{
    if (!m_pinching)
        return;
    m_pinching = false;
    m_lastFocalX.reset();
    m_lastSpan.reset();
    if (m_host.releaseScrolls)
        m_host.releaseScrolls();
    if (m_host.onPinchEnd)
        m_host.onPinchEnd();
}

void PinchTracker::updatePinch()
{
    const std::optional<QRectF> box = m_host.chartBox ? m_host.chartBox() : std::nullopt;
    if (!box || m_touches.size() < 2)
        return;
    const QPointF p0 = m_touches[0].second;
    const QPointF p1 = m_touches[1].second;
    // Relative to the plot's left edge: fingers at x 300 and 500, a box starting at 100 and a left
    // inset of 50 give 400 - 100 - 50 = 250.
    const double focalX = (p0.x() + p1.x()) / 2.0 - box->left() - m_leftInset;
    const double span = QLineF(p0, p1).length();
    // A zero span has no usable ratio; otherwise a span going from 100 to 110 passes on a factor
    // of 1.1.
    if (m_lastFocalX && m_lastSpan && *m_lastSpan > 0 && span > 0) {
        const double w = box->width() - m_leftInset - m_rightInset;
        if (w > 0) {
            m_controller.setValue(pinchTransform(m_controller.value(), focalX, m_maxScale, *m_lastFocalX,
                                                 span / *m_lastSpan, box->height(), w));
        }
    }
    m_lastFocalX = focalX;
    m_lastSpan = span;
}

void PinchTracker::detachRoute()
{
    if (!m_routeAttached)
        return;
    m_routeAttached = false;
    m_childAtStart = false;
    if (m_host.setGlobalRoute)
        m_host.setGlobalRoute(false);
}

bool TwoFingerRecognizer::pointerAllowed(int id)
{
    // Recorded even when refused below, so that a second finger on the area finds two pointers
    // here.
    m_pointers.insert(id);
    if (m_accepted)
        return true;
    if (trackedCount() <= 1)
        return false;
    if (m_pointers.size() < 2 && !mayAccept())
        return false;
    m_accepted = true;
    if (onAccepted)
        onAccepted();
    return true;
}

void TwoFingerRecognizer::pointerEnded(int id)
{
    m_pointers.erase(id);
    // A win lasts until the last pointer is up, so lifting one of two fingers keeps it.
    if (m_pointers.empty())
        m_accepted = false;
}

} // namespace vantorel
