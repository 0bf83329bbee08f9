/*
 * Feeds made-up pointers, deltas and positions straight into the chart's input rules and checks
 * the decision, phase or transform that comes back; no widget or real event is involved. Tables
 * cover the rules that are plain functions. The stateful helpers get a new object per slot or row,
 * and there the order of the calls is what is tested. Gesture and pinch tests write to a
 * ViewTransformController and read back zoom and tx, where a content point x is shown at x * zoom
 * + tx.
 */
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

#include "chart/base/chart_gestures.h"
#include "chart/base/edge_paging.h"
#include "chart/base/pinch_tracker.h"
#include "chart/base/pointer_phase_classifier.h"
#include "chart/base/pointer_router.h"
#include "chart/base/pointer_tests.h"
#include "chart/base/touch_spots.h"
#include "chart/base/view_transform_controller.h"

using namespace vantorel;
using namespace Qt::StringLiterals;

namespace {

// Serves both as bad input for the pan rule and as a gap in a series' y values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One step of an edge-paging sequence: a transform change with its zoom flag and tx.
struct ArmStep
{
    bool zoomMoved;
    // 0 is the left edge with the oldest data; it goes negative as the view moves towards newer
    // data.
    double tx;
};

// The phase keeps its default. The classifier tests read the phase from the event they get back,
// and the router test sets it by hand.
ChartPointerEvent pointer(int id, PointerKind kind, int buttons, QPointF pos)
{
    ChartPointerEvent e;
    e.id = id;
    e.kind = kind;
    e.buttons = buttons;
    e.pos = pos;
    return e;
}

} // namespace

// Needed for a list of steps to be a test column. It comes after the namespace because the macro
// has to be at global scope.
Q_DECLARE_METATYPE(QList<ArmStep>)

