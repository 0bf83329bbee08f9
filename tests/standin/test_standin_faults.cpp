#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

// The fault layer and the region switches of the control listener.
class TestStandinFaults final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase() runs once, init() runs before each test
    // and each data row, and a slot ending in _data fills the table for its namesake.
    void initTestCase();
    void init();
    void faultsShapeAnswers_data();
    void faultsShapeAnswers();
    void delayedFaultAnswersAfterLaterRequest();
    void faultUntilResetStaysUntilReset();
    void clientGetsNoAnswerWhileEveryAttemptIsDropped();
    void badFaultIsRefused_data();
    void badFaultIsRefused();
    void regionControls_data();
    void regionControls();
    void slowRegionAnswersAfterOtherRegion();

private:
    QString serverUrl(const QString &server) const;
    QJsonObject fault(const QJsonObject &json);

    std::unique_ptr<StandinProcess> m_standin;
    QString m_token;
};

void TestStandinFaults::initTestCase()
{
    // The tables name region0 and region1, so two regions are the least this class can run with.
    // The second one shows that a switch on the first stays local.
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.regions = 2});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    // The token is fetched once, before the resets in init(), so the tests rely on it staying
    // valid across a reset.
    m_token = m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, u"demo@vantorel.local"_s}})
                  .value(u"token"_s)
                  .toString();
    QVERIFY(!m_token.isEmpty());
}

// Because this runs before each row too, a row that fails halfway leaves no half-used fault for
// the next.
void TestStandinFaults::init()
{
    m_standin->control("POST", u"/control/reset"_s);
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

// "backend", "region0", "region1" as a test names them; "region:<code>" as the stand-in does.
QString TestStandinFaults::serverUrl(const QString &server) const
{
    if (server == u"region0"_s)
        return m_standin->regionUrls().value(0);
    if (server == u"region1"_s)
        return m_standin->regionUrls().value(1);
    // Any other name ends up here, so a misspelt server in a table row would quietly test the
    // backend.
    return m_standin->backendUrl();
}

// Posts a fault and returns the control answer; the status is left for the caller to check. A
// server of "region1" is rewritten to "region:" plus the second region code, while "backend" or no
// server at all is sent unchanged.
QJsonObject TestStandinFaults::fault(const QJsonObject &json)
{
    QJsonObject body = json;
    const QString server = json.value(u"server"_s).toString();
    if (server == u"region0"_s || server == u"region1"_s)
        body.insert(u"server"_s, QString(u"region:"_s + m_standin->regionCodes().value(server.back().digitValue())));
    return m_standin->control("POST", u"/control/faults"_s, body);
}

void TestStandinFaults::faultsShapeAnswers_data()
{
    QTest::addColumn<QJsonObject>("fault");
    // Each step: "<server> <path> <status>" in order; status 0 means no answer at all.
    QTest::addColumn<QStringList>("steps");
    // The first step's exact body, when the row is about the body.
    QTest::addColumn<QByteArray>("firstBody");

    // A typing error in the literal is not reported here: fromJson() gives a null document and the
    // row becomes an empty object.
    const auto object = [](const char *json) { return QJsonDocument::fromJson(json).object(); };

    QTest::newRow("status once, then normal")
        << object(R"({"path":"/health","count":1,"status":503})")
        << QStringList{u"backend /health 503"_s, u"backend /health 200"_s} << QByteArray();
    QTest::newRow("count two, then normal")
        << object(R"({"path":"/health","count":2,"status":500})")
        << QStringList{u"backend /health 500"_s, u"backend /health 500"_s, u"backend /health 200"_s} << QByteArray();
    QTest::newRow("raw body with the status")
        << object(R"({"path":"/health","status":502,"body":"upstream exploded"})")
        << QStringList{u"backend /health 502"_s} << QByteArray("upstream exploded");
    QTest::newRow("coded error body")
        << object(R"({"path":"/profile","status":409,"body":"{\"error\":{\"code\":\"coin_limit_reached\",\"message\":\"Limit\",\"params\":{\"limit\":5}}}"})")
        << QStringList{u"backend /profile 409"_s}
        << QByteArray(R"({"error":{"code":"coin_limit_reached","message":"Limit","params":{"limit":5}}})");
    // "not json" is a marker for the test function and not the expected text. The status stays
    // 200, since this fault spoils the body alone.
    QTest::newRow("malformed body")
        << object(R"({"path":"/health","malformed":true})")
        << QStringList{u"backend /health 200"_s, u"backend /health 200"_s} << QByteArray("not json");
    // No count is given and the second request is answered normally, so a fault without a count
    // serves one request.
    QTest::newRow("drop, then normal")
        << object(R"({"path":"/health","drop":true})")
        << QStringList{u"backend /health 0"_s, u"backend /health 200"_s} << QByteArray();
    QTest::newRow("delay alone goes on normally")
        << object(R"({"path":"/health","delay_ms":300})")
        << QStringList{u"backend /health 200"_s} << QByteArray(R"({"status":"ok"})");
    QTest::newRow("query is ignored")
        << object(R"({"path":"/health","status":503})")
        << QStringList{u"backend /health?probe=1 503"_s} << QByteArray();
    // The first request must not use up the fault, or the second would get 200 in place of 503.
    QTest::newRow("other path untouched")
        << object(R"({"path":"/profile","status":503})")
        << QStringList{u"backend /health 200"_s, u"backend /profile 503"_s} << QByteArray();
    // The count is shared across servers and paths: one backend and one region request use up the
    // two, and the third is normal.
    QTest::newRow("star matches every path")
        << object(R"({"path":"*","count":2,"status":418})")
        << QStringList{u"backend /app-regions 418"_s, u"region0 /profile 418"_s, u"backend /health 200"_s}
        << QByteArray();
    QTest::newRow("backend only")
        << object(R"({"path":"/health","server":"backend","status":503})")
        << QStringList{u"region0 /health 200"_s, u"backend /health 503"_s} << QByteArray();
    // The requests to the other two servers leave the count of one untouched; the first to region1
    // spends it and the next gets 200.
    QTest::newRow("one region only")
        << object(R"({"path":"/health","server":"region1","status":503})")
        << QStringList{u"backend /health 200"_s, u"region0 /health 200"_s, u"region1 /health 503"_s,
                       u"region1 /health 200"_s}
        << QByteArray();
}

void TestStandinFaults::faultsShapeAnswers()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, firstBody);

    // The QFETCH variable hides the method of the same name, hence the explicit this.
    this->fault(fault);
    QCOMPARE(m_standin->lastControlStatus(), 200);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QStringList parts = steps.at(i).split(u' ');
        const int status = parts.at(2).toInt();
        // A raw call makes one attempt. The client stack would repeat a dropped request and spend
        // the fault unseen, so "backend /health 0" could not be observed.
        const HttpsAnswer answer = rawHttpsCall("GET", serverUrl(parts.at(0)) + parts.at(1), m_token);
        QVERIFY2(answer.answered == (status != 0), qPrintable(steps.at(i)));
        QCOMPARE(answer.status, status);
        if (i != 0 || firstBody.isEmpty())
            continue;
        // For the marker it is enough that the body does not parse; other rows compare it byte for
        // byte.
        if (firstBody == "not json")
            QVERIFY(QJsonDocument::fromJson(answer.body).isNull());
        else
            QCOMPARE(answer.body, firstBody);
    }
}

