/*
 * Runs the drawing sync between a controller with a local store and a TLS server inside the test
 * process, and checks which drawings are adopted, which text is sent and which stamp survives.
 * init() routes the preference path to a handler that serves m_answer for reads and collects PUT
 * bodies in m_puts, so a test sets the account with answer() before it syncs. The controller has
 * to load kKey before the sync, as that ties it to a symbol. A PUT is only recorded and does not
 * alter m_answer, so a second sync reads the same account text as the first.
 */
#include <QTest>

#include "chart/drawings/chart_drawing_controller.h"
#include "chart/drawings/drawing_sync_service.h"
#include "chart/drawings/stored_drawing_list.h"
#include "drawing_store_fixture.h"
#include "foundation/net/api_base_url.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {

const QString kKey = u"price_drawings_v2_ana@example.com_BTCUSDT"_s;
const QByteArray kPath = "/users/me/ui-preferences/price_action.drawings";

// The local store's reading of a drawings list text.
QString locallyRead(const QString &list)
{
    QString out = u"["_s;
    // The reader takes a whole stored record, so the bare list is wrapped in the version 2
    // envelope first. Writing the result out again gives the local spelling, whatever key order or
    // number form the list came in.
    const StoredDrawingList stored = readStoredDrawingList(QString(u"{\"version\":2,\"drawings\":"_s + list + u'}'), 10000);
    for (qsizetype i = 0; i < stored.drawings.size(); ++i) {
        // The comma goes before every element but the first, so an empty list gives "[]".
        if (i > 0)
            out += u',';
        appendChartDrawingJson(out, stored.drawings[i]);
    }
    return out + u']';
}

} // namespace

