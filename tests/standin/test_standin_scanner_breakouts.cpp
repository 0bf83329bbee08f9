#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
constexpr qint64 kMarketNow = 1767225750000; // 2026-01-01 00:02:30 UTC
const QString kPath = u"/dashboard/scanner-breakouts"_s;
// The order is significant: positions in this list serve as ranks, with 5m at 0, 15m at 1 and 4h
// at 5, and the server's own list of choices must match it exactly.
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                              u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};
// Also compared in order, after a leading ALL, with the state choices in the answer.
const QStringList kStates{u"FRESH"_s,  u"HOLDING"_s,  u"RETESTING"_s, u"EXTENDED"_s,
                          u"FAILED"_s, u"REVERSED"_s, u"EXPIRED"_s,   u"PENDING"_s};
// Only the presence of these members is checked, so a null value passes.
const QStringList kEpisodeKeys{
    u"symbol"_s,       u"timeframe"_s,      u"direction"_s,          u"lifecycle_status"_s,
    u"confidence"_s,   u"price"_s,          u"breakout_level"_s,     u"current_price"_s,
    u"level_distance_pct"_s, u"age_minutes"_s, u"mfe_pct"_s,         u"mae_pct"_s,
    u"event_count"_s,  u"volume_expansion_ratio"_s, u"atr_expansion_ratio"_s, u"alignment_timeframes"_s,
    u"detected_at"_s};

// Goes through QVariant because QJsonValue::toString() returns an empty string for a number. A
// numeric 6 therefore becomes "6" and can be compared with text. Anything but an array gives an
// empty list.
QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &item : value.toArray())
        texts.append(item.toVariant().toString());
    return texts;
}

// Keeps the order of the answer, so comparing two of these lists checks sorting as well as
// content.
QStringList episodeIds(const QJsonObject &answer)
{
    QStringList ids;
    for (const QJsonValue &e : answer.value(u"data"_s).toArray())
        ids.append(e.toObject().value(u"episode_id"_s).toString());
    return ids;
}
} // namespace

// GET /dashboard/scanner-breakouts over the seeded market at a fixed time.
class TestStandinScannerBreakouts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void staffOnly_data();
    void staffOnly();
    void episodesFromTheReadings();
    void filters_data();
    void filters();
    void refusals_data();
    void refusals();
    void membersReplaceComputedOnes();
    void requestsKeepTheirQueryItems();

private:
    HttpsAnswer get(const QString &query, const QString &token);
    QJsonObject answer(const QString &query);

    // Created in initTestCase(), because the process needs its market options at construction.
    std::unique_ptr<StandinProcess> m_standin;
    QString m_admin;
    QString m_member;
};

// The seed and the fixed time make the readings repeatable; with a running clock, two requests in
// one test could see different episodes. The two tokens are minted once and shared by all tests.
void TestStandinScannerBreakouts::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, QString::number(kMarketNow)}});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_admin = m_standin->mintToken(u"admin@vantorel.local"_s);
    m_member = m_standin->mintToken(u"demo@vantorel.local"_s);
    QVERIFY(!m_admin.isEmpty() && !m_member.isEmpty());
}

// Runs before each test function and each data row. Without it, members replaced by one test would
// leak into the next, and the request log would hold earlier calls. A failed status check here
// keeps the test itself from running.
void TestStandinScannerBreakouts::init()
{
    m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

// Appends the query as written, so callers must percent-encode it themselves, as in "BTC%2FUSDT".
// The question mark is added only when there is a query.
HttpsAnswer TestStandinScannerBreakouts::get(const QString &query, const QString &token)
{
    return httpsCall("GET", m_standin->backendUrl() + kPath + (query.isEmpty() ? QString() : u"?"_s + query), token);
}

// A status other than 200 does not fail here; it is logged with its body, so that the comparison
// that fails later can be explained from the output.
QJsonObject TestStandinScannerBreakouts::answer(const QString &query)
{
    const HttpsAnswer reply = get(query, m_admin);
    if (reply.status != 200)
        qWarning() << "status" << reply.status << reply.body;
    return reply.json();
}

void TestStandinScannerBreakouts::staffOnly_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<int>("status");
    // Missing and unknown sessions give 401, while a valid session without staff rights gives 403.
    QTest::newRow("no token") << QString() << 401;
    QTest::newRow("unknown token") << u"not-a-session"_s << 401;
    QTest::newRow("member") << u"member"_s << 403;
    QTest::newRow("administrator") << u"admin"_s << 200;
}

void TestStandinScannerBreakouts::staffOnly()
{
    QFETCH(QString, who);
    QFETCH(int, status);
    // The words "admin" and "member" select the minted tokens; any other text is sent as the token
    // itself, so "not-a-session" reaches the server unchanged.
    const QString token = who == u"admin"_s ? m_admin : who == u"member"_s ? m_member : who;
    QCOMPARE(get(u"window_hours=24"_s, token).status, status);
}

