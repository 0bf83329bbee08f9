#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
// 2026-01-01 00:02:30 UTC: two and a half minutes after a five-minute sync.
constexpr qint64 kMarketNow = 1767225750000;
// Kept without a query string because it does three jobs: the start of the URL in get, the path of
// a fault and the key of requestCount in faultsApply, which counts requests sent with a query too.
const QString kPath = u"/dashboard/scanner-intelligence"_s;
// Shortest first, which is also the order answerShape expects in the answer, since it compares the
// lists item by item. A whole number of each length fits into a day, so counted from one midnight
// a candle of each ends at the next.
const QStringList kTimeframes{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                              u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};

// Keeps the order of the array. A missing member or one that is no array gives an empty list, and
// an item that is no string gives an empty text, so either shows up as a difference in the
// caller's compare.
QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &item : value.toArray())
        texts.append(item.toString());
    return texts;
}

// The symbols come in the order of the rows, which callers compare as well. A row without a symbol
// still adds an empty text, so it can't drop out unnoticed.
QStringList leaderSymbols(const QJsonObject &answer)
{
    QStringList symbols;
    for (const QJsonValue &row : answer.value(u"leaderboard"_s).toArray())
        symbols.append(row.toObject().value(u"symbol"_s).toString());
    return symbols;
}
} // namespace

// GET /dashboard/scanner-intelligence over the seeded market at a fixed time, and its control
// routes.
class TestStandinScannerIntelligence final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. A failed check here makes Qt Test skip the test functions,
    // so they can count on a started process and a token that isn't empty.
    void initTestCase();
    // Qt Test calls this before each data row as well, so a setting made by one row is gone when
    // the next begins.
    void init();
    void signedInOnly_data();
    void signedInOnly();
    void answerShape();
    void timeframeChoice_data();
    void timeframeChoice();
    void echoes_data();
    void echoes();
    void refusals_data();
    void refusals();
    void controlOverrides_data();
    void controlOverrides();
    void controlRefusesBadMembers_data();
    void controlRefusesBadMembers();
    void requestsKeepTheirQueryItemsInOrder();
    void requestListKeepsTheLatest();
    void faultsApply();

private:
    HttpsAnswer get(const QString &query, const QString &token);
    QJsonObject answer(const QString &query);
    QJsonArray requests();

    // Created in initTestCase and shared by the tests; the process object is destroyed together
    // with this test object.
    std::unique_ptr<StandinProcess> m_standin;
    QString m_token;
};

void TestStandinScannerIntelligence::initTestCase()
{
    // The seed and the clock are both fixed so that the exact values below, such as an age of 150
    // seconds, hold on each run. The start-up output goes into the failure message, as there is
    // nothing else to look at when the process doesn't come up.
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, QString::number(kMarketNow)}});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_token = m_standin->mintToken(u"demo@vantorel.local"_s);
    QVERIFY(!m_token.isEmpty());
}

void TestStandinScannerIntelligence::init()
{
    // The scanner settings have a reset form of their own, sent here beside the general
    // resetControls. The status has to be read before another control call, because
    // lastControlStatus speaks of the latest one.
    m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    QVERIFY(m_standin->resetControls());
}

HttpsAnswer TestStandinScannerIntelligence::get(const QString &query, const QString &token)
{
    // The query is pasted in as it stands, so callers percent-encode it themselves;
    // requestsKeepTheirQueryItemsInOrder needs that to compare the raw text. An empty query leaves
    // out the question mark too.
    return httpsCall("GET", m_standin->backendUrl() + kPath + (query.isEmpty() ? QString() : u"?"_s + query), token);
}

QJsonObject TestStandinScannerIntelligence::answer(const QString &query)
{
    // A status other than 200 is logged and doesn't end the test here: the QCOMPARE macros return
    // without a value, which a function returning QJsonObject can't do. The caller's checks on the
    // members then fail, with this warning beside them for the cause.
    const HttpsAnswer reply = get(query, m_token);
    if (reply.status != 200)
        qWarning() << "status" << reply.status << reply.body;
    return reply.json();
}

