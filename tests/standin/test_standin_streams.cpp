#include <memory>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

#include "exchange_https.h"
#include "foundation/net/tls_trust.h"
#include "standin_https.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// Ten market minutes a wall second: even a quiet hour trades several times a second and
// liquidations come every few seconds.
constexpr int kMarketSpeed = 600;
// Only for a machine under load; a case takes a second or two.
constexpr int kWaitMs = 20000;
constexpr int kSeed = 3;

// Gives seed and start time but no speed. initTestCase appends the speed for the shared process,
// while theSpeedChangesNoTrade passes these arguments as they are.
QStringList marketArgsAt(qint64 timeMs)
{
    return {u"--market-seed"_s, QString::number(kSeed), u"--market-time"_s, QString::number(timeMs)};
}

// One client of a stream, keeping every frame it gets and how it came.
class StreamClient final
{
public:
    explicit StreamClient(const QString &url)
    {
        // The certificate authority has to be in place before open(), because the TLS handshake
        // that open() starts uses the configuration set by then.
        m_socket.setSslConfiguration(makeSslConfiguration(certDir() + u"/ca.pem"_s));
        QObject::connect(&m_socket, &QWebSocket::connected, &m_socket, [this] { connectedOnce = true; });
        QObject::connect(&m_socket, &QWebSocket::disconnected, &m_socket, [this] { ended = true; });
        // QWebSocket::error names both a getter and a signal, so the overload taking the error
        // code has to be picked by its argument.
        const auto failed = qOverload<QAbstractSocket::SocketError>(&QWebSocket::error);
        // A refused handshake never emits connected. Setting ended here lets waitConnected return
        // at once instead of using up the whole of kWaitMs.
        QObject::connect(&m_socket, failed, &m_socket, [this] { ended = true; });
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString &text) {
            // A frame that is not a JSON object is stored as an empty object. It still counts as a
            // message, so it shows up as a failed member check and not as a timeout.
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
            ++textFrames;
        });
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &m_socket, [this](const QByteArray &bytes) {
            messages.append(QJsonDocument::fromJson(bytes).object());
            ++binaryFrames;
        });
        // Opened last, when every handler is connected and the TLS configuration is set. The
        // result arrives later through the signals, so a case must call waitConnected before it
        // relies on the connection.
        m_socket.open(QUrl(url));
    }

    // Stops on success or on failure, whichever comes first, and then answers by connectedOnce. A
    // connection that opened and has closed again therefore still counts as connected.
    bool waitConnected()
    {
        return QTest::qWaitFor([this] { return connectedOnce || ended; }, kWaitMs) && connectedOnce;
    }
    // Counts what has gathered since construction or since messages was last cleared, and may
    // return with more than count frames. Cases that need an exact number cut the list with mid().
    bool waitMessages(int count) { return QTest::qWaitFor([&] { return messages.size() >= count; }, kWaitMs); }
    bool waitEnded() { return QTest::qWaitFor([this] { return ended; }, kWaitMs); }
    QAbstractSocket::SocketState state() const { return m_socket.state(); }

    QList<QJsonObject> messages;
    int textFrames = 0;
    int binaryFrames = 0;
    bool connectedOnce = false;
    bool ended = false;

private:
    // Declared last and so destroyed first: the handlers write to the members above, which are
    // still alive while the socket is torn down.
    QWebSocket m_socket;
};

// The streamed event without the stream's own members: what a REST page row holds.
QJsonObject asPageRow(QJsonObject event)
{
    // Works on its own copy of the event, so the caller's message keeps all members. An aggTrade
    // event loses these four and is left with T, a, f, l, m, p and q, the very keys that
    // aBackFillReproducesTheStreamedTrades expects of a page row.
    for (const QString &key : {u"e"_s, u"E"_s, u"s"_s, u"nq"_s})
        event.remove(key);
    return event;
}

