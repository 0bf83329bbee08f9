/*
 * Syncs drawings through a backend process that is started once for the whole run, so what one
 * device pushes is what another one reads. A Device holds a store, a controller and a sync
 * service, and two of them on one symbol act as two devices of the same user. init() empties the
 * account before each test, and account() reads it back from the backend for the checks. Some
 * tests await the service directly; others go through ChartDrawingSync, which starts the run
 * itself, so they poll for its effect.
 */
#include <QJsonArray>
#include <QTest>

#include "auth_fixture.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_sync_service.h"
#include "drawing_store_fixture.h"
#include "log_capture.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

const QString kUser = u"demo@vantorel.local"_s;
// One account preference holds the entries of several symbols, each under its symbol, whereas
// storageKey() gives a separate local key for each symbol.
const QString kKey = QString::fromLatin1(kDrawingsPreferenceKey);

QString storageKey(const QString &symbol)
{
    // The user part repeats kUser, so the two have to be changed together.
    return u"price_drawings_v2_demo@vantorel.local_"_s + symbol;
}

// Time and timeframe are the same for every line made here, so two lines differ only by id and
// price.
ChartDrawing lineAt(const QString &id, double price)
{
    return newChartDrawing({.id = id, .tool = DrawingTool::Horizontal, .points = {{1.7e12, price}}, .timeframe = u"1h"_s});
}

// One device: its own store and controller, on one symbol.
struct Device
{
    DrawingStoreFixture fixture;
    // Members are initialised in the order they are declared, so the fixture has to stand above
    // the controller it makes.
    ChartDrawingController &controller = fixture.makeController();
    // The service keeps the keys of its running syncs. With one service per device, a run on one
    // device does not hold back a run on another.
    DrawingSyncService service{ApiClient()};

    explicit Device(const QString &symbol)
    {
        // The load is awaited here, so a test can commit and sync on the symbol right after
        // construction.
        runTask(controller.loadChartDrawings(storageKey(symbol), std::nullopt, u"1h"_s, std::nullopt));
    }
    // Ids come in the controller's order, so comparing two lists also compares the order of the
    // drawings.
    QStringList ids() const
    {
        QStringList list;
        for (const ChartDrawing &d : controller.drawings())
            list.append(d.id());
        return list;
    }
};

} // namespace

class DrawingSyncStandinTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        // The backend has to be running before its URL is asked for and a token is minted. If a
        // check in initTestCase() fails, Qt Test skips the tests, so none of them runs with an
        // empty token.
        m_app = std::make_unique<AuthFixture>(m_standin.backendUrl());
        m_token = m_standin.mintToken(kUser);
        QVERIFY(!m_token.isEmpty());
    }

    // The backend keeps its state between tests, so the preference is set to null before each one.
    // The check for a null account during a running fetch relies on this.
    void init() { runTask(ApiClient().saveUiPreference(kKey, QJsonValue(QJsonValue::Null), m_token)); }

    void bothDevicesSymbolsStayInTheAccount()
    {
        Device a(u"BTCUSDT"_s);
        Device b(u"ETHUSDT"_s);
        a.controller.commitDrawings({lineAt(u"a1"_s, 100)});
        b.controller.commitDrawings({lineAt(u"b1"_s, 2000)});
        // Each controller knows only its own symbol, so the second push has to keep the entry that
        // the first one wrote.
        runTask(a.service.syncDrawings(a.controller, u"BTC/USDT"_s, m_token));
        runTask(b.service.syncDrawings(b.controller, u"ETH/USDT"_s, m_token));
        const QJsonObject value = account().toObject();
        // QJsonObject returns its keys sorted, so this order does not depend on who pushed first.
        QCOMPARE(value.keys(), (QStringList{u"BTCUSDT"_s, u"ETHUSDT"_s}));
        QCOMPARE(value.value(u"BTCUSDT"_s)[u"t"_s].toDouble(), double(a.controller.modifiedAt()));
        QCOMPARE(value.value(u"ETHUSDT"_s)[u"drawings"_s].toArray().size(), 1);
    }

    void aNewDeviceAdoptsWithoutPushingBack()
    {
        Device a(u"BTCUSDT"_s);
        a.controller.commitDrawings({lineAt(u"a1"_s, 100), lineAt(u"a2"_s, 101)});
        runTask(a.service.syncDrawings(a.controller, u"BTCUSDT"_s, m_token));
        const QJsonValue before = account();

        Device b(u"BTCUSDT"_s);
        // ChartDrawingSync is used here because it also pushes after local changes. Adopting
        // changes the controller too, and that must not be taken for an edit by the user.
        ChartDrawingSync sync(b.controller, ApiClient(), {.token = [this] { return m_token; }, .shown = {}});
        int notified = 0;
        // Counts only the changes announced while remote drawings are being applied; the whole set
        // of two lines has to arrive as one change.
        connect(&b.controller, &ChartDrawingController::changed, this, [&] {
            if (b.controller.applyingRemoteDrawings())
                ++notified;
        });
        sync.drawingsLoaded(u"BTCUSDT"_s);
        QVERIFY(QTest::qWaitFor([&] { return b.ids().size() == 2; }));
        QCOMPARE(b.ids(), a.ids());
        QCOMPARE(b.controller.modifiedAt(), a.controller.modifiedAt());
        // Adopted drawings are not an undo step, as undoing them would bring back the empty set
        // and count as an edit.
        QVERIFY(!b.controller.canUndo());
        QCOMPARE(notified, 1);
        QVERIFY(!sync.changeTimerActive());
        // The drawings can show up before the run has ended. A run for a key still in flight does
        // nothing, so without this wait the sync below could prove nothing.
        QVERIFY(QTest::qWaitFor([&] { return sync.service().inFlightKeys().isEmpty(); }));
        runTask(sync.syncChartDrawingsToAccount());
        QCOMPARE(account(), before);
        // The adopted set is stored on B's device as the account's.
        QVERIFY(b.controller.hasStoredDrawings());
    }

    // Two devices with other drawings under one stamp: the one that syncs keeps its own and
    // stamps them anew, and the other one then takes them instead of pushing its own back.
    void equalStampsWithDifferentDrawingsKeepTheLocalOnes()
    {
        Device a(u"BTCUSDT"_s);
        a.controller.commitDrawings({lineAt(u"a1"_s, 100)});
        runTask(a.service.syncDrawings(a.controller, u"BTCUSDT"_s, m_token));
        Device b(u"BTCUSDT"_s);
        b.controller.commitDrawings({lineAt(u"b1"_s, 90)});
        // The commit gave B its own stamp; saving again with A's stamp produces the tie.
        b.controller.saveDrawings(a.controller.modifiedAt());
        runTask(b.controller.pendingWrites());
        QCOMPARE(b.controller.modifiedAt(), a.controller.modifiedAt());
        runTask(b.service.syncDrawings(b.controller, u"BTCUSDT"_s, m_token));
        QCOMPARE(b.ids(), QStringList{u"b1"_s});
        // The new stamp has to be strictly greater, otherwise A would see a tie in its next sync
        // and push its own line back.
        QVERIFY(b.controller.modifiedAt() > a.controller.modifiedAt());
        QCOMPARE(account()[u"BTCUSDT"_s][u"t"_s].toDouble(), double(b.controller.modifiedAt()));

        runTask(a.service.syncDrawings(a.controller, u"BTCUSDT"_s, m_token));
        QCOMPARE(a.ids(), QStringList{u"b1"_s});
        QCOMPARE(a.controller.modifiedAt(), b.controller.modifiedAt());

        // Equal stamps and equal drawings: nothing happens.
        const QJsonValue settled = account();
        const quint64 generation = b.controller.loadGeneration();
        runTask(b.service.syncDrawings(b.controller, u"BTCUSDT"_s, m_token));
        QCOMPARE(b.controller.loadGeneration(), generation);
        QCOMPARE(account(), settled);
    }

    void aChangeDuringTheFetchIsPushedByTheNextRun()
    {
        Device a(u"BTCUSDT"_s);
        a.controller.commitDrawings({lineAt(u"a1"_s, 100)});
        runTask(a.controller.pendingWrites());
        bool done = false;
        // The lambda outlives its coroutine, which refers to it.
        const auto first = [&]() -> QCoro::Task<> {
            co_await a.service.syncDrawings(a.controller, u"BTCUSDT"_s, m_token);
            done = true;
        };
        // A QCoro task starts at once and runs to its first suspension, so the key is already in
        // flight when first() returns.
        auto run = first();
        // The run is fetching now; a second one for the same key does nothing.
        QVERIFY(a.service.inFlightKeys().contains(storageKey(u"BTCUSDT"_s)));
        runTask(a.service.syncDrawings(a.controller, u"BTCUSDT"_s, m_token));
        // This commit falls between the start of the fetch and its answer, so the running sync
        // compares against drawings that are no longer current.
        a.controller.commitDrawings({lineAt(u"a1"_s, 100), lineAt(u"a2"_s, 102)});
        QVERIFY(QTest::qWaitFor([&] { return done; }));
        // The overtaken run ends without writing, so the account is still null; the next run then
        // sends both lines.
        QVERIFY(account().isNull());
        runTask(a.service.syncDrawings(a.controller, u"BTCUSDT"_s, m_token));
        QCOMPARE(account()[u"BTCUSDT"_s][u"drawings"_s].toArray().size(), 2);
    }

    void moreThanTenThousandAreNotAdopted()
    {
        QJsonArray many;
        // The entry is parsed from the local writer's own text, so it is a valid drawing and the
        // number of entries is what gets the list refused.
        const QJsonObject one = QJsonDocument::fromJson(chartDrawingToJson(lineAt(u"x"_s, 100)).toUtf8()).object();
        for (int i = 0; i < 10001; ++i)
            many.append(one);
        // With this high stamp and nothing stored on B, the account would win if only stamps were
        // compared.
        runTask(ApiClient().saveUiPreference(
            kKey, QJsonObject{{u"BTCUSDT"_s, QJsonObject{{u"t"_s, 4e12}, {u"drawings"_s, many}}}}, m_token));
        Device b(u"BTCUSDT"_s);
        runTask(b.service.syncDrawings(b.controller, u"BTCUSDT"_s, m_token));
        QVERIFY(b.controller.drawings().isEmpty());
        QVERIFY(!b.controller.hasStoredDrawings());
    }

    void malformedValues_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");
        // A bad stamp is an error of the symbol's entry: negative numbers are refused and a number
        // given as text is not converted. In the last row the whole preference has the wrong type,
        // which gives the other message.
        QTest::newRow("t of -1") << QJsonValue(QJsonObject{{u"BTCUSDT"_s, QJsonObject{{u"t"_s, -1}, {u"drawings"_s, QJsonArray()}}}})
                                 << u"Invalid chart drawing entry"_s;
        QTest::newRow("t as text") << QJsonValue(QJsonObject{{u"BTCUSDT"_s, QJsonObject{{u"t"_s, u"5"_s}, {u"drawings"_s, QJsonArray()}}}})
                                   << u"Invalid chart drawing entry"_s;
        QTest::newRow("an array") << QJsonValue(QJsonArray{1, 2}) << u"Invalid chart drawing preference"_s;
    }

    void malformedValues()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        runTask(ApiClient().saveUiPreference(kKey, value, m_token));
        Device a(u"BTCUSDT"_s);
        a.controller.commitDrawings({lineAt(u"a1"_s, 100)});
        LogCapture log;
        ChartDrawingSync sync(a.controller, ApiClient(), {.token = [this] { return m_token; }, .shown = {}});
        sync.drawingsLoaded(u"BTCUSDT"_s);
        // drawingsLoaded() hands back no result, so the failure is seen through its log line.
        QVERIFY(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }));
        QCOMPARE(log.lines.front(), u"Do Vuvovs drawing sync failed: "_s + error);
        QCOMPARE(a.ids(), QStringList{u"a1"_s});
        // A failed run leaves both sides alone: the local line stays, and the malformed value is
        // not overwritten by a push.
        QCOMPARE(account(), value);
    }

private:
    QJsonValue account() { return runTask(ApiClient().fetchUiPreference(kKey, m_token)); }

    StandinProcess m_standin;
    // Declared after the process, so it is destroyed first, while the backend is still there.
    std::unique_ptr<AuthFixture> m_app;
    QString m_token;
};

QTEST_MAIN(DrawingSyncStandinTest)
#include "test_drawing_sync_standin.moc"
