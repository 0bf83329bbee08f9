/*
 * Runs the pointer and key gestures that place, select and move drawings, and splits what is
 * painted between two pane views. A press records its position and, where it applies, a drag
 * target or range anchor; moves update a provisional copy or point list; the release hands the
 * result to the controller, which holds the stored drawings. Positions are worked on relative to
 * the plot and turned into time and price through a mapper built afresh from the pane. After a
 * change of gesture state, rebuild must run for the views to show it. A change of tool, storage
 * key or load generation abandons the gesture in progress.
 */
#include "chart/drawings/drawing_layer.h"

#include <algorithm>
#include <cmath>

#include <chrono>

#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_geometry.h"
#include "chart/drawings/drawing_hit_tests.h"
#include "chart/drawings/drawing_texts.h"
#include "chart/drawings/drawings_pane_view.h"
#include "chart/drawings/pen_stroke.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Over the price overlays and under the crosshair.
constexpr int kDrawingsZ = 9;
// Pen strokes keep to this many points while drawn; thinning halves them when they reach it.
constexpr int kPenThinAt = kMaxDrawingPoints - 1;
// Thinning down to half the limit leaves room for many more points before it has to run again.
constexpr int kPenThinTo = kMaxDrawingPoints / 2;

double distance(QPointF a, QPointF b)
{
    return QLineF(a, b).length();
}

// The id is the wall clock in microseconds, so two drawings are told apart as long as they are not
// made within the same microsecond.
QString newDrawingId()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return QString::number(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

// In these modes a press that hits nothing is left to the chart. They differ in that a press on a
// drawing's body selects it with Cursor but not with Cross.
bool isPointerMode(DrawingTool tool)
{
    return tool == DrawingTool::Cursor || tool == DrawingTool::Cross;
}

} // namespace

// The pane must outlive this object, which keeps a reference to it and takes both views out again
// when destroyed. The layer starts hidden, so nothing is painted until setShown(true).
DrawingLayer::DrawingLayer(ChartDrawingController &controller, ChartPane &pane, Hooks hooks, QObject *parent)
    : QObject(parent), m_controller(&controller), m_pane(pane), m_hooks(std::move(hooks))
{
    m_base = &pane.addView<DrawingsPaneView>(PaneLayer::Base, kDrawingsZ);
    m_overlay = &pane.addView<DrawingsPaneView>(PaneLayer::Overlay, kDrawingsZ);
    connect(&controller, &ChartDrawingController::changed, this, &DrawingLayer::onControllerChanged);
}

DrawingLayer::~DrawingLayer()
{
    // The controller may already be gone, hence the check. Lowering the flag here keeps a layer
    // destroyed in mid-drag from leaving the controller with a gesture that has no end.
    if (m_controller)
        m_controller->setDrawingGestureActive(false);
    m_pane.removeView(m_base);
    m_pane.removeView(m_overlay);
}

void DrawingLayer::setInputs(DrawingLayerInputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

void DrawingLayer::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    // While hidden, handlePointer refuses events, so the lift of a finger that is down now would
    // go unseen. Its id would stay counted and the next single press would be taken for a second
    // finger.
    if (!shown) {
        resetGesture();
        m_activePointers.clear();
        m_gestureSuppressed = false;
    }
    rebuild();
}

// Built from the current geometry and scales on each call, so a pan or zoom between events is
// taken into account. It works in plot coordinates, which start at plotOrigin.
ChartCoordinateMapper DrawingLayer::mapper() const
{
    const QRectF plot = m_pane.geometry().plotRect();
    const TimeScale time = m_pane.model().timeScale(plot.width());
    const ValueScale value = m_pane.valueScale();
    return ChartCoordinateMapper(m_inputs.candleTimes, plot.size(), value.bottom(), value.top(), time.zoom(),
                                 time.tx());
}

QPointF DrawingLayer::plotOrigin() const
{
    return m_pane.geometry().plotRect().topLeft();
}

