/*
 * Drives the drawing layer with pointer and key input and checks what reaches the controller.
 * LayerRig joins a pane, a layer and a controller, records the messages shown, and stands in for
 * the text prompt and the Fibonacci settings. A press, moves and a release either collect
 * placement points, which become a drawing once the tool has enough, or drag a copy of an existing
 * drawing that is committed on release. The tests cover tap and edge thresholds, refusals, touch,
 * keys, a symbol switch during a prompt, and which of the two views is converted again during a
 * drag.
 */
#include <QTest>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_texts.h"
#include "chart/drawings/drawings_pane_view.h"
#include "drawing_layer_fixture.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

using namespace vantorel::test;

namespace {

// A gesture in pane offsets: "tap" points are separate taps, a "drag" goes from the first point
// to the second and is released there.
struct Gesture
{
    // Pane pixels, each pressed and released in turn. In the placement rows either this or drag is
    // filled, not both.
    QList<QPointF> taps;
    std::optional<std::pair<QPointF, QPointF>> drag;
};

// The drawing is one price level, so tests find it on screen by converting the price to y and may
// press at any x along it.
ChartDrawing horizontalAt(const QString &id, double price, bool locked = false)
{
    return newChartDrawing({.id = id, .tool = DrawingTool::Horizontal, .points = {{kLayerT0 + 50 * kLayerHour, price}},
                            .timeframe = u"1h"_s, .locked = locked});
}

} // namespace

// Lets QTest keep a Gesture in a data column. The macro has to stand at global scope, which is why
// it comes after the namespace is closed.
Q_DECLARE_METATYPE(Gesture)

class DrawingLayerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppLocalizations::setCurrent(AppLanguage::English); }

    void placement_data()
    {
        QTest::addColumn<DrawingTool>("tool");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("points");
        QTest::addColumn<DrawingTool>("after");
        // All points lie well away from the right edge, and each differs from the others in both
        // time and price, so no tool receives a degenerate shape.
        const QPointF a(200, 100), b(300, 150), c(400, 120);
        QTest::newRow("horizontal: one tap") << DrawingTool::Horizontal << Gesture{{a}, {}} << 1 << DrawingTool::Horizontal;
        QTest::newRow("text: one tap, then the prompt") << DrawingTool::Text << Gesture{{a}, {}} << 1 << DrawingTool::Text;
        QTest::newRow("triangle: three taps") << DrawingTool::Triangle << Gesture{{a, b, c}, {}} << 3 << DrawingTool::Triangle;
        QTest::newRow("channel: three taps, back to cursor") << DrawingTool::Channel << Gesture{{a, b, c}, {}} << 3
                                                             << DrawingTool::Cursor;
        QTest::newRow("fibonacci: two taps, back to cursor") << DrawingTool::Fibonacci << Gesture{{a, b}, {}} << 2
                                                             << DrawingTool::Cursor;
        // One tap gives the entry only; the target and the stop are worked out by the layer, hence
        // three points.
        QTest::newRow("long: one tap, back to cursor") << DrawingTool::LongPosition << Gesture{{a}, {}} << 3
                                                       << DrawingTool::Cursor;
        QTest::newRow("short: one tap, back to cursor") << DrawingTool::ShortPosition << Gesture{{a}, {}} << 3
                                                        << DrawingTool::Cursor;
        QTest::newRow("measure: a drag") << DrawingTool::Measure << Gesture{{}, std::pair{a, b}} << 2 << DrawingTool::Measure;
        QTest::newRow("measure: two taps") << DrawingTool::Measure << Gesture{{a, b}, {}} << 2 << DrawingTool::Measure;
        QTest::newRow("price range: a drag") << DrawingTool::PriceRange << Gesture{{}, std::pair{a, b}} << 2
                                             << DrawingTool::PriceRange;
        QTest::newRow("date range: two taps") << DrawingTool::DateRange << Gesture{{a, b}, {}} << 2 << DrawingTool::DateRange;
        QTest::newRow("date and price range: a drag") << DrawingTool::DatePriceRange << Gesture{{}, std::pair{a, b}} << 2
                                                      << DrawingTool::DatePriceRange;
        QTest::newRow("angle ruler: a drag") << DrawingTool::AngleRuler << Gesture{{}, std::pair{a, b}} << 2
                                             << DrawingTool::AngleRuler;
        // The range tools keep just the two ends of this same drag, while the pen keeps points
        // along the way and ends with three.
        QTest::newRow("pen: a drag") << DrawingTool::Pen << Gesture{{}, std::pair{a, b}} << 3 << DrawingTool::Pen;
    }

    void placement()
    {
        QFETCH(DrawingTool, tool);
        QFETCH(Gesture, gesture);
        QFETCH(int, points);
        QFETCH(DrawingTool, after);
        LayerRig rig;
        rig.useTool(tool);
        for (const QPointF &p : gesture.taps)
            rig.tap(p);
        if (gesture.drag)
            rig.drag(gesture.drag->first, gesture.drag->second);
        QCOMPARE(rig.controller.drawings().size(), 1);
        const ChartDrawing &added = rig.controller.drawings().front();
        QCOMPARE(added.tool(), tool);
        QCOMPARE(added.points().size(), points);
        QCOMPARE(added.timeframe(), u"1h"_s);
        // Some tools stay active for the next drawing and others hand back to the cursor, but in
        // both cases the new drawing is selected.
        QCOMPARE(rig.controller.activeTool(), after);
        QCOMPARE(rig.controller.selectedDrawingId(), added.id());
        if (tool == DrawingTool::Text)
            QCOMPARE(added.text(), u"Note"_s);
        // Points left over here would be taken as the start of the next drawing.
        QVERIFY(rig.layer->placementPoints().isEmpty());
        QVERIFY(rig.messages.isEmpty());
    }

    // The limit is exclusive: 210 - 200 = 10 pixels is no tap and places nothing, while 209 - 200
    // = 9 pixels still counts.
    void aReleaseTenPixelsAwayIsNoTap()
    {
        LayerRig rig;
        rig.useTool(DrawingTool::Horizontal);
        rig.down(QPointF(200, 100));
        rig.move(QPointF(210, 100));
        rig.up(QPointF(210, 100));
        QVERIFY(rig.controller.drawings().isEmpty());
        rig.down(QPointF(200, 100));
        rig.up(QPointF(209, 100));
        QCOMPARE(rig.controller.drawings().size(), 1);
    }

    void aShortDragCountsAsTheFirstTapOfARange()
    {
        LayerRig rig;
        rig.useTool(DrawingTool::Measure);
        rig.down(QPointF(200, 100));
        // Two pixels of movement are too few for a drag, so the range waits for its second point
        // instead of being committed with almost no width.
        rig.up(QPointF(202, 100));
        QCOMPARE(rig.layer->placementPoints().size(), 1);
        QVERIFY(rig.controller.drawings().isEmpty());
        rig.down(QPointF(300, 160));
        rig.move(QPointF(305, 165));
        // The second point already follows the pointer while the button is down, but the drawing
        // is added only on release.
        QCOMPARE(rig.layer->placementPoints().size(), 2);
        rig.up(QPointF(305, 165));
        QCOMPARE(rig.controller.drawings().size(), 1);
    }

    void aPositionNearTheRightEdgeExtendsLeft_data()
    {
        QTest::addColumn<double>("tapX");
        QTest::addColumn<bool>("extendsLeft");
        // The pane is 800 wide. A tap at 752 leaves exactly 48 pixels and still extends to the
        // right; 753 leaves 47 and turns the box to the left.
        QTest::newRow("48 px from the edge: right") << 752.0 << false;
        QTest::newRow("47 px from the edge: left") << 753.0 << true;
        QTest::newRow("mid pane: right") << 300.0 << false;
    }

    void aPositionNearTheRightEdgeExtendsLeft()
    {
        QFETCH(double, tapX);
        QFETCH(bool, extendsLeft);
        LayerRig rig;
        rig.useTool(DrawingTool::LongPosition);
        rig.tap(QPointF(tapX, 200));
        QCOMPARE(rig.controller.drawings().size(), 1);
        const QList<DrawingPoint> points = rig.controller.drawings().front().points();
        // The second point is the target end of the box, so it is earlier than the entry exactly
        // when the box extends to the left.
        QCOMPARE(points[1].time < points[0].time, extendsLeft);
        // Reward equals risk, and the box is 0.28 of the pane (80 to 220) wide.
        QVERIFY(qFuzzyCompare(points[1].price - points[0].price, points[0].price - points[2].price));
        const double width = std::abs(rig.layer->mapper().pointToOffset(points[1]).x() - tapX);
        // 0.28 of 800 is 224, which the limit cuts to 220. To the right the box also stops 4
        // pixels before the edge: at 752 that gives 800 - 752 - 4 = 44, at 300 the full 220. To
        // the left, as at 753, it is 220.
        QVERIFY2(std::abs(width - (extendsLeft ? 220 : std::min(220.0, 800 - tapX - 4))) < 0.01, qPrintable(QString::number(width)));
    }

    void aDraggedStopPastTheEntrySnapsBack()
    {
        LayerRig rig;
        rig.useTool(DrawingTool::LongPosition);
        rig.tap(QPointF(300, 200));
        const ChartDrawing placed = rig.controller.drawings().front();
        // The tool has gone back to the cursor, so the next press takes hold of the stop and does
        // not place a second position.
        QCOMPARE(rig.controller.activeTool(), DrawingTool::Cursor);
        const QPointF stop = rig.layer->mapper().pointToOffset(placed.points()[2]);
        QVERIFY(rig.down(stop));
        QVERIFY(rig.controller.drawingGestureActive());
        rig.move(stop - QPointF(0, 60));
        // Screen y grows downwards, so moving up by 160 pixels raises the stop's price past the
        // entry. Until the release only the drag copy changes, which lets the original come back
        // untouched.
        rig.move(stop - QPointF(0, 160));
        QVERIFY(rig.layer->dragCopy());
        rig.up(stop - QPointF(0, 160));
        QCOMPARE(rig.messages, QStringList{drawingText::invalidAnchors()});
        QCOMPARE(rig.controller.drawings().front(), placed);
        // A refused drag must also end the gesture; a copy or flag left behind would keep the
        // chart in the middle of a drag.
        QVERIFY(!rig.layer->dragCopy());
        QVERIFY(!rig.controller.drawingGestureActive());

        // A valid drag of the stop is one undoable change.
        QVERIFY(rig.down(stop));
        // Twenty pixels down lowers the stop's price, so it stays on the valid side of the entry
        // and the release commits it.
        rig.move(stop + QPointF(0, 20));
        rig.up(stop + QPointF(0, 20));
        QVERIFY(rig.controller.drawings().front().points()[2].price < placed.points()[2].price);
        // A single undo restores the placed position, so the moves during the drag added no undo
        // steps of their own.
        rig.controller.undoDrawings();
        QCOMPARE(rig.controller.drawings().front(), placed);
    }

    void lockedDrawingsSelectButDoNotMove()
    {
        LayerRig rig;
        rig.controller.commitDrawings({horizontalAt(u"l"_s, 100, true)});
        rig.useTool(DrawingTool::Cursor);
        const QPointF line(400, rig.layer->mapper().priceToY(100));
        // The press hits the line and selects it but returns false, unlike the press on a movable
        // stop above, because no drag starts.
        QVERIFY(!rig.down(line));
        QCOMPARE(rig.controller.selectedDrawingId(), u"l"_s);
        QVERIFY(!rig.controller.drawingGestureActive());
        // Without a running gesture these events must leave the drawing alone, so its price is
        // still exactly 100.
        rig.move(line + QPointF(0, 50));
        rig.up(line + QPointF(0, 50));
        QCOMPARE(rig.controller.drawings().front().points().front().price, 100.0);
        QVERIFY(rig.layer->selectedVisibleDrawing());
        // A press on empty chart in cursor mode clears the selection.
        rig.tap(QPointF(400, 30));
        QVERIFY(!rig.controller.selectedDrawingId());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("onTimeframe");
        QTest::addColumn<int>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::newRow("250 on the timeframe") << 250 << 0 << drawingText::tooManyVisible();
        // Only 10 drawings are on the loaded timeframe, far below the visible limit. The other
        // 9990 are on 4h and bring the symbol to 10000, so the message must be the one about
        // stored drawings.
        QTest::newRow("10000 on the symbol") << 10 << 9990 << drawingText::tooManyStored();
    }

    void refusals()
    {
        QFETCH(int, onTimeframe);
        QFETCH(int, elsewhere);
        QFETCH(QString, message);
        LayerRig rig;
        QList<ChartDrawing> drawings;
        for (int i = 0; i < onTimeframe; ++i)
            drawings.append(horizontalAt(u"v%1"_s.arg(i), 100));
        for (int i = 0; i < elsewhere; ++i)
            drawings.append(newChartDrawing({.id = u"o%1"_s.arg(i), .tool = DrawingTool::Horizontal,
                                             .points = {{kLayerT0, 100}}, .timeframe = u"4h"_s}));
        rig.controller.commitDrawings(drawings);
        rig.useTool(DrawingTool::Horizontal);
        rig.tap(QPointF(200, 100));
        QCOMPARE(rig.messages, QStringList{message});
        QCOMPARE(rig.controller.drawings().size(), onTimeframe + elsewhere);
        // The refused point is dropped as well, so the next tap starts afresh.
        QVERIFY(rig.layer->placementPoints().isEmpty());
    }

    void aPlacementWhileLoadingSaysSo()
    {
        LayerRig rig;
        auto load = rig.controller.loadChartDrawings(kLayerKey + u"X"_s, std::nullopt, u"1h"_s, std::nullopt);
        // The load task has begun but is run to its end only in the last line, so the controller
        // is still loading when the placement is finished.
        QVERIFY(rig.controller.isLoading());
        runTask(rig.layer->finishPlacement({{kLayerT0, 100}}, DrawingTool::Horizontal));
        QCOMPARE(rig.messages, QStringList{drawingText::stillLoading()});
        runTask(std::move(load));
    }

    void invalidPointsSayInvalidAnchors()
    {
        LayerRig rig;
        // The two points differ in time but share the price 100. A Fibonacci drawing needs a price
        // difference to divide into levels, so it is refused.
        runTask(rig.layer->finishPlacement({{kLayerT0, 100}, {kLayerT0 + kLayerHour, 100}}, DrawingTool::Fibonacci));
        QCOMPARE(rig.messages, QStringList{drawingText::invalidAnchors()});
        QVERIFY(rig.controller.drawings().isEmpty());
    }

    // A long stroke is thinned evenly: its first point stays and the shape keeps its middle.
    void aLongPenStrokeIsThinnedEvenly()
    {
        LayerRig rig;
        rig.useTool(DrawingTool::Pen);
        rig.down(QPointF(10, 200));
        double x = 10;
        // 1200 moves are more than the 999 points a stroke may keep. Each goes only 0.65 pixels to
        // the right, so the stroke ends at 10 + 1200 * 0.65 = 790, inside the pane, while the
        // zigzag of 3.5 either way makes the steps about 7 pixels long.
        for (int i = 0; i < 1200; ++i) {
            x += 0.65;
            rig.move(QPointF(x, 200 + (i % 2 == 0 ? 3.5 : -3.5)));
        }
        const QList<DrawingPoint> points = rig.layer->placementPoints();
        // The upper bound shows that the stroke was thinned while drawing, the lower one that it
        // was not thinned much further than needed.
        QVERIFY(points.size() < 999);
        QVERIFY(points.size() > 400);
        const QPointF first = rig.layer->mapper().pointToOffset(points.front());
        QVERIFY(std::abs(first.x() - 10) < 0.01);
        // No gap along the stroke is more than a few steps wide.
        double widest = 0;
        // Looks for the largest horizontal gap between neighbouring points. At 0.65 pixels a move,
        // the limit of 5 allows at most 7 moves between two kept points, so dropping a whole
        // stretch of the stroke would fail.
        for (qsizetype i = 1; i < points.size(); ++i)
            widest = std::max(widest, rig.layer->mapper().pointToOffset(points[i]).x()
                                          - rig.layer->mapper().pointToOffset(points[i - 1]).x());
        QVERIFY2(widest < 5, qPrintable(QString::number(widest)));
        rig.up(QPointF(x, 200));
        QCOMPARE(rig.controller.drawings().size(), 1);
        QVERIFY(rig.controller.drawings().front().points().size() <= 999);
    }

    void aSecondFingerClearsThePlacement()
    {
        LayerRig rig;
        rig.useTool(DrawingTool::Triangle);
        rig.tap(QPointF(200, 100));
        QCOMPARE(rig.layer->placementPoints().size(), 1);
        // One tap of the triangle is already placed. A second finger makes this a gesture for the
        // chart, so that point is given up and neither finger may add another.
        rig.down(QPointF(300, 100), 1, PointerKind::Touch);
        rig.down(QPointF(400, 100), 2, PointerKind::Touch);
        QVERIFY(rig.layer->gestureSuppressed());
        QVERIFY(rig.layer->placementPoints().isEmpty());
        // Suppression is over once both fingers are up. Neither release may count as a tap, or the
        // end of a pinch would leave a point behind.
        rig.up(QPointF(300, 100), 1, PointerKind::Touch);
        rig.up(QPointF(400, 100), 2, PointerKind::Touch);
        QVERIFY(!rig.layer->gestureSuppressed());
        QVERIFY(rig.controller.drawings().isEmpty());
        // Normal handling again: three taps make the triangle.
        for (const QPointF p : {QPointF(200, 100), QPointF(300, 150), QPointF(400, 120)}) {
            rig.down(p, 3, PointerKind::Touch);
            rig.up(p, 3, PointerKind::Touch);
        }
        QCOMPARE(rig.controller.drawings().size(), 1);
    }

    void aSwitchDuringTheTextPromptAddsNone()
    {
        LayerRig rig;
        // The symbol changes while the prompt is open, and a text is returned all the same. The
        // lambda is stored in the rig, so what it captures is still there when the coroutine
        // resumes after the load.
        rig.prompt = [&rig](QString) -> QCoro::Task<std::optional<QString>> {
            co_await rig.controller.loadChartDrawings(u"price_drawings_v2_t_ETHUSDT"_s, std::nullopt, u"1h"_s,
                                                      std::nullopt);
            co_return u"Late"_s;
        };
        rig.useTool(DrawingTool::Text);
        rig.tap(QPointF(200, 100));
        // The tap starts the prompt and the load inside it, so events have to run until the new
        // symbol is in place.
        QVERIFY(QTest::qWaitFor([&] { return !rig.controller.isLoading(); }));
        QCOMPARE(rig.controller.storageKey(), u"price_drawings_v2_t_ETHUSDT"_s);
        QVERIFY(rig.controller.drawings().isEmpty());
        // The late text is dropped without a message, since the chart it was meant for is no
        // longer shown.
        QVERIFY(rig.messages.isEmpty());
    }

    void aDoubleTapOpensTheFibonacciSettings()
    {
        LayerRig rig;
        rig.controller.commitDrawings({newChartDrawing({.id = u"f"_s, .tool = DrawingTool::Fibonacci,
                                                        .points = {{kLayerT0 + 20 * kLayerHour, 108},
                                                                   {kLayerT0 + 40 * kLayerHour, 98}},
                                                        .timeframe = u"1h"_s})});
        // Cross places nothing: the taps only select and open.
        rig.useTool(DrawingTool::Cross);
        // 98 is the price of the second anchor, so the tap lands on a level line of the drawing.
        const QPointF level(300, rig.layer->mapper().priceToY(98));
        rig.tap(level);
        QCOMPARE(rig.controller.selectedDrawingId(), u"f"_s);
        QCOMPARE(rig.fibonacciOpened, 0);
        // The second tap is 10 pixels to the side and still makes a double tap, because it follows
        // at once and lands on the same drawing. The first tap alone must only select.
        rig.tap(level + QPointF(10, 0));
        QCOMPARE(rig.fibonacciOpened, 1);
        QCOMPARE(rig.controller.drawings().size(), 1);
    }

    void keys()
    {
        LayerRig rig;
        rig.useTool(DrawingTool::Triangle);
        rig.tap(QPointF(200, 100));
        // Escape works from the inside out: it first drops an unfinished placement, and a later
        // press clears the selection. With neither present it returns false, as does Delete
        // without a selection, which tells the caller that the key was not used.
        QVERIFY(rig.layer->handleKey(Qt::Key_Escape, {}));
        QVERIFY(rig.layer->placementPoints().isEmpty());
        rig.useTool(DrawingTool::Horizontal);
        rig.tap(QPointF(200, 100));
        QVERIFY(rig.controller.selectedDrawingId());
        QVERIFY(rig.layer->handleKey(Qt::Key_Escape, {}));
        QVERIFY(!rig.controller.selectedDrawingId());
        QVERIFY(!rig.layer->handleKey(Qt::Key_Escape, {}));
        QVERIFY(!rig.layer->handleKey(Qt::Key_Delete, {}));
        rig.controller.selectDrawing(rig.controller.drawings().front().id());
        QVERIFY(rig.layer->handleKey(Qt::Key_Delete, {}));
        QVERIFY(rig.controller.drawings().isEmpty());
        // Deleting was an ordinary undoable edit: Ctrl+Z brings the drawing back and Ctrl+Shift+Z
        // removes it again.
        QVERIFY(rig.layer->handleKey(Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(rig.controller.drawings().size(), 1);
        QVERIFY(rig.layer->handleKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(rig.controller.drawings().isEmpty());
        // Z without Ctrl is no shortcut, so it must be reported as unused.
        QVERIFY(!rig.layer->handleKey(Qt::Key_Z, {}));
    }

    // Ctrl+Y redoes as Ctrl+Shift+Z does; Y alone or with Shift is no redo.
    void redoKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("redone");
        QTest::newRow("ctrl y") << int(Qt::Key_Y) << int(Qt::ControlModifier) << true;
        QTest::newRow("ctrl shift z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("y alone") << int(Qt::Key_Y) << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl shift y") << int(Qt::Key_Y) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }
    void redoKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, redone);
        LayerRig rig;
        rig.useTool(DrawingTool::Horizontal);
        rig.tap(QPointF(200, 100));
        QCOMPARE(rig.controller.drawings().size(), 1);
        // Undoing the only placement leaves an empty chart with one step to redo, so a working
        // redo key shows as a count going from 0 to 1.
        QVERIFY(rig.layer->handleKey(Qt::Key_Z, Qt::ControlModifier));
        QVERIFY(rig.controller.drawings().isEmpty());
        QCOMPARE(rig.layer->handleKey(key, Qt::KeyboardModifiers(modifiers)), redone);
        QCOMPARE(rig.controller.drawings().size(), redone ? 1 : 0);
    }

    // A pointer move during a drag converts the overlay again, never the finished drawings.
    void aDragRepaintsOnlyTheOverlay()
    {
        LayerRig rig;
        rig.controller.commitDrawings({horizontalAt(u"a"_s, 100), horizontalAt(u"b"_s, 95)});
        rig.useTool(DrawingTool::Cursor);
        const PaneContext context = rig.pane.context(1.0);
        const QPointF line(400, rig.layer->mapper().priceToY(100));
        QVERIFY(rig.down(line));
        rig.move(line + QPointF(0, 10));
        // The layer hands out its views as const, but prepare() changes them, so the test casts in
        // order to do the painter's part itself.
        auto &base = const_cast<DrawingsPaneView &>(rig.layer->baseView());
        auto &overlay = const_cast<DrawingsPaneView &>(rig.layer->overlayView());
        base.prepare(context);
        overlay.prepare(context);
        // The dragged drawing is left out of the base view and painted by the overlay; if it were
        // in both, it would show at its old and its new place.
        QCOMPARE(base.renderData().paintedIds, QStringList{u"b"_s});
        QCOMPARE(overlay.renderData().paintedIds, QStringList{u"a"_s});
        const int conversions = base.conversions();
        // Moves the pointer on to 20, 30, 40 and 50 pixels and prepares both views each time, as a
        // repaint would. The base view's counter must stand still, or a chart with many drawings
        // would convert them all on every move.
        for (int i = 2; i < 6; ++i) {
            rig.move(line + QPointF(0, 10 * i));
            base.prepare(context);
            overlay.prepare(context);
        }
        QCOMPARE(base.conversions(), conversions);
        // The release ends the drag, so a returns to the base view in its old order, ahead of b.
        rig.up(line + QPointF(0, 50));
        base.prepare(context);
        QCOMPARE(base.renderData().paintedIds, (QStringList{u"a"_s, u"b"_s}));
    }
};

// The layer tests need an application with GUI support for the pane and its painting, and the moc
// include supplies the meta-object of the class declared above.
QTEST_MAIN(DrawingLayerTest)
#include "test_drawing_layer.moc"