// The format that has to be in force after a reset. Comparing whole objects with it also catches a
// member that is missing or one too many.
const QJsonObject kPlainFormat{{u"wrap"_s, false}, {u"binary"_s, false}, {u"silent"_s, false}};
} // namespace

// The exchange's trade and liquidation streams over a market that runs fast, and the control
// port's hold on them.
class TestStandinStreams final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void aBackFillReproducesTheStreamedTrades();
    void theSpeedChangesNoTrade();
    void liquidationsComeAsTheClientReadsThem();
    void aCombinedStreamWrapsEachEvent_data();
    void aCombinedStreamWrapsEachEvent();
    void namesAreCheckedAtTheHandshake_data();
    void namesAreCheckedAtTheHandshake();
    void framesFollowTheFormat_data();
    void framesFollowTheFormat();
    void silenceKeepsTheSocketOpen();
    void dropEndsEveryConnection();
    void badFormatBodiesAreRefused_data();
    void badFormatBodiesAreRefused();
    void resetClearsEveryControl_data();
    void resetClearsEveryControl();

private:
    // The path for a single raw stream. Cases about combined streams or odd names build their own
    // paths from futuresWsUrl().
    QString streamUrl(const QString &stream) const { return m_standin->futuresWsUrl() + u"/market/ws/"_s + stream; }
    HttpsAnswer control(const QByteArray &path, const QJsonObject &body = {}) const;
    QJsonObject streamFormat() const;
    // A page of "/fapi/v1/aggTrades" from the id on.
    static QJsonArray tradePage(const StandinProcess &standin, qint64 fromId, qsizetype limit);

    // Shared by all cases and created in initTestCase. Whatever a case changes on it through the
    // control port stays until the reset in cleanup.
    std::unique_ptr<StandinProcess> m_standin;
};

void TestStandinStreams::initTestCase()
{
    QStringList arguments = marketArgsAt(kMarketNow);
    // At 600, one wall second covers ten market minutes, starting from kMarketNow. The cases rely
    // on that start: whatever is streamed to a client must be later than kMarketNow.
    arguments << u"--market-speed"_s << QString::number(kMarketSpeed);
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.extraArgs = arguments});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

void TestStandinStreams::cleanup()
{
    // Qt Test calls cleanup after every case and every data row, also after a failed one. Without
    // the reset, a case that stopped while silent was set would leave the next clients waiting for
    // frames that never come.
    QCOMPARE(control("/control/reset").status, 200);
}