// Returns a copy, so the caller's value does not depend on the controller's list.
std::optional<ChartDrawing> DrawingLayer::selectedVisibleDrawing() const
{
    if (!m_controller || !m_shown || !m_controller->selectedDrawingId())
        return std::nullopt;
    for (const ChartDrawing &d : m_controller->visibleDrawings()) {
        if (d.id() == *m_controller->selectedDrawingId())
            return d;
    }
    return std::nullopt;
}

// The hit tests use this list, so a press meets the drawing where it is shown and not where it is
// stored. A preview wins over a drag copy of the same id. Callers must have checked that the
// controller exists.
QList<ChartDrawing> DrawingLayer::paintedDrawings() const
{
    QList<ChartDrawing> list = m_controller->visibleDrawings();
    const std::optional<ChartDrawing> &preview = m_controller->previewDrawing();
    for (ChartDrawing &d : list) {
        if (preview && preview->id() == d.id())
            d = *preview;
        else if (m_dragCopy && m_dragCopy->id() == d.id())
            d = *m_dragCopy;
    }
    return list;
}

void DrawingLayer::onControllerChanged()
{
    rebuild();
}

// Clearing the down position makes the rest of a press that is still held do nothing. Pointer ids
// and the suppressed flag stay, since those fingers are still on the screen. It does not repaint,
// so callers follow it with a rebuild.
void DrawingLayer::resetGesture()
{
    m_placementPoints.clear();
    m_hoverPoint.reset();
    m_dragCopy.reset();
    m_dragTarget.reset();
    m_downPoint.reset();
    m_downPosition.reset();
    m_rangeAnchor.reset();
    m_dragHandle.reset();
    setGestureActive(false);
    forgetLastTap();
}

void DrawingLayer::setGestureActive(bool active)
{
    if (m_controller)
        m_controller->setDrawingGestureActive(active);
    if (m_hooks.gestureActiveChanged)
        m_hooks.gestureActiveChanged(active);
}

void DrawingLayer::forgetLastTap()
{
    m_lastTapTime.reset();
    m_lastTapDrawingId.reset();
}

void DrawingLayer::rebuild(bool overlayOnly)
{
    // Without a usable controller both views are emptied, so old drawings do not stay on the pane.
    if (!m_controller || m_controller->isDisposed()) {
        m_base->setInput({}, {});
        m_overlay->setInput({}, {});
        Q_EMIT rebuilt();
        return;
    }
    ChartDrawingController &c = *m_controller;
    // Points collected for one tool, or for one set of drawings, make no sense for another, so a
    // change in one of the three values drops them.
    if (m_lastTool != c.activeTool() || m_lastStorageKey != c.storageKey() || m_lastLoadGeneration != c.loadGeneration()) {
        // On the first run nothing has been recorded yet, so the values are only stored and no
        // gesture is reset.
        if (m_lastTool || m_lastStorageKey || m_lastLoadGeneration)
            resetGesture();
        m_lastTool = c.activeTool();
        m_lastStorageKey = c.storageKey();
        m_lastLoadGeneration = c.loadGeneration();
    }
    if (!m_shown) {
        m_base->setInput({}, {});
        m_overlay->setInput({}, {});
        Q_EMIT rebuilt();
        return;
    }
    // What follows the pointer goes to the overlay; the base keeps the finished drawings.
    const std::optional<ChartDrawing> &preview = c.previewDrawing();
    // Each visible drawing goes into exactly one of the two lists, so it is not painted twice
    // while it moves.
    QList<ChartDrawing> finished;
    QList<ChartDrawing> moving;
    for (const ChartDrawing &d : c.visibleDrawings()) {
        if (preview && preview->id() == d.id())
            moving.append(*preview);
        else if (m_dragCopy && m_dragCopy->id() == d.id())
            moving.append(*m_dragCopy);
        else
            finished.append(d);
    }
    DrawingsPainterInput base;
    base.activeTool = c.activeTool();
    base.newDrawingColor = c.newDrawingColor();
    base.selectedDrawingId = c.selectedDrawingId();
    base.candleVolumes = m_inputs.candleVolumes;
    base.fontSize = m_inputs.fontSize;
    base.rising = m_inputs.rising;
    base.falling = m_inputs.falling;
    // Copied before the drawings are filled in, so both views share the same colours, font and
    // selection.
    DrawingsPainterInput overlay = base;
    base.drawings = std::move(finished);
    overlay.drawings = std::move(moving);
    overlay.placementPoints = m_placementPoints;
    overlay.hoverPoint = m_hoverPoint;
    QStringList movingIds;
    for (const ChartDrawing &d : overlay.drawings)
        movingIds.append(d.id());
    // A pointer move changes only the overlay, unless a drawing has just left or rejoined the base.
    if (!overlayOnly || movingIds != m_movingIds)
        m_base->setInput(std::move(base), m_inputs.candleTimes);
    // Dragging drawing A changes the ids from none to A, which renews the base without it. Further
    // moves keep A and leave the base alone; the drop goes back to none and the base gets A again.
    m_movingIds = movingIds;
    m_overlay->setInput(std::move(overlay), m_inputs.candleTimes);
    Q_EMIT rebuilt();
}

