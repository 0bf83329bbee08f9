/*
 * Turns touches into pinches of the shared transform and keeps the page still meanwhile. Touches
 * delivered to the area go through event() to both the PinchTracker and the two-finger recognizer;
 * those of other widgets come through an application-wide event filter, which the tracker switches
 * on and off, and reach the tracker alone. When the recognizer accepts, the tracker begins the
 * pinch, and it calls back through its Host to hold and release the enclosing scroll areas. The
 * holds and the installed filter outlast single events, so the destructor undoes both.
 */
#include "chart/base/chart_pinch_area.h"

#include <QApplication>
#include <QEventPoint>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTouchEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vantorel {

ChartPinchArea::ChartPinchArea(ViewTransformController &controller, QWidget *chartBox, Options options,
                               QWidget *parent)
    : QWidget(parent), m_chartBox(chartBox), m_options(std::move(options))
{
    setObjectName(u"chart-pinch-area"_s);
    setAttribute(Qt::WA_AcceptTouchEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PinchTracker::Host host;
    // Global coordinates, to match the globalPosition() of the touch points. There is no geometry
    // once the box is destroyed (the QPointer is then null), while it is hidden, or while it has
    // no width.
    host.chartBox = [this]() -> std::optional<QRectF> {
        if (!m_chartBox || !m_chartBox->isVisible() || m_chartBox->width() <= 0)
            return std::nullopt;
        return QRectF(m_chartBox->mapToGlobal(QPointF(0, 0)), QSizeF(m_chartBox->size()));
    };
    host.isChildGestureActive = [this] { return m_options.isChildGestureActive && m_options.isChildGestureActive(); };
    host.anyEnclosingScrollableScrolling = [this] { return anyScrolling(); };
    host.holdScrolls = [this] { holdScrolls(); };
    host.releaseScrolls = [this] { releaseScrolls(); };
    host.setGlobalRoute = [this](bool on) {
        // The flag tells the destructor whether a filter is still on the application.
        if (on == m_filterInstalled)
            return;
        m_filterInstalled = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    };
    host.onPinchStart = [this] {
        if (m_options.onPinchStart)
            m_options.onPinchStart();
    };
    host.onPinchEnd = [this] {
        if (m_options.onPinchEnd)
            m_options.onPinchEnd();
    };
    m_tracker = std::make_unique<PinchTracker>(controller, std::move(host));
    m_tracker->setMaxScale(m_options.maxScale);
    m_tracker->setInsets(m_options.leftInset, m_options.rightInset);

    // Set after the tracker is made, since these callbacks dereference it.
    m_recognizer.trackedCount = [this] { return m_tracker->trackedCount(); };
    m_recognizer.mayAccept = [this] { return m_tracker->childGestureAtStart() || anyScrolling(); };
    m_recognizer.onAccepted = [this] { m_tracker->beginPinch(); };
}

ChartPinchArea::~ChartPinchArea()
{
    releaseScrolls();
    if (m_filterInstalled)
        qApp->removeEventFilter(this);
    m_filterInstalled = false;
}

void ChartPinchArea::setContent(QWidget *content)
{
    // The layout makes the content a child of the area. A second call stacks another widget below
    // the first instead of replacing it.
    layout()->addWidget(content);
}

void ChartPinchArea::setMaxScale(double maxScale)
{
    m_options.maxScale = maxScale;
    m_tracker->setMaxScale(maxScale);
}

void ChartPinchArea::setInsets(double left, double right)
{
    m_options.leftInset = left;
    m_options.rightInset = right;
    m_tracker->setInsets(left, right);
}

bool ChartPinchArea::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        onAreaTouch(static_cast<QTouchEvent *>(event));
        // Touches that reach the area itself are ours; the route sees the rest.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool ChartPinchArea::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // The area's own events arrive through event(); this is every other widget's touches.
        if (watched != this && watched->isWidgetType())
            onGlobalTouch(static_cast<QTouchEvent *>(event));
        break;
    default:
        break;
    }
    // The filter only observes: returning false lets every touch go on to its widget.
    return false;
}

void ChartPinchArea::onAreaTouch(QTouchEvent *touch)
{
    for (const QEventPoint &p : touch->points()) {
        const QPointF global = p.globalPosition();
        // A cancel ends every point of the event, whatever state the point itself reports.
        if (touch->type() == QEvent::TouchCancel || p.state() == QEventPoint::Released) {
            m_recognizer.pointerEnded(p.id());
            m_tracker->onGlobalTouchEnd(p.id());
        } else if (p.state() == QEventPoint::Pressed) {
            // The tracker hears of the finger before the recognizer, whose callbacks read their
            // answers from the tracker.
            m_tracker->onAreaTouchDown(p.id(), global);
            m_recognizer.pointerAllowed(p.id());
        } else {
            m_tracker->onGlobalTouchMove(p.id(), global);
        }
    }
}

void ChartPinchArea::onGlobalTouch(QTouchEvent *touch)
{
    for (const QEventPoint &p : touch->points()) {
        const QPointF global = p.globalPosition();
        if (touch->type() == QEvent::TouchCancel || p.state() == QEventPoint::Released)
            m_tracker->onGlobalTouchEnd(p.id());
        else if (p.state() == QEventPoint::Pressed)
            m_tracker->onGlobalTouchDown(p.id(), global);
        else
            m_tracker->onGlobalTouchMove(p.id(), global);
    }
}

QList<QScrollArea *> ChartPinchArea::enclosingScrollAreas() const
{
    QList<QScrollArea *> areas;
    // Starts at the parent, so scroll areas inside the content are not found; the nearest one
    // comes first.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            areas << area;
    }
    return areas;
}

bool ChartPinchArea::anyScrolling() const
{
    for (QScrollArea *area : enclosingScrollAreas()) {
        QWidget *viewport = area->viewport();
        // Asked first because QScroller::scroller() would create a scroller for a viewport that
        // has none.
        if (!QScroller::hasScroller(viewport))
            continue;
        const QScroller::State state = QScroller::scroller(viewport)->state();
        // A finger that is merely pressed on the page does not count, only a drag or a running
        // fling.
        if (state == QScroller::Dragging || state == QScroller::Scrolling)
            return true;
    }
    return false;
}

void ChartPinchArea::holdScrolls()
{
    for (QScrollArea *area : enclosingScrollAreas()) {
        if (QScroller::hasScroller(area->viewport()))
            QScroller::scroller(area->viewport())->stop();
        QScrollBar *bar = area->verticalScrollBar();
        Hold hold{area, bar->value(), {}};
        const int value = hold.value;
        // Puts the bar back whenever something moves it. Held at 300 and dragged to 340, the slot
        // sets 300 again; the nested signal then carries 300 and ends there. The value is captured
        // by copy, so it does not depend on m_holds, and the bar is the connection's own sender,
        // so the slot cannot outlive it.
        hold.keep = connect(bar, &QScrollBar::valueChanged, this, [bar, value](int now) {
            if (now != value)
                bar->setValue(value);
        });
        m_holds << hold;
    }
}

// Does nothing when nothing is held, so the destructor can call it whether or not a pinch was
// running. An area destroyed during the hold has a null pointer and is skipped.
void ChartPinchArea::releaseScrolls()
{
    for (Hold &hold : m_holds) {
        disconnect(hold.keep);
        // Stop again so a drag that went on under the hold ends without a fling.
        if (hold.area && QScroller::hasScroller(hold.area->viewport()))
            QScroller::scroller(hold.area->viewport())->stop();
    }
    m_holds.clear();
}

} // namespace vantorel