// Shows that a delayed answer does not hold up the backend: /health has to come back while
// /profile is still waiting.
void TestStandinFaults::delayedFaultAnswersAfterLaterRequest()
{
    // The delay must be well above the time a /health call takes, otherwise the check for an
    // unfinished request fails on a slow machine.
    fault(QJsonObject{{u"path"_s, u"/profile"_s}, {u"delay_ms"_s, 2500}, {u"status"_s, 504}});
    PendingHttps delayed("GET", m_standin->backendUrl() + u"/profile"_s, m_token);
    const HttpsAnswer other = httpsCall("GET", m_standin->backendUrl() + u"/health"_s);
    QCOMPARE(other.status, 200);
    QVERIFY(!delayed.isFinished());
    // The 504 shows that the delay and the status of one fault both apply.
    QCOMPARE(delayed.wait().status, 504);
}

void TestStandinFaults::faultUntilResetStaysUntilReset()
{
    // A count of -1 has no limit; five calls in a row stand in for "until reset".
    fault(QJsonObject{{u"path"_s, u"/health"_s}, {u"count"_s, -1}, {u"status"_s, 503}});
    for (int i = 0; i < 5; ++i)
        QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/health"_s).status, 503);
    m_standin->control("POST", u"/control/reset"_s);
    QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/health"_s).status, 200);
}

// The client stack sends a request again when its connection closes without an answer, so a
// test that wants the application to see a dropped request drops every attempt until a reset.
void TestStandinFaults::clientGetsNoAnswerWhileEveryAttemptIsDropped()
{
    // With a count of one, the repeated attempt would get through and the call would end in 200.
    fault(QJsonObject{{u"path"_s, u"/profile"_s}, {u"count"_s, -1}, {u"drop"_s, true}});
    const HttpsAnswer dropped = httpsCall("GET", m_standin->backendUrl() + u"/profile"_s, m_token);
    QVERIFY(!dropped.answered);
    // This error means the server closed the connection, which tells a drop from a timeout.
    QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
    m_standin->control("POST", u"/control/reset"_s);
    QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/profile"_s, m_token).status, 200);
}

