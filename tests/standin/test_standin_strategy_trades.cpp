#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kDemo = u"demo@vantorel.local"_s;
const QString kPath = u"/trading/strategy-trades"_s;

// A body as the program writes it.
QByteArray placeBody(const QString &extra = {})
{
    // Prices are strings and the confidence is a number. extra goes in after "tp", so it must
    // begin with a comma and not end with one. The refusal rows replace pieces of this text, such
    // as "100" in its quotes, and rely on each occurring once.
    return (uR"({"symbol":"BTC/USDT","direction":"LONG","entry_price":"100","entry_time":"2026-03-05T09:07:00",)"
            uR"("timezone":"Asia/Kuala_Lumpur","sl":"95","tp":"110")"_s
            + extra + uR"(,"status":"open","confidence_score":72})"_s)
        .toUtf8();
}

QList<QJsonObject> tradesOf(const HttpsAnswer &answer)
{
    QList<QJsonObject> trades;
    // An answer without a "trades" array gives an empty list.
    for (const QJsonValue &trade : answer.json().value(u"trades"_s).toArray())
        trades.append(trade.toObject());
    return trades;
}
} // namespace

// The staff's simulated trades on the stand-in: who may, what is refused, what is stored.
class TestStandinStrategyTrades final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
        m_admin = m_standin->mintToken(kAdmin);
    }

    void onlyStaff_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("list") << QByteArray("GET") << kPath;
        QTest::newRow("place") << QByteArray("POST") << kPath;
        QTest::newRow("update") << QByteArray("PUT") << kPath + u"/1"_s;
    }
    void onlyStaff()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // This body is fit for placing, so only the caller stands in the way: 401 without a token,
        // 403 with the token of an ordinary account.
        const QByteArray body = method == "GET" ? QByteArray() : placeBody();
        QCOMPARE(httpsCall(method, m_standin->backendUrl() + path, {}, body).status, 401);
        QCOMPARE(httpsCall(method, m_standin->backendUrl() + path, m_standin->mintToken(kDemo), body).status, 403);
    }

    void placedTradeIsStoredAndListedFirst()
    {
        const HttpsAnswer placed = post(placeBody(uR"(,"tp2":"120","description":"  Breakout retest  ")"_s));
        QCOMPARE(placed.status, 201);
        const QJsonObject trade = placed.json();
        QVERIFY(trade.value(u"id"_s).toInteger() > 0);
        QCOMPARE(trade.value(u"symbol"_s).toString(), u"BTC/USDT"_s);
        QCOMPARE(trade.value(u"status"_s).toString(), u"open"_s);
        // Sent as a string, answered as a number. A target left out, such as tp3, comes back as
        // null.
        QCOMPARE(trade.value(u"tp2"_s).toDouble(), 120.0);
        QVERIFY(trade.value(u"tp3"_s).isNull());
        QCOMPARE(trade.value(u"description"_s).toString(), u"Breakout retest"_s);
        QCOMPARE(trade.value(u"confidence_score"_s).toDouble(), 72.0);
        // 09:07 in Kuala Lumpur (UTC+8) is 01:07 UTC; placed by hand, so no signal candle.
        QCOMPARE(trade.value(u"entry_time"_s).toString(), u"2026-03-05T01:07:00Z"_s);
        QVERIFY(trade.value(u"signal_candle_time"_s).isNull());

        // The filter is a lower-case part of the symbol, so "btc" has to find "BTC/USDT".
        const QList<QJsonObject> open = tradesOf(list(u"?trade_status=open&limit=50&offset=0&symbol=btc"_s));
        QVERIFY(!open.isEmpty());
        for (const QJsonObject &row : open) {
            QCOMPARE(row.value(u"status"_s).toString(), u"open"_s);
            QVERIFY(row.value(u"symbol"_s).toString().contains(u"BTC"_s, Qt::CaseInsensitive));
        }
        const QList<QJsonObject> all = tradesOf(list(u"?trade_status=all&limit=3&offset=0"_s));
        QCOMPARE(all.size(), 3);
        // Newest first, equal times allowed. The times share one ISO 8601 form in UTC, so
        // comparing them as text orders them by time.
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(all.at(i - 1).value(u"entry_time"_s).toString() >= all.at(i).value(u"entry_time"_s).toString());
        QVERIFY(tradesOf(list(u"?trade_status=closed&limit=50&offset=0"_s)).size() > 0);
        // %25 is an encoded percent sign, which matches everything in an SQL LIKE pattern. The
        // empty list shows that it is taken as a plain character.
        QVERIFY(tradesOf(list(u"?trade_status=all&limit=50&offset=0&symbol=%25"_s)).isEmpty());
        QCOMPARE(list(u"?trade_status=pending"_s).status, 400);
    }

    void placeRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("detail");
        // If the text to replace were not found, the body would stay a good one and the row would
        // fail on its status.
        const auto with = [](const QString &from, const QString &to) { return placeBody().replace(from.toUtf8(), to.toUtf8()); };
        QTest::newRow("grouped entry") << with(u"\"100\""_s, u"\"1,000\""_s) << u"entry_price"_s;
        QTest::newRow("entry as a number") << with(u"\"100\""_s, u"100"_s) << u"entry_price"_s;
        // For a long at 100 the stop must lie below the entry and the target above it, so a stop
        // of 101 and a target of 99 are each refused.
        QTest::newRow("stop above a long entry") << with(u"\"95\""_s, u"\"101\""_s) << u"sl"_s;
        QTest::newRow("target below a long entry") << with(u"\"110\""_s, u"\"99\""_s) << u"tp"_s;
        // Entry times are in whole minutes: 09:07:00 is accepted, 09:07:30 is not.
        QTest::newRow("seconds in the time") << with(u"09:07:00"_s, u"09:07:30"_s) << u"entry_time"_s;
        // The zone is only used to read the entry time, and the refusal names entry_time, not
        // timezone.
        QTest::newRow("unknown zone") << with(u"Asia/Kuala_Lumpur"_s, u"Mars/Olympus"_s) << u"entry_time"_s;
        QTest::newRow("fractional confidence") << with(u":72}"_s, u":72.5}"_s) << u"confidence_score"_s;
        // Directions are matched by case, so "long" counts as none.
        QTest::newRow("no direction") << with(u"LONG"_s, u"long"_s) << u"direction"_s;
        QTest::newRow("not an object") << QByteArray("[1]") << u"JSON object"_s;
    }
    void placeRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, detail);
        const HttpsAnswer answer = post(body);
        QCOMPARE(answer.status, 400);
        // The detail is free text, so it is only searched for the field's name; the whole answer
        // is shown on failure.
        QVERIFY2(answer.json().value(u"detail"_s).toString().contains(detail), answer.body.constData());
    }

    void updateThenClose()
    {
        const qint64 id = post(placeBody()).json().value(u"id"_s).toInteger();
        const QString path = kPath + u"/"_s + QString::number(id);
        // No status is sent, so the trade stays open.
        HttpsAnswer saved = put(path, R"({"sl":"96","tp":"112","description":"Moved up","confidence_score":90})");
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.json().value(u"sl"_s).toDouble(), 96.0);
        QCOMPARE(saved.json().value(u"description"_s).toString(), u"Moved up"_s);
        QCOMPARE(saved.json().value(u"status"_s).toString(), u"open"_s);
        QCOMPARE(put(path, R"({"sl":"96,000","tp":"112","confidence_score":90})").status, 400);

        // The same PUT closes the trade once it carries a closed status and an exit price.
        const HttpsAnswer closed = put(path, R"({"sl":"96","tp":"112","confidence_score":90,"status":"closed",)"
                                             R"("exit_price":"105","timezone":"UTC","exit_reason":"Target near"})");
        QCOMPARE(closed.status, 200);
        const QJsonObject trade = closed.json();
        QCOMPARE(trade.value(u"status"_s).toString(), u"closed"_s);
        QCOMPARE(trade.value(u"exit_price"_s).toDouble(), 105.0);
        // Entry 100 and exit 105 give a long 5, which is 5 percent of 100, so the percentage and
        // the amount are the same number here.
        QCOMPARE(trade.value(u"pnl_pct"_s).toDouble(), 5.0);
        QCOMPARE(trade.value(u"pnl"_s).toDouble(), 5.0);
        QCOMPARE(trade.value(u"exit_reason"_s).toString(), u"Target near"_s);
        // The closing body has no description, and the earlier one must be kept.
        QCOMPARE(trade.value(u"description"_s).toString(), u"Moved up"_s);

        // A closed trade takes no more changes, though a body with these fields is accepted while
        // it is open.
        QCOMPARE(put(path, R"({"sl":"96","tp":"112","confidence_score":90})").status, 400);
        QCOMPARE(put(kPath + u"/999999"_s, R"({"sl":"96","tp":"112","confidence_score":90})").status, 404);

        // The control listener keeps the bodies as they came, for their member order.
        const QJsonArray bodies = m_standin->control("GET", u"/control/trading/requests"_s).value(u"bodies"_s).toArray();
        QVERIFY(!bodies.isEmpty());
        // Parsed into a QJsonObject, the members would come out sorted with confidence_score
        // first, so the order can only be checked on the raw text.
        QVERIFY(bodies.last().toString().startsWith(u"{\"sl\":\"96\",\"tp\":\"112\""_s));
    }

private:
    HttpsAnswer post(const QByteArray &body)
    {
        return httpsCall("POST", m_standin->backendUrl() + kPath, m_admin, body);
    }
    HttpsAnswer put(const QString &path, const QByteArray &body)
    {
        return httpsCall("PUT", m_standin->backendUrl() + path, m_admin, body);
    }
    // The query is appended as it stands, so it must bring its own '?' and be percent-encoded
    // already.
    HttpsAnswer list(const QString &query)
    {
        return httpsCall("GET", m_standin->backendUrl() + kPath + query, m_admin);
    }

    std::unique_ptr<StandinProcess> m_standin;
    QString m_admin;
};

QTEST_GUILESS_MAIN(TestStandinStrategyTrades)
#include "test_standin_strategy_trades.moc"