DrawingPaintState DrawingLayer::paintState() const
{
    return DrawingPaintState{paintedDrawings(), m_controller->activeTool(), m_controller->selectedDrawingId(), mapper()};
}

bool DrawingLayer::handlePointer(const ChartPointerEvent &event)
{
    // Without candle times there is nothing to map a position to, so the chart gets the event.
    if (!m_controller || m_controller->isDisposed() || !m_shown || m_inputs.candleTimes.isEmpty())
        return false;
    // While the drawings load every pointer goes to the chart.
    if (m_controller->isLoading())
        return false;
    const QPointF p = event.pos - plotOrigin();
    switch (event.phase) {
    case PointerPhase::Down: {
        pointerDown(event, p);
        // A second finger or another mouse button leaves the press to the chart, even with a
        // drawing tool active.
        if (m_gestureSuppressed || !isPrimaryButtonDown(event))
            return false;
        // A drawing tool owns every press; the pointer modes only a press on a drawing.
        return m_controller->drawingGestureActive() || !isPointerMode(m_controller->activeTool());
    }
    case PointerPhase::Move:
    case PointerPhase::LongPressMove:
        // Only pointers whose press was counted are followed. A drag with a secondary button, or
        // one begun while the drawings were loading, is ignored.
        if (m_activePointers.contains(event.id))
            pointerMove(p);
        return false;
    case PointerPhase::TapUp:
    case PointerPhase::PanEnd:
    case PointerPhase::LongPressEnd:
        if (m_activePointers.contains(event.id))
            pointerUp(event, p);
        return false;
    case PointerPhase::Cancel:
        pointerCancel(event.id);
        return false;
    case PointerPhase::Hover:
        pointerHover(p);
        return false;
    case PointerPhase::LongPressStart:
    case PointerPhase::Exit:
        return false;
    }
    return false;
}

// Touch and other pointers without a mouse button always count as primary.
bool DrawingLayer::isPrimaryButtonDown(const ChartPointerEvent &event)
{
    return event.kind != PointerKind::Mouse || (event.buttons & kPrimaryButton) != 0;
}

