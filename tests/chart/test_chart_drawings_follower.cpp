/*
 * Drives a ChartDrawingsFollower with a real drawing controller and store through changes of
 * symbol and timeframe. A request sets the load key at once, while the load runs later and ends in
 * the syncDrawings callback. The tests therefore fill the store first, make the request, and let
 * the event loop turn until the sync count moves. The controller's load generation shows how many
 * loads were started, and the snapshot must match what the controller holds afterwards.
 */
#include <QTest>

#include "await.h"
#include "chart/chart_drawings_follower.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/my_chart_screen_state.h"
#include "drawings/drawing_store_fixture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

// Goes into the storage keys as it stands, with its own leading underscore; the symbol follows
// after another one. The keys written out in the tests must be changed along with it.
const QString kScope = u"_bob@example.com"_s;

// Builds the stored text by hand. A comma goes before the second and later drawings, and an empty
// list gives an empty array, which is still valid JSON.
QString value(const QList<ChartDrawing> &drawings)
{
    QString list;
    for (const ChartDrawing &d : drawings)
        list += (list.isEmpty() ? QString() : u","_s) + chartDrawingToJson(d);
    return u"{\"version\":2,\"drawings\":["_s + list + u"]}";
}

// The order of the members matters. The controller comes from the fixture, and the follower's
// callbacks use attached and syncs, so these are set up before the follower and destroyed after
// it. The callbacks capture this, so a rig must stay where it was made.
struct FollowerRig
{
    DrawingStoreFixture fixture;
    ChartDrawingController &controller = fixture.makeController();
    bool attached = true;
    int syncs = 0;
    ChartDrawingsFollower follower{controller, kScope,
                                   {.attached = [this] { return attached; }, .afterFrame = {}, .syncDrawings = [this] { ++syncs; }}};

    void follow(const QString &symbol, const QString &timeframe)
    {
        // The payload lives only for this call, so the follower has to take the symbol and
        // timeframe from it before returning. No fallback choice is passed, which leaves the
        // payload as the one source.
        const QJsonObject payload{{u"symbol"_s, symbol}, {u"timeframe"_s, timeframe}};
        follower.followChartDrawings(&payload, std::nullopt, std::nullopt);
    }
};

} // namespace

class ChartDrawingsFollowerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reloadsWhenTheTimeframeChanges()
    {
        FollowerRig rig;
        rig.fixture.store.setString(u"price_drawings_v2_bob@example.com_BTCUSDT"_s,
                                    value({lineDrawing(u"m"_s, u"15m"_s), lineDrawing(u"h"_s, u"1h"_s)}));
        rig.follow(u"btc/usdt"_s, u"15m"_s);
        // Checked before the event loop has turned: the key is there at once. It also shows the
        // spelling being levelled, from btc/usdt to BTCUSDT.
        QCOMPARE(rig.follower.drawingsLoadKey(), u"price_drawings_v2_bob@example.com_BTCUSDT:15m"_s);
        QVERIFY(QTest::qWaitFor([&] { return rig.syncs == 1; }));
        QCOMPARE(rig.follower.drawingsSymbol(), u"BTCUSDT"_s);
        QCOMPARE(rig.follower.drawingsSnapshot(), rig.controller.encodeDrawingsJson());
        // The stored list has one drawing for 15m and one for 1h; the timeframe decides which is
        // visible.
        QCOMPARE(rig.controller.visibleDrawings().front().id(), u"m"_s);
        QVERIFY(rig.follower.drawingLayerShown());

        // The same symbol and timeframe again asks for nothing.
        const quint64 generation = rig.controller.loadGeneration();
        rig.follow(u"BTCUSDT"_s, u"15m"_s);
        // Lets work that was queued by mistake run, so that an unwanted load would show in the
        // generation.
        QTest::qWait(0);
        QCOMPARE(rig.controller.loadGeneration(), generation);

        rig.follow(u"BTCUSDT"_s, u"1h"_s);
        // The layer is hidden from the request until the new load is done, so the drawings of 15m
        // are not shown on the 1h chart.
        QVERIFY(!rig.follower.drawingLayerShown());
        QVERIFY(QTest::qWaitFor([&] { return rig.syncs == 2; }));
        QCOMPARE(rig.controller.timeframe(), u"1h"_s);
        QCOMPARE(rig.controller.visibleDrawings().front().id(), u"h"_s);
        QVERIFY(rig.follower.drawingLayerShown());
    }

    void keepsTheSecondOfTwoQuickSymbolChanges()
    {
        FollowerRig rig;
        rig.fixture.store.setString(u"price_drawings_v2_bob@example.com_ETHUSDT"_s, value({lineDrawing(u"e"_s)}));
        rig.fixture.store.setString(u"price_drawings_v2_bob@example.com_BTCUSDT"_s, value({lineDrawing(u"b"_s)}));
        const quint64 generation = rig.controller.loadGeneration();
        rig.follow(u"BTCUSDT"_s, u"1h"_s);
        rig.follow(u"ETHUSDT"_s, u"1h"_s);
        QVERIFY(QTest::qWaitFor([&] { return rig.syncs == 1; }));
        // The first sync could be followed by a late second one; the extra wait gives it time to
        // appear before the count is checked.
        QTest::qWait(20);
        QCOMPARE(rig.syncs, 1);
        // Both requests came before the event loop turned, so they end in a single load, for the
        // newer symbol.
        QCOMPARE(rig.controller.loadGeneration(), generation + 1);
        QCOMPARE(rig.follower.drawingsSymbol(), u"ETHUSDT"_s);
        QCOMPARE(rig.controller.drawings().front().id(), u"e"_s);
    }

    void leavesTheLoadToTheNewestRequestOnceStarted()
    {
        FollowerRig rig;
        rig.fixture.store.setString(u"price_drawings_v2_bob@example.com_ETHUSDT"_s, value({lineDrawing(u"e"_s)}));
        // On file before the chart follows, so that the first load is the only thing in flight.
        QVERIFY(rig.fixture.store.flush());
        rig.follow(u"BTCUSDT"_s, u"1h"_s);
        // The first load has started and waits for the store when the symbol changes.
        QVERIFY(QTest::qWaitFor([&] { return rig.controller.storageKey().endsWith(u"BTCUSDT"); }));
        rig.follow(u"ETHUSDT"_s, u"1h"_s);
        QVERIFY(QTest::qWaitFor([&] { return rig.syncs == 1; }));
        QTest::qWait(20);
        QCOMPARE(rig.syncs, 1);
        QCOMPARE(rig.follower.drawingsSymbol(), u"ETHUSDT"_s);
        // Nothing is stored for BTCUSDT, so one drawing means that the ETHUSDT list was loaded.
        QCOMPARE(rig.controller.drawings().size(), 1);
    }

    void recordsTheDrawingsOfAReloadThatOvertookItsLoad()
    {
        DrawingStoreFixture fixture;
        const QString key = u"price_drawings_v2_bob@example.com_BTCUSDT"_s;
        fixture.store.setString(key, value({lineDrawing(u"b"_s)}));
        ChartDrawingController &controller = fixture.makeController();
        // Holds the work the follower puts off until after a frame, so the test itself chooses the
        // moment at which the load starts.
        std::function<void()> pending;
        int syncs = 0;
        ChartDrawingsFollower follower(controller, kScope,
                                       {.attached = [] { return true; },
                                        .afterFrame = [&](std::function<void()> work) { pending = std::move(work); },
                                        .syncDrawings = [&] { ++syncs; }});
        follower.followChartDrawings(nullptr, u"BTCUSDT"_s, u"1h"_s);
        pending();
        // Another chart's write of the same key arrives while the load waits for the store.
        DrawingStorageEvents::instance().announce(key, nullptr);
        QVERIFY(QTest::qWaitFor([&] { return syncs == 1; }));
        // The reload started by the announcement overtakes the follower's load. The follower must
        // still sync and record the result, or it would go on waiting for a load that never
        // finishes as its own.
        QCOMPARE(controller.drawings().size(), 1);
        QCOMPARE(follower.drawingsSnapshot(), controller.encodeDrawingsJson());
    }

    // Changes that come quickly around the end of the overtaking load: the wait ends once, when
    // the load does, and a later change finds nothing left waiting.
    void recordsOnceWhenChangesComeQuicklyAtTheLoadsEnd()
    {
        DrawingStoreFixture fixture;
        const QString key = u"price_drawings_v2_bob@example.com_BTCUSDT"_s;
        fixture.store.setString(key, value({lineDrawing(u"b"_s)}));
        ChartDrawingController &controller = fixture.makeController();
        std::function<void()> pending;
        int syncs = 0;
        ChartDrawingsFollower follower(controller, kScope,
                                       {.attached = [] { return true; },
                                        .afterFrame = [&](std::function<void()> work) { pending = std::move(work); },
                                        .syncDrawings = [&] { ++syncs; }});
        // The load's own change is followed at once by another one.
        bool echoed = false;
        QObject::connect(&controller, &ChartDrawingController::changed, &follower, [&] {
            // Emitting inside a handler of the same signal calls the handler again. The exchange
            // lets this happen once; without it the echo would recurse without end.
            if (!controller.isLoading() && !std::exchange(echoed, true))
                Q_EMIT controller.changed();
        });
        follower.followChartDrawings(nullptr, u"BTCUSDT"_s, u"1h"_s);
        pending();
        DrawingStorageEvents::instance().announce(key, nullptr);
        // Makes sure the load is still running, so that the three changes below arrive during it
        // and must not end the wait.
        QVERIFY(controller.isLoading());
        for (int i = 0; i < 3; ++i)
            Q_EMIT controller.changed();
        QVERIFY(QTest::qWaitFor([&] { return syncs == 1 && echoed; }));
        // Time for a second sync, which the echoed change would cause if the wait were still open
        // after the load's end.
        QTest::qWait(50);
        QCOMPARE(syncs, 1);
        QCOMPARE(controller.drawings().size(), 1);
        QCOMPARE(follower.drawingsSnapshot(), controller.encodeDrawingsJson());
    }

    void waitsWhileDetached()
    {
        FollowerRig rig;
        rig.attached = false;
        const quint64 generation = rig.controller.loadGeneration();
        rig.follow(u"BTCUSDT"_s, u"1h"_s);
        QTest::qWait(20);
        // An unchanged generation shows that no load was started at all, not merely that its sync
        // was held back.
        QCOMPARE(rig.controller.loadGeneration(), generation);
        QCOMPARE(rig.syncs, 0);
    }

    void fallsBackToTheChartsChoice()
    {
        FollowerRig rig;
        // Without a payload the symbol and timeframe come from the two optional arguments, and the
        // symbol is levelled in the same way.
        rig.follower.followChartDrawings(nullptr, u"sol/usdt"_s, u"4h"_s);
        QCOMPARE(rig.follower.drawingsLoadKey(), u"price_drawings_v2_bob@example.com_SOLUSDT:4h"_s);
        QVERIFY(QTest::qWaitFor([&] { return rig.syncs == 1; }));
        // This key has the scope but no symbol, so the defaults are shared by the user's charts.
        QCOMPARE(rig.controller.fibDefaultsKey(), u"price_fib_defaults_v2_bob@example.com"_s);
    }

    void followsFromTheChartState()
    {
        DrawingStoreFixture fixture;
        fixture.store.setString(u"price_drawings_v2_bob@example.com_BTCUSDT"_s, value({lineDrawing(u"b"_s)}));
        int syncs = 0;
        MyChartScreenState::Inputs inputs;
        inputs.drawingsStore = &fixture.store;
        inputs.drawingsScope = kScope;
        inputs.syncDrawings = [&] { ++syncs; };
        MyChartScreenState state(std::move(inputs));
        QVERIFY(state.drawingController());
        // Not attached yet: the request is noted, nothing loads.
        state.drawingsFollower()->followChartDrawings(nullptr, u"BTCUSDT"_s, u"1h"_s);
        QTest::qWait(10);
        QCOMPARE(state.drawingController()->loadGeneration(), 0u);
        state.initMyChartState();
        // The timeframe differs from the request made before attaching. A repeat of the same key
        // could pass for one already asked for and would not prove that a load follows.
        state.drawingsFollower()->followChartDrawings(nullptr, u"BTCUSDT"_s, u"4h"_s);
        QVERIFY(QTest::qWaitFor([&] { return syncs == 1; }));
        QCOMPARE(state.drawingController()->drawings().size(), 1);
        state.disposeMyChartState();
        // Disposing the state disposes the controller but keeps the object, so its pending writes
        // can still be reached.
        QVERIFY(state.drawingController()->isDisposed());
        // Waits for the last writes while the store still exists; the fixture that owns it is
        // declared before the state and so outlives it.
        runTask(state.drawingController()->pendingWrites());
    }
};

QTEST_GUILESS_MAIN(ChartDrawingsFollowerTest)
#include "test_chart_drawings_follower.moc"