// The pointer rules every chart shares: which pointer drives, when a drag pages, what a wheel
// step does, how touches are found and how a pinch takes over from the page.
class ChartInteractionTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // For a mouse the left button decides, whatever else is held. Touch and both stylus kinds
    // drive the chart with no button bits at all.
    void primaryPointer_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("primary");
        QTest::newRow("mouse, left button") << int(PointerKind::Mouse) << kPrimaryButton << true;
        QTest::newRow("mouse, left and right") << int(PointerKind::Mouse) << (kPrimaryButton | kSecondaryButton) << true;
        QTest::newRow("mouse, right only") << int(PointerKind::Mouse) << kSecondaryButton << false;
        QTest::newRow("mouse, no button") << int(PointerKind::Mouse) << 0 << false;
        QTest::newRow("touch") << int(PointerKind::Touch) << 0 << true;
        QTest::newRow("stylus") << int(PointerKind::Stylus) << 0 << true;
        QTest::newRow("inverted stylus") << int(PointerKind::InvertedStylus) << 0 << true;
    }

    void primaryPointer()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(bool, primary);
        QCOMPARE(isPrimaryPointer(PointerKind(kind), buttons), primary);
    }

    // A start needs a drag of at least 8 px to the right and a tx no further than the allowance
    // from the left edge. With allowance 1 a tx of -1 passes and -1.01 does not. NaN in either
    // value must give no start.
    void horizontalPanStart_data()
    {
        QTest::addColumn<double>("drag");
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("allowance");
        QTest::addColumn<bool>("start");
        QTest::newRow("8 px at tx -1") << 8.0 << -1.0 << 1.0 << true;
        QTest::newRow("7.99 px") << 7.99 << 0.0 << 1.0 << false;
        QTest::newRow("towards newer data") << -20.0 << 0.0 << 1.0 << false;
        QTest::newRow("away from the edge") << 20.0 << -1.01 << 1.0 << false;
        // tx -40 is exactly on the limit of the wider allowance, so the limit itself is included.
        QTest::newRow("allowance 40") << 20.0 << -40.0 << 40.0 << true;
        QTest::newRow("negative allowance") << 20.0 << 0.0 << -1.0 << false;
        QTest::newRow("drag not a number") << kNaN << 0.0 << 1.0 << false;
        QTest::newRow("tx not a number") << 20.0 << kNaN << 1.0 << false;
    }

    void horizontalPanStart()
    {
        QFETCH(double, drag);
        QFETCH(double, tx);
        QFETCH(double, allowance);
        QFETCH(bool, start);
        QCOMPARE(isHorizontalPanStart(drag, tx, allowance), start);
    }

    // Moving off the edge without a zoom arms the paging; coming back to it fires once and
    // disarms. A step that also zooms never arms and takes away an earlier arming. So -50 then
    // -0.5 pages once, while 0 then -1 pages nothing.
    void edgePagingArm_data()
    {
        QTest::addColumn<QList<ArmStep>>("steps");
        QTest::addColumn<int>("pages");
        QTest::newRow("leave and come back pages once") << QList<ArmStep>{{false, -50}, {false, -0.5}} << 1;
        // The first 0 uses up the arming. -0.5 is still at the edge, so the last 0 belongs to the
        // same stay.
        QTest::newRow("two returns within one stay page once")
            << QList<ArmStep>{{false, -50}, {false, 0}, {false, -0.5}, {false, 0}} << 1;
        // Here -30 leaves the edge and arms again, so the second 0 counts as a new arrival.
        QTest::newRow("leaving between returns pages twice")
            << QList<ArmStep>{{false, -50}, {false, 0}, {false, -30}, {false, 0}} << 2;
        QTest::newRow("a zoom at the edge never pages") << QList<ArmStep>{{true, -50}, {true, 0}} << 0;
        QTest::newRow("a zoom disarms") << QList<ArmStep>{{false, -50}, {true, -40}, {false, 0}} << 0;
        QTest::newRow("starting at the edge pages nothing") << QList<ArmStep>{{false, 0}, {false, -1}} << 0;
    }

    void edgePagingArm()
    {
        QFETCH(QList<ArmStep>, steps);
        QFETCH(int, pages);
        // One object per row: the arming has to survive from step to step but not into the next
        // row.
        EdgePagingArm arm;
        int fired = 0;
        for (const ArmStep &s : steps)
            fired += arm.onTransform(s.zoomMoved, s.tx) ? 1 : 0;
        QCOMPARE(fired, pages);
    }

    // Move deltas add up. 5 px is too little, 10 px fires, and the next 30 px must not fire again
    // within the same drag.
    void edgePullFiresOncePerDrag()
    {
        EdgePullTracker pull;
        pull.begin(1);
        QVERIFY(!pull.onMove(1, PointerKind::Mouse, kPrimaryButton, 5, 0));
        QVERIFY(pull.onMove(1, PointerKind::Mouse, kPrimaryButton, 5, 0));
        QVERIFY(!pull.onMove(1, PointerKind::Mouse, kPrimaryButton, 30, 0));
        // The distance goes on counting after the pull has fired: 5 + 5 + 30.
        QCOMPARE(pull.dragDistance(), 40.0);

        // Another pointer, or a leftward drag, never pulls.
        pull.begin(2);
        // Pointer 3 is not the one the drag began with, so its 50 px must not count for pointer 2.
        QVERIFY(!pull.onMove(3, PointerKind::Touch, 0, 50, 0));
        QVERIFY(!pull.onMove(2, PointerKind::Touch, 0, -50, 0));

        // A mouse that lost its button ends the drag.
        pull.begin(4);
        QVERIFY(!pull.onMove(4, PointerKind::Mouse, 0, 50, 0));
        QVERIFY(!pull.active());
        // Pressing the button again does not revive the drag; only another begin does.
        QVERIFY(!pull.onMove(4, PointerKind::Mouse, kPrimaryButton, 50, 0));
    }

    // The limit is 10 px and includes 10 itself. An expected index is the last number given with
    // the series plus the point's place in it, so the points at x 100 are 10 and 20.
    void touchedSpots_data()
    {
        QTest::addColumn<double>("pointerX");
        QTest::addColumn<QList<int>>("indices");
        // Series 0 has points at x 100, 120 (a gap), 128 and 140; series 1 at 100 and 200.
        QTest::newRow("9.9 px away") << 109.9 << QList<int>{10, 20};
        QTest::newRow("exactly 10 px away") << 110.0 << QList<int>{10, 20};
        QTest::newRow("10.1 px away") << 89.9 << QList<int>{};
        // The gap at 120 is only 1 px away but has no value, so the point at 128, 7 px away, is
        // taken: 10 + 2 = 12. Series 1 has nothing within reach.
        QTest::newRow("a gap is passed over") << 121.0 << QList<int>{12};
        // 128 and 140 are both 6 px away; the later one wins, 10 + 3 = 13.
        QTest::newRow("equal distances take the later point") << 134.0 << QList<int>{13};
    }

    void touchedSpots()
    {
        QFETCH(double, pointerX);
        QFETCH(QList<int>, indices);
        const std::vector<HitSeries> series{
            {u"a"_s, {100, 120, 128, 140}, {50, kNaN, 60, 65}, 10},
            {u"b"_s, {100, 200}, {70, 80}, 20},
        };
        // The pointer's y of 400 is far below every point, which shows that only the horizontal
        // distance matters.
        const TouchResponse r = findTouchedSpots(series, QPointF(pointerX, 400));
        QList<int> got;
        for (const TouchedSpot &s : r.spots)
            got << s.index;
        QCOMPARE(got, indices);
    }

    // An empty series gives no spot but still keeps its number, so the second series is reported
    // as 1. The index is 5 + 1 = 6, and the pixel is the point's own position, not the pointer's.
    void touchedSpotsNamesTheSeries()
    {
        const std::vector<HitSeries> series{{u"empty"_s, {}, {}, 0}, {u"b"_s, {100, 200}, {70, 80}, 5}};
        const TouchResponse r = findTouchedSpots(series, QPointF(195, 0));
        QCOMPARE(r.spots.size(), std::size_t(1));
        QCOMPARE(r.spots[0].series, 1);
        QCOMPARE(r.spots[0].index, 6);
        QCOMPARE(r.spots[0].pixel, QPointF(200, 80));
    }

    // The page wins only if it can scroll more than 48 px and no modifier is held. With a modifier
    // the chart zooms and the event stops there; otherwise it zooms and lets the event pass.
    void wheelDecisions_data()
    {
        QTest::addColumn<bool>("modifier");
        QTest::addColumn<double>("extent");
        QTest::addColumn<bool>("hasOuter");
        QTest::addColumn<int>("decision");
        QTest::newRow("page scrolls 49 px") << false << 49.0 << true << int(WheelDecision::ScrollOuter);
        QTest::newRow("page scrolls 48 px") << false << 48.0 << true << int(WheelDecision::ZoomAndPass);
        QTest::newRow("control over a long page") << true << 49.0 << true << int(WheelDecision::ZoomAndStop);
        QTest::newRow("control, no page") << true << 0.0 << false << int(WheelDecision::ZoomAndStop);
        QTest::newRow("no page") << false << 0.0 << false << int(WheelDecision::ZoomAndPass);
    }

    void wheelDecisions()
    {
        QFETCH(bool, modifier);
        QFETCH(double, extent);
        QFETCH(bool, hasOuter);
        QFETCH(int, decision);
        // No value means that no page surrounds the chart, which is a different input from a page
        // with an extent of 0.
        const std::optional<double> outer = hasOuter ? std::optional<double>(extent) : std::nullopt;
        QCOMPARE(int(wheelDecision(modifier, outer)), decision);
    }

    // One handler goes through zoom in, pan and zoom out, and each step starts from the transform
    // the previous one left. Both zoom and tx have to stay within their limits throughout.
    void gesturesStayInsideTheConfig()
    {
        ViewTransformController controller;
        ChartGestureHandler gestures(controller, ChartZoomConfig{.maxScale = 4});
        gestures.setPlotSize(500, 300);

        // Content under the pointer stays under it: at x 250 zooming 1 -> 2 puts tx at -250.
        gestures.zoomBy(2, 250);
        QCOMPARE(controller.value().zoom(), 2.0);
        QCOMPARE(controller.value().tx(), -250.0);

        // Fifty wheel steps in a single call would go far past the maximum, so the zoom has to
        // stop at 4.
        gestures.wheelZoom(120 * 50, 250);
        QCOMPARE(controller.value().zoom(), 4.0);

        // Panning stops with the oldest candle at the left edge and the newest at the right.
        gestures.panBy(10000);
        QCOMPARE(controller.value().tx(), 0.0);
        // The drag needs its starting point first. This one asks for 10400 px to the left, far
        // more than there is.
        gestures.beginDrag(QPointF(400, 10));
        gestures.dragTo(QPointF(-10000, 10));
        // At zoom 4 the content is 2000 px wide in a 500 px plot, so it can move left by 1500 px
        // at most.
        QCOMPARE(controller.value().tx(), 500 * (1 - 4.0));

        // Zooming out ends at 1, where the content just fills the plot and 0 is the only tx left.
        gestures.wheelZoom(-120 * 100, 0);
        QCOMPARE(controller.value().zoom(), 1.0);
        QCOMPARE(controller.value().tx(), 0.0);
    }

    void trackpadPansAndNeverZooms()
    {
        ViewTransformController controller;
        // At zoom 3 in a 500 px plot tx may run from -1000 to 0, so -400 can move by 25 without
        // meeting a limit.
        controller.setValue(ViewTransform::uniform(3, -400));
        ChartGestureHandler gestures(controller, ChartZoomConfig{.maxScale = 8});
        gestures.setPlotSize(500, 300);
        // Only the horizontal part counts: -400 + 25 = -375, and the 40 px of vertical scroll
        // changes nothing.
        QVERIFY(gestures.trackpadScroll(QPointF(25, 40)));
        QCOMPARE(controller.value().zoom(), 3.0);
        QCOMPARE(controller.value().tx(), -375.0);
        // A purely vertical scroll is reported as not handled, which leaves the caller free to use
        // it in another way.
        QVERIFY(!gestures.trackpadScroll(QPointF(0, 40)));

        // With trackpad panning off even a horizontal scroll is refused, and the transform stays
        // as it was.
        gestures.setConfig(ChartZoomConfig{.maxScale = 8, .trackpadPans = false});
        QVERIFY(!gestures.trackpadScroll(QPointF(25, 0)));
        QCOMPARE(controller.value().tx(), -375.0);
    }

    // Walks one classifier through a hover, a tap, a pan and a long press. Each release has to
    // leave it ready for the next press.
    void phases()
    {
        // The 10 separates a tap from a pan: a 4 px move still ends as a tap, a 12 px move as a
        // pan.
        PointerPhaseClassifier c(10);
        const auto mouse = [](QPointF p) { return pointer(1, PointerKind::Mouse, kPrimaryButton, p); };
        // No press came before, so this is a hover even though the event carries the primary
        // button.
        QCOMPARE(c.move(mouse({5, 5})).phase, PointerPhase::Hover);
        QCOMPARE(c.press(mouse({0, 0})).phase, PointerPhase::Down);
        QCOMPARE(c.move(mouse({4, 0})).delta, QPointF(4, 0));
        QCOMPARE(c.release(mouse({4, 0})).phase, PointerPhase::TapUp);

        c.press(mouse({0, 0}));
        c.move(mouse({12, 0}));
        // Once the pointer is panning, a long press can no longer come due.
        QVERIFY(!c.longPressDue(1, nullptr));
        QCOMPARE(c.release(mouse({12, 0})).phase, PointerPhase::PanEnd);

        c.press(mouse({0, 0}));
        ChartPointerEvent e;
        // No timer runs here; the test itself says that the time is up. The pointer is down and
        // has not moved, so the long press starts and its event is written to e.
        QVERIFY(c.longPressDue(1, &e));
        QCOMPARE(e.phase, PointerPhase::LongPressStart);
        // After a long press has started, a 30 px move belongs to it and does not become a pan.
        QCOMPARE(c.move(mouse({30, 0})).phase, PointerPhase::LongPressMove);
        QCOMPARE(c.release(mouse({30, 0})).phase, PointerPhase::LongPressEnd);
        QVERIFY(!continuesInteraction(PointerPhase::LongPressEnd));
        QVERIFY(continuesInteraction(PointerPhase::Move));
    }

    // Three listeners record who sees each event. One that returns true on Down claims that
    // pointer until its gesture ends, and the pan listener is left out for that long.
    void routerKeepsClaimedGesturesFromThePan()
    {
        PointerRouter router;
        QStringList seen;
        // Captured by reference, so the test can stop the claiming later without registering new
        // listeners.
        bool drawingClaims = true;
        router.addListener([&](const ChartPointerEvent &e) {
            seen << u"drawing"_s;
            return drawingClaims && e.phase == PointerPhase::Down;
        });
        router.addListener([&](const ChartPointerEvent &) {
            seen << u"feature"_s;
            return false;
        });
        // The final true marks this listener as the one to skip while a pointer is claimed. The
        // two before it keep getting events either way.
        router.addListener(
            [&](const ChartPointerEvent &) {
                seen << u"pan"_s;
                return false;
            },
            true);

        ChartPointerEvent e = pointer(7, PointerKind::Touch, 0, {});
        e.phase = PointerPhase::Down;
        router.dispatch(e);
        e.phase = PointerPhase::Move;
        router.dispatch(e);
        // Down and Move both reach the drawing and feature listeners. The pan saw neither, not
        // even the Down that made the claim.
        QCOMPARE(seen, (QStringList{u"drawing"_s, u"feature"_s, u"drawing"_s, u"feature"_s}));
        QVERIFY(router.claimed(7));
        // An end phase drops the claim. If it stayed, the next gesture with the same id would be
        // kept from the pan as well.
        e.phase = PointerPhase::PanEnd;
        router.dispatch(e);
        QVERIFY(!router.claimed(7));

        // The next gesture is nobody's: the pan sees it again.
        seen.clear();
        drawingClaims = false;
        e.phase = PointerPhase::Down;
        router.dispatch(e);
        QCOMPARE(seen, (QStringList{u"drawing"_s, u"feature"_s, u"pan"_s}));
    }

    // Plays a whole pinch through the tracker: fingers down, recogniser start, spread and lift.
    // The callbacks only count or record, so page holds and route changes can be checked exactly.
    void pinchSpreadZoomsAboutTheMidpoint()
    {
        ViewTransformController controller;
        controller.setValue(ViewTransform::uniform(2, -300));
        int holds = 0;
        int releases = 0;
        QList<bool> routes;
        // The box starts at x 100 and the left inset is 0, so a midpoint at x 400 is 300 inside
        // the plot.
        PinchTracker pinch(controller, {.chartBox = [] { return std::optional<QRectF>(QRectF(100, 50, 600, 400)); },
                                        .holdScrolls = [&] { ++holds; },
                                        .releaseScrolls = [&] { ++releases; },
                                        .setGlobalRoute = [&](bool on) { routes << on; }});
        pinch.setMaxScale(10);
        pinch.setInsets(0, 100);

        // Two fingers on the chart: the second one arrives through the window's route.
        pinch.onAreaTouchDown(1, {350, 200});
        // The first finger on the area already attaches the window route; without it the second
        // finger could not come in by that way.
        QVERIFY(pinch.globalRouteAttached());
        pinch.onGlobalTouchDown(2, {450, 200});
        // Neither the drawing layer nor the page took the first finger: the recogniser decides.
        QVERIFY(!pinch.pinching());
        // Called here in place of the recogniser. The page's scrolling has to be held exactly once
        // per pinch.
        pinch.beginPinch();
        QCOMPARE(holds, 1);

        // The content point under the midpoint (x 300 in the plot) before the step.
        const double before = (300 - controller.value().tx()) / controller.value().zoom();
        pinch.onGlobalTouchMove(2, {450, 200}); // only records the midpoint and the span
        // One finger at a time: the span first grows to 150 px, zoom 3, and the midpoint shifts
        // left by 25 px. The next move takes it to 200 px and zoom 4.
        pinch.onGlobalTouchMove(1, {300, 200});
        pinch.onGlobalTouchMove(2, {500, 200}); // 100 px -> 200 px apart, midpoint back at 300
        QVERIFY(qFuzzyCompare(controller.value().zoom(), 4.0));
        const ViewTransform &t = controller.value();
        QVERIFY(qFuzzyCompare((300 - t.tx()) / t.zoom(), before));

        // Lifting either finger ends the pinch and releases the page, although the other finger is
        // still down.
        pinch.onGlobalTouchEnd(1);
        QVERIFY(!pinch.pinching());
        QCOMPARE(releases, 1);
        pinch.onGlobalTouchEnd(2);
        QVERIFY(!pinch.globalRouteAttached());
        // One switch on and one off for the whole gesture, however many fingers and moves it had.
        QCOMPARE(routes, (QList<bool>{true, false}));
    }

    // Either condition alone has to start the pinch as soon as the second finger lands. With
    // neither, the tracker waits for beginPinch, which this test never calls.
    void pinchStartsAtOnceWhenThePageOrTheDrawingLayerHasTheFirstFinger_data()
    {
        QTest::addColumn<bool>("child");
        QTest::addColumn<bool>("scrolling");
        QTest::addColumn<bool>("pinches");
        QTest::newRow("page scrolling") << false << true << true;
        QTest::newRow("drawing layer owns the first touch") << true << false << true;
        QTest::newRow("neither") << false << false << false;
    }

    void pinchStartsAtOnceWhenThePageOrTheDrawingLayerHasTheFirstFinger()
    {
        QFETCH(bool, child);
        QFETCH(bool, scrolling);
        QFETCH(bool, pinches);
        ViewTransformController controller;
        int starts = 0;
        // The scroll and route callbacks are left unset, so the tracker also has to work without
        // them.
        PinchTracker pinch(controller, {.chartBox = [] { return std::optional<QRectF>(QRectF(0, 0, 400, 300)); },
                                        .isChildGestureActive = [&] { return child; },
                                        .anyEnclosingScrollableScrolling = [&] { return scrolling; },
                                        .onPinchStart = [&] { ++starts; }});
        pinch.onAreaTouchDown(1, {100, 100});
        pinch.onGlobalTouchDown(2, {200, 100});
        QCOMPARE(pinch.pinching(), pinches);
        QCOMPARE(starts, pinches ? 1 : 0);
        // A finger outside the chart box is not tracked.
        pinch.onGlobalTouchDown(3, {500, 100});
        // The third finger at x 500 is right of the box, which ends at 400, so the count stays at
        // 2.
        QCOMPARE(pinch.trackedCount(), 2);
    }

    // The recogniser asks for the finger count and the permission through callbacks. Here they
    // answer from local variables, which the test changes between calls.
    void recognizer()
    {
        int tracked = 0;
        bool may = false;
        int accepted = 0;
        TwoFingerRecognizer r;
        r.trackedCount = [&] { return tracked; };
        r.mayAccept = [&] { return may; };
        r.onAccepted = [&] { ++accepted; };

        tracked = 1;
        // One finger is never enough, whatever the permission says.
        QVERIFY(!r.pointerAllowed(1));
        // The partner went elsewhere (one pointer of ours), and nothing allows it.
        r.pointerEnded(1);
        tracked = 2;
        // Two fingers are tracked now, but mayAccept still says no, so the count alone does not
        // accept.
        QVERIFY(!r.pointerAllowed(2));
        may = true;
        QVERIFY(r.pointerAllowed(3));
        QCOMPARE(accepted, 1);
        // A further finger joins the accepted gesture without a second onAccepted call, so one
        // pinch is announced once.
        QVERIFY(r.pointerAllowed(4));
        QCOMPARE(accepted, 1);
        for (int id : {2, 3, 4})
            r.pointerEnded(id);
        // Acceptance is gone once the pointers have ended, including pointer 2, which was refused
        // at first. The next gesture has to be accepted anew.
        QVERIFY(!r.accepted());
    }
};

QTEST_GUILESS_MAIN(ChartInteractionTest)
#include "test_chart_interaction.moc"