void DrawingLayer::pointerDown(const ChartPointerEvent &event, QPointF p)
{
    if (!isPrimaryButtonDown(event))
        return;
    m_activePointers.insert(event.id);
    // A second finger ends the drawing gesture and also drops points set by earlier taps.
    // Suppression lasts until all fingers are up, so the one left over after a pinch does not
    // start drawing.
    if (m_activePointers.size() >= 2) {
        m_gestureSuppressed = true;
        m_placementPoints.clear();
        m_hoverPoint.reset();
        m_rangeAnchor.reset();
        m_dragCopy.reset();
        m_dragTarget.reset();
        setGestureActive(false);
        forgetLastTap();
        rebuild(true);
        return;
    }
    ChartDrawingController &c = *m_controller;
    const ChartCoordinateMapper map = mapper();
    m_downPosition = p;
    m_downPoint = map.offsetToPoint(p);
    m_dragTarget.reset();
    m_dragHandle.reset();
    const DrawingPaintState state = paintState();
    const std::optional<ChartDrawing> body = hitTestDrawing(state, p);
    const std::optional<ChartDrawing> handle = hitTestSelectedFibonacci(state, p);
    const DrawingTool tool = c.activeTool();
    // A hit on the selected Fibonacci drawing is taken with other tools active too, and it comes
    // before the body hit. With Cursor, a press on empty space has no target and clears the
    // selection.
    if (tool == DrawingTool::Cursor || handle) {
        const std::optional<ChartDrawing> target = handle ? handle : body;
        // A locked drawing can be selected but not dragged. Its gesture flag stays down, so with
        // Cursor the chart may still pan from that press.
        setGestureActive(target && !target->locked());
        if (target && !target->locked()) {
            m_dragTarget = target;
            m_dragHandle = handleIndexAt(map, *target, p);
            // The offset keeps the handle from jumping to the pointer: a handle at (100, 50)
            // pressed at (103, 48) gives (3, -2), which each move takes off again.
            m_grabOffset = m_dragHandle ? p - handlePosition(map, *target, *m_dragHandle) : QPointF();
        }
        c.selectDrawing(target ? std::optional<QString>(target->id()) : std::nullopt);
        return;
    }
    if (isRangeTool(tool)) {
        setGestureActive(true);
        // Allows both press-drag-release and two taps. After a first tap its point is kept in the
        // list, so the second press goes on from there.
        m_rangeAnchor = m_placementPoints.isEmpty() ? *m_downPoint : m_placementPoints.front();
        return;
    }
    if (tool == DrawingTool::Pen) {
        m_placementPoints = {*m_downPoint};
        rebuild(true);
    }
}

void DrawingLayer::pointerMove(QPointF p)
{
    if (m_gestureSuppressed || !m_downPoint || !m_downPosition)
        return;
    // Leaving the tap range voids an earlier tap, so a tap, a drag and another tap are not read as
    // a double tap.
    if (distance(p, *m_downPosition) > kTapSlop)
        forgetLastTap();
    const ChartCoordinateMapper map = mapper();
    const DrawingPoint c = map.offsetToPoint(p);
    const DrawingTool tool = m_controller->activeTool();
    if (isRangeTool(tool) && m_rangeAnchor) {
        m_placementPoints = {*m_rangeAnchor, c};
        rebuild(true);
        return;
    }
    if (tool == DrawingTool::Pen) {
        if (m_placementPoints.isEmpty())
            return;
        // Stroke points are stored as time and price, so the last one is mapped back to measure
        // the gap in pixels. Moves under 3 pixels add nothing.
        if (distance(p, map.pointToOffset(m_placementPoints.back())) < kDragSlop)
            return;
        // A long stroke is thinned evenly along its length, so its shape survives.
        if (m_placementPoints.size() >= kPenThinAt)
            m_placementPoints = thinPenStroke(m_placementPoints, kPenThinTo);
        m_placementPoints.append(c);
        rebuild(true);
        return;
    }
    if (!m_dragTarget || distance(p, *m_downPosition) <= kDragSlop)
        return;
    // Each move starts again from the drawing as it was at the press and applies the whole
    // distance, so rounding errors do not build up.
    const ChartDrawing &target = *m_dragTarget;
    QList<DrawingPoint> points = target.points();
    if (isPositionTool(target.tool()) && m_dragHandle && points.size() >= 3) {
        const DrawingPoint h = map.offsetToPoint(p - m_grabOffset);
        // The points are entry, target and stop. Handle 0 moves the entry freely, 1 and 2 change
        // only the price of target or stop, and any other handle moves the end time, which is
        // stored in the target point.
        switch (*m_dragHandle) {
        case 0:
            points[0] = h;
            break;
        case 1:
            points[1].price = h.price;
            break;
        case 2:
            points[2].price = h.price;
            break;
        default:
            points[1].time = h.time;
            break;
        }
    } else if (!m_dragHandle) {
        // Every point gets the same shift in time and price, so the shape is kept: pressed at
        // price 100 and now at 103, all points rise by 3.
        const double dt = c.time - m_downPoint->time;
        const double dp = c.price - m_downPoint->price;
        for (DrawingPoint &point : points) {
            point.time += dt;
            point.price += dp;
        }
    } else if (*m_dragHandle < points.size()) {
        points[*m_dragHandle] = map.offsetToPoint(p - m_grabOffset);
    }
    // The stored drawing is untouched until release. The copy is matched to it by id and painted
    // in its place.
    m_dragCopy = copyChartDrawing(target, {.points = points});
    rebuild(true);
}