HttpsAnswer TestStandinStreams::control(const QByteArray &path, const QJsonObject &body) const
{
    // With no body given, an empty JSON object "{}" is posted, as for the reset and the drop.
    return httpsCall("POST", m_standin->controlUrl() + QString::fromLatin1(path), {},
                     QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonObject TestStandinStreams::streamFormat() const
{
    return httpsCall("GET", m_standin->controlUrl() + u"/control/streams"_s).json();
}

QJsonArray TestStandinStreams::tradePage(const StandinProcess &standin, qint64 fromId, qsizetype limit)
{
    const ExchangeAnswer page = exchangeGet(standin.futuresRestUrl() + u"/fapi/v1/aggTrades?symbol=BTCUSDT&fromId="_s
                                            + QString::number(fromId) + u"&limit="_s + QString::number(limit));
    // Any other status becomes an empty array, so the callers' comparison of row counts fails
    // before a row is looked at.
    return page.status == 200 ? page.array() : QJsonArray();
}

// The client fills a gap in the stream from the REST page: it must get the very same trades.
void TestStandinStreams::aBackFillReproducesTheStreamedTrades()
{
    constexpr int kTrades = 40;
    StreamClient client(streamUrl(u"btcusdt@aggTrade"_s));
    QVERIFY(client.waitConnected());
    QVERIFY(client.waitMessages(kTrades));
    // A fixed copy of the first 40. The client stays connected and may gather more, which must not
    // shift the rows compared below.
    const QList<QJsonObject> streamed = client.messages.mid(0, kTrades);
    const qint64 firstId = streamed.first().value(u"a"_s).toInteger();
    // Only what happened after the connection: nothing from before the market started to run.
    QVERIFY(streamed.first().value(u"T"_s).toInteger() > kMarketNow);
    for (qsizetype i = 0; i < streamed.size(); ++i) {
        const QJsonObject &event = streamed[i];
        QCOMPARE(event.value(u"e"_s).toString(), u"aggTrade"_s);
        QCOMPARE(event.value(u"s"_s).toString(), u"BTCUSDT"_s);
        // Ids must run without a gap: if the first is 1000, the fortieth is 1039. The REST page
        // below depends on it, since it asks for 40 rows from firstId and expects the same trades.
        QCOMPARE(event.value(u"a"_s).toInteger(), firstId + i);
        QCOMPARE(event.value(u"E"_s).toInteger(), event.value(u"T"_s).toInteger());
        // The normal quantity leaves out what met retail price improvement orders.
        const qint64 normal = decimalUnits(event.value(u"nq"_s).toString());
        // Compared as whole units, not as floating point. Zero is allowed, and so is the full
        // quantity.
        QVERIFY(normal >= 0 && normal <= decimalUnits(event.value(u"q"_s).toString()));
        // Equal times are fine, as several trades may share a millisecond; only a step back in
        // time fails.
        if (i > 0)
            QVERIFY(event.value(u"T"_s).toInteger() >= streamed[i - 1].value(u"T"_s).toInteger());
    }
    const QJsonArray rows = tradePage(*m_standin, firstId, kTrades);
    QCOMPARE(rows.size(), streamed.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        // QJsonObject returns its keys sorted, with upper case before lower case, which is why T
        // stands first in the expected list.
        QCOMPARE(row.keys(), (QStringList{u"T"_s, u"a"_s, u"f"_s, u"l"_s, u"m"_s, u"p"_s, u"q"_s}));
        // Compares whole objects, so prices and quantities must agree as texts: "1.50" and "1.5"
        // would count as different.
        QCOMPARE(asPageRow(streamed[i]), row);
    }
}

// One seed, one market: a stand-in standing still at the last streamed trade holds the same
// trades under the same ids.
void TestStandinStreams::theSpeedChangesNoTrade()
{
    constexpr int kTrades = 20;
    StreamClient client(streamUrl(u"btcusdt@aggTrade"_s));
    QVERIFY(client.waitConnected());
    QVERIFY(client.waitMessages(kTrades));
    const QList<QJsonObject> streamed = client.messages.mid(0, kTrades);
    // The second market's time is exactly that of the last streamed trade. All 20 rows are
    // expected below, so a trade falling on the current market time must already be on the page.
    StandinProcess still(StandinProcess::Options{.extraArgs = marketArgsAt(streamed.last().value(u"T"_s).toInteger())});
    QVERIFY2(still.start(), still.output().constData());
    const QJsonArray rows = tradePage(still, streamed.first().value(u"a"_s).toInteger(), kTrades);
    QCOMPARE(rows.size(), streamed.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(asPageRow(streamed[i]), rows[i].toObject());
}

void TestStandinStreams::liquidationsComeAsTheClientReadsThem()
{
    StreamClient client(streamUrl(u"ethusdt@forceOrder"_s));
    QVERIFY(client.waitConnected());
    // Two events are the least that lets the loop compare one liquidation's time with the one
    // before it; any further ones that have come are checked too.
    QVERIFY(client.waitMessages(2));
    // Starting from the market's start time lets the first event go through the same check as the
    // later ones: it must be after the start.
    qint64 previous = kMarketNow;
    for (const QJsonObject &event : client.messages) {
        QCOMPARE(event.value(u"e"_s).toString(), u"forceOrder"_s);
        const QJsonObject order = event.value(u"o"_s).toObject();
        QCOMPARE(order.value(u"s"_s).toString(), u"ETHUSDT"_s);
        const QString side = order.value(u"S"_s).toString();
        QVERIFY2(side == u"SELL"_s || side == u"BUY"_s, qPrintable(side));
        QCOMPARE(event.value(u"E"_s).toInteger(), order.value(u"T"_s).toInteger());
        // At most one a second, each sent once, none from before the connection.
        QVERIFY(order.value(u"T"_s).toInteger() > previous);
        previous = order.value(u"T"_s).toInteger();
        // Decimal texts. The fills' average lies on the better side of the order's limit; the
        // filled quantity is at most the order's, and all of it only when it says FILLED.
        const qint64 average = decimalUnits(order.value(u"ap"_s).toString());
        const qint64 limit = decimalUnits(order.value(u"p"_s).toString());
        QVERIFY(average > 0 && limit > 0);
        // The comparison is strict. A SELL with limit 100 passes at an average of 101 and a BUY
        // with limit 100 at 99, while an average equal to the limit fails for both.
        QVERIFY2(side == u"SELL"_s ? limit < average : limit > average, qPrintable(side));
        const qint64 filled = decimalUnits(order.value(u"z"_s).toString());
        const qint64 asked = decimalUnits(order.value(u"q"_s).toString());
        QVERIFY(filled > 0 && filled <= asked);
        // Works in both directions: 5 filled of 5 must say FILLED, 3 filled of 5 must say
        // PARTIALLY_FILLED, and no other status passes.
        QCOMPARE(order.value(u"X"_s).toString(), filled == asked ? u"FILLED"_s : u"PARTIALLY_FILLED"_s);
        QCOMPARE(order.value(u"l"_s), order.value(u"z"_s));
    }
}

// One connection, several streams: every event wrapped under the name of its stream.
void TestStandinStreams::aCombinedStreamWrapsEachEvent_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("combined") << u"/stream?streams=btcusdt@aggTrade/ethusdt@aggTrade/solusdt@forceOrder"_s;
    QTest::newRow("routed combined") << u"/market/stream?streams=btcusdt@aggTrade/ethusdt@aggTrade/solusdt@forceOrder"_s;
}

void TestStandinStreams::aCombinedStreamWrapsEachEvent()
{
    QFETCH(QString, path);
    StreamClient client(m_standin->futuresWsUrl() + path);
    QVERIFY(client.waitConnected());
    // Waits for the two trade streams only. Liquidations are much rarer, so waiting for one would
    // slow the case; the loop below checks those that happen to have come.
    QVERIFY(QTest::qWaitFor([&] {
        QSet<QString> seen;
        for (const QJsonObject &message : client.messages)
            seen.insert(message.value(u"stream"_s).toString());
        return seen.contains(u"btcusdt@aggTrade"_s) && seen.contains(u"ethusdt@aggTrade"_s);
    }, kWaitMs));
    // Kept for each stream separately, because the events of the streams arrive interleaved on one
    // connection and each symbol's ids are followed on their own.
    QHash<QString, qint64> lastId;
    for (const QJsonObject &message : client.messages) {
        QCOMPARE(message.keys(), (QStringList{u"data"_s, u"stream"_s}));
        const QString stream = message.value(u"stream"_s).toString();
        const QJsonObject event = message.value(u"data"_s).toObject();
        if (stream == u"solusdt@forceOrder"_s) {
            QCOMPARE(event.value(u"e"_s).toString(), u"forceOrder"_s);
            QCOMPARE(event.value(u"o"_s).toObject().value(u"s"_s).toString(), u"SOLUSDT"_s);
            continue;
        }
        QCOMPARE(event.value(u"e"_s).toString(), u"aggTrade"_s);
        // Ties the wrapper to its content: BTCUSDT in the event becomes "btcusdt@aggTrade" and
        // must equal the stream name, so an event wrapped under the wrong name fails.
        QCOMPARE(event.value(u"s"_s).toString().toLower() + u"@aggTrade"_s, stream);
        // Each stream's trades in order and none left out.
        const qint64 id = event.value(u"a"_s).toInteger();
        // The first trade of a stream only sets the starting id. After 7 the same stream must
        // bring 8, whatever the other streams sent in between.
        if (lastId.contains(stream))
            QCOMPARE(id, lastId.value(stream) + 1);
        lastId.insert(stream, id);
    }
}

void TestStandinStreams::namesAreCheckedAtTheHandshake_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("trades") << u"/market/ws/ethusdt@aggTrade"_s << true;
    QTest::newRow("liquidations") << u"/market/ws/btcusdt@forceOrder"_s << true;
    QTest::newRow("digits") << u"/market/ws/1000pepeusdt@aggTrade"_s << true;
    QTest::newRow("the old path") << u"/ws/btcusdt@aggTrade"_s << true;
    QTest::newRow("the old path's liquidations") << u"/ws/ethusdt@forceOrder"_s << true;
    QTest::newRow("the old path, unknown symbol") << u"/ws/nosuchusdt@aggTrade"_s << false;
    QTest::newRow("the old path, unknown stream") << u"/ws/btcusdt@kline_1m"_s << false;
    QTest::newRow("the old path, no stream") << u"/ws/btcusdt"_s << false;
    // The streams parameter belongs to the combined paths. On a raw path the same query turns an
    // otherwise accepted name into a refusal.
    QTest::newRow("a query on a raw stream") << u"/market/ws/btcusdt@aggTrade?streams=ethusdt@aggTrade"_s << false;
    QTest::newRow("combined") << u"/stream?streams=btcusdt@aggTrade/ethusdt@forceOrder"_s << true;
    QTest::newRow("combined, one stream") << u"/stream?streams=btcusdt@aggTrade"_s << true;
    QTest::newRow("routed combined") << u"/market/stream?streams=btcusdt@forceOrder"_s << true;
    QTest::newRow("combined, a repeated stream") << u"/stream?streams=btcusdt@aggTrade/btcusdt@aggTrade"_s << true;
    QTest::newRow("combined, nothing named") << u"/stream?streams="_s << false;
    // Splitting at the slash leaves an empty second name, and one bad name refuses the whole
    // connection even though the first is good.
    QTest::newRow("combined, an empty name") << u"/stream?streams=btcusdt@aggTrade/"_s << false;
    QTest::newRow("combined, one unknown symbol")
        << u"/stream?streams=btcusdt@aggTrade/nosuchusdt@aggTrade"_s << false;
    QTest::newRow("combined, one unknown stream") << u"/stream?streams=btcusdt@aggTrade/btcusdt@depth"_s << false;
    QTest::newRow("combined, upper case") << u"/stream?streams=BTCUSDT@aggTrade"_s << false;
    QTest::newRow("combined, another parameter") << u"/stream?streams=btcusdt@aggTrade&x=1"_s << false;
    QTest::newRow("combined, another key") << u"/stream?stream=btcusdt@aggTrade"_s << false;
    QStringList many;
    // Makes 201 names, one past the limit. Each name is accepted alone and a repeated name is
    // accepted too, so the count is the only thing left to refuse.
    for (int i = 0; i < 201; ++i)
        many.append(i % 2 == 0 ? u"btcusdt@aggTrade"_s : u"ethusdt@aggTrade"_s);
    QTest::newRow("combined, past 200 streams") << u"/stream?streams="_s + many.join(u'/') << false;
    QTest::newRow("the root") << u"/"_s << false;
    QTest::newRow("a REST path") << u"/fapi/v1/klines"_s << false;
    QTest::newRow("upper case") << u"/market/ws/BTCUSDT@aggTrade"_s << false;
    QTest::newRow("one upper-case letter") << u"/market/ws/btcUsdt@aggTrade"_s << false;
    QTest::newRow("punctuation") << u"/market/ws/btc-usdt@aggTrade"_s << false;
    QTest::newRow("underscore") << u"/market/ws/btc_usdt@aggTrade"_s << false;
    QTest::newRow("escaped space") << u"/market/ws/btc%20usdt@aggTrade"_s << false;
    QTest::newRow("escaped ampersand") << u"/market/ws/btc%26x@forceOrder"_s << false;
    QTest::newRow("non-ASCII letter") << u"/market/ws/btc%C3%A9usdt@aggTrade"_s << false;
    QTest::newRow("a second stream") << u"/market/ws/btcusdt@aggTrade@aggTrade"_s << false;
    QTest::newRow("empty name") << u"/market/ws/@aggTrade"_s << false;
    QTest::newRow("unknown symbol") << u"/market/ws/nosuchusdt@aggTrade"_s << false;
    QTest::newRow("unknown stream") << u"/market/ws/btcusdt@depth"_s << false;
    QTest::newRow("no stream") << u"/market/ws/btcusdt"_s << false;
    QTest::newRow("other path") << u"/stream"_s << false;
}

void TestStandinStreams::namesAreCheckedAtTheHandshake()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    StreamClient client(m_standin->futuresWsUrl() + path);
    QCOMPARE(client.waitConnected(), accepted);
    if (!accepted) {
        // The error that ends waitConnected may come before the socket has finished closing, so
        // the final state is waited for and not read at once. The check after it makes sure that
        // no late connection slipped in.
        QVERIFY(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
        QVERIFY(!client.connectedOnce);
    }
}

void TestStandinStreams::framesFollowTheFormat_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("binary");
    QTest::newRow("plain text") << false << false;
    QTest::newRow("wrapped text") << true << false;
    QTest::newRow("plain binary") << false << true;
    QTest::newRow("wrapped binary") << true << true;
}

