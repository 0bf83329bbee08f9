/*
 * Checks how ChartDrawingController loads, migrates and saves chart drawings and the Fibonacci
 * defaults as JSON text under string keys in a preferences store. A typical test seeds the store
 * through a DrawingStoreFixture, runs a load to its end, changes the drawings, and waits for the
 * queued writes before reading the text back through a reopened store. A drawing key has a
 * companion stamp key, and a value the controller can't use is copied under a third key before the
 * main one is overwritten. Switching the fixture to failing and back covers the error flag and
 * recovery from it.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "await.h"
#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/json_text_writer.h"
#include "drawing_store_fixture.h"
#include "fake_clock.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

const QString kKey = u"price_drawings_v2_alice@example.com_BTCUSDT"_s;
// Built from kKey during static initialisation, so it must stay below it: constants in one source
// file are initialised in the order they are defined.
const QString kStampKey = kKey + u"_modified_at"_s;
const QString kFibKey = u"price_fib_defaults_v2_alice@example.com"_s;
// Only a prefix. The tests append a timeframe such as 15m to name one old value, and the load is
// given the prefix so it can find them all.
const QString kLegacy = u"price_drawings_v1_alice@example.com_BTCUSDT_"_s;

// Makes the stored text with ids counted up from 0 behind the prefix: a count of 2 with prefix a
// gives a0 and a1. A version other than 2 makes a value of another format around the same entries.
QString drawingsValue(int count, int version = 2, const QString &idPrefix = {})
{
    QString list = u"["_s;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            list += u',';
        list += chartDrawingToJson(lineDrawing(idPrefix + QString::number(i)));
    }
    list += u']';
    return u"{\"version\":"_s + QString::number(version) + u",\"drawings\":"_s + list + u'}';
}

// Runs the load to its end with 15m as the current timeframe. Writes the load queued may still be
// pending, so tests that read the store afterwards wait for pendingWrites first.
void load(ChartDrawingController &controller, std::optional<QString> legacy = kLegacy, const QString &key = kKey)
{
    runTask(controller.loadChartDrawings(key, kFibKey, u"15m"_s, std::move(legacy)));
}

// Puts id and timeframe in one string, so a single comparison covers both along with the order. A
// drawing without a timeframe ends in a bare @.
QStringList ids(const QList<ChartDrawing> &drawings)
{
    QStringList out;
    for (const ChartDrawing &d : drawings)
        out.append(d.id() + u'@' + d.timeframe().value_or(QString()));
    return out;
}

} // namespace

// Each test builds its own fixture and controllers. A method ending in _data supplies the rows for
// the test of the same name, and the names given to QFETCH must match its columns.
class DrawingStorageTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stampsStrictlyRise()
    {
        FakeClock clock;
        const qint64 now = clock.now().toMSecsSinceEpoch();
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        controller.commitDrawings({lineDrawing(u"a"_s)});
        QCOMPARE(controller.modifiedAt(), now);
        // The clock has not moved since the first commit, so the stamp comes from the last one
        // plus 1 rather than from the time.
        controller.commitDrawings({lineDrawing(u"b"_s)});
        QCOMPARE(controller.modifiedAt(), now + 1);
        // With the clock 30 seconds behind, the time alone would give a lower stamp than the last.
        // The commit goes to now + 2 instead, so a later edit still carries the higher stamp.
        clock.advanceSeconds(-30);
        controller.commitDrawings({lineDrawing(u"c"_s)});
        QCOMPARE(controller.modifiedAt(), now + 2);
        clock.advanceSeconds(60);
        // A stamp passed in is taken as it is, even far below the last one and the clock. The
        // strict rise holds for commits that make their own stamp.
        controller.saveDrawings(12345);
        QCOMPARE(controller.modifiedAt(), 12345);
        runTask(controller.pendingWrites());
        // Written in the order queued, each with the text and stamp of its moment.
        const PreferencesStore stored = fixture.reopened();
        QCOMPARE(stored.getInt(kStampKey), 12345);
        QVERIFY(stored.getString(kKey)->contains(u"\"id\":\"c\""));
    }

    void keepsUnreadableValuesAside_data()
    {
        // Only text that can't be decoded as JSON raises the storage error. Valid JSON of an
        // unknown version or the wrong shape is set aside just the same, but without the error.
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("error");
        QTest::newRow("version 3") << drawingsValue(2, 3) << false;
        QTest::newRow("undecodable") << u"{\"version\":2,\"drawings\":[{"_s << true;
        QTest::newRow("no drawings list") << u"{\"version\":2,\"drawings\":{}}"_s << false;
        QTest::newRow("not an object") << u"[1,2]"_s << false;
    }

    void keepsUnreadableValuesAside()
    {
        QFETCH(QString, raw);
        QFETCH(bool, error);
        DrawingStoreFixture fixture;
        fixture.store.setString(kKey, raw);
        fixture.store.setInt(kStampKey, 777);
        // An old value that would load if the main key were absent, so an empty result shows that
        // an unusable value still blocks migration.
        fixture.store.setString(kLegacy + u"15m"_s, drawingsValue(1, 1));
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        // Starts empty and migrates nothing, as for any stored value.
        QVERIFY(controller.drawings().isEmpty());
        QCOMPARE(controller.storageError(), error);
        QVERIFY(!controller.hasStoredDrawings());
        // The copy's key ends in the stamp stored beside the value, here 777, which is why loading
        // the same value twice arrives at the same key.
        const QString kept = kKey + u"_kept_777"_s;
        QCOMPARE(controller.keptStoredCopyKey(), kept);
        QCOMPARE(fixture.reopened().getString(kept), raw);
        // A second load reports it again without a second copy.
        load(controller);
        QCOMPARE(controller.keptStoredCopyKey(), kept);
        QCOMPARE(fixture.store.keys(kKey + u"_kept_"_s).size(), 1);

        // The first write after the load replaces the unusable value under the main key. By then
        // the copy must exist, and it has to outlive this write.
        QCOMPARE(controller.addDrawing(lineDrawing(u"new"_s)), AddDrawingResult::Added);
        runTask(controller.pendingWrites());
        QVERIFY(!controller.storageError());
        const PreferencesStore stored = fixture.reopened();
        QCOMPARE(stored.getString(kept), raw);
        QVERIFY(stored.getString(kKey)->startsWith(u"{\"version\":2,\"drawings\":[{\"id\":\"new\""));
    }

    void holdsTheKeyWhileItsValueCannotBeSetAside()
    {
        DrawingStoreFixture fixture;
        const QString raw = drawingsValue(1, 3);
        fixture.store.setString(kKey, raw);
        // Failing starts before the load, so the copy can't be written and the original text under
        // the main key is the only one left.
        fixture.setFailing(true);
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        QVERIFY(controller.storageError());
        fixture.setFailing(false);
        // Once writes work again, one edit must bring both values into the store: the old text
        // under the copy's key and the new drawing under the main key. Writing only the new
        // drawing would lose the old text.
        controller.addDrawing(lineDrawing(u"new"_s));
        runTask(controller.pendingWrites());
        const PreferencesStore stored = fixture.reopened();
        QCOMPARE(stored.getString(*controller.keptStoredCopyKey()), raw);
        QVERIFY(stored.getString(kKey)->contains(u"\"new\""));
    }

    void migratesLegacyValuesOnce()
    {
        DrawingStoreFixture fixture;
        const QString legacy15 = drawingsValue(2, 1, u"a"_s);
        fixture.store.setString(kLegacy + u"15m"_s, legacy15);
        // The drawing is made with 4h but stored under the 1h key. The key's suffix wins, so it
        // comes back as 1h:9 with timeframe 1h.
        fixture.store.setString(kLegacy + u"1h"_s, u"{\"drawings\":["_s + chartDrawingToJson(lineDrawing(u"9"_s, u"4h"_s)) + u"]}");
        // 15min is not taken as a timeframe, so this drawing must not appear. The broken 4h text
        // and the 1d value without a list add nothing either, and none of them raises the storage
        // error.
        fixture.store.setString(kLegacy + u"15min"_s, drawingsValue(1, 1, u"skip"_s));
        fixture.store.setString(kLegacy + u"4h"_s, u"{"_s);
        fixture.store.setString(kLegacy + u"5m"_s, drawingsValue(260, 1, u"p"_s));
        fixture.store.setString(kLegacy + u"1d"_s, u"{\"drawings\":{}}"_s);
        ChartDrawingController &first = fixture.makeController();
        QSignalSpy writes(&DrawingStorageEvents::instance(), &DrawingStorageEvents::drawingStorageChanged);
        load(first);
        runTask(first.pendingWrites());
        // Two from 15m, one from 1h, and 250 of the 260 under 5m, since migration caps what it
        // takes from there: 253 in all. The cap keeps the first entries, so the last one is p249.
        QCOMPARE(first.drawings().size(), 2 + 1 + 250);
        QCOMPARE(ids(first.drawings()).mid(0, 4),
                 (QStringList{u"15m:a0@15m"_s, u"15m:a1@15m"_s, u"1h:9@1h"_s, u"5m:p0@5m"_s}));
        QCOMPARE(ids(first.drawings()).back(), u"5m:p249@5m"_s);
        QVERIFY(!first.storageError());
        QCOMPARE(writes.size(), 1);
        const PreferencesStore stored = fixture.reopened();
        QVERIFY(stored.getString(kKey)->startsWith(u"{\"version\":2,"));
        // Migration leaves the old values in place. What stops a second run is the value now
        // stored under the main key, so the second controller loads the same drawings without
        // another write.
        QCOMPARE(stored.getString(kLegacy + u"15m"_s), legacy15);

        ChartDrawingController &second = fixture.makeController();
        load(second);
        runTask(second.pendingWrites());
        QCOMPARE(second.drawings(), first.drawings());
        QVERIFY(second.hasStoredDrawings());
        QCOMPARE(writes.size(), 1);
    }

    void loadsAtMostTenThousand_data()
    {
        QTest::addColumn<bool>("oneBad");
        QTest::addColumn<int>("loaded");
        QTest::newRow("10005 good") << false << 10000;
        // A bad entry early on is dropped alone; the limit still counts entries, not drawings.
        QTest::newRow("one bad among the first") << true << 9999;
    }

    void loadsAtMostTenThousand()
    {
        QFETCH(bool, oneBad);
        QFETCH(int, loaded);
        DrawingStoreFixture fixture;
        QString value = drawingsValue(10005);
        // The search text must match the start of the entry exactly as chartDrawingToJson writes
        // it. If it stopped matching, nothing would be replaced and the row would load 10000
        // instead of 9999.
        if (oneBad)
            value.replace(u"{\"id\":\"3\",\"tool\":\"measure\""_s, u"{\"id\":\"3\",\"tool\":\"cross\""_s);
        fixture.store.setString(kKey, value);
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        QCOMPARE(controller.drawings().size(), qsizetype(loaded));
        // The last id is 9999 in both rows: a dropped entry is not made up for by reading entry
        // 10000.
        QCOMPARE(controller.drawings().back().id(), u"9999"_s);
        QVERIFY(controller.hasStoredDrawings());
    }

    void dropsAnOvertakenLoad()
    {
        DrawingStoreFixture fixture;
        fixture.store.setString(kKey, drawingsValue(1));
        const QString otherKey = u"price_drawings_v2_alice@example.com_ETHUSDT"_s;
        fixture.store.setString(otherKey, drawingsValue(3));
        ChartDrawingController &controller = fixture.makeController();
        // QCoro tasks start running when called, so both loads are under way before either is
        // waited for, and the second call overtakes the first.
        QCoro::Task<> earlier = controller.loadChartDrawings(kKey, kFibKey, u"15m"_s, kLegacy);
        QCoro::Task<> later = controller.loadChartDrawings(otherKey, kFibKey, u"1h"_s, std::nullopt);
        // Attached after both calls, so signals sent while they start are not counted.
        QSignalSpy changed(&controller, &ChartDrawingController::changed);
        runTask(std::move(earlier));
        runTask(std::move(later));
        // Only the later load's end is announced.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(controller.drawings().size(), 3);
        QCOMPARE(controller.storageKey(), otherKey);
        QCOMPARE(controller.timeframe(), u"1h"_s);
        QVERIFY(!controller.isLoading());
    }

    void clearsTheStorageErrorOnceAfterAFailure()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        fixture.setFailing(true);
        controller.commitDrawings({lineDrawing(u"a"_s)});
        runTask(controller.pendingWrites());
        QVERIFY(controller.storageError());
        // A failed write leaves the drawing in memory; only the stored copy is behind.
        QCOMPARE(controller.drawings().size(), 1);
        fixture.setFailing(false);
        controller.commitDrawings({lineDrawing(u"b"_s)});
        // Attached after the commit, so the one signal counted comes from the write that succeeds
        // and clears the error. The next commit has no error to clear, and its write must stay
        // silent.
        QSignalSpy changed(&controller, &ChartDrawingController::changed);
        runTask(controller.pendingWrites());
        QVERIFY(!controller.storageError());
        QCOMPARE(changed.size(), 1);
        controller.commitDrawings({lineDrawing(u"c"_s)});
        changed.clear();
        runTask(controller.pendingWrites());
        QCOMPARE(changed.size(), 0);
        QVERIFY(fixture.reopened().getString(kKey)->contains(u"\"c\""));
    }

    void readsTheFibonacciDefaults_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("color");
        QTest::addColumn<double>("width");
        QTest::newRow("with base colour") << u"{\"width\":3,\"baseColor\":4278190335}"_s << qint64(4278190335) << 3.0;
        QTest::newRow("without base colour") << u"{\"width\":3}"_s << kDefaultDrawingColor << 3.0;
        // The base colour counts only as a JSON integer. Written with a decimal point it is
        // ignored, and the default colour is used.
        QTest::newRow("floating base colour") << u"{\"baseColor\":4278190335.0}"_s << kDefaultDrawingColor << 2.0;
        QTest::newRow("undecodable") << u"{\"width\""_s << kDefaultDrawingColor << 2.0;
        QTest::newRow("absent") << QString() << kDefaultDrawingColor << 2.0;
    }

    void readsTheFibonacciDefaults()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, color);
        QFETCH(double, width);
        DrawingStoreFixture fixture;
        // The absent row is marked by an empty string, for which the key is not written at all.
        if (!stored.isEmpty())
            fixture.store.setString(kFibKey, stored);
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        QCOMPARE(controller.newDrawingColor(), color);
        QCOMPARE(controller.fibDefaults().width(), width);
        QVERIFY(!controller.storageError());
    }

    void writesTheFibonacciDefaults()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &first = fixture.makeController();
        ChartDrawingController &second = fixture.makeController();
        load(first);
        load(second);
        const FibonacciSettings settings = copyFibonacciSettings(FibonacciSettings(), {.width = 4.5});
        runTask(first.saveFibonacciDefaults(settings, 0xff00ff00));
        const QString stored = *fixture.reopened().getString(kFibKey);
        QVERIFY(stored.startsWith(u"{\"extendLeft\":true"));
        QVERIFY(stored.endsWith(u",\"baseColor\":4278255360}"));
        // The second controller is not reloaded by the test. It has to notice the first one's save
        // by itself, which happens later through the event loop, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return !second.isLoading() && second.fibDefaults() == settings; }));
        QCOMPARE(second.newDrawingColor(), 0xff00ff00);
        fixture.setFailing(true);
        runTask(first.saveFibonacciDefaults(FibonacciSettings(), 1));
        QVERIFY(first.storageError());
    }

    void encodesTheListAlone()
    {
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        load(controller);
        QCOMPARE(controller.encodeDrawingsJson(), u"[]"_s);
        controller.commitDrawings({lineDrawing(u"a"_s), lineDrawing(u"b"_s)});
        const QStringList list = controller.drawingsToJsonList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(controller.encodeDrawingsJson(), u'[' + list.join(u',') + u']');
    }

    // Drawings stored by an earlier build (every tool's fields, escapes, every plane, shortest
    // doubles) load whole, and saving them again with their stamp writes the file byte for byte.
    void resavesAStoredFileByteForByte()
    {
        QFile source(testDataDir() + u"/preferences_v1.json"_s);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray stored = source.readAll();
        DrawingStoreFixture fixture;
        // QFile creates a missing file but not its folder, so the folder has to be made before the
        // bytes are written straight to the store's path.
        QVERIFY(QDir().mkpath(QFileInfo(fixture.store.filePath()).absolutePath()));
        QFile file(fixture.store.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(stored), stored.size());
        file.close();
        fixture.store.reload();

        const QString key = u"price_drawings_v2_ana@example.com_BTCUSDT"_s;
        const std::optional<QString> text = fixture.store.getString(key);
        QVERIFY(text);
        ChartDrawingController &controller = fixture.makeController();
        runTask(controller.loadChartDrawings(key, u"price_fib_defaults_v2_ana@example.com"_s, u"15m"_s, std::nullopt));
        QCOMPARE(controller.drawings().size(), 8);
        QVERIFY(!controller.storageError());
        QVERIFY(!controller.keptStoredCopyKey());
        QCOMPARE(u"{\"version\":2,\"drawings\":"_s + controller.encodeDrawingsJson() + u'}', *text);

        // Passing the loaded stamp back keeps it unchanged. A fresh stamp would alter the file and
        // the byte comparison would fail.
        controller.saveDrawings(controller.modifiedAt());
        runTask(controller.pendingWrites());
        QVERIFY(fixture.store.flush());
        QFile written(fixture.store.filePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), stored);
    }
};

// Runs with a core application and no GUI, which still gives the event loop that the waits and
// asynchronous tasks need.
QTEST_GUILESS_MAIN(DrawingStorageTest)
#include "test_drawing_storage.moc"
