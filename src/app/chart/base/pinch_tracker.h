#pragma once

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QPointF>
#include <QRectF>

namespace vantorel {

class ViewTransformController;

// The two-finger pinch of a chart column, on plain events so it can be driven without a
// window. It also pinches when the first finger was taken by the page's scrolling or by a
// component inside (the drawing layer); the host widget supplies the geometry and the page.
class PinchTracker
{
public:
    struct Host
    {
        // The chart box in global coordinates; none while it is not laid out.
        std::function<std::optional<QRectF>()> chartBox;
        std::function<bool()> isChildGestureActive;
        std::function<bool()> anyEnclosingScrollableScrolling;
        // Stop the enclosing scrollables where they stand, and let them go without a fling.
        std::function<void()> holdScrolls;
        std::function<void()> releaseScrolls;
        // Install or remove the application-wide pointer route.
        std::function<void(bool)> setGlobalRoute;
        std::function<void()> onPinchStart;
        std::function<void()> onPinchEnd;
    };

    PinchTracker(ViewTransformController &controller, Host host);
    ~PinchTracker();
    PinchTracker(const PinchTracker &) = delete;
    PinchTracker &operator=(const PinchTracker &) = delete;

    void setMaxScale(double maxScale) { m_maxScale = maxScale; }
    void setInsets(double left, double right);

    // A touch down on the area itself (after the components inside have seen it).
    void onAreaTouchDown(int id, QPointF global);
    // Every touch event of the window while the route is installed.
    void onGlobalTouchDown(int id, QPointF global);
    void onGlobalTouchMove(int id, QPointF global);
    void onGlobalTouchEnd(int id);

    void beginPinch();
    void endPinch();

    bool pinching() const { return m_pinching; }
    bool globalRouteAttached() const { return m_routeAttached; }
    int trackedCount() const { return static_cast<int>(m_touches.size()); }
    bool childGestureAtStart() const { return m_childAtStart; }

private:
    void track(int id, QPointF global);
    bool isTracked(int id) const;
    void updatePinch();
    void detachRoute();

    ViewTransformController &m_controller;
    Host m_host;
    double m_maxScale = 1.0;
    double m_leftInset = 0.0;
    double m_rightInset = 0.0;
    // In the order the fingers went down.
    std::vector<std::pair<int, QPointF>> m_touches;
    bool m_routeAttached = false;
    bool m_pinching = false;
    bool m_childAtStart = false;
    std::optional<double> m_lastFocalX;
    std::optional<double> m_lastSpan;
};

// Decides whether a two-finger gesture on the area wins over the other recognisers: two fingers
// on the chart always do; a second finger whose partner went elsewhere only when `mayAccept`.
class TwoFingerRecognizer
{
public:
    std::function<int()> trackedCount = [] { return 0; };
    std::function<bool()> mayAccept = [] { return false; };
    std::function<void()> onAccepted;

    // A touch down on the area; true when the gesture is won for this pointer.
    bool pointerAllowed(int id);
    void pointerEnded(int id);
    bool accepted() const { return m_accepted; }

private:
    std::set<int> m_pointers;
    bool m_accepted = false;
};

} // namespace vantorel