void TestStandinScannerBreakouts::episodesFromTheReadings()
{
    // Spells out every filter. The last check repeats the request with only window_hours and
    // expects an equal answer, which also pins the defaults: ALL for the other filters and 15m as
    // the lowest timeframe.
    const QJsonObject all = answer(u"window_hours=72&symbol=ALL&direction=ALL&min_timeframe=15m&lifecycle_status=ALL"_s);
    const QJsonArray data = all.value(u"data"_s).toArray();
    QVERIFY2(data.size() > 20, "a 72-hour window over every coin has many episodes");
    QSet<QString> symbols;
    QSet<QString> states;
    int longs = 0;
    QString previous;
    for (const QJsonValue &value : data) {
        const QJsonObject e = value.toObject();
        for (const QString &key : kEpisodeKeys)
            QVERIFY2(e.contains(key), qPrintable(key));
        // Position 1 is 15m, so this rejects both 5m at 0, which the query excludes, and an
        // unknown timeframe, for which indexOf() gives -1.
        QVERIFY(kTimeframes.indexOf(e.value(u"timeframe"_s).toString()) >= 1);
        QVERIFY(kStates.contains(e.value(u"lifecycle_status"_s).toString()));
        // The list names other timeframes that agree, never the episode's own.
        QVERIFY(!textsOf(e.value(u"alignment_timeframes"_s)).contains(e.value(u"timeframe"_s).toString()));
        QVERIFY(e.value(u"event_count"_s).toInt() >= 1);
        const QString detected = e.value(u"detected_at"_s).toString();
        // The times are compared as text, which follows real order only while they share one
        // fixed-width format that starts with the year. Equal times are allowed.
        QVERIFY2(previous.isEmpty() || detected <= previous, "newest first");
        previous = detected;
        symbols.insert(e.value(u"symbol"_s).toString());
        states.insert(e.value(u"lifecycle_status"_s).toString());
        // The comparison adds 1 for a long episode and 0 otherwise; the remainder must equal the
        // short count below.
        longs += e.value(u"direction"_s).toString() == u"LONG"_s;
    }
    QVERIFY2(states.size() >= 4, qPrintable(QStringList(states.begin(), states.end()).join(u',')));
    QCOMPARE(all.value(u"long"_s).toInt(), longs);
    QCOMPARE(all.value(u"short"_s).toInt(), int(data.size()) - longs);
    const QStringList available = textsOf(all.value(u"available_symbols"_s));
    // Compared as sets, so the order of the coins is left open, but each listed coin must have an
    // episode and each coin with an episode must be listed.
    QCOMPARE(QSet<QString>(available.begin(), available.end()), symbols);
    QCOMPARE(textsOf(all.value(u"window_choices"_s)), (QStringList{u"6"_s, u"24"_s, u"72"_s}));
    QCOMPARE(textsOf(all.value(u"min_timeframe_choices"_s)), kTimeframes);
    QCOMPARE(textsOf(all.value(u"direction_choices"_s)), (QStringList{u"ALL"_s, u"LONG"_s, u"SHORT"_s}));
    QCOMPARE(textsOf(all.value(u"lifecycle_status_choices"_s)), QStringList{u"ALL"_s} + kStates);
    // The clock stands at 00:02:30, so this value is not simply the current time.
    QCOMPARE(all.value(u"last_updated"_s).toString(), u"2026-01-01 00:00:00"_s);
    // The same market answers the same.
    QCOMPARE(answer(u"window_hours=72"_s), all);
}

void TestStandinScannerBreakouts::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("long") << u"direction=LONG"_s << u"direction"_s << u"LONG"_s;
    QTest::newRow("short, lower case") << u"direction=short"_s << u"direction"_s << u"SHORT"_s;
    QTest::newRow("failed") << u"lifecycle_status=FAILED"_s << u"lifecycle_status"_s << u"FAILED"_s;
    QTest::newRow("one coin") << u"symbol=BTCUSDT"_s << u"symbol"_s << u"BTCUSDT"_s;
    QTest::newRow("coin in the slash form") << u"symbol=BTC%2FUSDT"_s << u"symbol"_s << u"BTCUSDT"_s;
    // This row names no member to compare, so filters() ranks the timeframe instead.
    QTest::newRow("from 4h") << u"min_timeframe=4h"_s << u""_s << u""_s;
}

