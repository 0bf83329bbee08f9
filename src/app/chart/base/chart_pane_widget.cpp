/*
 * Hosts one chart pane in a widget: it paints the pane, turns mouse and touch input into pointer
 * events, and pans and zooms. The base layer is kept in an image, so a frame that changes only the
 * overlay draws that image and the overlay on top. Pointer input runs through the phase classifier
 * and then the router, where the pan is one listener; the pan and the wheel drive the gesture
 * handler, which exists only between setGestures and clearGestures. The pane belongs to its model,
 * and the pointer to it becomes null when the model is destroyed.
 */
#include "chart/base/chart_pane_widget.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QLineF>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointingDevice>
#include <QTimer>
#include <QTimerEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include "chart/base/chart_gestures.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_scroll_zoom_filter.h"
#include "chart/base/pointer_tests.h"

namespace vantorel {

namespace {

// The classifier is built with the same distance, so its threshold and that of the pan cannot
// drift apart.
constexpr double kDragDistance = 10.0;

int buttonsOf(Qt::MouseButtons buttons)
{
    // Other buttons map to nothing, so a press with only the middle button carries 0.
    int out = 0;
    if (buttons & Qt::LeftButton)
        out |= kPrimaryButton;
    if (buttons & Qt::RightButton)
        out |= kSecondaryButton;
    return out;
}

PointerKind kindOf(const QPointingDevice *device)
{
    // Touch has no case here: touch() sets that kind itself, and mouse events made from a touch
    // screen are dropped before this is asked.
    if (!device)
        return PointerKind::Mouse;
    switch (device->pointerType()) {
    case QPointingDevice::PointerType::Pen:
        return PointerKind::Stylus;
    case QPointingDevice::PointerType::Eraser:
        return PointerKind::InvertedStylus;
    default:
        return PointerKind::Mouse;
    }
}

// Mouse events the platform made from a touch: the touch itself already came through.
bool fromTouch(const QMouseEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

// The ratio of what is painted into: the window's backing store, or a grab at another ratio.
double paintRatio(QPainter &painter, const QWidget &widget)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const double dpr = device ? device->devicePixelRatioF() : widget.devicePixelRatioF();
    return dpr > 0 ? dpr : 1.0;
}

} // namespace

ChartPaneWidget::ChartPaneWidget(ChartPane &pane, QWidget *parent)
    : QWidget(parent), m_pane(&pane), m_classifier(kDragDistance)
{
    // Without tracking, moves arrive only while a button is held, and hovering would never reach
    // the classifier.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // update() posts one request however often the pane raises before it is served.
    pane.setInvalidationHandler([this](InvalidationLevel) { update(); });
    // The model's panes are already gone when destroyed is emitted, so the pointer is dropped and
    // the destructor below leaves the pane alone.
    connect(&pane.model(), &QObject::destroyed, this, [this] {
        m_pane = nullptr;
        update();
    });
}

ChartPaneWidget::~ChartPaneWidget()
{
    // The handler captures this widget, so a pane that lives longer must not keep it.
    if (m_pane)
        m_pane->setInvalidationHandler({});
}

void ChartPaneWidget::setGestures(ViewTransformController &controller, const ChartZoomConfig &config)
{
    // A second call replaces the first, so the pan and the filter are never registered twice. The
    // controller is held by reference and must outlive the gestures.
    clearGestures();
    m_gestures = std::make_unique<ChartGestureHandler>(controller, config);
    syncPlotSize();
    // The pan acts only on moves after a Down, so a claim made at that Down by any listener,
    // added before or after this one, keeps the pan out of the gesture.
    m_panListener = m_router.addListener([this](const ChartPointerEvent &e) { return pan(e); }, true);
    m_wheelFilter = new ChartScrollZoomFilter(this);
    installEventFilter(m_wheelFilter);
}

void ChartPaneWidget::clearGestures()
{
    if (!m_gestures)
        return;
    // The order matters: the pan listener uses m_gestures without a null check, so it leaves the
    // router before the handler is reset.
    endPan();
    m_router.removeListener(m_panListener);
    m_panListener = 0;
    removeEventFilter(m_wheelFilter);
    delete std::exchange(m_wheelFilter, nullptr);
    m_gestures.reset();
}

std::optional<QRectF> ChartPaneWidget::itemRect(const QString &key) const
{
    return m_pane ? m_pane->itemRect(key) : std::nullopt;
}

void ChartPaneWidget::afterNextFrame(std::function<void()> callback)
{
    m_afterFrame.push_back(std::move(callback));
    // A hidden or empty widget gets no paint event, so the callback goes straight to the finished
    // list; it still runs later from the event loop, not inside this call.
    if (isVisible() && !size().isEmpty())
        update();
    else
        frameDone();
}

void ChartPaneWidget::frameDone()
{
    // Callbacks go from waiting for a frame to waiting for the timer. When a timer is already
    // posted, they join its batch instead of posting another.
    std::move(m_afterFrame.begin(), m_afterFrame.end(), std::back_inserter(m_finishedFrame));
    m_afterFrame.clear();
    if (m_finishedFrame.empty() || m_finishPosted)
        return;
    m_finishPosted = true;
    // Not from inside paintEvent: the callbacks may lay out or resize widgets.
    QTimer::singleShot(0, this, [this] { runFinishedFrame(); });
}

void ChartPaneWidget::runFinishedFrame()
{
    m_finishPosted = false;
    // The list is taken out first, so a callback that calls afterNextFrame adds to a fresh list
    // and not to the one being walked.
    const auto callbacks = std::exchange(m_finishedFrame, {});
    for (const auto &callback : callbacks)
        callback();
}

void ChartPaneWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_pane)
        return;
    const double dpr = paintRatio(painter, *this);
    // Taken before painting, so an invalidation raised while painting stays pending and asks for
    // another frame.
    const InvalidationLevel level = m_pane->takePending();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // A level below Light keeps the base image. Size, ratio and theme generation are compared too,
    // since a grab at another ratio needs a new image with nothing pending: 300 x 200 at 1.5 needs
    // 450 x 300 pixels.
    const bool stale = level >= InvalidationLevel::Light || m_base.size() != pixels
                       || m_base.devicePixelRatio() != dpr || m_baseGeneration != m_pane->model().theme().generation;
    if (stale)
        paintBase(dpr);
    painter.drawImage(0, 0, m_base);
    m_pane->paint(PaneLayer::Overlay, painter, dpr);
    ++m_overlayPaints;
    frameDone();
}

