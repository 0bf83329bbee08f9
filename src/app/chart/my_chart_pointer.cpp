// How the Do Vuvov chart reacts to the pointer: the crosshair, a drag in the crosshair tool with
// its pull of older candles, and the two-finger pinch.
#include "chart/my_chart_screen_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/base/pointer_tests.h"
#include "chart/price_pane_rules.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// Expects the open times in ascending order, as the binary search depends on it.
std::optional<qsizetype> nearestCandleIndex(const std::vector<double> &openTimes, double timeMs)
{
    if (openTimes.empty())
        return std::nullopt;
    // The first candle opening at or after the time; after the last, the last.
    const auto at = std::lower_bound(openTimes.begin(), openTimes.end() - 1, timeMs);
    const auto lo = qsizetype(at - openTimes.begin());
    // Compares the found candle with the one before. With openings 0, 60 and 120, time 80 finds
    // index 2, but 60 is nearer, so the answer is 1. At 90 both are equally far and the later one,
    // 2, wins.
    if (lo > 0 && std::abs(timeMs - openTimes[std::size_t(lo - 1)]) < std::abs(timeMs - openTimes[std::size_t(lo)]))
        return lo - 1;
    return lo;
}

double timeAtIndex(const std::vector<double> &openTimes, double index)
{
    const auto n = qsizetype(openTimes.size());
    if (n == 0 || !std::isfinite(index))
        return std::numeric_limits<double>::quiet_NaN();
    if (n == 1)
        return openTimes.front();
    // Only the pair of candles is clamped, not the index, so positions beyond the ends continue at
    // the spacing of the outermost pair. With openings 0, 60 and 120, index 3.5 uses below = 1 and
    // gives 60 + 2.5 * 60 = 210; index -1 gives -60.
    const qsizetype below = std::clamp<qsizetype>(static_cast<qsizetype>(std::floor(index)), 0, n - 2);
    const double t0 = openTimes[std::size_t(below)];
    const double t1 = openTimes[std::size_t(below + 1)];
    return t0 + (index - static_cast<double>(below)) * (t1 - t0);
}

void MyChartScreenState::onPricePanePointerDown(const ChartPointerEvent &event)
{
    // During a drawing gesture the pointer is remembered apart from the drag pointer, so its
    // release can restart the hover reset without a crosshair drag ever having begun.
    if (m_drawingGestureActive) {
        m_drawingPointer = event.id;
        cancelHoverReset();
        return;
    }
    if (!m_pinchActive && m_activeDrawingTool == u"cross"_s && isPrimaryPointer(event.kind, event.buttons)) {
        m_dragPointer = event.id;
        cancelHoverReset();
        m_dragDistance = 0;
        m_edgePullFired = false;
    }
}

void MyChartScreenState::onPricePanePointerMove(const ChartPointerEvent &event)
{
    if (m_drawingGestureActive || m_pinchActive || m_dragPointer != event.id)
        return;
    // The button is no longer held, so the drag ends here even if no release arrived.
    if (!isPrimaryPointer(event.kind, event.buttons)) {
        resetHorizontalDrag();
        return;
    }
    // The distance is signed, so moving back takes away from it. After the pull has fired, the
    // rest of this drag cannot load again; a new press rearms it.
    m_dragDistance += event.delta.x();
    if (m_edgePullFired)
        return;
    const ViewTransform transform = m_viewTransform.value();
    if (isHorizontalPanStart(m_dragDistance, transform.tx())) {
        m_edgePullFired = true;
        m_leftEdgeArmed = false;
        loadOlderCandlesAtLeftEdge(transform);
    }
}

void MyChartScreenState::onPricePanePointerUp(const ChartPointerEvent &event)
{
    if (m_drawingPointer == event.id) {
        m_drawingPointer.reset();
        scheduleHoverReset();
    }
    if (m_dragPointer == event.id)
        resetHorizontalDrag();
}

void MyChartScreenState::onPricePaneExit()
{
    setCrosshair(std::nullopt, std::nullopt);
    if (m_selectedCandle && m_attached)
        clearSelectedCandle();
}

void MyChartScreenState::onChartHover(double timeMs, double price, QPointF offset)
{
    const ChartCandles &rows = candles();
    if (m_pinchActive || rows.isEmpty() || !std::isfinite(price))
        return;
    // The guide snaps to the nearest candle, while the crosshair keeps the pointer's own price and
    // offsets.
    const std::optional<qsizetype> index = nearestCandleIndex(rows.columns().openTime, timeMs);
    if (!index)
        return;
    const QString time = rows.timestamp(*index);
    setCrosshair(CrosshairPosition{price, offset.y()}, CrosshairLine{shortCandleTime(time, true), offset.x()});
    // Compared first, so moving within one candle does not set the selection again.
    if (index != m_selectedCandle && m_attached)
        setSelectedCandle(index);
}

void MyChartScreenState::onChartTouchDown(const ChartPointerEvent &event)
{
    if (event.kind != PointerKind::Touch)
        return;
    m_activeTouchPointers.insert(event.id);
    // A second finger ends the drag at once, without waiting for the pinch area to recognise a
    // pinch.
    if (m_activeTouchPointers.size() >= 2)
        endChartPointerGesture();
}

void MyChartScreenState::onChartTouchUp(const ChartPointerEvent &event)
{
    m_activeTouchPointers.remove(event.id);
    // Counterpart of endChartPinch(): whichever comes last, the lifted finger or the pinch's end,
    // clears the flag and schedules the hover reset.
    if (m_activeTouchPointers.isEmpty() && m_pinchActive) {
        m_pinchActive = false;
        m_leftEdgeArmed = false;
        scheduleHoverReset();
    }
}

void MyChartScreenState::endChartPointerGesture()
{
    // Despite ending the pointer gesture, this starts the pinch state: drag moves and hover are
    // ignored until the flag is cleared. The held price range is released with the selection.
    m_pinchActive = true;
    m_dragPointer.reset();
    m_dragDistance = 0;
    // The axis follows the pinch.
    m_hoverResetTimer.stop();
    m_heldPriceMin.reset();
    m_heldPriceMax.reset();
    if (m_selectedCandle)
        clearSelectedCandle();
}

void MyChartScreenState::endChartPinch()
{
    // With a finger still down the pinch lasts until it lifts.
    if (!m_activeTouchPointers.isEmpty())
        return;
    m_pinchActive = false;
    m_leftEdgeArmed = false;
    scheduleHoverReset();
}

void MyChartScreenState::clearSelectedCandle()
{
    setSelectedCandle(std::nullopt);
}

} // namespace vantorel
