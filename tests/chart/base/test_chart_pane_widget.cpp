/*
 * Sends mouse, touch, wheel, resize and paint requests to a ChartPaneWidget and checks what comes
 * out: repaint counts, router events, transform changes and frame callbacks. Most tests build a
 * Host, note its counters once it is quiet, cause one change, then wait for a frame and compare
 * the counters with the noted ones. Nearly all of them need a running event loop, since frames,
 * long presses and deferred callbacks arrive through it. The last two tests leave the pane out and
 * check where a HoverCardOverlay puts its card over a plain widget.
 */
#include <QImage>
#include <QLabel>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "chart/base/chart_gestures.h"
#include "chart/base/chart_model.h"
#include "chart/base/chart_pane.h"
#include "chart/base/chart_pane_widget.h"
#include "chart/base/hover_card_overlay.h"
#include "chart/base/pane_view.h"
#include "chart/base/view_transform_controller.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

namespace {

// A view that fills its pane and counts how often it is drawn.
class CountingView final : public PaneView
{
public:
    explicit CountingView(PaneLayer layer) : PaneView(layer) {}
    // Goes up by one per draw() call, so a test can tell a layer that was really drawn from one
    // whose stored result was reused.
    int draws = 0;

protected:
    // Nothing to build or convert: only the fact that the view is drawn matters here.
    void rebuild(const PaneContext &, UpdateKind) override {}
    void convert(const PaneContext &) override {}
    // draw() is const in the base class, so the count is raised through a cast. That is defined
    // behaviour as long as the view itself is not a const object; Host makes its views through
    // addView and holds them by non-const reference.
    void draw(QPainter &, const PaneContext &) const override { ++const_cast<CountingView *>(this)->draws; }
};

// One pane with a counting view in each layer, shown in a 400 x 200 widget. The pane keeps 40 px
// on the left and 60 on the right for its axes.
struct Host
{
    // Declaration order matters: the model refers to the transform, the pane and views come from
    // the model, and the widget refers to the pane. Members are destroyed in reverse, so the
    // widget goes before the pane and model it draws from.
    ViewTransformController transform;
    ChartModel model{transform};
    ChartPane &pane = model.addPane(u"price"_s);
    CountingView &base = pane.addView<CountingView>(PaneLayer::Base);
    CountingView &overlay = pane.addView<CountingView>(PaneLayer::Overlay);
    ChartPaneWidget widget{pane};

    // Pass false to get a widget that has never been shown, either to test it hidden or to place
    // it in another window first.
    explicit Host(bool show = true)
    {
        model.setTimeAxis(100, -0.6, 99.4);
        // The 10 x 10 size is only a start, since the widget lays the pane out to its own size.
        // The axis room given here is what stays.
        pane.setGeometry(PaneGeometry{QSizeF(10, 10), 40, 60, 0, 22});
        widget.resize(400, 200);
        if (show) {
            widget.show();
            // A QVERIFY would merely return from the constructor and let the test carry on with a
            // half-made host; qFatal ends the run.
            if (!QTest::qWaitForWindowExposed(&widget))
                qFatal("the pane widget was never exposed");
            // Lets the first paints of a new window go by, so that counts read by a test
            // afterwards start from rest.
            settle();
        }
    }

    // Runs the event loop until no paint is pending.
    void settle()
    {
        // No paint count is -1, so the loop body runs at least once. It ends after a 30 ms wait in
        // which the count stood still: if it goes from 3 to 4 during one wait, another wait
        // follows.
        int paints = -1;
        while (paints != widget.overlayPaints()) {
            paints = widget.overlayPaints();
            QTest::qWait(30);
        }
    }