QJsonArray TestStandinScannerIntelligence::requests()
{
    // Reading the list adds nothing to it, so a test may call this before and after its own
    // requests. A missing member reads as an empty array.
    return m_standin->control("GET", u"/control/scanner/requests"_s).value(u"requests"_s).toArray();
}

void TestStandinScannerIntelligence::signedInOnly_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("status");

    QTest::newRow("no token") << QString() << 401;
    QTest::newRow("unknown token") << u"not-a-session"_s << 401;
    // The star is a placeholder that signedInOnly replaces with the minted token; the other rows
    // send their text unchanged.
    QTest::newRow("a session") << u"*"_s << 200;
}

void TestStandinScannerIntelligence::signedInOnly()
{
    QFETCH(QString, token);
    QFETCH(int, status);

    const HttpsAnswer reply = get(u"window_hours=24"_s, token == u"*"_s ? m_token : token);
    QCOMPARE(reply.status, status);
    // The refusal text is compared for the 401 rows, where a missing token and an unknown one must
    // read alike. The 200 row has no such member to check.
    if (status == 401)
        QCOMPARE(reply.json().value(u"detail"_s).toString(), u"Not authenticated"_s);
}

void TestStandinScannerIntelligence::answerShape()
{
    // The slash of the zone name is sent as %2F. Kuala Lumpur is eight hours ahead of UTC, so the
    // sync at midnight UTC has to read 08:00:00 in the answer.
    const QString query = u"window_hours=24&view=leaders&timezone=Asia%2FKuala_Lumpur"_s;
    const HttpsAnswer reply = get(query, m_token);
    QCOMPARE(reply.status, 200);
    const QJsonObject a = reply.json();
    QCOMPARE(a.value(u"view"_s).toString(), u"leaders"_s);
    QCOMPARE(a.value(u"symbol"_s).toString(), u"ALL"_s);
    QCOMPARE(a.value(u"timeframe"_s).toString(), u"2h"_s);
    QCOMPARE(a.value(u"window_hours"_s).toInt(), 24);
    QCOMPARE(textsOf(a.value(u"available_timeframes"_s)), kTimeframes);
    const QStringList symbols = textsOf(a.value(u"available_symbols"_s));
    QCOMPARE(symbols.size(), 40);
    QCOMPARE(symbols.first(), u"BTCUSDT"_s);
    // Compared as QJsonValue and not through toInt, so the JSON type counts: the text "10" would
    // fail here. That matters because the control can put a text in these members, as
    // controlOverrides shows.
    QCOMPARE(a.value(u"summary_top_limit"_s), QJsonValue(10));
    // From the sync at 00:00:00 to the market time of 00:02:30 are 150 seconds.
    QCOMPARE(a.value(u"data_age_seconds"_s), QJsonValue(150));
    QCOMPARE(a.value(u"rollup_progress_pct"_s), QJsonValue(100));
    QCOMPARE(a.value(u"last_successfully_synchronized"_s).toString(), u"2026-01-01 08:00:00"_s);
    QCOMPARE(a.value(u"last_updated"_s).toString(), u"2026-01-01 08:00:00"_s);
    QCOMPARE(a.value(u"status"_s).toString(), u"ready"_s);

    // Every coin with a row; a two-hour window of 24 hours holds 12 readings each.
    QCOMPARE(leaderSymbols(a), symbols);
    const QStringList directions{u"BULLISH"_s, u"BEARISH"_s, u"NEUTRAL"_s};
    const QRegularExpression timeText(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s);
    int events = 0;
    for (const QJsonValue &value : a.value(u"leaderboard"_s).toArray()) {
        const QJsonObject row = value.toObject();
        // The exact count also catches a member that was added, which the checks by name below
        // would miss.
        QCOMPARE(row.keys().size(), 13);
        QCOMPARE(row.value(u"timeframe"_s).toString(), u"2h"_s);
        QVERIFY(directions.contains(row.value(u"direction"_s).toString()));
        QVERIFY(directions.contains(row.value(u"latest_direction"_s).toString()));
        // The default of -1 lies outside the range, so a missing or mistyped member fails instead
        // of passing as 0. The same trick guards stability and direction_changes. The bounds of 40
        // and 100 are those of a single reading's confidence.
        const double confidence = row.value(u"confidence"_s).toDouble(-1);
        QVERIFY2(confidence >= 40 && confidence <= 100, qPrintable(QString::number(confidence)));
        const double stability = row.value(u"stability"_s).toDouble(-1);
        // With three possible directions, the most frequent one covers at least a third of the
        // readings: 12 readings split 4, 4 and 4 give 33.3 percent.
        QVERIFY(stability >= 100.0 / 3 && stability <= 100);
        const int changes = row.value(u"direction_changes"_s).toInt(-1);
        // Twelve readings have eleven neighbouring pairs, so the direction can change at most
        // eleven times.
        QVERIFY(changes >= 0 && changes <= 11);
        for (const QString &count : {u"early_count"_s, u"watch_count"_s, u"breakout_count"_s, u"confirmed_count"_s,
                                     u"failed_count"_s}) {
            // The type is checked first because toInt gives 0 for a missing member, which the
            // lower bound alone would accept.
            QVERIFY2(row.value(count).isDouble() && row.value(count).toInt() >= 0, qPrintable(count));
            events += row.value(count).toInt();
        }
        QVERIFY(timeText.match(row.value(u"last_observed_at"_s).toString()).hasMatch());
        QCOMPARE(row.value(u"last_observed_at"_s).toString(), u"2026-01-01 08:00:00"_s);
    }
    // A single coin may have no events at all, so the sum over the coins is what has to be above
    // zero; otherwise counts stuck at 0 would pass.
    QVERIFY(events > 0);

    // The same market time gives the same answer; another zone moves only the times.
    QCOMPARE(get(query, m_token).body, reply.body);
    // Without a timezone the times are in UTC, so the same sync reads 00:00:00 here and 08:00:00
    // above, while the confidence of the first row stays equal.
    const QJsonObject utc = answer(u"window_hours=24"_s);
    QCOMPARE(utc.value(u"last_successfully_synchronized"_s).toString(), u"2026-01-01 00:00:00"_s);
    QCOMPARE(utc.value(u"leaderboard"_s).toArray().first().toObject().value(u"confidence"_s),
             a.value(u"leaderboard"_s).toArray().first().toObject().value(u"confidence"_s));
}