void DrawingLayer::pointerUp(const ChartPointerEvent &event, QPointF p)
{
    m_activePointers.remove(event.id);
    setGestureActive(false);
    // Lifts after a multi-finger touch place nothing; the last one makes the layer ready for a new
    // gesture.
    if (m_gestureSuppressed) {
        if (m_activePointers.isEmpty())
            m_gestureSuppressed = false;
        return;
    }
    // The gesture was reset while the pointer was down, for example by Escape or a change of tool.
    if (!m_downPosition)
        return;
    ChartDrawingController &c = *m_controller;
    const DrawingPoint q = mapper().offsetToPoint(p);
    const bool tap = distance(p, *m_downPosition) < kTapSlop;
    const DrawingTool tool = c.activeTool();
    // Clears what belongs to one press. Placement and hover points are left alone, because a
    // drawing with several points is built over several taps.
    const auto finish = [this] {
        m_downPoint.reset();
        m_downPosition.reset();
        m_dragTarget.reset();
        m_dragHandle.reset();
        m_rangeAnchor.reset();
    };
    // Checked before placement, so the second tap opens the settings instead of adding a point.
    // The first tap may already have set one with a drawing tool, which is why the points are
    // cleared.
    if (!isRangeTool(tool) && !m_dragCopy && tap && handleFibonacciDoubleTap(p, event.timestampMs)) {
        m_placementPoints.clear();
        m_hoverPoint.reset();
        finish();
        rebuild(true);
        return;
    }
    if (!m_dragCopy) {
        if (isRangeTool(tool) && m_rangeAnchor) {
            // With points in the list this is the end of a drag or the second tap, and the range
            // is finished. A first press released within 3 pixels only sets the anchor.
            if (!m_placementPoints.isEmpty() || distance(p, *m_downPosition) > kDragSlop) {
                const DrawingPoint anchor = *m_rangeAnchor;
                m_placementPoints.clear();
                rebuild(true);
                // A QCoro task starts at once and goes on after its handle is dropped, so the
                // result need not be kept. Only the text prompt can make it wait.
                auto task = finishPlacement({anchor, q}, tool);
                Q_UNUSED(task);
            } else {
                m_placementPoints = {*m_rangeAnchor};
                rebuild(true);
            }
        } else if (tool == DrawingTool::Pen) {
            if (m_placementPoints.size() >= 2) {
                auto task = finishPlacement(m_placementPoints, tool);
                Q_UNUSED(task);
            }
        } else if (isPositionTool(tool) && tap) {
            // One tap is enough here, since target and stop are derived from the entry.
            auto task = finishPlacement(positionPointsFromTap(q, p, tool == DrawingTool::ShortPosition), tool);
            Q_UNUSED(task);
        } else if (!isPointerMode(tool) && tap) {
            // One point per tap. The hover point starts on the same spot, so the preview has an
            // end before the pointer moves.
            m_placementPoints.append(q);
            m_hoverPoint = q;
            if (m_placementPoints.size() >= pointsNeeded(tool)) {
                const QList<DrawingPoint> points = m_placementPoints;
                m_placementPoints.clear();
                m_hoverPoint.reset();
                rebuild(true);
                auto task = finishPlacement(points, tool);
                Q_UNUSED(task);
            } else {
                rebuild(true);
            }
        }
    } else {
        // Taken out and cleared before the controller is called, so a rebuild caused by the
        // replacement does not find a drag still going on. If the points are refused, the drawing
        // is shown at its stored place again.
        const ChartDrawing moved = *m_dragCopy;
        m_dragCopy.reset();
        m_dragTarget.reset();
        if (isValidDrawing(moved.tool(), moved.points())) {
            c.replaceDrawing(moved);
        } else if (m_hooks.showMessage) {
            m_hooks.showMessage(drawingText::invalidAnchors());
        }
        rebuild(true);
    }
    finish();
}