void ChartPaneWidget::paintBase(double dpr)
{
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_base.size() != pixels)
        m_base = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_base.setDevicePixelRatio(dpr);
    // The image is reused while its size stays the same, so the previous frame has to be cleared
    // or it would show through.
    m_base.fill(Qt::transparent);
    QPainter painter(&m_base);
    m_pane->paint(PaneLayer::Base, painter, dpr);
    m_baseGeneration = m_pane->model().theme().generation;
    ++m_baseRepaints;
}

void ChartPaneWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pane) {
        // Starts from the current geometry, so only the size changes and values such as left are
        // kept.
        PaneGeometry geometry = m_pane->geometry();
        geometry.size = QSizeF(size());
        m_pane->setGeometry(geometry);
        // setGeometry stays silent when the geometry already matches, so the pane is marked here
        // in any case.
        m_pane->invalidate(InvalidationLevel::Light);
    }
    syncPlotSize();
    Q_EMIT measured(QSizeF(size()));
}

void ChartPaneWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // No release comes to a hidden widget, and no frame to the callbacks waiting for one.
    cancelAll();
    frameDone();
}

bool ChartPaneWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent *>(event));
        // Accepting the TouchBegin is what makes Qt deliver the updates and the end of that touch
        // to this widget.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

ChartPointerEvent ChartPaneWidget::mousePointer(const QMouseEvent *event) const
{
    ChartPointerEvent raw;
    raw.id = kMousePointer;
    raw.kind = kindOf(event->pointingDevice());
    raw.buttons = buttonsOf(event->buttons());
    raw.pos = event->position();
    raw.timestampMs = qint64(event->timestamp());
    raw.modifiers = event->modifiers();
    return raw;
}