    // Waits for the next paint, then lets the loop run on to show there was only one.
    bool nextFrame()
    {
        // The count is read on entry, so call this straight after the change, before anything else
        // runs the event loop; a frame painted earlier would be missed. It returns false if no
        // paint comes within 1000 ms. Callers compare with their own earlier count plus one, which
        // also catches a second paint let through by settle().
        const int before = widget.overlayPaints();
        if (!QTest::qWaitFor([&] { return widget.overlayPaints() > before; }, 1000))
            return false;
        settle();
        return true;
    }
};

// A snapshot of the widget's two paint counters, taken before a change. The overlay count rises
// with each frame, while the base count rises only when the base layer has to be made again.
struct Counts
{
    int base;
    int overlay;
};

Counts countsOf(const Host &host)
{
    return {host.widget.baseRepaints(), host.widget.overlayPaints()};
}

QString phaseName(PointerPhase phase)
{
    // The phase's numeric value is the index, so the names must stay in the order of PointerPhase
    // and a new phase needs an entry at its own place.
    static const char *const names[] = {"Hover", "Down",         "Move",       "TapUp", "PanEnd",
                                        "LongPressStart", "LongPressMove", "LongPressEnd", "Exit", "Cancel"};
    return QString::fromLatin1(names[static_cast<int>(phase)]);
}

enum class Action { Press, RightPress, Move, Release, RightRelease, Wait, Leave };

// One scripted input. Wait reads only waitMs, Leave reads neither field, and the other actions
// read only pos, in widget coordinates.
struct Step
{
    Action action;
    QPoint pos;
    int waitMs = 0;
};

void perform(ChartPaneWidget &widget, const Step &step)
{
    switch (step.action) {
    case Action::Press:
        QTest::mousePress(&widget, Qt::LeftButton, {}, step.pos);
        break;
    case Action::RightPress:
        QTest::mousePress(&widget, Qt::RightButton, {}, step.pos);
        break;
    case Action::Move:
        QTest::mouseMove(&widget, step.pos);
        break;
    case Action::Release:
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, step.pos);
        break;
    case Action::RightRelease:
        QTest::mouseRelease(&widget, Qt::RightButton, {}, step.pos);
        break;
    case Action::Wait:
        // Waits with the event loop running, which lets the long-press timer fire between two
        // inputs.
        QTest::qWait(step.waitMs);
        break;
    case Action::Leave: {
        // A leave event carries no position, so the Exit phase that follows has to take its point
        // from the last hover. It is sent directly and has been handled by the time sendEvent
        // returns.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
        break;
    }
    }
}

