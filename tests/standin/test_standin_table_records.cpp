#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

#include "raw_https_connection.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kDemo = u"demo@vantorel.local"_s;
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kSubadmin = u"setup@vantorel.local"_s;
// Has no entry in m_tokens, so get() looks up an empty token for it. The rows using it expect 401,
// while a known account without the right role gets 403.
const QString kNobody = u"<no token>"_s;

QString encoded(const QString &value)
{
    // Escapes everything but letters, digits and "-._~", so a value cannot break up the query it
    // is put into: "%" becomes "%25" and "1 OR 1=1" becomes "1%20OR%201%3D1".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

// The generic tables' record route, sorting and searching, the columns each role reads, who may
// read the staff tables, and the trend summary hook with its public key.
class TestStandinTableRecords final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void staffTablesRefused_data();
    void staffTablesRefused();
    void searchMatchesData_data();
    void searchMatchesData();
    void recordIdIsOneSegment_data();
    void recordIdIsOneSegment();
    void adminColumnsOnlyForAdministrators_data();
    void adminColumnsOnlyForAdministrators();
    void sortsOnOwnColumns_data();
    void sortsOnOwnColumns();
    void trendSummaryTakesAdminKeys_data();
    void trendSummaryTakesAdminKeys();

private:
    HttpsAnswer get(const QString &path, const QString &email);
    QJsonArray allRows(const QString &table);

    std::unique_ptr<StandinProcess> m_standin;
    // Both maps are keyed by the account's e-mail address. A lookup for an unknown one gives an
    // empty text, not an error.
    QHash<QString, QString> m_tokens;
    QHash<QString, QString> m_publicKeys;
};

void TestStandinTableRecords::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_standin->control("POST", u"/control/users/"_s + kSubadmin, {{u"is_subadmin"_s, true}});
    // The call above returns only the JSON body, so its status is read separately, before the next
    // control call.
    QCOMPARE(m_standin->lastControlStatus(), 200);
    for (const QString &email : {kDemo, kAdmin, kSubadmin}) {
        const QJsonObject minted = m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, email}});
        m_tokens.insert(email, minted.value(u"token"_s).toString());
        m_publicKeys.insert(email, minted.value(u"public_key"_s).toString());
        // An empty token would turn the requests of this role into requests without a token, and
        // the cases would fail far from the cause. The run stops here instead.
        QVERIFY(!m_tokens.value(email).isEmpty());
        QVERIFY(!m_publicKeys.value(email).isEmpty());
    }
}

HttpsAnswer TestStandinTableRecords::get(const QString &path, const QString &email)
{
    return httpsCall("GET", m_standin->backendUrl() + path, m_tokens.value(email));
}

QJsonArray TestStandinTableRecords::allRows(const QString &table)
{
    // Asks with the same page size as the searches, so that both sides of the comparison are cut
    // off alike. A failed request gives an empty array.
    return get(u"/generic/data/"_s + table + u"?page_size=500"_s, kAdmin).json().value(u"data"_s).toArray();
}

void TestStandinTableRecords::staffTablesRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("status");
    const QString list = u"/generic/data/strategy_trades"_s;
    const QString record = u"/generic/data/strategy_trades/1"_s;
    const QString report = u"/generic/daily-report?date=2025-03-07&timezone=UTC"_s;
    // The last query names columns that do not exist, which an allowed reader would be told with
    // 400. Here 401 and 403 are still expected, so access has to be decided before the parameters
    // are looked at.
    const QStringList queries{QString(), u"?search_field=symbol&search_value=BTC&search_values=BTC"_s,
                              u"?sort_by=pnl&sort_dir=asc"_s, u"?date=2025-03-07&status=closed"_s,
                              u"?search_field=nope&sort_by=nope"_s};
    for (const QString &query : queries) {
        const QByteArray name = query.isEmpty() ? QByteArray("plain") : query.toUtf8();
        // The name is a temporary that lives until the end of this statement; that is enough, as
        // Qt Test keeps its own copy.
        QTest::newRow(QByteArray("list, no token, " + name).constData()) << list + query << kNobody << 401;
        QTest::newRow(QByteArray("list, user, " + name).constData()) << list + query << kDemo << 403;
        QTest::newRow(QByteArray("record, no token, " + name).constData()) << record + query << kNobody << 401;
        QTest::newRow(QByteArray("record, user, " + name).constData()) << record + query << kDemo << 403;
    }
    QTest::newRow("report, no token") << report << kNobody << 401;
    QTest::newRow("report, user") << report << kDemo << 403;
    QTest::newRow("record, subadmin") << record << kSubadmin << 200;
    QTest::newRow("report, subadmin") << report << kSubadmin << 200;
}