void TestStandinStreams::framesFollowTheFormat()
{
    QFETCH(bool, wrap);
    QFETCH(bool, binary);
    // Set before the client connects, so that every frame it gets is in this format; the checks on
    // frame kinds below allow no mixture. The request leaves out silent, which must still be false
    // in the answer.
    const HttpsAnswer set = control("/control/streams", {{u"wrap"_s, wrap}, {u"binary"_s, binary}});
    QCOMPARE(set.status, 200);
    QCOMPARE(set.json(), QJsonObject({{u"wrap"_s, wrap}, {u"binary"_s, binary}, {u"silent"_s, false}}));
    StreamClient client(streamUrl(u"btcusdt@aggTrade"_s));
    QVERIFY(client.waitConnected());
    QVERIFY(client.waitMessages(3));
    // Together with the next check this demands one kind of frame only: for binary true, some
    // binary frames and no text frame at all.
    QCOMPARE(client.binaryFrames > 0, binary);
    QCOMPARE(client.textFrames > 0, !binary);
    for (const QJsonObject &message : client.messages) {
        QCOMPARE(message.contains(u"stream"_s), wrap);
        const QJsonObject event = wrap ? message.value(u"data"_s).toObject() : message;
        if (wrap)
            QCOMPARE(message.value(u"stream"_s).toString(), u"btcusdt@aggTrade"_s);
        QCOMPARE(event.value(u"e"_s).toString(), u"aggTrade"_s);
        QVERIFY(event.value(u"p"_s).toString().toDouble() > 0);
    }
}