void ChartPaneWidget::mousePressEvent(QMouseEvent *event)
{
    if (fromTouch(event))
        return;
    const ChartPointerEvent raw = mousePointer(event);
    m_lastMouse = raw.pos;
    // A second button during a press changes the buttons of the gesture, it starts none.
    if (m_classifier.isPressed(kMousePointer))
        dispatch(m_classifier.move(raw));
    else
        pressed(raw);
}

void ChartPaneWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (fromTouch(event))
        return;
    const ChartPointerEvent raw = mousePointer(event);
    m_lastMouse = raw.pos;
    dispatch(m_classifier.move(raw));
}

void ChartPaneWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a known press is dropped, for example when hiding the widget has cancelled
    // the gesture in between.
    if (fromTouch(event) || !m_classifier.isPressed(kMousePointer))
        return;
    ChartPointerEvent raw = mousePointer(event);
    m_lastMouse = raw.pos;
    // With left and right both down, letting go of one is a move with the remaining button; only
    // the last release ends the gesture.
    if (event->buttons() != Qt::NoButton) {
        dispatch(m_classifier.move(raw));
        return;
    }
    // The release names the button that went up, so a listener can tell a primary tap.
    raw.buttons = buttonsOf(event->button());
    released(raw);
}

void ChartPaneWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    ChartPointerEvent raw;
    raw.id = kMousePointer;
    // A leave event is passed as a plain QEvent without a position, so the last one seen stands
    // in.
    raw.pos = m_lastMouse;
    dispatch(m_classifier.leave(raw));
}

void ChartPaneWidget::wheelEvent(QWheelEvent *event)
{
    // The filter has already taken the steps that scroll the page; the rest belong to the chart.
    if (!m_gestures || !m_pane) {
        event->ignore();
        return;
    }
    syncPlotSize();
    const bool trackpad = isTrackpadScroll(event->pixelDelta(), event->angleDelta(), event->phase());
    // A trackpad scroll with no horizontal part is refused by trackpadScroll and zooms like a
    // wheel. The focal x counts from the plot's left edge: with left at 40, a pointer at 240 gives
    // 200.
    if (!trackpad || !m_gestures->trackpadScroll(event->pixelDelta()))
        m_gestures->wheelZoom(event->angleDelta().y(), event->position().x() - m_pane->geometry().left);
    event->accept();
}

void ChartPaneWidget::touch(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        // Walks a copy, because cancelled() erases from m_touches.
        for (const int id : std::set<int>(m_touches)) {
            ChartPointerEvent raw;
            raw.id = id;
            raw.kind = PointerKind::Touch;
            cancelled(raw);
        }
        return;
    }
    for (const QEventPoint &point : event->points()) {
        ChartPointerEvent raw;
        raw.id = kFirstTouchPointer + point.id();
        raw.kind = PointerKind::Touch;
        raw.buttons = kPrimaryButton;
        raw.pos = point.position();
        raw.timestampMs = qint64(event->timestamp());
        raw.modifiers = event->modifiers();
        switch (point.state()) {
        case QEventPoint::Pressed:
            m_touches.insert(raw.id);
            pressed(raw);
            break;
        case QEventPoint::Updated:
            // Moves and releases count only for ids still in the set, so a finger cancelled by
            // hiding the widget stays silent until it is pressed again.
            if (m_touches.contains(raw.id))
                dispatch(m_classifier.move(raw));
            break;
        case QEventPoint::Released:
            if (m_touches.erase(raw.id) > 0) {
                raw.buttons = 0;
                released(raw);
            }
            break;
        default:
            break;
        }
    }
}

void ChartPaneWidget::pressed(const ChartPointerEvent &raw)
{
    // Each pointer has at most one timer. Overwriting the map entry of a running one would lose
    // its id, and it could no longer be killed.
    stopLongPress(raw.id);
    m_longPress[raw.id] = startTimer(PointerPhaseClassifier::kLongPressMs);
    dispatch(m_classifier.press(raw));
}