void TestStandinTableRecords::staffTablesRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, email);
    QFETCH(int, status);
    const HttpsAnswer answer = get(path, email);
    QCOMPARE(answer.status, status);
    // A refusal may carry nothing but its detail text, so no rows or column names leak out beside
    // the error status.
    if (status != 200)
        QCOMPARE(answer.json().keys(), QStringList{u"detail"_s});
}

void TestStandinTableRecords::searchMatchesData_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("kind"); // "empty": rows with an empty value; "none": nothing; else the text contained

    QTest::newRow("null marker") << u"scanner_signals"_s << u"note"_s << QStringList{u"__SQL_NULL__"_s} << u"empty"_s;
    QTest::newRow("injection text") << u"scanner_signals"_s << u"symbol"_s << QStringList{u"x' OR '1'='1"_s} << u"none"_s;
    QTest::newRow("injection on the number") << u"strategy_trades"_s << u"id"_s << QStringList{u"1 OR 1=1"_s} << u"none"_s;
    QTest::newRow("other markers are data") << u"scanner_signals"_s << u"note"_s << QStringList{u"__SQL_ANY__"_s} << u"none"_s;
    // A percent sign must be looked for as a plain character. Taken as a pattern it would match
    // every row, while this row expects none.
    QTest::newRow("wildcards are data") << u"scanner_signals"_s << u"symbol"_s << QStringList{u"%"_s} << u"none"_s;
    QTest::newRow("plain text") << u"scanner_signals"_s << u"symbol"_s << QStringList{u"BTC"_s} << u"BTC"_s;
}

void TestStandinTableRecords::searchMatchesData()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QStringList, values);
    QFETCH(QString, kind);
    // The value is sent both as search_value and as search_values, and odd text must still be
    // answered with 200: it is data that matches or does not, never a bad request.
    QString path = u"/generic/data/"_s + table + u"?page_size=500&search_field="_s + field + u"&search_value="_s
                   + encoded(values.first());
    for (const QString &value : values)
        path += u"&search_values="_s + encoded(value);
    const HttpsAnswer answer = get(path, kAdmin);
    QCOMPARE(answer.status, 200);
    const QJsonArray rows = answer.json().value(u"data"_s).toArray();

    qsizetype expected = 0;
    for (const QJsonValue &row : allRows(table)) {
        const QJsonValue cell = row.toObject().value(field);
        // The fallback "x" is what toString() gives for a cell that is no string, so the number 5
        // does not count as empty. An empty text does, and null is caught by the first test.
        const bool empty = cell.isNull() || cell.toString(u"x"_s).isEmpty();
        if ((kind == u"empty" && empty) || (kind != u"empty" && kind != u"none" && cell.toString().contains(kind)))
            ++expected;
    }
    QCOMPARE(rows.size(), expected);
    // Makes sure the data holds at least one match. Otherwise 0 rows found and 0 expected would
    // pass without testing the search.
    if (kind != u"none")
        QVERIFY(expected > 0);
}