void TestStandinScannerBreakouts::filters()
{
    QFETCH(QString, query);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The unfiltered answer is the reference: the test applies the filter to it by itself and
    // expects the server to return the same episodes in the same order.
    const QJsonObject all = answer(u"window_hours=72"_s);
    const QJsonObject some = answer(u"window_hours=72&"_s + query);
    QStringList expected;
    for (const QJsonValue &e : all.value(u"data"_s).toArray()) {
        const QJsonObject episode = e.toObject();
        // With no key, the position in kTimeframes decides: 4h is at 5, so 4h to 1d are kept,
        // while 2h at 4 is dropped.
        const bool kept = key.isEmpty()
                              ? kTimeframes.indexOf(episode.value(u"timeframe"_s).toString()) >= kTimeframes.indexOf(u"4h"_s)
                              : episode.value(key).toString() == value;
        if (kept)
            expected.append(episode.value(u"episode_id"_s).toString());
    }
    // An empty expectation would let a server that returns nothing pass.
    QVERIFY(!expected.isEmpty());
    // Alignment is counted over the timeframes asked, so the episodes are compared by id.
    QCOMPARE(episodeIds(some), expected);
    // The coins are those with episodes before the coin, direction and state filters.
    if (!key.isEmpty())
        QCOMPARE(some.value(u"available_symbols"_s), all.value(u"available_symbols"_s));
}

void TestStandinScannerBreakouts::refusals_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("window 0") << u"window_hours=0"_s;
    QTest::newRow("window 169") << u"window_hours=169"_s;
    QTest::newRow("window text") << u"window_hours=day"_s;
    QTest::newRow("unknown coin") << u"symbol=NOPEUSDT"_s;
    QTest::newRow("unknown direction") << u"direction=UP"_s;
    QTest::newRow("unknown timeframe") << u"min_timeframe=3m"_s;
    QTest::newRow("unknown state") << u"lifecycle_status=GONE"_s;
}

void TestStandinScannerBreakouts::refusals()
{
    QFETCH(QString, query);
    const HttpsAnswer reply = get(query, m_admin);
    // Bad query values answer 400 and must come with some detail text, whose wording is not fixed
    // here.
    QCOMPARE(reply.status, 400);
    QVERIFY(!reply.json().value(u"detail"_s).toString().isEmpty());
}

void TestStandinScannerBreakouts::membersReplaceComputedOnes()
{
    // The second entry is deliberately not an object, and the first is a different coin from the
    // one queried below. Both must come back untouched, so replaced data is neither validated nor
    // filtered.
    const QJsonArray data{QJsonObject{{u"symbol"_s, u"ETHUSDT"_s}}, u"not an episode"_s};
    m_standin->control("POST", u"/control/scanner"_s,
                       {{u"breakout_members"_s,
                         QJsonObject{{u"available_symbols"_s, QJsonValue()}, {u"data"_s, data},
                                     {u"window_choices"_s, QJsonArray()}}}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    const QJsonObject replaced = answer(u"window_hours=24&symbol=BTCUSDT"_s);
    QVERIFY(!replaced.contains(u"available_symbols"_s));
    QCOMPARE(replaced.value(u"data"_s).toArray(), data);
    QCOMPARE(replaced.value(u"window_choices"_s).toArray(), QJsonArray());
    QCOMPARE(textsOf(replaced.value(u"min_timeframe_choices"_s)), kTimeframes);

    // The replacement has to be an object, so plain text is refused with 400.
    m_standin->control("POST", u"/control/scanner"_s, {{u"breakout_members"_s, u"text"_s}});
    QCOMPARE(m_standin->lastControlStatus(), 400);
}

void TestStandinScannerBreakouts::requestsKeepTheirQueryItems()
{
    get(u"window_hours=24&symbol=BTC%20USDT&direction=ALL&min_timeframe=15m&lifecycle_status=ALL&timezone=UTC"_s,
        m_admin);
    const QJsonArray list = m_standin->control("GET", u"/control/scanner/requests"_s).value(u"requests"_s).toArray();
    // Exactly one entry, because init() cleared the log and the control request that reads it is
    // not recorded.
    QCOMPARE(list.size(), 1);
    QStringList items;
    // Joining each pair in sequence checks order and decoding together: "BTC%20USDT" must be
    // stored as "BTC USDT".
    for (const QJsonValue &item : list[0].toObject().value(u"items"_s).toArray())
        items.append(item.toObject().value(u"name"_s).toString() + u'=' + item.toObject().value(u"value"_s).toString());
    QCOMPARE(items, (QStringList{u"window_hours=24"_s, u"symbol=BTC USDT"_s, u"direction=ALL"_s,
                                 u"min_timeframe=15m"_s, u"lifecycle_status=ALL"_s, u"timezone=UTC"_s}));
}

QTEST_GUILESS_MAIN(TestStandinScannerBreakouts)
#include "test_standin_scanner_breakouts.moc"
