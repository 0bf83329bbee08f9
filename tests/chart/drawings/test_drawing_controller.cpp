/*
 * Checks the rules that ChartDrawingController keeps for one symbol's drawings: undo depth,
 * refusals, unique ids, selection, colours and staying in step with other controllers. Every test
 * body builds its own DrawingStoreFixture, takes controllers from it and runs a load to completion
 * before editing, apart from the one row that adds a drawing before any load. Edits go in through
 * calls such as commitDrawings, addDrawing and replaceDrawing, and the tests read back the list,
 * the selection and the undo depth. The last two tests put several controllers on one fixture,
 * where a finished write by one is announced through the shared DrawingStorageEvents object.
 */
#include <QSignalSpy>
#include <QTest>

#include "await.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "drawing_store_fixture.h"
#include "fake_clock.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

const QString kKey = u"price_drawings_v2_BTCUSDT"_s;

// Reduces drawings to their ids in list order, so one comparison checks both which drawings are
// left and how they are ordered.
QStringList ids(const QList<ChartDrawing> &drawings)
{
    QStringList out;
    for (const ChartDrawing &d : drawings)
        out.append(d.id());
    return out;
}

// Blocks until the load task has finished. Tests call this before editing because addDrawing
// answers StillLoading until a load is done.
void load(ChartDrawingController &controller, const QString &key = kKey, const QString &timeframe = u"1h"_s)
{
    runTask(controller.loadChartDrawings(key, std::nullopt, timeframe, std::nullopt));
}

} // namespace

class DrawingControllerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsFiftyUndoSteps()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        // 51 commits are one more than the stack holds. The states before them are empty, {0}, {0}
        // replaced by {1} and so on; the oldest, the empty one, is dropped, which leaves 50 steps.
        for (int i = 0; i < 51; ++i)
            controller.commitDrawings({lineDrawing(QString::number(i))});
        QCOMPARE(controller.undoDepth(), 50);
        for (int i = 0; i < 50; ++i)
            controller.undoDrawings();
        // Back at the state after the first commit; the empty start fell off the stack.
        QCOMPARE(ids(controller.drawings()), QStringList{u"0"_s});
        QVERIFY(!controller.canUndo());
        // An undo with nothing left to undo must change nothing: the list stays at 0 and the redo
        // steps survive.
        controller.undoDrawings();
        QCOMPARE(ids(controller.drawings()), QStringList{u"0"_s});
        QVERIFY(controller.canRedo());
        // A new commit after an undo starts another branch, so the steps that could have been
        // redone are discarded.
        controller.commitDrawings({});
        QVERIFY(!controller.canRedo());
    }

    void undoAndRedoRestoreExactlyAndClearTheSelection()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        QCOMPARE(controller.addDrawing(lineDrawing(u"a"_s)), AddDrawingResult::Added);
        QCOMPARE(controller.addDrawing(lineDrawing(u"b"_s)), AddDrawingResult::Added);
        // Kept whole rather than as ids, so that the comparison after the redo covers every
        // compared property of the drawings.
        const QList<ChartDrawing> both = controller.drawings();
        QCOMPARE(controller.selectedDrawingId(), u"b"_s);
        controller.undoDrawings();
        QCOMPARE(ids(controller.drawings()), QStringList{u"a"_s});
        QVERIFY(!controller.selectedDrawingId());
        // Selects a drawing that exists both before and after the redo, which shows that redo
        // clears the selection even when its target survives.
        controller.selectDrawing(u"a"_s);
        controller.redoDrawings();
        QCOMPARE(controller.drawings(), both);
        QVERIFY(!controller.selectedDrawingId());
    }

    void ignoresBadReplacements_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("stop");
        // The third point is the stop and the entry is at 100. A long position needs its stop
        // below the entry, so 105 is refused; 90 would be valid, which leaves the unknown id as
        // the second row's only defect.
        QTest::newRow("stop above the entry") << u"p"_s << 105.0;
        QTest::newRow("unknown id") << u"nobody"_s << 90.0;
    }

    void ignoresBadReplacements()
    {
        QFETCH(QString, id);
        QFETCH(double, stop);
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        const ChartDrawing position = newChartDrawing(
            {.id = u"p"_s, .tool = DrawingTool::LongPosition, .points = {{1000, 100}, {2000, 110}, {1000, 90}}});
        controller.addDrawing(position);
        const QList<ChartDrawing> before = controller.drawings();
        const int depth = controller.undoDepth();
        controller.replaceDrawing(copyChartDrawing(controller.drawings()[0],
                                                   {.points = QList<DrawingPoint>{{1000, 100}, {2000, 110}, {1000, stop}},
                                                    .id = id}));
        QCOMPARE(controller.drawings(), before);
        // A refused replacement must not leave an undo step either, or the next undo would appear
        // to do nothing.
        QCOMPARE(controller.undoDepth(), depth);
    }

    void saysWhyItRefusesADrawing_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("onThisTimeframe");
        QTest::addColumn<int>("onOthers");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("result");
        QTest::newRow("still loading") << false << 0 << 0 << true << int(AddDrawingResult::StillLoading);
        // The two limits count differently: 249 drawings on 1h leave room for one more, and the 5
        // on 15m do not count as visible. In the 10000 row only 10 are visible, but 10 + 9990
        // reaches the limit for the whole symbol.
        QTest::newRow("249 visible") << true << 249 << 5 << true << int(AddDrawingResult::Added);
        QTest::newRow("250 visible") << true << 250 << 0 << true << int(AddDrawingResult::TooManyVisible);
        QTest::newRow("10000 stored") << true << 10 << 9990 << true << int(AddDrawingResult::TooManyStored);
        QTest::newRow("invalid points") << true << 0 << 0 << false << int(AddDrawingResult::InvalidPoints);
    }

    void saysWhyItRefusesADrawing()
    {
        QFETCH(bool, loaded);
        QFETCH(int, onThisTimeframe);
        QFETCH(int, onOthers);
        QFETCH(bool, valid);
        QFETCH(int, result);
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        if (loaded)
            load(controller);
        QList<ChartDrawing> existing;
        for (int i = 0; i < onThisTimeframe; ++i)
            existing.append(lineDrawing(u"h"_s + QString::number(i), u"1h"_s));
        for (int i = 0; i < onOthers; ++i)
            existing.append(lineDrawing(u"m"_s + QString::number(i), u"15m"_s));
        controller.commitDrawings(existing);
        // The invalid candidate is a pen stroke of a single point, which is too short to be a
        // stroke.
        const ChartDrawing candidate =
            valid ? lineDrawing(u"new"_s)
                  : newChartDrawing({.id = u"new"_s, .tool = DrawingTool::Pen, .points = {{1000, 1}}});
        QCOMPARE(int(controller.addDrawing(candidate)), result);
        const bool added = result == int(AddDrawingResult::Added);
        // The bool counts as 0 or 1. For the 249 row this gives 249 + 5 + 1 = 255; a refusal
        // leaves the existing count unchanged.
        QCOMPARE(controller.drawings().size(), qsizetype(loaded ? onThisTimeframe + onOthers + added : 0));
        if (added) {
            // The candidate is built without naming a timeframe, yet the stored drawing must carry
            // the loaded one.
            QCOMPARE(controller.drawings().back().timeframe(), u"1h"_s);
            QCOMPARE(controller.selectedDrawingId(), u"new"_s);
        }
    }

    // Ids come from a microsecond clock; drawings made in the same microsecond stay apart.
    void idsStayUniqueWithinTheSymbol()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        // The plain id is taken by a drawing on 15m, which is not the loaded timeframe, and the
        // suffix -2 is taken too. The first add must therefore skip both and become -3, followed
        // by -4 and -5.
        controller.commitDrawings({lineDrawing(u"1700000000000001"_s, u"15m"_s), lineDrawing(u"1700000000000001-2"_s)});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(controller.addDrawing(lineDrawing(u"1700000000000001"_s)), AddDrawingResult::Added);
        QStringList ids;
        for (const ChartDrawing &d : controller.drawings())
            ids.append(d.id());
        QCOMPARE(ids, (QStringList{u"1700000000000001"_s, u"1700000000000001-2"_s, u"1700000000000001-3"_s,
                                   u"1700000000000001-4"_s, u"1700000000000001-5"_s}));
        // The selection has to follow the id finally assigned; the requested one belongs to the
        // 15m drawing.
        QCOMPARE(controller.selectedDrawingId(), std::optional<QString>(u"1700000000000001-5"_s));
    }

    void givesNewFibonacciDrawingsTheDefaults()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        // Width 4 is set on top of the built-in settings, so the new drawing can be compared with
        // the saved defaults as a whole.
        const FibonacciSettings defaults = copyFibonacciSettings(FibonacciSettings(), {.width = 4});
        runTask(controller.saveFibonacciDefaults(defaults, 0xff112233));
        controller.addDrawing(newChartDrawing({.id = u"f"_s, .tool = DrawingTool::Fibonacci, .points = {{1000, 1}, {2000, 2}}}));
        QCOMPARE(controller.drawings()[0].fib(), defaults);
        QCOMPARE(controller.newDrawingColor(), 0xff112233);
    }

    void clearsOnlyTheVisibleTimeframe()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        controller.commitDrawings({lineDrawing(u"h"_s, u"1h"_s), lineDrawing(u"m"_s, u"15m"_s), lineDrawing(u"all"_s)});
        controller.selectDrawing(u"h"_s);
        // Removes h, which is on the loaded 1h, and the line made without a timeframe; m on 15m
        // stays. One undo brings both back in their old places.
        controller.clearVisibleDrawings();
        QCOMPARE(ids(controller.drawings()), QStringList{u"m"_s});
        QVERIFY(!controller.selectedDrawingId());
        controller.undoDrawings();
        QCOMPARE(ids(controller.drawings()), (QStringList{u"h"_s, u"m"_s, u"all"_s}));
    }

    void recoloursTheSelection()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        controller.addDrawing(newChartDrawing({.id = u"f"_s, .tool = DrawingTool::Fibonacci, .points = {{1000, 1}, {2000, 2}}}));
        // addDrawing selected the new drawing, so the selection is dropped first. A colour chosen
        // now applies to future drawings only and adds no undo step.
        controller.selectDrawing(std::nullopt);
        const int depth = controller.undoDepth();
        controller.applyDrawingColor(0xff0000ff);
        QCOMPARE(controller.newDrawingColor(), 0xff0000ff);
        QCOMPARE(controller.undoDepth(), depth);
        controller.selectDrawing(u"f"_s);
        controller.applyDrawingColor(0xff00ff00);
        QCOMPARE(controller.undoDepth(), depth + 1);
        QCOMPARE(controller.drawings()[0].color(), 0xff00ff00);
        // Recolouring a Fibonacci drawing also switches it to a single colour, and both changes
        // belong to the same undo step.
        QVERIFY(controller.drawings()[0].fib()->oneColor());
        controller.undoDrawings();
        QVERIFY(!controller.drawings()[0].fib()->oneColor());
    }

    void choosingAToolClearsTheSelection()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        controller.selectDrawing(u"x"_s);
        controller.setActiveTool(DrawingTool::Cross);
        QVERIFY(!controller.selectedDrawingId());
        QCOMPARE(controller.activeTool(), DrawingTool::Cross);
    }

    void keepsControllersOfOneKeyInStep()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &first = fixture.makeController();
        ChartDrawingController &second = fixture.makeController();
        ChartDrawingController &other = fixture.makeController();
        load(first);
        load(second, kKey, u"15m"_s);
        load(other, u"price_drawings_v2_ETHUSDT"_s);
        // The spies are attached after the three loads, so they count only what the following
        // write causes.
        QSignalSpy events(&DrawingStorageEvents::instance(), &DrawingStorageEvents::drawingStorageChanged);
        QSignalSpy otherChanged(&other, &ChartDrawingController::changed);
        first.addDrawing(lineDrawing(u"a"_s));
        runTask(first.pendingWrites());
        QCOMPARE(events.size(), 1);
        // The second controller reloads asynchronously after the event, so the test waits until it
        // is idle and holds the drawing.
        QVERIFY(QTest::qWaitFor([&] { return !second.isLoading() && second.drawings().size() == 1; }));
        QCOMPARE(second.drawings(), first.drawings());
        QCOMPARE(second.timeframe(), u"15m"_s);
        // The first controller does not reload for its own write.
        QVERIFY(first.canUndo());
        QVERIFY(other.drawings().isEmpty());
        QCOMPARE(otherChanged.size(), 0);
    }

    void disposedControllersStopListening()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &first = fixture.makeController();
        ChartDrawingController &second = fixture.makeController();
        load(first);
        load(second);
        QSignalSpy secondChanged(&second, &ChartDrawingController::changed);
        second.disposeChartDrawingController();
        first.addDrawing(lineDrawing(u"a"_s));
        runTask(first.pendingWrites());
        // Gives the event loop one pass, so that a queued notification would arrive before the
        // checks below.
        QTest::qWait(0);
        QCOMPARE(secondChanged.size(), 0);
        QVERIFY(second.drawings().isEmpty());
    }
};

// These tests create no widgets, so an application object without a GUI is enough. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(DrawingControllerTest)
#include "test_drawing_controller.moc"