void TestStandinTableRecords::recordIdIsOneSegment_data()
{
    QTest::addColumn<QByteArray>("id"); // as written on the request line
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("recordId");
    QTest::newRow("plain") << QByteArray("3") << 200 << qint64(3);
    QTest::newRow("encoded digit") << QByteArray("%33") << 200 << qint64(3);
    QTest::newRow("slash") << QByteArray("3%2F4") << 404 << qint64(0);
    // Decoded, the id reads "../strategy_trades/1". Followed as a path it would reach a staff
    // table, where this user gets 403; the expected 404 means that it was taken as one unknown id.
    QTest::newRow("slash climbing") << QByteArray("%2E%2E%2Fstrategy_trades%2F1") << 404 << qint64(0);
    QTest::newRow("question mark") << QByteArray("3%3Fpage%3D1") << 404 << qint64(0);
    QTest::newRow("hash") << QByteArray("3%23x") << 404 << qint64(0);
    QTest::newRow("injection") << QByteArray("3%20OR%201%3D1") << 404 << qint64(0);
    QTest::newRow("unknown") << QByteArray("99999") << 404 << qint64(0);
}

void TestStandinTableRecords::recordIdIsOneSegment()
{
    QFETCH(QByteArray, id);
    QFETCH(int, status);
    QFETCH(qint64, recordId);
    RawHttpsConnection connection(m_standin->backendUrl());
    QVERIFY(connection.waitEncrypted());
    // The request is written by hand so that the escapes reach the server exactly as the row
    // spells them, with no URL class rewriting "%33" to "3" on the way. The demo user may read
    // this table, so a 404 comes from the id and not from the role.
    connection.send("GET /generic/data/market_symbols/" + id + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                    + m_tokens.value(kDemo).toUtf8() + "\r\n\r\n");
    const std::optional<RawHttpsConnection::Answer> answer = connection.next();
    // The optional is empty when no answer was read, so it must be checked before it is
    // dereferenced.
    QVERIFY(answer);
    QCOMPARE(answer->status, status);
    const QJsonObject body = QJsonDocument::fromJson(answer->body).object();
    if (status == 200)
        QCOMPARE(body.value(u"id"_s).toInteger(), recordId);
    else
        QCOMPARE(body.keys(), QStringList{u"detail"_s});
}

void TestStandinTableRecords::adminColumnsOnlyForAdministrators_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("shown");
    QTest::newRow("trades, admin") << u"strategy_trades"_s << u"entry_context_json"_s << kAdmin << true;
    QTest::newRow("trades, subadmin") << u"strategy_trades"_s << u"entry_context_json"_s << kSubadmin << false;
    QTest::newRow("signals, admin") << u"scanner_signals"_s << u"macd_profiles_json"_s << kAdmin << true;
    QTest::newRow("signals, subadmin") << u"scanner_signals"_s << u"macd_profiles_json"_s << kSubadmin << false;
    // There is no such row for strategy_trades, since a plain user is refused that table
    // altogether.
    QTest::newRow("signals, user") << u"scanner_signals"_s << u"macd_profiles_json"_s << kDemo << false;
}

void TestStandinTableRecords::adminColumnsOnlyForAdministrators()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, email);
    QFETCH(bool, shown);
    const QJsonObject page = get(u"/generic/data/"_s + table, email).json();
    QCOMPARE(page.value(u"columns"_s).toVariant().toStringList().contains(column), shown);
    const QJsonArray rows = page.value(u"data"_s).toArray();
    // With no rows the loop below would check nothing, and there would be no first row to take a
    // record id from.
    QVERIFY(!rows.isEmpty());
    for (const QJsonValue &row : rows)
        QCOMPARE(row.toObject().contains(column), shown);
    // Uses the id of a row this account has just been shown, so the record route must answer 200
    // and the hidden column is the only thing in question.
    const QString id = QString::number(rows.first().toObject().value(u"id"_s).toInteger());
    const HttpsAnswer record = get(u"/generic/data/"_s + table + u'/' + id, email);
    QCOMPARE(record.status, 200);
    QCOMPARE(record.json().contains(column), shown);
    // Nor can the column be sorted or searched on to learn its values.
    QCOMPARE(get(u"/generic/data/"_s + table + u"?sort_by="_s + column, email).status, shown ? 200 : 400);
    // Only the status matters here, not whether "a" matches anything. A column hidden from the
    // role gets the same 400 as an unknown one.
    QCOMPARE(get(u"/generic/data/"_s + table + u"?search_field="_s + column + u"&search_value=a"_s, email).status,
             shown ? 200 : 400);
}