QPointingDevice *touchScreen()
{
    // Made on first use and then shared by later calls, so the press, move and release of one
    // touch come from the same device.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// A wheel step at a widget point, through the widget's event filters; true when the widget took it.
bool sendWheel(QWidget &widget, QPointF pos, QPoint angle, Qt::KeyboardModifiers modifiers, QPoint pixels = {},
               Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    QWheelEvent event(pos, widget.mapToGlobal(pos), pixels, angle, Qt::NoButton, modifiers, phase, false);
    // Events start out accepted, so the flag is cleared first; a true result then means that
    // something took the step. A page that scrolls can still leave it false, which is why the
    // wheel table has separate columns for scrolling and accepting.
    event.setAccepted(false);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

} // namespace

// Lets a test table hold a list of steps in a column. It specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

// The widget a chart pane is shown in: what each invalidation repaints, when frame callbacks
// run, how pointer events reach the router and the gestures; and the hover card over a chart.
class ChartPaneWidgetTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cursorRepaintsOnlyTheOverlay()
    {
        Host host;
        // The crosshair's way: a hover moves an overlay view.
        host.widget.router().addListener([&](const ChartPointerEvent &e) {
            if (e.phase == PointerPhase::Hover)
                host.overlay.update(UpdateKind::View);
            // False leaves the event unclaimed; true on a Down would keep the gestures from
            // panning.
            return false;
        });
        const Counts before = countsOf(host);
        const int baseDraws = host.base.draws;
        QTest::mouseMove(&host.widget, QPoint(120, 80));
        QVERIFY(host.nextFrame());
        QCOMPARE(host.widget.overlayPaints(), before.overlay + 1);
        QCOMPARE(host.widget.baseRepaints(), before.base);
        // Checks the view itself as well as the widget's counter: the frame must reuse the stored
        // base rather than draw the base view again.
        QCOMPARE(host.base.draws, baseDraws);
    }

    // Each row gives how many changes of each sort happen in one turn and how many base repaints
    // they may cost together. The last row mixes two transform changes with three overlay updates
    // and still expects one.
    void oneTurnPaintsOnce_data()
    {
        QTest::addColumn<int>("transformChanges");
        QTest::addColumn<int>("baseViewUpdates");
        QTest::addColumn<int>("overlayViewUpdates");
        QTest::addColumn<int>("baseRepaints");
        QTest::newRow("five transform changes") << 5 << 0 << 0 << 1;
        QTest::newRow("five light invalidations") << 0 << 5 << 0 << 1;
        QTest::newRow("five cursor invalidations") << 0 << 0 << 5 << 0;
        QTest::newRow("cursor and light together") << 2 << 0 << 3 << 1;
    }

    // The loops make their changes without returning to the event loop, so they all fall in one
    // turn and must be merged into a single frame.
    void oneTurnPaintsOnce()
    {
        QFETCH(int, transformChanges);
        QFETCH(int, baseViewUpdates);
        QFETCH(int, overlayViewUpdates);
        QFETCH(int, baseRepaints);
        Host host;
        const Counts before = countsOf(host);
        for (int i = 0; i < overlayViewUpdates; ++i)
            host.overlay.update(UpdateKind::View);
        // Each pass sets a different zoom, 1.1, 1.2 and so on up to 1.5 for five passes, so that
        // each one is a real change.
        for (int i = 0; i < transformChanges; ++i)
            host.transform.setValue(ViewTransform::uniform(1.0 + 0.1 * (i + 1), 0.0));
        for (int i = 0; i < baseViewUpdates; ++i)
            host.base.update(UpdateKind::View);
        QVERIFY(host.nextFrame());
        QCOMPARE(host.widget.overlayPaints(), before.overlay + 1);
        // The frame itself is expected in each row; the base joins it only for a transform change
        // or a base view update, so five cursor updates add 0 here.
        QCOMPARE(host.widget.baseRepaints(), before.base + baseRepaints);
    }

    void resizeLaysThePaneOut()
    {
        Host host;
        // The spy must exist before the resize, or the signal could go by unseen.
        QSignalSpy measured(&host.widget, &ChartPaneWidget::measured);
        const int base = host.widget.baseRepaints();
        host.widget.resize(500, 240);
        QVERIFY(host.nextFrame());
        // One resize gives one signal, whose only checked argument is the new size of the widget.
        QCOMPARE(measured.count(), 1);
        QCOMPARE(measured.first().first().toSizeF(), QSizeF(500, 240));
        // The axes keep the room they had.
        QCOMPARE(host.pane.geometry(), (PaneGeometry{QSizeF(500, 240), 40, 60, 0, 22}));
        QCOMPARE(host.widget.baseRepaints(), base + 1);
    }

    void pixelRatioRebuildsTheBase()
    {
        Host host;
        const int base = host.widget.baseRepaints();
        // Paints the widget into an image of the given pixel ratio. At 2.0 the image has 800 x 400
        // pixels but is still 400 x 200 in widget units, so only the ratio changes and not the
        // layout.
        const auto renderAt = [&](double dpr) {
            QImage image(QSize(400, 200) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::white);
            // render() paints before it returns, so the counters can be compared at once, without
            // waiting for a frame.
            host.widget.render(&image);
        };
        renderAt(2.0);
        QCOMPARE(host.widget.baseRepaints(), base + 1);
        // The same ratio a second time must reuse the base made just before.
        renderAt(2.0);
        QCOMPARE(host.widget.baseRepaints(), base + 1);
        // Going back to the widget's own ratio costs another repaint: the base made for it earlier
        // was replaced by the one at 2.0.
        renderAt(host.widget.devicePixelRatioF());
        QCOMPARE(host.widget.baseRepaints(), base + 2);
    }

    // With takenElsewhere set, the pane has no update pending when the widget paints, so the
    // widget can notice the theme only by comparing generations. The last row counts on the
    // model's first theme having generation 0.
    void themeGenerationRebuildsTheBase_data()
    {
        QTest::addColumn<quint64>("generation");
        QTest::addColumn<bool>("takenElsewhere");
        QTest::addColumn<int>("baseRepaints");
        QTest::newRow("a new theme through the model") << quint64(2) << false << 1;
        // Another painter of the pane took the Full the theme raised.
        QTest::newRow("a new generation with nothing pending") << quint64(2) << true << 1;
        QTest::newRow("the same generation with nothing pending") << quint64(0) << true << 0;
    }

    void themeGenerationRebuildsTheBase()
    {
        QFETCH(quint64, generation);
        QFETCH(bool, takenElsewhere);
        QFETCH(int, baseRepaints);
        Host host;
        const int base = host.widget.baseRepaints();
        // A copy of the current theme with nothing but its generation changed, so a repaint can't
        // be due to a difference in colours.
        ChartTheme theme = host.model.theme();
        theme.generation = generation;
        host.model.setTheme(theme);
        if (takenElsewhere)
            host.pane.takePending();
        // Asks for a frame outright, because in the rows where the pending update was taken
        // nothing else may bring one. The base count then tells whether that frame made the base
        // again.
        host.widget.update();
        QVERIFY(host.nextFrame());
        QCOMPARE(host.widget.baseRepaints(), base + baseRepaints);
    }

    void frameCallbacksRunAfterThePaintOnce()
    {
        Host host;
        int calls = 0;
        // -1 is no possible paint count, so it would show that the callback never stored one.
        int paintsSeen = -1;
        const int before = host.widget.overlayPaints();
        host.widget.afterNextFrame([&] {
            ++calls;
            // Read inside the callback: a value one above the earlier count proves that the paint
            // was finished and counted before the callback ran.
            paintsSeen = host.widget.overlayPaints();
        });
        // Nothing was invalidated: asking for the callback asks for the frame.
        QVERIFY(QTest::qWaitFor([&] { return calls > 0; }, 1000));
        QCOMPARE(paintsSeen, before + 1);
        // A second frame, with no new request, must not run the callback again.
        host.widget.update();
        QVERIFY(host.nextFrame());
        QCOMPARE(calls, 1);
    }

    // A hidden widget gets no paint to hang the callback on, so the callback has to come from the
    // event loop instead. Code that waits for a frame would otherwise wait until the widget is
    // shown.
    void frameCallbacksOfAHiddenWidgetStillRun()
    {
        Host host(false);
        int calls = 0;
        host.widget.afterNextFrame([&] { ++calls; });
        // Still zero right after the request: the callback never runs inside afterNextFrame
        // itself, so a caller may finish its own work first.
        QCOMPARE(calls, 0);
        QVERIFY(QTest::qWaitFor([&] { return calls > 0; }, 1000));
        QCOMPARE(host.widget.overlayPaints(), 0);
        // Gives a repeated call the time to show up.
        QTest::qWait(30);
        QCOMPARE(calls, 1);
    }

    void frameCallbacksWaitingForAPaintRunWhenHidden()
    {
        Host host;
        int calls = 0;
        host.widget.afterNextFrame([&] { ++calls; });
        // Hidden in the same turn as the request, so the paint the callback was waiting for can't
        // come. Hiding must hand the waiting callbacks on and run them once.
        host.widget.hide();
        QVERIFY(QTest::qWaitFor([&] { return calls > 0; }, 1000));
        QCOMPARE(calls, 1);
    }

    // Each row lists inputs, the phases expected from them and the widget point each phase
    // carries. Phases and positions are compared as whole lists, so an extra event fails the row
    // just as a missing one does.
    void mouseReachesTheRouter_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::newRow("hover") << QList<Step>{{Action::Move, {50, 60}}} << QStringList{u"Hover"_s}
                               << QList<QPointF>{{50, 60}};
        // The release is 2 px from the press, which still counts as a tap; in the drag row 30 px
        // is enough to make it a pan.
        QTest::newRow("tap") << QList<Step>{{Action::Press, {100, 100}}, {Action::Release, {102, 100}}}
                             << QStringList{u"Down"_s, u"TapUp"_s} << QList<QPointF>{{100, 100}, {102, 100}};
        QTest::newRow("drag")
            << QList<Step>{{Action::Press, {100, 100}}, {Action::Move, {130, 100}}, {Action::Release, {130, 100}}}
            << QStringList{u"Down"_s, u"Move"_s, u"PanEnd"_s} << QList<QPointF>{{100, 100}, {130, 100}, {130, 100}};
        // The wait outlasts the long-press time by 150 ms to allow for a late timer.
        // LongPressStart comes without any input, so it carries the press point, and the 40 px
        // move after it is a LongPressMove rather than a pan.
        QTest::newRow("long press")
            << QList<Step>{{Action::Press, {100, 100}},
                           {Action::Wait, {}, PointerPhaseClassifier::kLongPressMs + 150},
                           {Action::Move, {140, 100}},
                           {Action::Release, {140, 100}}}
            << QStringList{u"Down"_s, u"LongPressStart"_s, u"LongPressMove"_s, u"LongPressEnd"_s}
            << QList<QPointF>{{100, 100}, {100, 100}, {140, 100}, {140, 100}};
        // The wait comes after the release: a timer left running would add a LongPressStart to the
        // list.
        QTest::newRow("released before the long press")
            << QList<Step>{{Action::Press, {100, 100}},
                           {Action::Release, {100, 100}},
                           {Action::Wait, {}, PointerPhaseClassifier::kLongPressMs + 150}}
            << QStringList{u"Down"_s, u"TapUp"_s} << QList<QPointF>{{100, 100}, {100, 100}};
        QTest::newRow("leave") << QList<Step>{{Action::Move, {50, 60}}, {Action::Leave, {}}}
                               << QStringList{u"Hover"_s, u"Exit"_s} << QList<QPointF>{{50, 60}, {50, 60}};
        // The second button joins the press; only the last release ends it.
        QTest::newRow("two buttons")
            << QList<Step>{{Action::Press, {100, 100}}, {Action::RightPress, {100, 100}},
                           {Action::RightRelease, {100, 100}}, {Action::Release, {100, 100}}}
            << QStringList{u"Down"_s, u"Move"_s, u"Move"_s, u"TapUp"_s}
            << QList<QPointF>{{100, 100}, {100, 100}, {100, 100}, {100, 100}};
    }

    void mouseReachesTheRouter()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, phases);
        QFETCH(QList<QPointF>, positions);
        Host host;
        // Away from where the steps go, so the first hover is a move.
        QTest::mouseMove(&host.widget, QPoint(5, 5));
        QStringList seen;
        QList<QPointF> at;
        // Added after the first move, so the hover at (5, 5) isn't among the recorded events.
        host.widget.router().addListener([&](const ChartPointerEvent &e) {
            seen << phaseName(e.phase);
            at << e.pos;
            return false;
        });
        for (const Step &step : steps)
            perform(host.widget, step);
        QCOMPARE(seen, phases);
        QCOMPARE(at, positions);
    }

    // Pairs each Qt button with the chart's own value for it, which both the press and the release
    // must report.
    void buttonsOfAMousePress_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("buttons");
        QTest::newRow("left") << int(Qt::LeftButton) << kPrimaryButton;
        QTest::newRow("right") << int(Qt::RightButton) << kSecondaryButton;
    }

    void buttonsOfAMousePress()
    {
        QFETCH(int, button);
        QFETCH(int, buttons);
        Host host;
        QList<ChartPointerEvent> seen;
        host.widget.router().addListener([&](const ChartPointerEvent &e) {
            seen << e;
            return false;
        });
        QTest::mousePress(&host.widget, Qt::MouseButton(button), {}, QPoint(100, 100));
        QTest::mouseRelease(&host.widget, Qt::MouseButton(button), {}, QPoint(100, 100));
        // Exactly a Down and its end; the size is checked first so that the loop can't pass on an
        // empty list.
        QCOMPARE(seen.size(), 2);
        for (const ChartPointerEvent &e : seen) {
            // The release names the button that went up.
            QCOMPARE(e.buttons, buttons);
            QCOMPARE(e.kind, PointerKind::Mouse);
            QCOMPARE(e.id, ChartPaneWidget::kMousePointer);
        }
    }

    void touchReachesTheRouter()
    {
        Host host;
        QStringList seen;
        QList<int> ids;
        QList<PointerKind> kinds;
        host.widget.router().addListener([&](const ChartPointerEvent &e) {
            seen << phaseName(e.phase);
            ids << e.id;
            kinds << e.kind;
            return false;
        });
        // Each touchEvent() temporary sends its event when it is destroyed at the end of the
        // statement, so these are three separate events.
        QTest::touchEvent(&host.widget, touchScreen()).press(0, {100, 100});
        QTest::touchEvent(&host.widget, touchScreen()).move(0, {140, 100});
        QTest::touchEvent(&host.widget, touchScreen()).release(0, {140, 100});
        // No mouse made from the touch comes through as well.
        QCOMPARE(seen, (QStringList{u"Down"_s, u"Move"_s, u"PanEnd"_s}));
        // The exact id is left open; it has to lie in the touch range and stay the same from press
        // to release, so that the three events can be matched as one pointer.
        QVERIFY(ids[0] >= ChartPaneWidget::kFirstTouchPointer);
        QCOMPARE(ids, (QList<int>{ids[0], ids[0], ids[0]}));
        QCOMPARE(kinds, (QList<PointerKind>{PointerKind::Touch, PointerKind::Touch, PointerKind::Touch}));
    }

    // Says who should take a wheel step: the chart, the page around it, or neither. With pageExtra
    // 400 the content is 700 px tall in a 300 px area and can scroll; with 0 it just fits. Over a
    // page that can scroll, a plain step goes to the page and Control gives it to the chart.
    void wheelZoomsAboutThePointer_data()
    {
        QTest::addColumn<bool>("gestures");
        QTest::addColumn<int>("pageExtra");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("zooms");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("accepted");
        // One notch of an ordinary wheel in Qt's units, eighths of a degree. Positive y scrolls up
        // and zooms in.
        const QPoint notch(0, 120);
        const int none = Qt::NoScrollPhase;
        QTest::newRow("control") << true << 0 << int(Qt::ControlModifier) << notch << QPoint() << none << true << false
                                 << true;
        QTest::newRow("plain, no page") << true << 0 << 0 << notch << QPoint() << none << true << false << true;
        QTest::newRow("plain over a long page") << true << 400 << 0 << notch << QPoint() << none << false << true
                                                << false;
        QTest::newRow("control over a long page") << true << 400 << int(Qt::ControlModifier) << notch << QPoint() << none
                                                  << true << false << true;
        QTest::newRow("no gestures: left to the page") << false << 0 << int(Qt::ControlModifier) << notch << QPoint()
                                                       << none << false << false << false;
        // A high-resolution mouse: pixels and its notch's angle, no phase. It is a wheel.
        QTest::newRow("hi-res mouse, no page") << true << 0 << 0 << notch << QPoint(0, 40) << none << true << false
                                               << true;
        QTest::newRow("hi-res mouse over a long page") << true << 400 << 0 << notch << QPoint(0, 40) << none << false
                                                       << true << false;
        // A trackpad: a scroll phase, or pixels with no angle. The filter takes it before the chart.
        QTest::newRow("trackpad with a phase, no page") << true << 0 << 0 << notch << QPoint(0, 40)
                                                        << int(Qt::ScrollUpdate) << false << false << false;
        QTest::newRow("trackpad with a phase over a long page") << true << 400 << 0 << notch << QPoint(0, 40)
                                                                << int(Qt::ScrollUpdate) << false << true << false;
        QTest::newRow("pixels without angle, no page") << true << 0 << 0 << QPoint() << QPoint(0, 40) << none << false
                                                       << false << false;
        QTest::newRow("pixels without angle over a long page") << true << 400 << 0 << QPoint() << QPoint(0, 40) << none
                                                               << false << true << false;
    }

    void wheelZoomsAboutThePointer()
    {
        QFETCH(bool, gestures);
        QFETCH(int, pageExtra);
        QFETCH(int, modifiers);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(int, phase);
        QFETCH(bool, zooms);
        QFETCH(bool, scrolls);
        QFETCH(bool, accepted);
        // Not shown by Host, because the widget is first put into the scroll area and shown with
        // it.
        Host host(false);
        QScrollArea area;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        host.widget.setFixedSize(400, 200);
        layout->addWidget(&host.widget);
        layout->addStretch();
        content->setFixedSize(400, 300 + pageExtra);
        area.setWidget(content);
        area.setFixedSize(420, 300);
        area.setFrameShape(QFrame::NoFrame);
        // The page must not delete the host's widget.
        const auto unparent = qScopeGuard([&] { host.widget.setParent(nullptr); });
        area.show();
        // The scroll bar's range is settled only once the area has been shown and laid out, and
        // the start position below is computed from it.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        if (gestures)
            host.widget.setGestures(host.transform, ChartZoomConfig{.maxScale = 8});
        // Halfway down, so the step upwards has room to scroll.
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
        const int scrolled = area.verticalScrollBar()->value();

        // Plot x 100: the pane keeps 40 px on its left.
        QCOMPARE(sendWheel(host.widget, QPointF(140, 100), angle, Qt::KeyboardModifiers(modifiers), pixels,
                           Qt::ScrollPhase(phase)),
                 accepted);
        const ViewTransform &t = host.transform.value();
        QCOMPARE(t.zoom() > 1.0, zooms);
        QCOMPARE(area.verticalScrollBar()->value() != scrolled, scrolls);
        // One notch multiplies the zoom by 1.1. To keep plot x 100 in place, tx becomes 100 - 1.1
        // * 100 = -10, and (100 + 10) / 1.1 gives 100 again.
        if (zooms) {
            QVERIFY(qFuzzyCompare(t.zoom(), 1.1));
            // The content under the pointer stays under it.
            QVERIFY(qFuzzyCompare((100.0 - t.tx()) / t.zoom(), 100.0));
        }
    }

    // The start tx is -100 and the drag goes from x 200 to 250, so a pan ends at -50. A drag that
    // is claimed or made with the right button leaves -100 as it was.
    void dragPans_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("claimed");
        QTest::addColumn<double>("tx");
        QTest::newRow("left drag") << int(Qt::LeftButton) << false << -50.0;
        QTest::newRow("claimed at the down") << int(Qt::LeftButton) << true << -100.0;
        QTest::newRow("right drag") << int(Qt::RightButton) << false << -100.0;
    }

    void dragPans()
    {
        QFETCH(int, button);
        QFETCH(bool, claimed);
        QFETCH(double, tx);
        Host host;
        host.transform.setValue(ViewTransform::uniform(2.0, -100.0));
        host.widget.setGestures(host.transform, ChartZoomConfig{.maxScale = 8});
        // Added after the gestures: the pan still yields to it.
        host.widget.router().addListener([&](const ChartPointerEvent &e) { return claimed && e.phase == PointerPhase::Down; });
        const auto b = Qt::MouseButton(button);
        QTest::mousePress(&host.widget, b, {}, QPoint(200, 100));
        QTest::mouseMove(&host.widget, QPoint(205, 100));
        // Within the drag distance nothing pans yet.
        QCOMPARE(host.transform.value().tx(), -100.0);
        // Now past the drag distance. The pan counts from the press point, so the first 5 px are
        // made up for: -100 + 50 = -50.
        QTest::mouseMove(&host.widget, QPoint(250, 100));
        QCOMPARE(host.transform.value().tx(), tx);
        QTest::mouseRelease(&host.widget, b, {}, QPoint(250, 100));
        // Must hold in each row, including those where no pan ever began.
        QVERIFY(!host.widget.gestures()->dragging());

        // A gesture that was claimed leaves no pan behind for the next one.
        host.transform.setValue(ViewTransform::uniform(2.0, -100.0));
        // The listener holds this variable by reference, so from here on it lets the Down through.
        // The left drag of 30 px that follows must pan in each row, from -100 to -70.
        claimed = false;
        QTest::mousePress(&host.widget, Qt::LeftButton, {}, QPoint(200, 100));
        QTest::mouseMove(&host.widget, QPoint(230, 100));
        QTest::mouseRelease(&host.widget, Qt::LeftButton, {}, QPoint(230, 100));
        QCOMPARE(host.transform.value().tx(), -70.0);
    }

    // Positions inside a 400 x 300 widget. The card is centred on the anchor, with a gap of 8 px
    // to the anchor and a margin of 8 px to the edges.
    void hoverCardPlacement_data()
    {
        QTest::addColumn<QSize>("card");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QPoint>("topLeft");
        // Above would need y = 20 - 50 - 8 = -38, so the card goes below, at 20 + 8 = 28; x is 200
        // - 100 / 2 = 150.
        QTest::newRow("anchor near the top: below") << QSize(100, 50) << QPointF(200, 20) << QPoint(150, 28);
        QTest::newRow("room above: above") << QSize(100, 50) << QPointF(200, 200) << QPoint(150, 142);
        QTest::newRow("too wide: at the margin") << QSize(500, 50) << QPointF(200, 200) << QPoint(8, 142);
        // Centred it would start at 340; the right margin holds it at 400 - 100 - 8 = 292.
        QTest::newRow("near the right edge") << QSize(100, 50) << QPointF(390, 200) << QPoint(292, 142);
        // Above gives y = 290 - 280 - 8 = 2, inside the margin, and below would run off the
        // widget. The card is pulled up to 300 - 280 - 8 = 12 and so covers the anchor.
        QTest::newRow("near the bottom, no room above") << QSize(100, 280) << QPointF(200, 290) << QPoint(150, 12);
    }

    void hoverCardPlacement()
    {
        QFETCH(QSize, card);
        QFETCH(QPointF, anchor);
        QFETCH(QPoint, topLeft);
        QWidget over;
        over.resize(400, 300);
        // Made without a parent: the overlay has to make it a child of the widget it lies over,
        // which then also deletes it.
        auto *box = new QLabel(u"card"_s);
        box->setFixedSize(card);
        HoverCardOverlay overlay(box, &over);
        overlay.showAt(anchor);
        QCOMPARE(box->parentWidget(), &over);
        // isHidden() rather than isVisible(), because the parent is never shown here and a child
        // of an unshown widget isn't visible.
        QVERIFY(!box->isHidden());
        QCOMPARE(box->pos(), topLeft);
    }

    void hoverCardMovesOnlyWhenTheAnchorChanges()
    {
        QWidget over;
        over.resize(400, 300);
        auto *box = new QLabel(u"card"_s);
        box->setFixedSize(100, 50);
        HoverCardOverlay overlay(box, &over);
        // Shown, so that its resizes are delivered.
        over.show();
        QVERIFY(QTest::qWaitForWindowExposed(&over));
        overlay.showAt({200, 200});
        // A mark no placement would give. If the second showAt with the same anchor placed the
        // card again, the mark would be gone.
        box->move(1, 1);
        overlay.showAt({200, 200});
        QCOMPARE(box->pos(), QPoint(1, 1));
        overlay.showAt({210, 200});
        // A new anchor does place it: x = 210 - 50 = 160, y = 200 - 50 - 8 = 142.
        QCOMPARE(box->pos(), QPoint(160, 142));
        // A new size of the widget under it places it again.
        over.resize(180, 300);
        // The anchor at x 210 now lies outside the 180 px width, so the right margin decides: 180
        // - 100 - 8 = 72.
        QCOMPARE(box->pos(), QPoint(72, 142));
        overlay.hideCard();
        QVERIFY(box->isHidden());
        // Hiding also drops the anchor, so none is left over from the hidden card.
        QVERIFY(!overlay.anchor());
    }
};

// Supplies main() with an application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(ChartPaneWidgetTest)
#include "test_chart_pane_widget.moc"