void DrawingLayer::pointerHover(QPointF p)
{
    const DrawingPoint h = mapper().offsetToPoint(p);
    // The hook hears of each hover, also when no placement is under way. It gets the position in
    // pane coordinates, hence the origin added back.
    if (m_hooks.onHover)
        m_hooks.onHover(h, p + plotOrigin());
    if (m_gestureSuppressed || m_placementPoints.isEmpty())
        return;
    const DrawingTool tool = m_controller->activeTool();
    if (isPositionTool(tool) || tool == DrawingTool::Pen || m_placementPoints.size() >= pointsNeeded(tool))
        return;
    m_hoverPoint = h;
    rebuild(true);
}

// Also drops points set by earlier taps, not just those of the cancelled press. Suppression ends
// only when no other counted pointer is left.
void DrawingLayer::pointerCancel(int id)
{
    m_activePointers.remove(id);
    setGestureActive(false);
    if (m_activePointers.isEmpty())
        m_gestureSuppressed = false;
    m_placementPoints.clear();
    m_hoverPoint.reset();
    m_dragCopy.reset();
    m_dragTarget.reset();
    m_downPoint.reset();
    m_downPosition.reset();
    m_rangeAnchor.reset();
    rebuild(true);
}

// True only for the second tap. The first selects the drawing and is remembered; the second must
// hit the same one within the time and distance limits. Taps at 1000 and 1350 ms match, while one
// at 1400 ms is exactly 400 later and counts as a new first tap.
bool DrawingLayer::handleFibonacciDoubleTap(QPointF p, qint64 timeMs)
{
    const std::optional<ChartDrawing> d = hitTestDrawing(paintState(), p);
    if (!d || d->tool() != DrawingTool::Fibonacci) {
        forgetLastTap();
        return false;
    }
    m_controller->selectDrawing(d->id());
    if (m_lastTapDrawingId == d->id() && m_lastTapTime && timeMs - *m_lastTapTime < kDoubleTapMs
        && distance(p, m_lastTapPosition) < kDoubleTapSlop) {
        // Forgotten at once, so a third quick tap begins a new pair.
        forgetLastTap();
        if (m_hooks.openFibonacciSettings)
            m_hooks.openFibonacciSettings(*d);
        return true;
    }
    m_lastTapTime = timeMs;
    m_lastTapDrawingId = d->id();
    m_lastTapPosition = p;
    return false;
}

QList<DrawingPoint> DrawingLayer::positionPointsFromTap(const DrawingPoint &e, QPointF tap, bool isShort) const
{
    // The distance is 12 percent of the visible price range, with a floor of 0.1 percent of the
    // price. On a scale from 100 to 200, an entry at 150 gives 12, so a long position gets target
    // 162 and stop 138.
    double d = std::max((m_pane.valueScale().top() - m_pane.valueScale().bottom()) * 0.12, std::fabs(e.price) * 0.001);
    // Capped at 90 percent of the price, so for a positive entry the lower level stays above zero.
    d = std::min(d, 0.9 * e.price);
    const ChartCoordinateMapper map = mapper();
    const double width = map.size().width();
    const double b = std::clamp(0.28 * width, 80.0, 220.0);
    // The box runs to the right when at least 48 pixels are left there, otherwise to the left. On
    // a plot 600 wide its length is 168: a tap at 300 ends at 468, one at 580 ends at 412.
    const double endX = width - tap.x() >= 48 ? tap.x() + std::min(b, width - tap.x() - 4) : std::max(tap.x() - b, 4.0);
    const double endTime = map.offsetToPoint(QPointF(endX, tap.y())).time;
    const DrawingPoint target{endTime, isShort ? e.price - d : e.price + d};
    const DrawingPoint stop{e.time, isShort ? e.price + d : e.price - d};
    return {e, target, stop};
}