// The account's copy is read and written by the local store's reader and writer, over the wire
// as it is: what the backend holds is what this device would have stored.
class DrawingSyncCanonicalTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TlsFixtureServer> m_server;
    // The handler reads this at request time, so it can be set after init() has installed the
    // route. init() does not clear it: a test that skips answer() would be served the account of
    // the test before.
    QByteArray m_answer;
    // PUT bodies in order of arrival, emptied by init() so that counts hold for one data row.
    QList<QByteArray> m_puts;

    // The value is joined in as raw bytes. Building it with QJsonObject would sort the keys and
    // respell numbers such as 1.7e12, and the spelling is what these tests are about.
    void answer(const QByteArray &value) { m_answer = "{\"key\":\"price_action.drawings\",\"value\":" + value + '}'; }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        m_puts.clear();
        m_server->route(kPath, [this](const TlsFixtureServer::Request &request) {
            if (request.method == "PUT") {
                m_puts.append(request.body);
                return TlsFixtureServer::Reply{.body = "{}"};
            }
            return TlsFixtureServer::Reply{.body = m_answer};
        });
        // The URL goes on the allowed list before it is set. If a check in init() fails, Qt Test
        // does not run the test function, so no request goes out to some other address.
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    }
    void cleanup()
    {
        // The API address is global state, so it is reset along with the server it points to.
        m_server.reset();
        resetApiBaseUrlState();
    }

    // An account entry is adopted exactly as the local store would read the same text.
    void adoptsAsTheLocalReader_data()
    {
        QTest::addColumn<QString>("drawings");
        // A colour such as 4293874512 is above 2147483647, the limit of a signed 32-bit int, hence
        // the 64-bit column.
        QTest::addColumn<qint64>("color");
        QTest::addColumn<double>("time");
        QTest::newRow("keys in another order")
            << uR"([{"locked":false,"timeframe":"1h","color":4293874512,"text":"","points":[[1700000000000.0,100.5]],"tool":"horizontal","id":"k"}])"_s
            << 4293874512LL << 1.7e12;
        // From this row on the entries leave out locked, timeframe and text, so the missing fields
        // have to be filled in as the local reader fills them.
        QTest::newRow("whole-number time") << uR"([{"id":"k","tool":"horizontal","points":[[1700000000000,100.5]],"color":4293874512}])"_s
                                           << 4293874512LL << 1.7e12;
        QTest::newRow("time in exponent form") << uR"([{"id":"k","tool":"horizontal","points":[[1.7e12,100.5]],"color":4293874512}])"_s
                                               << 4293874512LL << 1.7e12;
        QTest::newRow("colour with trailing zeros") << uR"([{"id":"k","tool":"horizontal","points":[[1.7e12,100.5]],"color":4278190080}])"_s
                                                    << 4278190080LL << 1.7e12;
        // 4.27819008e9 is the same number as 4278190080 in the row above, yet only an integer
        // spelling counts as a colour. The drawing itself is kept and just its colour falls back
        // to the default.
        QTest::newRow("colour in exponent form is no colour")
            << uR"([{"id":"k","tool":"horizontal","points":[[1.7e12,100.5]],"color":4.27819008e9}])"_s
            << kDefaultDrawingColor << 1.7e12;
        QTest::newRow("colour as a text is no colour")
            << uR"([{"id":"k","tool":"horizontal","points":[[1.7e12,100.5]],"color":"4278190080"}])"_s
            << kDefaultDrawingColor << 1.7e12;
    }
    void adoptsAsTheLocalReader()
    {
        QFETCH(QString, drawings);
        QFETCH(qint64, color);
        QFETCH(double, time);
        answer("{\"BTCUSDT\":{\"t\":5000,\"drawings\":" + drawings.toUtf8() + "}}");
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        runTask(controller.loadChartDrawings(kKey, std::nullopt, u"1h"_s, std::nullopt));
        DrawingSyncService service{ApiClient()};
        // The pair is named with a slash here, while kKey and the account entry have BTCUSDT; both
        // have to lead to the same entry.
        runTask(service.syncDrawings(controller, u"BTC/USDT"_s, u"tok"_s));
        QCOMPARE(controller.drawings().size(), 1);
        QCOMPARE(controller.drawings().front().color(), color);
        QCOMPARE(controller.drawings().front().points().front().time, time);
        // Comparing the encoded text also covers the fields not checked one by one above, such as
        // locked and timeframe.
        QCOMPARE(controller.encodeDrawingsJson(), locallyRead(drawings));
        // Adopting takes over the account's stamp. A fresh stamp would make this device look newer
        // and cause a push at the next sync.
        QCOMPARE(controller.modifiedAt(), 5000);
        QVERIFY(m_puts.isEmpty());

        // The same drawings under the same stamp, however the account spells them, are no change.
        runTask(service.syncDrawings(controller, u"BTC/USDT"_s, u"tok"_s));
        // The account may say 1.7e12 where the local writer says 1700000000000.0, so a comparison
        // of raw texts would see a change here and push.
        QVERIFY(m_puts.isEmpty());
        QCOMPARE(controller.modifiedAt(), 5000);
    }

    // A push sends the local writer's text as it is, in its key order, and writes the other
    // symbols back as they were read.
    void pushesTheLocalText()
    {
        // The ETHUSDT entry has unsorted keys and a mix of number forms, and XRPUSDT is null, so
        // parsing and rewriting them would show. BTCUSDT sits between them, which shows that its
        // entry is replaced in place. Its stamp of 1 lets the local commit win.
        answer(R"({"ETHUSDT":{"t":5,"drawings":[{"z":1,"a":1.5,"n":10,"c":4278190080}]},"BTCUSDT":{"t":1,"drawings":[]},"XRPUSDT":null})");
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        runTask(controller.loadChartDrawings(kKey, std::nullopt, u"1h"_s, std::nullopt));
        controller.commitDrawings({newChartDrawing({.id = u"k"_s, .tool = DrawingTool::Horizontal,
                                                    .points = {{1.7e12, 100}}, .color = 4278190080LL,
                                                    .timeframe = u"1h"_s})});
        runTask(controller.pendingWrites());
        DrawingSyncService service{ApiClient()};
        runTask(service.syncDrawings(controller, u"BTCUSDT"_s, u"tok"_s));
        QCOMPARE(m_puts.size(), 1);
        // The stamp is read after the sync, so the text holds the one that the controller ended up
        // with.
        const QString expected = uR"({"value":{"ETHUSDT":{"t":5,"drawings":[{"z":1,"a":1.5,"n":10,"c":4278190080}]},"BTCUSDT":{"t":)"_s
            + QString::number(controller.modifiedAt()) + uR"(,"drawings":)"_s + controller.encodeDrawingsJson()
            + uR"(},"XRPUSDT":null}})"_s;
        QCOMPARE(QString::fromUtf8(m_puts.front()), expected);
        // Part of the expected text comes from the same writer as the push, so its form is pinned
        // here: time and price keep a decimal, 100 becoming 100.0, while the colour stays a plain
        // integer.
        QVERIFY(expected.contains(uR"("points":[[1700000000000.0,100.0]],"text":"","color":4278190080)"_s));
    }

    // Equal stamps, other drawings: the local edit stays and goes to the account under a fresh
    // stamp; a newer stamp on either side wins.
    void equalStampsKeepTheLocalEdit_data()
    {
        QTest::addColumn<qint64>("accountStamp");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("pushed");
        // The local stamp is set to 7000 below, so the three rows lie on it, one above it and one
        // below it.
        QTest::newRow("equal") << qint64(7000) << u"local"_s << true;
        QTest::newRow("account newer") << qint64(7001) << u"remote"_s << false;
        QTest::newRow("local newer") << qint64(6999) << u"local"_s << true;
    }
    void equalStampsKeepTheLocalEdit()
    {
        QFETCH(qint64, accountStamp);
        QFETCH(QString, kept);
        QFETCH(bool, pushed);
        // The account's line differs from the local one in id and price. With the size check, the
        // id that remains tells which set won and that the two were not merged.
        answer("{\"BTCUSDT\":{\"t\":" + QByteArray::number(accountStamp)
               + R"(,"drawings":[{"id":"remote","tool":"horizontal","points":[[1.7e12,90.0]],"color":4280723098}]}})");
        DrawingStoreFixture fixture;
        ChartDrawingController &controller = fixture.makeController();
        runTask(controller.loadChartDrawings(kKey, std::nullopt, u"1h"_s, std::nullopt));
        controller.commitDrawings({newChartDrawing({.id = u"local"_s, .tool = DrawingTool::Horizontal,
                                                    .points = {{1.7e12, 100}}, .timeframe = u"1h"_s})});
        // The commit brings its own stamp; saving again with 7000 replaces it with a known one.
        // This has to come after the commit and before the sync.
        controller.saveDrawings(7000);
        runTask(controller.pendingWrites());
        DrawingSyncService service{ApiClient()};
        runTask(service.syncDrawings(controller, u"BTCUSDT"_s, u"tok"_s));
        QCOMPARE(controller.drawings().size(), 1);
        QCOMPARE(controller.drawings().front().id(), kept);
        QCOMPARE(m_puts.size(), pushed ? 1 : 0);
        if (pushed) {
            QVERIFY(m_puts.front().contains("\"id\":\"local\""));
            // The comma ends the number in the searched text, so a stamp of 7000 cannot match
            // 70001.
            QVERIFY(m_puts.front().contains(QByteArray("{\"t\":" + QByteArray::number(controller.modifiedAt()) + ',')));
            QVERIFY(controller.modifiedAt() >= 7000);
            // Only a tie needs a new stamp: 7000 against 7000 has to rise above 7000, while 7000
            // against 6999 is already newer and stays.
            QCOMPARE(controller.modifiedAt() > 7000, accountStamp == 7000);
            // The stored record keeps its shape and carries the stamp that was pushed.
            const PreferencesStore stored = fixture.reopened();
            // The stamp lives under a key of its own beside the drawings. If it were missing, the
            // empty optional would fail this comparison.
            QCOMPARE(stored.getInt(kKey + u"_modified_at"_s), std::optional<qint64>(controller.modifiedAt()));
            QVERIFY(stored.getString(kKey)->startsWith(u"{\"version\":2,\"drawings\":[{\"id\":\"local\""_s));
        } else {
            QCOMPARE(controller.modifiedAt(), accountStamp);
        }
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(DrawingSyncCanonicalTest)
#include "test_drawing_sync_canonical.moc"