void TestStandinTableRecords::sortsOnOwnColumns_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("column"); // of a 200: the rows come in this column's order
    QTest::addColumn<bool>("ascending");
    QTest::newRow("trend up") << u"sort_by=trend&sort_dir=asc"_s << 200 << u"trend"_s << true;
    // The direction is accepted in upper case here and in lower case in the row above.
    QTest::newRow("price down") << u"sort_by=price&sort_dir=DESC"_s << 200 << u"price"_s << false;
    QTest::newRow("no direction is down") << u"sort_by=symbol"_s << 200 << u"symbol"_s << false;
    QTest::newRow("unknown column") << u"sort_by=password"_s << 400 << QString() << false;
    QTest::newRow("sql in column") << u"sort_by=id%3B%20DROP%20TABLE%20users"_s << 400 << QString() << false;
    QTest::newRow("unknown direction") << u"sort_by=id&sort_dir=sideways"_s << 400 << QString() << false;
    QTest::newRow("unknown search field") << u"search_field=secret&search_value=1"_s << 400 << QString() << false;
}

void TestStandinTableRecords::sortsOnOwnColumns()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, column);
    QFETCH(bool, ascending);
    const HttpsAnswer answer = get(u"/generic/data/scanner_signals?page_size=500&"_s + query, kDemo);
    QCOMPARE(answer.status, status);
    if (status != 200)
        return;
    const QJsonArray rows = answer.json().value(u"data"_s).toArray();
    // Needs at least three rows, so that the loop compares more than one pair of neighbours.
    QVERIFY(rows.size() > 2);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QVariant a = rows.at(i - 1).toObject().value(column).toVariant();
        const QVariant b = rows.at(i).toObject().value(column).toVariant();
        // Turns each pair into -1, 0 or 1, and equal neighbours pass in either direction.
        // Ascending prices 2, 2, 5 give 0 and -1; descending 5, 2, 2 give 1 and 0.
        const int order = QVariant::compare(a, b) == QPartialOrdering::Less ? -1 : a == b ? 0 : 1;
        QVERIFY2(ascending ? order <= 0 : order >= 0, qPrintable(a.toString() + u" then "_s + b.toString()));
    }
}

void TestStandinTableRecords::trendSummaryTakesAdminKeys_data()
{
    QTest::addColumn<QString>("key"); // an account's public key, or the text itself
    QTest::addColumn<int>("status");
    QTest::newRow("administrator") << kAdmin << 200;
    QTest::newRow("sub-administrator") << kSubadmin << 403;
    QTest::newRow("user") << kDemo << 403;
    QTest::newRow("a bearer token is no key") << u"token:"_s + kAdmin << 403;
    QTest::newRow("unknown key") << u"not-a-key"_s << 403;
    QTest::newRow("no key") << QString() << 401;
}

void TestStandinTableRecords::trendSummaryTakesAdminKeys()
{
    QFETCH(QString, key);
    QFETCH(int, status);
    // An account's address is replaced by its public key; any other text finds no entry and stands
    // for itself, so "not-a-key" is sent unchanged and the empty text stays empty.
    QString value = m_publicKeys.value(key, key);
    // "token:" is six characters long, so mid(6) leaves the address, under which the
    // administrator's bearer token is found. It is a valid token, yet it must be refused as a key.
    if (key.startsWith(u"token:"))
        value = m_tokens.value(key.mid(6));
    const HttpsAnswer answer =
        httpsCall("GET", m_standin->backendUrl() + u"/api/trend_summary?token="_s + encoded(value));
    QCOMPARE(answer.status, status);
    // The key travels in the query, which the request log never holds.
    const QJsonArray log = m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray();
    // An empty log would make the search for the key below pass without meaning.
    QVERIFY(!log.isEmpty());
    // The row without a key has to be left out, because every byte array contains the empty one
    // and the check would always fail.
    if (!value.isEmpty())
        QVERIFY(!QJsonDocument(log).toJson().contains(value.toUtf8()));
}

QTEST_GUILESS_MAIN(TestStandinTableRecords)
#include "test_standin_table_records.moc"