void TestStandinFaults::badFaultIsRefused_data()
{
    // Each row breaks one rule. Since -1 is a valid count, -2 is the first value below the range.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("count zero") << QByteArray(R"({"path":"/health","count":0,"status":503})");
    QTest::newRow("count below -1") << QByteArray(R"({"path":"/health","count":-2,"status":503})");
    QTest::newRow("status out of range") << QByteArray(R"({"path":"/health","status":99})");
    QTest::newRow("relative path") << QByteArray(R"({"path":"health","status":503})");
    QTest::newRow("unknown server") << QByteArray(R"({"path":"/health","server":"region:atlantis","status":503})");
    // An unknown member has to be refused, because ignoring it would accept a fault that does
    // nothing.
    QTest::newRow("misspelt member") << QByteArray(R"({"path":"/health","delay":100})");
    QTest::newRow("negative delay") << QByteArray(R"({"path":"/health","delay_ms":-5})");
}

void TestStandinFaults::badFaultIsRefused()
{
    QFETCH(QByteArray, json);
    m_standin->control("POST", u"/control/faults"_s, QJsonDocument::fromJson(json).object());
    QCOMPARE(m_standin->lastControlStatus(), 400);
    // A refused fault must leave nothing behind that changes the answer of /health.
    QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/health"_s).status, 200);
}

void TestStandinFaults::regionControls_data()
{
    QTest::addColumn<QJsonObject>("state");
    // Each step: "<server> <path> <with token: yes|no> <status>".
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("unhealthy region fails its health probe only")
        << QJsonObject{{u"unhealthy"_s, true}}
        << QStringList{u"region0 /health no 503"_s, u"region0 /profile yes 200"_s, u"region1 /health no 200"_s,
                       u"backend /health no 200"_s};
    // The same token still works on region1 and the backend, so the 401 comes from the switch and
    // not from the token.
    QTest::newRow("region refusing tokens")
        << QJsonObject{{u"refuse_tokens"_s, true}}
        << QStringList{u"region0 /profile yes 401"_s, u"region0 /health no 200"_s, u"region1 /profile yes 200"_s,
                       u"backend /profile yes 200"_s};
    // The time taken is not measured here; slowRegionAnswersAfterOtherRegion() covers the waiting.
    QTest::newRow("slow region still answers")
        << QJsonObject{{u"slow_ms"_s, 200}}
        << QStringList{u"region0 /health no 200"_s, u"region0 /profile yes 200"_s};
    QTest::newRow("switched off again")
        << QJsonObject{{u"unhealthy"_s, false}, {u"refuse_tokens"_s, false}, {u"slow_ms"_s, 0}}
        << QStringList{u"region0 /health no 200"_s, u"region0 /profile yes 200"_s};
}

void TestStandinFaults::regionControls()
{
    QFETCH(QJsonObject, state);
    QFETCH(QStringList, steps);

    // The switches are always set on the first region, so "region0" in the steps is the changed
    // one.
    const QString code = m_standin->regionCodes().value(0);
    m_standin->control("POST", u"/control/regions/"_s + code, state);
    QCOMPARE(m_standin->lastControlStatus(), 200);
    for (const QString &step : steps) {
        const QStringList parts = step.split(u' ');
        const QString token = parts.at(2) == u"yes"_s ? m_token : QString();
        const HttpsAnswer answer = httpsCall("GET", serverUrl(parts.at(0)) + parts.at(1), token);
        QVERIFY2(answer.answered, qPrintable(step));
        QCOMPARE(answer.status, parts.at(3).toInt());
    }
    // A reset brings every region back.
    m_standin->control("POST", u"/control/reset"_s);
    // /health would reveal a region still unhealthy, and /profile with a token one still refusing
    // tokens.
    QCOMPARE(httpsCall("GET", serverUrl(u"region0"_s) + u"/health"_s).status, 200);
    QCOMPARE(httpsCall("GET", serverUrl(u"region0"_s) + u"/profile"_s, m_token).status, 200);
}

void TestStandinFaults::slowRegionAnswersAfterOtherRegion()
{
    m_standin->control("POST", u"/control/regions/"_s + m_standin->regionCodes().value(0),
                       {{u"slow_ms"_s, 2500}});
    // The slow request is started first and left pending, so the region1 call has to overtake it.
    PendingHttps slow("GET", serverUrl(u"region0"_s) + u"/health"_s);
    QCOMPARE(httpsCall("GET", serverUrl(u"region1"_s) + u"/health"_s).status, 200);
    QVERIFY(!slow.isFinished());
    QCOMPARE(slow.wait().status, 200);
}

// This main needs no display. The moc include after it is required because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStandinFaults)
#include "test_standin_faults.moc"