void ChartPaneWidget::released(const ChartPointerEvent &raw)
{
    stopLongPress(raw.id);
    dispatch(m_classifier.release(raw));
}

void ChartPaneWidget::cancelled(const ChartPointerEvent &raw)
{
    stopLongPress(raw.id);
    m_touches.erase(raw.id);
    dispatch(m_classifier.cancel(raw));
}

void ChartPaneWidget::stopLongPress(int pointer)
{
    if (const auto it = m_longPress.find(pointer); it != m_longPress.end()) {
        killTimer(it->second);
        m_longPress.erase(it);
    }
}

void ChartPaneWidget::timerEvent(QTimerEvent *event)
{
    // The map is keyed by pointer, so the timer id is searched among the values; a timer that is
    // not a long press goes to the base class.
    const auto it = std::find_if(m_longPress.begin(), m_longPress.end(),
                                 [&](const auto &entry) { return entry.second == event->timerId(); });
    if (it == m_longPress.end()) {
        QWidget::timerEvent(event);
        return;
    }
    const int pointer = it->first;
    // startTimer repeats until killed, so the timer is stopped the first time it fires.
    stopLongPress(pointer);
    ChartPointerEvent start;
    if (m_classifier.longPressDue(pointer, &start))
        dispatch(start);
}

void ChartPaneWidget::cancelAll()
{
    // Collects the ids first, since cancelled() changes m_touches. The mouse is added only while
    // pressed, so hovering alone produces no cancel.
    std::set<int> ids = m_touches;
    if (m_classifier.isPressed(kMousePointer))
        ids.insert(kMousePointer);
    for (const int id : ids) {
        ChartPointerEvent raw;
        raw.id = id;
        raw.kind = id == kMousePointer ? PointerKind::Mouse : PointerKind::Touch;
        raw.pos = id == kMousePointer ? m_lastMouse : QPointF();
        cancelled(raw);
    }
}

void ChartPaneWidget::dispatch(const ChartPointerEvent &event)
{
    m_router.dispatch(event);
    // A claimed gesture reaches the pan with nothing after its Down, not even its end.
    if (m_panPointer == event.id && !continuesInteraction(event.phase))
        endPan();
}

bool ChartPaneWidget::pan(const ChartPointerEvent &event)
{
    switch (event.phase) {
    case PointerPhase::Down:
        // A second finger is the pinch's, not a pan.
        if (m_panPointer && *m_panPointer != event.id) {
            // The new finger does not take over either: m_panPointer is now empty, and moves of
            // both fingers are ignored until another Down starts a pan.
            endPan();
        } else if (isPrimaryPointer(event.kind, event.buttons)) {
            m_panPointer = event.id;
            m_panFrom = event.pos;
        }
        break;
    case PointerPhase::Move:
        // An empty m_panPointer compares unequal to every id, so moves without a primary press,
        // hovering included, stop here.
        if (m_panPointer != event.id)
            break;
        if (!m_gestures->dragging()) {
            // Measured in a straight line from the Down: 6 across and 8 down make exactly 10 and
            // start the pan, though only the x part shifts the chart.
            if (QLineF(m_panFrom, event.pos).length() < kDragDistance)
                break;
            syncPlotSize();
            // From the Down, so the content stays under the pointer.
            m_gestures->beginDrag(m_panFrom);
        }
        m_gestures->dragTo(event.pos);
        break;
    case PointerPhase::LongPressStart:
        // After this, later moves of the same pointer no longer match, so a long press cannot turn
        // into a pan.
        if (m_panPointer == event.id)
            endPan();
        break;
    default:
        break;
    }
    return false;
}

void ChartPaneWidget::endPan()
{
    // Also called when no pan is running; it then changes nothing.
    m_panPointer.reset();
    if (m_gestures)
        m_gestures->endDrag();
}

void ChartPaneWidget::syncPlotSize()
{
    if (!m_gestures || !m_pane)
        return;
    // The pane builds its time scale from the width of this same rectangle, so the pan limits and
    // the drawing agree.
    const QRectF plot = m_pane->geometry().plotRect();
    m_gestures->setPlotSize(plot.width(), plot.height());
}

} // namespace vantorel
