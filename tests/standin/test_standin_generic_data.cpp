/*
 * Checks the backend's table and daily report routes by working out in the test what they should
 * return. One unfiltered read of the trades table is cached in m_trades, and filters and reports
 * are recomputed from it, so the routes are held against each other and not against fixed numbers.
 * After the tokens are made the tests send GET requests alone, which lets them share the process
 * and the cache with no reset in between. Days depend on the time zone, so both sides of a
 * comparison use the zone the server is expected to apply.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include "raw_https_connection.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
// The two accounts differ in rights: the trades table answers 403 to this one and 200 to the
// administrator.
const QString kDemo = u"demo@vantorel.local"_s;
const QString kAdmin = u"admin@vantorel.local"_s;
// The order counts, as it is compared with the "columns" member of the answer.
const QStringList kTradeColumns{
    u"id"_s, u"symbol"_s, u"timeframe"_s, u"strategy"_s, u"direction"_s, u"status"_s, u"entry_price"_s, u"sl"_s,
    u"tp"_s, u"tp2"_s, u"tp3"_s, u"trailing_sl"_s, u"signal_candle_time"_s, u"entry_time"_s, u"exit_price"_s,
    u"exit_time"_s, u"pnl"_s, u"pnl_pct"_s, u"created_at"_s, u"entry_type"_s, u"position_size"_s,
    u"confidence_score"_s, u"market_regime"_s, u"bull_score"_s, u"bear_score"_s, u"reward"_s, u"strategy_version"_s,
    u"planned_risk"_s, u"entry_context_json"_s};

// Builds path?key=value&... from decoded values. They are percent-encoded first because QUrlQuery
// reads a % as an encoding already made and leaves a + as it is.
QString withQuery(const QString &path, const QList<std::pair<QString, QString>> &items)
{
    QUrlQuery query;
    for (const auto &[key, value] : items)
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return path + u'?' + query.toString(QUrl::FullyEncoded);
}

// Gives the calendar day of a moment in the zone: 2025-03-07T20:00:00Z is 8 March in Kuala Lumpur,
// eight hours ahead. The text needs a Z or an offset, or Qt reads it as the machine's local time.
// A null value gives an invalid date, which equals no real day.
QDate localDate(const QJsonValue &isoTime, const QTimeZone &zone)
{
    return QDateTime::fromString(isoTime.toString(), Qt::ISODate).toTimeZone(zone).date();
}

// Starts from UTC, so the time zone set on the test machine has no influence.
QDate todayIn(const QTimeZone &zone)
{
    return QDateTime::currentDateTimeUtc().toTimeZone(zone).date();
}

// Keeps order and duplicates, since the callers check both.
QList<qint64> idsOf(const QJsonArray &rows)
{
    QList<qint64> ids;
    for (const QJsonValue &row : rows)
        ids.append(row.toObject().value(u"id"_s).toInteger());
    return ids;
}
} // namespace

// The generic tables' pages and filters, the table id in the path, and the daily report, each
// checked against the whole table as the data route gives it.
class TestStandinGenericData final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pagesCoverTableOnce_data();
    void pagesCoverTableOnce();
    void filtersMatchRows_data();
    void filtersMatchRows();
    void tableIdInPath_data();
    void tableIdInPath();
    void badQueriesRefused_data();
    void badQueriesRefused();
    void dailyReportAgreesWithTrades_data();
    void dailyReportAgreesWithTrades();

private:
    HttpsAnswer get(const QString &path, const QString &email);
    // Every strategy trade, read once through the data route itself.
    const QJsonArray &allTrades();

    std::unique_ptr<StandinProcess> m_standin;
    QHash<QString, QString> m_tokens;
    // Empty means both not read yet and read in part; allTrades() tries again in either case.
    QJsonArray m_trades;
};

void TestStandinGenericData::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    for (const QString &email : {kDemo, kAdmin}) {
        m_tokens.insert(email, m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, email}})
                                   .value(u"token"_s)
                                   .toString());
        QVERIFY(!m_tokens.value(email).isEmpty());
    }
}

HttpsAnswer TestStandinGenericData::get(const QString &path, const QString &email)
{
    return httpsCall("GET", m_standin->backendUrl() + path, m_tokens.value(email));
}

// Reads the table as a single page of 500, the largest page the route gives. Callers must check
// that the result is not empty.
const QJsonArray &TestStandinGenericData::allTrades()
{
    if (m_trades.isEmpty()) {
        const HttpsAnswer answer = get(u"/generic/data/strategy_trades?page_size=500"_s, kAdmin);
        m_trades = answer.json().value(u"data"_s).toArray();
        // A table of 501 rows would give 500 rows and a total of 501. The partial copy is dropped,
        // so the callers fail instead of comparing with half a table.
        if (answer.json().value(u"total"_s).toInteger() != m_trades.size())
            m_trades = {};
    }
    return m_trades;
}

void TestStandinGenericData::pagesCoverTableOnce_data()
{
    QTest::addColumn<QString>("table");
    // Text and not a number, so a row can tell a size that is not sent from a size of 0.
    QTest::addColumn<QString>("pageSize"); // as sent; empty: not sent
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("trades, default size") << u"strategy_trades"_s << QString() << 50 << kTradeColumns;
    QTest::newRow("trades, 7 a page") << u"strategy_trades"_s << u"7"_s << 7 << kTradeColumns;
    // The size is cut to 500 without an error.
    QTest::newRow("trades, over the cap") << u"strategy_trades"_s << u"100000"_s << 500 << kTradeColumns;
    // With one row a page, the eleven symbols take eleven requests.
    QTest::newRow("symbols, 0 is 1") << u"market_symbols"_s << u"0"_s << 1
                                     << QStringList{u"id"_s, u"symbol"_s, u"base"_s, u"quote"_s, u"status"_s};
    QTest::newRow("symbols, negative is 1") << u"market_symbols"_s << u"-4"_s << 1
                                            << QStringList{u"id"_s, u"symbol"_s, u"base"_s, u"quote"_s, u"status"_s};
    QTest::newRow("announcements, 4 a page") << u"announcements_archive"_s << u"4"_s << 4
                                             << QStringList{u"id"_s, u"message"_s, u"created_at"_s};
    QTest::newRow("presets") << u"strategy_presets"_s << QString() << 50
                             << QStringList{u"id"_s, u"name"_s, u"timeframe"_s, u"description"_s};
}

// Walks the pages from 1 until has_more is false, checking each page against the rows seen so far,
// and then checks the collected ids as a whole.
void TestStandinGenericData::pagesCoverTableOnce()
{
    QFETCH(QString, table);
    QFETCH(QString, pageSize);
    QFETCH(int, rowsPerPage);
    QFETCH(QStringList, columns);

    QList<qint64> seen;
    qint64 total = -1;
    for (int page = 1;; ++page) {
        QList<std::pair<QString, QString>> query{{u"page"_s, QString::number(page)}};
        if (!pageSize.isEmpty())
            query.append({u"page_size"_s, pageSize});
        const HttpsAnswer answer = get(withQuery(u"/generic/data/"_s + table, query), kAdmin);
        QCOMPARE(answer.status, 200);
        const QJsonObject body = answer.json();
        // The first page sets the total, and later pages have to repeat it.
        if (total < 0)
            total = body.value(u"total"_s).toInteger();
        QCOMPARE(body.value(u"total"_s).toInteger(), total);
        QCOMPARE(body.value(u"total_exact"_s), QJsonValue(true));
        QCOMPARE(body.value(u"columns"_s).toVariant().toStringList(), columns);
        const QJsonArray rows = body.value(u"data"_s).toArray();
        // A page is full or holds what is left: with 120 rows and 50 a page, the third has min(50,
        // 120 - 100) = 20. This has to come before the new ids are added to seen.
        QCOMPARE(qint64(rows.size()), qMin<qint64>(rowsPerPage, total - seen.size()));
        // QJsonObject::keys() returns names in sorted order, so the columns are sorted for this
        // comparison.
        QStringList sorted = columns;
        sorted.sort();
        for (const QJsonValue &row : rows)
            QCOMPARE(row.toObject().keys(), sorted);
        seen += idsOf(rows);
        // Here seen includes the current page, so the page that reaches the total must say false,
        // even when it is full.
        QCOMPARE(body.value(u"has_more"_s).toBool(), seen.size() < total);
        // The page limit ends the loop after page 401 at the latest; rows still unread then fail
        // the count below.
        if (!body.value(u"has_more"_s).toBool() || page > 400)
            break;
    }
    // An empty table would pass the other checks without proving anything.
    QVERIFY(total > 0);
    QCOMPARE(qint64(seen.size()), total);
    // Strictly falling ids rule out duplicates; with as many ids as the total, each row was seen
    // once.
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY2(seen.at(i) < seen.at(i - 1), "ids must fall strictly from page to page");

    // Past the last page: nothing, and nothing more.
    const QJsonObject beyond = get(withQuery(u"/generic/data/"_s + table, {{u"page"_s, u"9999"_s}}), kAdmin).json();
    // With the default of 50 a page, page 9999 starts after 499900 rows. It is an empty 200 answer
    // that still gives the total, not an error.
    QCOMPARE(beyond.value(u"data"_s).toArray().size(), 0);
    QCOMPARE(beyond.value(u"has_more"_s), QJsonValue(false));
    QCOMPARE(beyond.value(u"total"_s).toInteger(), total);
}

void TestStandinGenericData::filtersMatchRows_data()
{
    QTest::addColumn<QString>("status");   // empty: not sent
    QTest::addColumn<QString>("zoneName"); // sent as timezone; empty: not sent
    QTest::addColumn<int>("daysBack");     // the date sent, counted back from today in the zone; -1: no date
    QTest::addColumn<QString>("appliedZone");

    QTest::newRow("open") << u"open"_s << QString() << -1 << u"UTC"_s;
    QTest::newRow("closed") << u"closed"_s << QString() << -1 << u"UTC"_s;
    // The status is compared with its case, so this matches no row and still expects a 200.
    QTest::newRow("no such status") << u"OPEN"_s << QString() << -1 << u"UTC"_s;
    QTest::newRow("today, UTC") << QString() << u"UTC"_s << 0 << u"UTC"_s;
    QTest::newRow("yesterday, Kuala Lumpur") << QString() << u"Asia/Kuala_Lumpur"_s << 1 << u"Asia/Kuala_Lumpur"_s;
    QTest::newRow("closed 3 days back, New York")
        << u"closed"_s << u"America/New_York"_s << 3 << u"America/New_York"_s;
    QTest::newRow("open today, Kolkata") << u"open"_s << u"Asia/Kolkata"_s << 0 << u"Asia/Kolkata"_s;
    QTest::newRow("no zone is UTC") << QString() << QString() << 2 << u"UTC"_s;
    // An unknown zone is not refused; the server falls back to UTC.
    QTest::newRow("unknown zone is UTC") << QString() << u"Mars/Olympus_Mons"_s << 2 << u"UTC"_s;
    QTest::newRow("before the data") << QString() << u"UTC"_s << 90 << u"UTC"_s;
}

// Picks the expected ids out of the cached table with the same filters the request sends, then
// compares them in order.
void TestStandinGenericData::filtersMatchRows()
{
    QFETCH(QString, status);
    QFETCH(QString, zoneName);
    QFETCH(int, daysBack);
    QFETCH(QString, appliedZone);

    // Built from the applied zone and not the one sent: for Mars/Olympus_Mons the expected rows
    // are worked out in UTC.
    const QTimeZone zone(appliedZone.toUtf8());
    // For -1 this is tomorrow, but the value is neither sent nor compared.
    const QDate date = todayIn(zone).addDays(-daysBack);
    QList<std::pair<QString, QString>> query{{u"page_size"_s, u"500"_s}};
    if (!status.isEmpty())
        query.append({u"status"_s, status});
    if (!zoneName.isEmpty())
        query.append({u"timezone"_s, zoneName});
    if (daysBack >= 0)
        query.append({u"date"_s, date.toString(Qt::ISODate)});

    QList<qint64> expected;
    for (const QJsonValue &value : allTrades()) {
        const QJsonObject row = value.toObject();
        const bool statusMatches = status.isEmpty() || row.value(u"status"_s).toString() == status;
        // Closed trades by the day they closed; otherwise either time.
        const bool exitOnDay = !row.value(u"exit_time"_s).isNull() && localDate(row.value(u"exit_time"_s), zone) == date;
        // The test is on the status asked for, not on the row's own. A trade entered on the 5th
        // and closed on the 6th matches both days without a status filter, but the 6th alone when
        // closed trades are asked for. An open trade has no exit time and matches by its entry.
        const bool dateMatches = daysBack < 0 || exitOnDay
                                 || (status != u"closed" && localDate(row.value(u"entry_time"_s), zone) == date);
        if (statusMatches && dateMatches)
            expected.append(row.value(u"id"_s).toInteger());
    }
    // Without this, a failed read would leave nothing expected and an empty answer would pass.
    QVERIFY(!allTrades().isEmpty());

    const HttpsAnswer answer = get(withQuery(u"/generic/data/strategy_trades"_s, query), kAdmin);
    QCOMPARE(answer.status, 200);
    // The expected ids follow the order of the unfiltered table, so a filter must not change the
    // order.
    QCOMPARE(idsOf(answer.json().value(u"data"_s).toArray()), expected);
    // The total counts the rows that match, not the whole table.
    QCOMPARE(answer.json().value(u"total"_s).toInteger(), qint64(expected.size()));
    // A lower limit, so that two empty lists cannot agree and pass.
    if (status == u"open"_s && daysBack < 0)
        QVERIFY(expected.size() >= 10);
    if (status == u"closed"_s && daysBack > 0)
        QVERIFY2(expected.size() >= 3, "every recent day has several closed trades");
}

void TestStandinGenericData::tableIdInPath_data()
{
    QTest::addColumn<QByteArray>("segment"); // exactly as written on the request line
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("rows"); // the total expected of a 200

    QTest::newRow("plain") << QByteArray("market_symbols") << kDemo << 200 << qint64(11);
    // %5F is an underscore, so this names the same table as the plain row.
    QTest::newRow("encoded underscore") << QByteArray("market%5Fsymbols") << kDemo << 200 << qint64(11);
    QTest::newRow("encoded letters") << QByteArray("%6D%61rket_symbols") << kDemo << 200 << qint64(11);
    // %25 is a percent sign: decoded once, the name is market%5Fsymbols, which is no table.
    // Decoding twice would wrongly find one.
    QTest::newRow("encoded twice stays encoded") << QByteArray("market%255Fsymbols") << kDemo << 404 << qint64(0);
    // The 403, where an unknown name gets 404, shows that the name is decoded before rights are
    // checked.
    QTest::newRow("encoded staff table, plain user") << QByteArray("strategy%5Ftrades") << kDemo << 403 << qint64(0);
    // -1 stands for as many rows as allTrades() holds.
    QTest::newRow("encoded staff table, administrator") << QByteArray("strategy%5Ftrades") << kAdmin << 200 << qint64(-1);
    QTest::newRow("other case") << QByteArray("Market_Symbols") << kDemo << 404 << qint64(0);
    // Even the administrator gets the same 404 as for a name that does not exist.
    QTest::newRow("the accounts table") << QByteArray("users") << kAdmin << 404 << qint64(0);
    QTest::newRow("the schema table") << QByteArray("sqlite_master") << kAdmin << 404 << qint64(0);
    // Decodes to "market_symbols WHERE 1=1 --". The whole segment has to be taken as one name,
    // which matches no table.
    QTest::newRow("injection") << QByteArray("market_symbols%20WHERE%201%3D1%20--") << kAdmin << 404 << qint64(0);
    QTest::newRow("quote") << QByteArray("market_symbols%27") << kAdmin << 404 << qint64(0);
    QTest::newRow("trailing space") << QByteArray("market_symbols%20") << kDemo << 404 << qint64(0);
}

void TestStandinGenericData::tableIdInPath()
{
    QFETCH(QByteArray, segment);
    QFETCH(QString, email);
    QFETCH(int, status);
    QFETCH(qint64, rows);

    // The request is written by hand because a URL class may change the escapes, and the segment
    // has to arrive byte for byte.
    RawHttpsConnection connection(m_standin->backendUrl());
    QVERIFY(connection.waitEncrypted());
    connection.send("GET /generic/data/" + segment + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                    + m_tokens.value(email).toUtf8() + "\r\n\r\n");
    const std::optional<RawHttpsConnection::Answer> answer = connection.next();
    QVERIFY(answer);
    QCOMPARE(answer->status, status);
    const QJsonObject body = QJsonDocument::fromJson(answer->body).object();
    if (status != 200) {
        // A refusal carries "detail" and no other member, so no table data comes with it.
        QCOMPARE(body.keys(), QStringList{u"detail"_s});
        return;
    }
    QCOMPARE(body.value(u"total"_s).toInteger(), rows < 0 ? qint64(allTrades().size()) : rows);
}

void TestStandinGenericData::badQueriesRefused_data()
{
    QTest::addColumn<QString>("path");
    const QString data = u"/generic/data/strategy_trades?"_s;
    const QString report = u"/generic/daily-report?timezone=UTC&"_s;
    // A page of 0 is refused, unlike a page_size of 0, which is raised to 1.
    QTest::newRow("page 0") << data + u"page=0"_s;
    QTest::newRow("page negative") << data + u"page=-1"_s;
    QTest::newRow("page not a number") << data + u"page=two"_s;
    QTest::newRow("page size not a number") << data + u"page_size=lots"_s;
    // Month and day need two digits; the next row has the right form but names a day that does not
    // exist.
    QTest::newRow("data, date without zeros") << data + u"date=2025-3-7"_s;
    QTest::newRow("data, no such day") << data + u"date=2025-02-30"_s;
    QTest::newRow("report, no date") << u"/generic/daily-report"_s;
    QTest::newRow("report, empty date") << report + u"date="_s;
    QTest::newRow("report, day first") << report + u"date=07-03-2025"_s;
    QTest::newRow("report, date and time") << report + u"date=2025-03-07T00:00"_s;
    QTest::newRow("report, month 13") << report + u"date=2025-13-01"_s;
}

void TestStandinGenericData::badQueriesRefused()
{
    QFETCH(QString, path);
    // Asked as administrator, so that a lack of rights cannot answer before the query is checked.
    const HttpsAnswer answer = get(path, kAdmin);
    QCOMPARE(answer.status, 400);
    QCOMPARE(answer.json().keys(), QStringList{u"detail"_s});
}

void TestStandinGenericData::dailyReportAgreesWithTrades_data()
{
    QTest::addColumn<QString>("zoneName");
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<QString>("appliedZone");

    QTest::newRow("today, UTC") << u"UTC"_s << 0 << u"UTC"_s;
    QTest::newRow("yesterday, UTC") << u"UTC"_s << 1 << u"UTC"_s;
    QTest::newRow("today, Kuala Lumpur") << u"Asia/Kuala_Lumpur"_s << 0 << u"Asia/Kuala_Lumpur"_s;
    QTest::newRow("yesterday, Los Angeles") << u"America/Los_Angeles"_s << 1 << u"America/Los_Angeles"_s;
    // Kathmandu is 5 hours 45 minutes ahead of UTC, so handling whole hours alone would put some
    // trades on the wrong day.
    QTest::newRow("6 days back, Kathmandu") << u"Asia/Kathmandu"_s << 6 << u"Asia/Kathmandu"_s;
    QTest::newRow("unknown zone is UTC") << u"Nowhere/Special"_s << 1 << u"UTC"_s;
    QTest::newRow("before the data") << u"UTC"_s << 90 << u"UTC"_s;
}

// Checks the report in two stages: its trades against the cached table, then its sums against its
// own trades.
void TestStandinGenericData::dailyReportAgreesWithTrades()
{
    QFETCH(QString, zoneName);
    QFETCH(int, daysBack);
    QFETCH(QString, appliedZone);

    const QTimeZone zone(appliedZone.toUtf8());
    const QString date = todayIn(zone).addDays(-daysBack).toString(Qt::ISODate);
    const HttpsAnswer answer =
        get(withQuery(u"/generic/daily-report"_s, {{u"date"_s, date}, {u"timezone"_s, zoneName}}), kAdmin);
    QCOMPARE(answer.status, 200);
    const QJsonObject report = answer.json();
    QCOMPARE(report.value(u"date"_s).toString(), date);
    // The report names the zone it used, so Nowhere/Special comes back as UTC.
    QCOMPARE(report.value(u"timezone"_s).toString(), appliedZone);

    // The same trades as the table holds for that day, closed ones by their exit.
    QSet<qint64> expected;
    for (const QJsonValue &value : allTrades()) {
        const QJsonObject row = value.toObject();
        if (row.value(u"status"_s).toString() == u"closed"_s
            && localDate(row.value(u"exit_time"_s), zone).toString(Qt::ISODate) == date)
            expected.insert(row.value(u"id"_s).toInteger());
    }
    QVERIFY(!allTrades().isEmpty());
    const QJsonArray trades = report.value(u"trades"_s).toArray();
    const QList<qint64> ids = idsOf(trades);
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()), expected);
    // The sets above hide repeats: ids 5, 5, 7 make a set of two but a list of three.
    QCOMPARE(ids.size(), expected.size());
    if (daysBack >= 1 && daysBack <= 6)
        QVERIFY2(trades.size() >= 3, "every recent day has several closed trades");

    double pnl = 0;
    // Starting values beyond any real result, so the first trade replaces both. They are not
    // compared when the day has no trades.
    double best = -1e300;
    double worst = 1e300;
    int wins = 0;
    int losses = 0;
    for (const QJsonValue &value : trades) {
        const double tradePnl = value.toObject().value(u"pnl"_s).toDouble();
        pnl += tradePnl;
        best = qMax(best, tradePnl);
        worst = qMin(worst, tradePnl);
        // A trade with a pnl of exactly 0 is neither a win nor a loss, so the two counts may add
        // up to less than the total.
        wins += tradePnl > 0 ? 1 : 0;
        losses += tradePnl < 0 ? 1 : 0;
    }
    QCOMPARE(qsizetype(report.value(u"total_trades"_s).toInt()), trades.size());
    QCOMPARE(report.value(u"wins"_s).toInt(), wins);
    QCOMPARE(report.value(u"losses"_s).toInt(), losses);
    // The margin leaves room for a total rounded to two decimals, which is off by 0.005 at most.
    QVERIFY(qAbs(report.value(u"total_pnl"_s).toDouble() - pnl) < 0.006);
    // In percent: 3 wins in 8 trades give 37.5. A day without trades gives 0 and avoids dividing
    // by zero.
    const double winRate = trades.isEmpty() ? 0 : 100.0 * wins / trades.size();
    QVERIFY(qAbs(report.value(u"win_rate"_s).toDouble() - winRate) < 0.006);

    int symbolTrades = 0;
    double symbolPnl = 0;
    for (const QJsonValue &value : report.value(u"by_symbol"_s).toArray()) {
        symbolTrades += value.toObject().value(u"trades"_s).toInt();
        symbolPnl += value.toObject().value(u"pnl"_s).toDouble();
    }
    QCOMPARE(qsizetype(symbolTrades), trades.size());
    // The margin grows with the number of trades, because rounding differences add up over the
    // symbols: 9 trades allow 0.1.
    QVERIFY(qAbs(symbolPnl - pnl) < 0.01 * (1 + trades.size()));
    // A day without trades has null here, not a trade with a pnl of 0.
    if (trades.isEmpty()) {
        QVERIFY(report.value(u"best_trade"_s).isNull());
        QVERIFY(report.value(u"worst_trade"_s).isNull());
    } else {
        // Comparing the pnl and not the id leaves open which trade is named when two are equal.
        QCOMPARE(report.value(u"best_trade"_s).toObject().value(u"pnl"_s).toDouble(), best);
        QCOMPARE(report.value(u"worst_trade"_s).toObject().value(u"pnl"_s).toDouble(), worst);
    }
}

// Needs no display either, and the moc include has to follow for the class above.
QTEST_GUILESS_MAIN(TestStandinGenericData)
#include "test_standin_generic_data.moc"
