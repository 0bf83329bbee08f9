#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kDemo = u"demo@vantorel.local"_s;
const QString kOther = u"totp@vantorel.local"_s;
const QString kRules = u"/dashboard/scanner-intelligence/alert-rules"_s;
// One test compares these bytes with what the server recorded, so spacing, member order and "70.0"
// matter. Passing the text through QJsonDocument would reorder the members and write 70.
const QByteArray kRule = "{\"symbol\":\"BTCUSDT\",\"timeframe\":null,\"condition_type\":\"confirmed_breakout\","
                         "\"direction\":null,\"min_confidence\":70.0,\"cooldown_minutes\":30,\"enabled\":true}";

// Replaces one member of the valid rule and leaves the rest, so a refusal can only come from that
// member. insert() overwrites an existing key rather than adding a second one.
QJsonObject ruleWith(const QString &member, const QJsonValue &value)
{
    QJsonObject rule = QJsonDocument::fromJson(kRule).object();
    rule.insert(member, value);
    return rule;
}
} // namespace

// The stand-in's scanner alert rules: per account, the refusals, unknown ids and the raw bodies.
class TestStandinScannerAlertRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this check fails, Qt Test skips the test functions, and the server's own output becomes
    // the failure message.
    void initTestCase() { QVERIFY2(m_standin.start(), m_standin.output().constData()); }

    // Qt Test calls this after each test function and each data row. The reset comes before the
    // listing: a fault still armed on this path would answer the GET, rulesOf() would read that
    // reply as an empty list, and the rules would stay for the next test.
    void cleanup()
    {
        m_standin.resetControls();
        for (const QString &email : {kDemo, kOther}) {
            for (const QJsonValue &rule : rulesOf(email))
                call("DELETE", kRules + u'/' + QString::number(rule[u"id"_s].toInteger()), email);
        }
    }

    void everyRouteNeedsAToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("list") << QByteArray("GET") << kRules;
        QTest::newRow("create") << QByteArray("POST") << kRules;
        // No rule is needed for this id: the expected 401, not 404, shows that the token is judged
        // before the id.
        QTest::newRow("delete") << QByteArray("DELETE") << kRules + u"/1"_s;
    }
    void everyRouteNeedsAToken()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        // Uses httpsCall() directly because call() would attach a valid token. Both a missing and
        // an unknown token must give 401.
        for (const QString &token : {QString(), u"unknown-token"_s})
            QCOMPARE(httpsCall(method, m_standin.backendUrl() + path, token, kRule).status, 401);
    }

    void eachAccountHasItsOwnRules()
    {
        // Relies on cleanup() having removed the rules of earlier tests.
        QVERIFY(rulesOf(kDemo).isEmpty());
        const HttpsAnswer created = call("POST", kRules, kDemo, kRule);
        QCOMPARE(created.status, 200);
        const qint64 id = created.json().value(u"id"_s).toInteger();
        QVERIFY(id > 0);
        const QJsonArray mine = rulesOf(kDemo);
        QCOMPARE(mine.size(), 1);
        const QJsonObject rule = mine.at(0).toObject();
        QCOMPARE(rule.value(u"id"_s).toInteger(), id);
        QCOMPARE(rule.value(u"symbol"_s).toString(), u"BTCUSDT"_s);
        // isNull() is false for a missing member, which reads as undefined, so the reply must
        // carry an explicit null here and for direction.
        QVERIFY(rule.value(u"timeframe"_s).isNull());
        QVERIFY(rule.value(u"direction"_s).isNull());
        QCOMPARE(rule.value(u"min_confidence"_s).toDouble(), 70.0);
        QCOMPARE(rule.value(u"cooldown_minutes"_s).toInteger(), 30);
        QVERIFY(rulesOf(kOther).isEmpty());
        // Another account cannot delete it.
        QCOMPARE(call("DELETE", kRules + u'/' + QString::number(id), kOther).status, 404);
        // The other account's attempt has to come before this delete. Once the id is gone, a 404
        // would no longer show that accounts are kept apart.
        QCOMPARE(call("DELETE", kRules + u'/' + QString::number(id), kDemo).status, 200);
        QVERIFY(rulesOf(kDemo).isEmpty());
    }

    // Malformed ids are expected to answer like absent ones: "abc" gives 404, not the 422 used for
    // bad rule bodies.
    void unknownIdsAreNotFound_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("never made") << u"999999"_s;
        QTest::newRow("not a number") << u"abc"_s;
    }
    void unknownIdsAreNotFound()
    {
        QFETCH(QString, id);
        QCOMPARE(call("DELETE", kRules + u'/' + id, kDemo).status, 404);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("member");
        // A QJsonValue column lets text and number rows share one test body.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("detail");
        QTest::newRow("unknown symbol") << u"symbol"_s << QJsonValue(u"ZZZUSDT"_s) << u"Unknown symbol"_s;
        QTest::newRow("other condition") << u"condition_type"_s << QJsonValue(u"volume"_s)
                                         << u"Unknown condition type"_s;
        QTest::newRow("other direction") << u"direction"_s << QJsonValue(u"UP"_s)
                                         << u"The direction must be null, LONG or SHORT"_s;
        // The numeric rows sit just outside the accepted ranges, such as 4 and 241 minutes against
        // 5 to 240; theEdgesAreTaken() covers the limits themselves.
        QTest::newRow("confidence above") << u"min_confidence"_s << QJsonValue(100.5)
                                          << u"The minimum confidence must be from 0 to 100"_s;
        QTest::newRow("confidence below") << u"min_confidence"_s << QJsonValue(-1)
                                          << u"The minimum confidence must be from 0 to 100"_s;
        QTest::newRow("cooldown below") << u"cooldown_minutes"_s << QJsonValue(4)
                                        << u"The cooldown must be from 5 to 240 minutes"_s;
        QTest::newRow("cooldown above") << u"cooldown_minutes"_s << QJsonValue(241)
                                        << u"The cooldown must be from 5 to 240 minutes"_s;
    }
    void refusals()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(QString, detail);
        const HttpsAnswer refused =
            call("POST", kRules, kDemo, QJsonDocument(ruleWith(member, value)).toJson(QJsonDocument::Compact));
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.json().value(u"detail"_s).toString(), detail);
        // A refused rule must also leave nothing stored, which the status alone would not show.
        QVERIFY(rulesOf(kDemo).isEmpty());
    }

    void theEdgesAreTaken_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("confidence 0") << u"min_confidence"_s << QJsonValue(0);
        QTest::newRow("confidence 100") << u"min_confidence"_s << QJsonValue(100);
        QTest::newRow("cooldown 5") << u"cooldown_minutes"_s << QJsonValue(5);
        QTest::newRow("cooldown 240") << u"cooldown_minutes"_s << QJsonValue(240);
        QTest::newRow("long") << u"direction"_s << QJsonValue(u"LONG"_s);
        QTest::newRow("short") << u"direction"_s << QJsonValue(u"SHORT"_s);
    }
    void theEdgesAreTaken()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        // Each row that succeeds stores a rule, which cleanup() then deletes.
        QCOMPARE(call("POST", kRules, kDemo, QJsonDocument(ruleWith(member, value)).toJson(QJsonDocument::Compact))
                     .status,
                 200);
    }

    void theRawBodiesAreKept()
    {
        // Earlier tests also posted rules, so the log is cleared first; otherwise the count of 2
        // below would not hold.
        m_standin.control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        call("POST", kRules, kDemo, kRule);
        // The log must hold this body too, though it is not JSON, and in the order sent.
        call("POST", kRules, kDemo, "not json");
        const QJsonArray bodies =
            m_standin.control("GET", u"/control/scanner/requests"_s).value(u"alert_rule_bodies"_s).toArray();
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(bodies.at(0).toString().toUtf8(), kRule); // "70.0" as sent
        QCOMPARE(bodies.at(1).toString(), u"not json"_s);
    }

    void faultsApply()
    {
        // With a count of 1 the fault is used up by the first GET, so the second answers 200
        // again.
        m_standin.control("POST", u"/control/faults"_s, {{u"path"_s, kRules}, {u"count"_s, 1}, {u"status"_s, 503}});
        QCOMPARE(call("GET", kRules, kDemo).status, 503);
        QCOMPARE(call("GET", kRules, kDemo).status, 200);
    }

private:
    // Mints a token on the first use of an account and reuses it for the life of the test object.
    QString token(const QString &email)
    {
        if (!m_tokens.contains(email))
            m_tokens.insert(email, m_standin.mintToken(email));
        return m_tokens.value(email);
    }
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &email, const QByteArray &body = {})
    {
        return httpsCall(method, m_standin.backendUrl() + path, token(email), body);
    }
    QJsonArray rulesOf(const QString &email)
    {
        return call("GET", kRules, email).json().value(u"data"_s).toArray();
    }

    StandinProcess m_standin;
    QHash<QString, QString> m_tokens;
};

QTEST_GUILESS_MAIN(TestStandinScannerAlertRules)
#include "test_standin_scanner_alert_rules.moc"