// The expected values fit one rule: take the longest available timeframe that still gives about a
// dozen readings in the window. For 24 hours 2h gives 12 and 4h just 6; for 168 hours 12h gives 14
// and 1d just 7. A timeframe named in the query skips the rule.
void TestStandinScannerIntelligence::timeframeChoice_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonValue>("available"); // the control's list, when not undefined
    QTest::addColumn<QString>("timeframe");

    QTest::newRow("6h window") << u"window_hours=6"_s << QJsonValue() << u"30m"_s;
    QTest::newRow("24h window") << u"window_hours=24"_s << QJsonValue() << u"2h"_s;
    QTest::newRow("7d window") << u"window_hours=168"_s << QJsonValue() << u"12h"_s;
    QTest::newRow("no window is 24h") << QString() << QJsonValue() << u"2h"_s;
    QTest::newRow("one hour: only 5m fits") << u"window_hours=1"_s << QJsonValue() << u"5m"_s;
    QTest::newRow("asked") << u"window_hours=168&timeframe=5m"_s << QJsonValue() << u"5m"_s;
    // One daily candle is enough for rows here: it closed at midnight, and a six-hour window
    // ending at 00:02:30 reaches back to 18:02:30 the day before.
    QTest::newRow("asked, though it does not fit") << u"window_hours=6&timeframe=1d"_s << QJsonValue() << u"1d"_s;
    // With 2h not on offer the choice falls to 1h, which gives 24 readings, as 4h would give 6.
    QTest::newRow("from the available list")
        << u"window_hours=24"_s << QJsonValue(QJsonArray{u"5m"_s, u"1h"_s, u"4h"_s, u"1d"_s}) << u"1h"_s;
    // The list is out of order on purpose: 4h has to be found as the smallest by its length, not
    // by its place in the list.
    QTest::newRow("none fits: the smallest")
        << u"window_hours=6"_s << QJsonValue(QJsonArray{u"1d"_s, u"4h"_s}) << u"4h"_s;
}