void TestStandinStreams::silenceKeepsTheSocketOpen()
{
    StreamClient client(streamUrl(u"btcusdt@aggTrade"_s));
    QVERIFY(client.waitConnected());
    // Shows that trades were flowing before the silence; otherwise an empty list later would prove
    // nothing.
    QVERIFY(client.waitMessages(1));
    QCOMPARE(control("/control/streams", {{u"silent"_s, true}}).status, 200);
    // qWait keeps the event loop running, so late frames are really delivered here and then
    // removed by the clear. A plain sleep would leave them queued to turn up in the silent
    // stretch.
    QTest::qWait(2 * 250); // frames already under way
    client.messages.clear();
    // Several market minutes, each with trades.
    QTest::qWait(1500);
    // The 1.5 seconds just waited are 15 market minutes at speed 600, long enough for trades that
    // would have been sent.
    QVERIFY(client.messages.isEmpty());
    QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(control("/control/streams", {{u"silent"_s, false}}).status, 200);
    // The list is still empty from the clear, so one message means that the same socket has
    // resumed without a new connection.
    QVERIFY(client.waitMessages(1));
}

void TestStandinStreams::dropEndsEveryConnection()
{
    StreamClient trades(streamUrl(u"btcusdt@aggTrade"_s));
    StreamClient liquidations(streamUrl(u"ethusdt@forceOrder"_s));
    // Both must be open before the drop, or the count of dropped connections could fall short of
    // two.
    QVERIFY(trades.waitConnected());
    QVERIFY(liquidations.waitConnected());
    const HttpsAnswer drop = control("/control/streams/drop");
    QCOMPARE(drop.status, 200);
    // At least two and not exactly two, so that a connection left over from an earlier case does
    // not fail this one.
    QVERIFY(drop.json().value(u"dropped"_s).toInt() >= 2);
    QVERIFY(trades.waitEnded());
    QVERIFY(liquidations.waitEnded());
}