// Added shares the last message only to complete the switch; finishPlacement asks for a message
// only after a refusal.
QString DrawingLayer::refusalMessage(AddDrawingResult result)
{
    switch (result) {
    case AddDrawingResult::StillLoading:
        return drawingText::stillLoading();
    case AddDrawingResult::TooManyStored:
        return drawingText::tooManyStored();
    case AddDrawingResult::InvalidPoints:
        return drawingText::invalidAnchors();
    case AddDrawingResult::TooManyVisible:
    case AddDrawingResult::Added:
        break;
    }
    return drawingText::tooManyVisible();
}

QCoro::Task<> DrawingLayer::finishPlacement(QList<DrawingPoint> points, DrawingTool tool)
{
    // Either object may be destroyed while the text prompt is open, so both are held as guarded
    // pointers and checked after the wait. Points and tool are passed by value and live on in the
    // coroutine.
    QPointer<DrawingLayer> self(this);
    QPointer<ChartDrawingController> controller = m_controller;
    if (!controller)
        co_return;
    // Remembered so that the text is not added to another set of drawings than the one the points
    // were chosen on.
    const QString storageKey = controller->storageKey();
    const quint64 generation = controller->loadGeneration();
    const QString timeframe = controller->timeframe();
    if (!isValidDrawing(tool, points)) {
        if (m_hooks.showMessage)
            m_hooks.showMessage(drawingText::invalidAnchors());
        rebuild(true);
        co_return;
    }
    QString text;
    if (tool == DrawingTool::Text) {
        if (!m_hooks.promptForText)
            co_return;
        const std::optional<QString> entered = co_await m_hooks.promptForText(QString());
        // A switch of symbol, timeframe or a reload while the prompt was open drops the placement.
        if (!self || !controller || controller->isDisposed() || !entered || controller->storageKey() != storageKey
            || controller->loadGeneration() != generation || controller->timeframe() != timeframe)
            co_return;
        text = *entered;
    }
    const ChartDrawing drawing = newChartDrawing(
        {.id = newDrawingId(), .tool = tool, .points = points, .color = controller->newDrawingColor(), .text = text});
    const AddDrawingResult result = controller->addDrawing(drawing);
    if (result != AddDrawingResult::Added) {
        if (self && m_hooks.showMessage)
            m_hooks.showMessage(refusalMessage(result));
    } else if (isPositionTool(tool) || tool == DrawingTool::Fibonacci || tool == DrawingTool::Channel) {
        // These drawings are usually adjusted after placing, so Cursor takes over with the new
        // drawing selected. Other tools stay active for the next drawing.
        controller->setActiveTool(DrawingTool::Cursor);
        controller->selectDrawing(drawing.id());
    }
    if (self) {
        m_placementPoints.clear();
        m_hoverPoint.reset();
        rebuild(true);
    }
}

bool DrawingLayer::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_controller || m_controller->isDisposed() || !m_shown)
        return false;
    ChartDrawingController &c = *m_controller;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (key) {
    case Qt::Key_Escape:
        // Escape works in steps: the first press drops the gesture, the next clears the selection,
        // and with neither the key is passed on.
        if (!m_placementPoints.isEmpty() || m_dragCopy || m_rangeAnchor || m_downPosition) {
            resetGesture();
            rebuild(true);
            return true;
        }
        if (c.selectedDrawingId()) {
            c.selectDrawing(std::nullopt);
            return true;
        }
        return false;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // A selected drawing that is not visible is not deleted, so the key cannot remove
        // something the user does not see.
        if (!selectedVisibleDrawing())
            return false;
        c.deleteSelectedDrawing();
        return true;
    case Qt::Key_Z:
        if (!ctrl)
            return false;
        if (shift)
            c.redoDrawings();
        else
            c.undoDrawings();
        // Taken even when there is nothing left to undo or redo.
        return true;
    case Qt::Key_Y:
        // The other desktops' redo key.
        if (!ctrl || shift)
            return false;
        c.redoDrawings();
        return true;
    default:
        return false;
    }
}

} // namespace vantorel

namespace vantorel {

// The controller must still exist; unlike the event handlers, this does not check for it.
ChartDrawingController &DrawingLayer::controller() const
{
    return *m_controller;
}

} // namespace vantorel