void TestStandinScannerIntelligence::timeframeChoice()
{
    QFETCH(QString, query);
    QFETCH(QJsonValue, available);
    QFETCH(QString, timeframe);

    if (!available.isNull()) {
        m_standin->control("POST", u"/control/scanner"_s, {{u"available_timeframes"_s, available}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }
    const QJsonObject a = answer(query);
    QCOMPARE(a.value(u"timeframe"_s).toString(), timeframe);
    const QJsonArray rows = a.value(u"leaderboard"_s).toArray();
    // Without this check an empty leaderboard would let the loop below pass having compared
    // nothing.
    QVERIFY(!rows.isEmpty());
    for (const QJsonValue &row : rows)
        QCOMPARE(row.toObject().value(u"timeframe"_s).toString(), timeframe);
}

void TestStandinScannerIntelligence::echoes_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("nothing asked") << u"window_hours=24"_s << u"leaders"_s << u"ALL"_s;
    // The query decodes to eth/usdt; the answer must name the coin in capitals and without the
    // slash.
    QTest::newRow("a coin, as users write it") << u"symbol=eth%2Fusdt&view=rotation"_s << u"rotation"_s
                                               << u"ETHUSDT"_s;
    QTest::newRow("ALL") << u"symbol=ALL&view=confluence"_s << u"confluence"_s << u"ALL"_s;
    // BTCUSDT is the first of the available symbols, as answerShape checks. The other views answer
    // ALL when no coin is asked.
    QTest::newRow("replay without a coin takes the first") << u"view=replay"_s << u"replay"_s << u"BTCUSDT"_s;
    QTest::newRow("replay of a coin") << u"symbol=SOLUSDT&view=replay"_s << u"replay"_s << u"SOLUSDT"_s;
}

void TestStandinScannerIntelligence::echoes()
{
    QFETCH(QString, query);
    QFETCH(QString, view);
    QFETCH(QString, symbol);

    const QJsonObject a = answer(query);
    QCOMPARE(a.value(u"view"_s).toString(), view);
    QCOMPARE(a.value(u"symbol"_s).toString(), symbol);
    // The leaderboard is market-wide whatever coin is asked.
    QCOMPARE(a.value(u"leaderboard"_s).toArray().size(), 40);
}

// The windows 0 and 169 sit just outside the accepted range; timeframeChoice covers both of its
// ends, 1 and 168. Each row has a single bad item, so the 400 can be laid to that item alone.
void TestStandinScannerIntelligence::refusals_data()
{
    QTest::addColumn<QString>("query");

    QTest::newRow("window 0") << u"window_hours=0"_s;
    QTest::newRow("window past a week") << u"window_hours=169"_s;
    QTest::newRow("window not a number") << u"window_hours=day"_s;
    QTest::newRow("window with a fraction") << u"window_hours=2.5"_s;
    QTest::newRow("unknown symbol") << u"symbol=NOPE"_s;
    QTest::newRow("unknown timeframe") << u"timeframe=3m"_s;
    QTest::newRow("unknown view") << u"view=summary"_s;
}

void TestStandinScannerIntelligence::refusals()
{
    QFETCH(QString, query);

    const HttpsAnswer reply = get(query, m_token);
    QCOMPARE(reply.status, 400);
    QVERIFY(!reply.json().value(u"detail"_s).toString().isEmpty());
}

void TestStandinScannerIntelligence::controlOverrides_data()
{
    QTest::addColumn<QJsonObject>("control");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonObject>("expected"); // members of the answer
    // "*": every available symbol; "~": those with readings (daily ones need months of a listing).
    QTest::addColumn<QStringList>("leaders");

    const QStringList all{u"*"_s};
    // While building, the leaderboard is empty and the progress falls from 100 to 0 unless the
    // control sets a number of its own, as the next row does.
    QTest::newRow("building") << QJsonObject{{u"building"_s, true}} << QString()
                              << QJsonObject{{u"status"_s, u"building"_s}, {u"rollup_progress_pct"_s, 0}}
                              << QStringList();
    QTest::newRow("building with progress")
        << QJsonObject{{u"building"_s, true}, {u"rollup_progress_pct"_s, 35}} << QString()
        << QJsonObject{{u"status"_s, u"building"_s}, {u"rollup_progress_pct"_s, 35}} << QStringList();
    // The progress comes back as the text it was sent as, neither turned into a number nor cut to
    // 100. Clients can thus be shown odd values.
    QTest::newRow("age and progress as sent")
        << QJsonObject{{u"data_age_seconds"_s, 7325}, {u"rollup_progress_pct"_s, u"150"_s}} << QString()
        << QJsonObject{{u"status"_s, u"ready"_s}, {u"data_age_seconds"_s, 7325}, {u"rollup_progress_pct"_s, u"150"_s}}
        << all;
    QTest::newRow("top limit as a text") << QJsonObject{{u"summary_top_limit"_s, u"3"_s}} << QString()
                                         << QJsonObject{{u"summary_top_limit"_s, u"3"_s}} << all;
    QTest::newRow("top limit") << QJsonObject{{u"summary_top_limit"_s, 3}} << QString()
                               << QJsonObject{{u"summary_top_limit"_s, 3}} << all;
    // For the symbol the control wins over the query. For the timeframe it is the other way round,
    // as the row with an asked timeframe shows.
    QTest::newRow("another coin answered") << QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}} << u"symbol=ETHUSDT&view=replay"_s
                                           << QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}} << all;
    // Left to the usual choice, this list would give 1h for 24 hours, so the answer of 1d can come
    // from nothing but the control.
    QTest::newRow("the backend's timeframe when none is asked")
        << QJsonObject{{u"timeframe"_s, u"1d"_s},
                       {u"available_timeframes"_s, QJsonArray{u"5m"_s, u"1h"_s, u"4h"_s, u"1d"_s}}}
        << u"window_hours=24"_s << QJsonObject{{u"timeframe"_s, u"1d"_s}} << QStringList{u"~"_s};
    QTest::newRow("an asked timeframe wins")
        << QJsonObject{{u"timeframe"_s, u"1d"_s}} << u"window_hours=24&timeframe=1h"_s
        << QJsonObject{{u"timeframe"_s, u"1h"_s}} << all;
    // NOPEUSDT is repeated in the list of symbols as sent but gets no row in the leaderboard,
    // because the market has no readings for it.
    QTest::newRow("a few symbols, in the control's order")
        << QJsonObject{{u"available_symbols"_s, QJsonArray{u"SOLUSDT"_s, u"BTCUSDT"_s, u"NOPEUSDT"_s}}} << QString()
        << QJsonObject{{u"available_symbols"_s, QJsonArray{u"SOLUSDT"_s, u"BTCUSDT"_s, u"NOPEUSDT"_s}}}
        << QStringList{u"SOLUSDT"_s, u"BTCUSDT"_s};
    QTest::newRow("null takes a setting back")
        << QJsonObject{{u"building"_s, QJsonValue()}} << QString() << QJsonObject{{u"status"_s, u"ready"_s}} << all;
}