void TestStandinStreams::badFormatBodiesAreRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not an object") << QByteArray("[true]");
    QTest::newRow("not a boolean") << QByteArray(R"({"wrap":1})");
    QTest::newRow("unknown member") << QByteArray(R"({"wrapped":true})");
}

void TestStandinStreams::badFormatBodiesAreRefused()
{
    QFETCH(QByteArray, body);
    // Calls httpsCall directly because control() takes a JSON object, and one of the bodies is an
    // array.
    QCOMPARE(httpsCall("POST", m_standin->controlUrl() + u"/control/streams"_s, {}, body).status, 400);
    // A refused body must leave the format untouched. It is the plain one beforehand because
    // cleanup reset it after the case before.
    QCOMPARE(streamFormat(), kPlainFormat);
}

void TestStandinStreams::resetClearsEveryControl_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("refusal"); // of the next REST request; 0: the streams' format changes instead
    QTest::newRow("stream format") << QByteArray("/control/streams")
                                   << QJsonObject{{u"wrap"_s, true}, {u"binary"_s, true}, {u"silent"_s, true}} << 0;
    QTest::newRow("used weight") << QByteArray("/control/exchange/weight") << QJsonObject{{u"weight"_s, 2400}}
                                 << 429;
    QTest::newRow("forced limit") << QByteArray("/control/exchange/limit")
                                  << QJsonObject{{u"status"_s, 418}, {u"count"_s, -1}} << 418;
    QTest::newRow("ban") << QByteArray("/control/exchange/ban") << QJsonObject{{u"seconds"_s, 600}} << 418;
}

void TestStandinStreams::resetClearsEveryControl()
{
    QFETCH(QByteArray, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, refusal);
    const QString pricePath = m_standin->futuresRestUrl() + u"/fapi/v1/ticker/price?symbol=BTCUSDT"_s;
    QCOMPARE(control(path, body).status, 200);
    // Proves that the control took effect before the reset. Without this step the checks after the
    // reset would also pass for a control that does nothing.
    if (refusal != 0)
        QCOMPARE(exchangeGet(pricePath).status, refusal);
    else
        QVERIFY(streamFormat() != kPlainFormat);
    // Called here and not left to cleanup, since the state after it is what this case examines.
    // REST and stream format are both checked for every row, whichever of them was changed.
    QCOMPARE(control("/control/reset").status, 200);
    QCOMPARE(exchangeGet(pricePath).status, 200);
    QCOMPARE(streamFormat(), kPlainFormat);
}

// Creates a QCoreApplication, which the sockets and the waits need for their event loop, without
// any GUI. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestStandinStreams)
#include "test_standin_streams.moc"