void TestStandinScannerIntelligence::controlOverrides()
{
    QFETCH(QJsonObject, control);
    QFETCH(QString, query);
    QFETCH(QJsonObject, expected);
    QFETCH(QStringList, leaders);

    // The flag is set first so that there is something to take back; without this step the status
    // would be ready whether null works or not.
    if (control.contains(u"building"_s) && control.value(u"building"_s).isNull())
        m_standin->control("POST", u"/control/scanner"_s, {{u"building"_s, true}});
    const QJsonObject settings = m_standin->control("POST", u"/control/scanner"_s, control);
    QCOMPARE(m_standin->lastControlStatus(), 200);
    const QJsonObject overrides = settings.value(u"overrides"_s).toObject();
    // The control's reply lists the settings in force. A member sent as null must be gone from it,
    // and QJsonObject gives Undefined for an absent key, which doesn't compare equal to null.
    for (auto it = control.begin(); it != control.end(); ++it)
        QCOMPARE(overrides.value(it.key()), it.value().isNull() ? QJsonValue(QJsonValue::Undefined) : it.value());
    const QJsonObject a = answer(query);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(a.value(it.key()), it.value());
    const QStringList available = textsOf(a.value(u"available_symbols"_s));
    if (leaders == QStringList{u"~"_s}) {
        const QStringList listedLongAgo = leaderSymbols(a);
        // The upper bound also protects the next line: first(n) needs n to be no more than the
        // size of the list, and a failed QVERIFY returns before it is reached.
        QVERIFY(listedLongAgo.size() > 30 && listedLongAgo.size() < available.size());
        // The coins with daily readings must be the head of the symbol list, in its order, with no
        // gap between them.
        QCOMPARE(listedLongAgo, available.first(listedLongAgo.size()));
    } else {
        // Lists are compared with their order, so the row with a few symbols also shows that the
        // leaderboard follows the control's order.
        QCOMPARE(leaderSymbols(a), leaders == QStringList{u"*"_s} ? available : leaders);
    }

    // The reset form brings the stand-in's own values back.
    m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
    // init resets as well, but before a test; asking here, with the same query as above, shows
    // that the reset form undoes this row's own settings.
    const QJsonObject plain = answer(query);
    QCOMPARE(plain.value(u"status"_s).toString(), u"ready"_s);
    QCOMPARE(plain.value(u"summary_top_limit"_s), QJsonValue(10));
    QCOMPARE(plain.value(u"available_symbols"_s).toArray().size(), 40);
}

void TestStandinScannerIntelligence::controlRefusesBadMembers_data()
{
    QTest::addColumn<QJsonObject>("control");

    // Here the value of one member is fine and the other name is unknown; one bad member is enough
    // to refuse the whole body.
    QTest::newRow("unknown member") << QJsonObject{{u"building"_s, false}, {u"speed"_s, 2}};
    QTest::newRow("building not a flag") << QJsonObject{{u"building"_s, u"yes"_s}};
    QTest::newRow("age a flag") << QJsonObject{{u"data_age_seconds"_s, true}};
    QTest::newRow("symbol a number") << QJsonObject{{u"symbol"_s, 5}};
    QTest::newRow("symbols a text") << QJsonObject{{u"available_symbols"_s, u"BTCUSDT"_s}};
    QTest::newRow("timeframes with a number") << QJsonObject{{u"available_timeframes"_s, QJsonArray{u"5m"_s, 1}}};
    // The earlier limit of 4 must survive this row, which shows that a malformed reset doesn't
    // reset.
    QTest::newRow("reset a number") << QJsonObject{{u"reset"_s, 1}};
}

void TestStandinScannerIntelligence::controlRefusesBadMembers()
{
    QFETCH(QJsonObject, control);

    // A limit of 4 differs from the usual 10, so the check below tells a setting that was kept
    // from one that fell back to its default.
    m_standin->control("POST", u"/control/scanner"_s, {{u"summary_top_limit"_s, 4}});
    const QJsonObject refusal = m_standin->control("POST", u"/control/scanner"_s, control);
    QCOMPARE(m_standin->lastControlStatus(), 400);
    QVERIFY(!refusal.value(u"detail"_s).toString().isEmpty());
    // Nothing of a refused body is taken, not even its good members.
    const QJsonObject a = answer(QString());
    QCOMPARE(a.value(u"summary_top_limit"_s), QJsonValue(4));
    QCOMPARE(a.value(u"status"_s).toString(), u"ready"_s);
}

void TestStandinScannerIntelligence::requestsKeepTheirQueryItemsInOrder()
{
    // init has just emptied the list, so the three requests below are the whole of it and can be
    // found by index.
    QCOMPARE(requests().size(), 0);
    get(u"window_hours=24&symbol=BTCUSDT&timeframe=1h&view=replay&timezone=Asia%2FKuala_Lumpur"_s, m_token);
    get(u"window_hours=6&view=leaders"_s, QString());
    get(u"view=outcomes&window_hours=168&symbol=ALL"_s, m_token);

    const QJsonArray list = requests();
    QCOMPARE(list.size(), 3);
    // Turns an entry into "name=value" texts in the order of its items, so that one list compare
    // covers names, values and order.
    const auto itemsOf = [](const QJsonValue &entry) {
        QStringList items;
        for (const QJsonValue &item : entry.toObject().value(u"items"_s).toArray())
            items.append(item.toObject().value(u"name"_s).toString() + u'=' + item.toObject().value(u"value"_s).toString());
        return items;
    };
    // The items hold decoded values, Asia/Kuala_Lumpur, while the query member of the same entry
    // keeps the %2F as it was sent.
    QCOMPARE(itemsOf(list[0]), (QStringList{u"window_hours=24"_s, u"symbol=BTCUSDT"_s, u"timeframe=1h"_s,
                                            u"view=replay"_s, u"timezone=Asia/Kuala_Lumpur"_s}));
    QCOMPARE(list[0].toObject().value(u"query"_s).toString(),
             u"window_hours=24&symbol=BTCUSDT&timeframe=1h&view=replay&timezone=Asia%2FKuala_Lumpur"_s);
    // This request had no token and was refused, yet it is recorded: the list shows what was asked
    // and not what was answered.
    QCOMPARE(itemsOf(list[1]), (QStringList{u"window_hours=6"_s, u"view=leaders"_s}));
    QCOMPARE(itemsOf(list[2]), (QStringList{u"view=outcomes"_s, u"window_hours=168"_s, u"symbol=ALL"_s}));
}

void TestStandinScannerIntelligence::requestListKeepsTheLatest()
{
    // The hour number marks each request so that it can be recognised in the list. Being refused
    // for the missing token doesn't keep a request out, and the 401 also comes before any
    // complaint about the query.
    for (int i = 1; i <= 101; ++i)
        QCOMPARE(get(u"window_hours="_s + QString::number(i), QString()).status, 401);
    const QJsonArray list = requests();
    // The list holds 100 entries and drops the oldest: of 101 requests, number 1 is gone and 2 to
    // 101 remain, oldest first.
    QCOMPARE(list.size(), 100);
    QCOMPARE(list.first().toObject().value(u"query"_s).toString(), u"window_hours=2"_s);
    QCOMPARE(list.last().toObject().value(u"query"_s).toString(), u"window_hours=101"_s);
}

void TestStandinScannerIntelligence::faultsApply()
{
    // Taken as a starting point, so the check below counts the two new requests whatever was
    // counted before this test.
    const int logged = m_standin->requestCount(kPath, "GET");
    // A count of 1 uses the fault up on the first request, so the second gets its normal answer
    // without a reset.
    m_standin->control("POST", u"/control/faults"_s, {{u"path"_s, kPath}, {u"status"_s, 500}, {u"count"_s, 1}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    QCOMPARE(get(u"window_hours=24"_s, m_token).status, 500);
    QCOMPARE(get(u"window_hours=24"_s, m_token).status, 200);
    // The general counter includes the faulted request, so it rises by 2 where the scanner's list
    // gains a single entry.
    QCOMPARE(m_standin->requestCount(kPath, "GET"), logged + 2);
    // Only the request that reached the route is in its own list.
    QCOMPARE(requests().size(), 1);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include below belongs to
// it, because a class with Q_OBJECT in a .cpp file needs its generated code compiled in the same
// file.
QTEST_GUILESS_MAIN(TestStandinScannerIntelligence)
#include "test_standin_scanner_intelligence.moc"
