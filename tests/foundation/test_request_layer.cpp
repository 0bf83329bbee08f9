#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/request_hooks.h"
#include "foundation/net/send_with_timeout.h"
#include "foundation/net/tls_trust.h"
#include "test_paths.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
struct Outcome
{
    QString kind; // "api", "general", "ok"
    QString code;
    QString message;
    bool hasMessage = false;
    QVariantMap params;
    QVariant value;
};

Outcome outcomeOf(const std::function<void()> &call)
{
    Outcome out;
    try {
        call();
        out.kind = u"ok"_s;
    } catch (const ApiError &e) {
        out.kind = u"api"_s;
        out.code = e.code();
        out.hasMessage = e.message().has_value();
        out.message = e.message().value_or(QString());
        out.params = e.params();
    } catch (const GeneralFailure &e) {
        out.kind = u"general"_s;
        out.value = e.value();
    }
    return out;
}
} // namespace

class RequestLayerTest final : public QObject
{
    Q_OBJECT

private:
    TlsFixtureServer *m_server = nullptr;
    int m_slowNotices = 0;
    int m_unauthorized = 0;

    void pointAtFixture()
    {
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    }

private Q_SLOTS:
    void init()
    {
        m_server = new TlsFixtureServer(this);
        QVERIFY(m_server->listen());
        pointAtFixture();
        m_slowNotices = 0;
        m_unauthorized = 0;
        setSlowServerNotifier([this] { ++m_slowNotices; });
        setUnauthorizedHook([this] { ++m_unauthorized; });
    }

    void cleanup()
    {
        setSlowServerNotifier({});
        setUnauthorizedHook({});
        resetApiBaseUrlState();
        delete m_server;
        m_server = nullptr;
    }

    void decodesErrorBodies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasMessage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QVariant>("value");

        const QVariantMap noParams;
        QTest::newRow("error object with code, message and params")
            << 409 << QByteArray(R"({"error":{"code":"coin_limit_reached","message":"Limit reached","params":{"count":5,"limit":5}}})")
            << u"api"_s << u"coin_limit_reached"_s << true << u"Limit reached"_s
            << QVariantMap{{u"count"_s, 5}, {u"limit"_s, 5}} << QVariant();
        QTest::newRow("error message that is a number")
            << 400 << QByteArray(R"({"error":{"code":"bad_value","message":42,"params":[1]}})")
            << u"api"_s << u"bad_value"_s << false << QString() << noParams << QVariant();
        QTest::newRow("empty code falls through to detail")
            << 400 << QByteArray(R"({"error":{"code":"","message":"x"},"detail":"Plain detail"})")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(u"Plain detail"_s);
        QTest::newRow("empty code and no detail gives the status")
            << 422 << QByteArray(R"({"error":{"code":""}})")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(422);
        QTest::newRow("text detail")
            << 400 << QByteArray(R"({"detail":"Email already registered"})")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(u"Email already registered"_s);
        QTest::newRow("detail list takes the first msg")
            << 422 << QByteArray(R"({"detail":[{"msg":"field required"},{"msg":"second"}]})")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(u"field required"_s);
        QTest::newRow("empty detail list gives the status")
            << 422 << QByteArray(R"({"detail":[]})")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(422);
        QTest::newRow("detail list without text msg gives the status")
            << 422 << QByteArray(R"({"detail":[{"msg":7}]})")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(422);
        QTest::newRow("detail of another type gives the status")
            << 400 << QByteArray(R"({"detail":{"msg":"nested"}})")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(400);
        QTest::newRow("html error page gives the status")
            << 502 << QByteArray("<html><body>Bad gateway</body></html>")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(502);
        QTest::newRow("json list gives the status")
            << 404 << QByteArray(R"(["not","an","object"])")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(404);
    }

    void decodesErrorBodies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->reply("/thing", {.status = status, .body = body});
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/thing"_s})); });
        QTEST(out.kind, "kind");
        QTEST(out.code, "code");
        QTEST(out.hasMessage, "hasMessage");
        QTEST(out.message, "message");
        QTEST(out.params, "params");
        QFETCH(QVariant, value);
        if (value.isValid())
            QCOMPARE(out.value.toString(), value.toString());
        QCOMPARE(m_unauthorized, 0);
    }

    void unauthorizedRunsTheHookOnceThenRaises()
    {
        m_server->reply("/profile", {.status = 401, .body = R"({"detail":"Session expired"})"});
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/profile"_s, .token = u"t0k"_s})); });
        QCOMPARE(m_unauthorized, 1);
        QCOMPARE(out.kind, u"general"_s);
        QCOMPARE(out.value.toString(), u"Session expired"_s);
        QCOMPARE(m_slowNotices, 0);
    }

    void serverErrorIsReturnedWithOneNotice()
    {
        m_server->reply("/busy", {.status = 503, .body = R"({"detail":"down"})"});
        const HttpResponse response = test::runTask(ApiClient().send({.path = u"/busy"_s}));
        QCOMPARE(response.status, 503);
        QCOMPARE(m_slowNotices, 1);
    }

    void redirectIsAStatusLikeAnyOther()
    {
        m_server->reply("/moved", {.status = 302, .body = "", .headers = {{"Location", "/elsewhere"}}});
        m_server->reply("/elsewhere", {.status = 200, .body = R"({"followed":true})"});
        const HttpResponse response = test::runTask(ApiClient().send({.path = u"/moved"_s}));
        QCOMPARE(response.status, 302);
        QCOMPARE(m_server->requests.size(), 1);
        // Below 400 counts as the answer; its empty body then fails to parse, not to decode as an error.
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/moved"_s})); });
        QCOMPARE(out.kind, u"general"_s);
        QVERIFY(out.value.toString() != u"302"_s);
    }

    void timeoutRaisesAndIgnoresTheLateAnswer()
    {
        m_server->reply("/slow", {.status = 200, .body = R"({"late":true})", .delayMs = 800});
        const Outcome out = outcomeOf([] {
            test::runTask(ApiClient().fetchObject({.path = u"/slow"_s, .timeout = std::chrono::milliseconds(150)}));
        });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"request_timeout"_s);
        QCOMPARE(m_slowNotices, 1);
        // The answer still arrives at the server side's pace; nothing more may happen with it.
        QTest::qWait(1200);
        QCOMPARE(m_slowNotices, 1);
        QCOMPARE(m_unauthorized, 0);
    }

    void droppedConnectionIsNetworkUnavailable()
    {
        m_server->reply("/drop", {.drop = true});
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/drop"_s})); });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"network_unavailable"_s);
        QCOMPARE(m_slowNotices, 1);
    }

    void refusedConnectionIsNetworkUnavailable()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString closed = u"https://127.0.0.1:"_s + QString::number(probe.serverPort());
        probe.close();
        setAllowedBaseUrls({closed});
        QVERIFY(setApiBaseUrl(closed));
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/health"_s})); });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"network_unavailable"_s);
        QCOMPARE(m_slowNotices, 1);
    }

    void requestRulesShapeTheRequest()
    {
        m_server->reply("/items", {.status = 200, .body = R"({"ok":true})"});
        test::runTask(ApiClient().fetchObject({.method = "PUT",
                                               .path = u"/items"_s,
                                               .query = {{u"timezone"_s, u"Asia/Kuala_Lumpur"_s}, {u"q"_s, u"a b&c=d/é"_s}},
                                               .token = u"abc.def"_s,
                                               .body = QJsonObject{{u"name"_s, u"x"_s}}}));
        m_server->reply("/plain", {.status = 200, .body = R"([])"});
        test::runTask(ApiClient().fetchList({.path = u"/plain"_s}));

        QCOMPARE(m_server->requests.size(), 2);
        const auto &withBody = m_server->requests.at(0);
        QCOMPARE(withBody.method, QByteArray("PUT"));
        QCOMPARE(withBody.target, QByteArray("/items?timezone=Asia%2FKuala_Lumpur&q=a%20b%26c%3Dd%2F%C3%A9"));
        QCOMPARE(withBody.headers.value("authorization"), QByteArray("Bearer abc.def"));
        QCOMPARE(withBody.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(withBody.body).object().value(u"name"_s).toString(), u"x"_s);

        const auto &plain = m_server->requests.at(1);
        QVERIFY(!plain.headers.contains("authorization"));
        QVERIFY(!plain.headers.contains("content-type"));
    }

    void acceptedStatusRules_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("only200");
        QTest::addColumn<QString>("kind");
        QTest::newRow("201 below 400") << 201 << false << u"ok"_s;
        QTest::newRow("201 when only 200 counts") << 201 << true << u"general"_s;
        QTest::newRow("399 below 400") << 399 << false << u"ok"_s;
        QTest::newRow("400 is an error") << 400 << false << u"general"_s;
    }

    void acceptedStatusRules()
    {
        QFETCH(int, status);
        QFETCH(bool, only200);
        m_server->reply("/s", {.status = status, .body = R"({"a":1})"});
        const Outcome out = outcomeOf([only200] {
            test::runTask(ApiClient().fetchObject({.path = u"/s"_s}, only200 ? AcceptedStatus::Only200 : AcceptedStatus::Below400));
        });
        QTEST(out.kind, "kind");
    }

    void answerOfTheWrongKindIsAGeneralFailure()
    {
        m_server->reply("/list", {.status = 200, .body = R"([1,2])"});
        m_server->reply("/text", {.status = 200, .body = "not json", .contentType = "text/plain"});
        QCOMPARE(outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/list"_s})); }).kind, u"general"_s);
        QCOMPARE(outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/text"_s})); }).kind, u"general"_s);
    }

    void decodesBodyByCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString cafe = u"café 币"_s;
        QTest::newRow("json without charset is utf-8") << QByteArray("application/json") << cafe.toUtf8() << cafe;
        QTest::newRow("named utf-8") << QByteArray("text/plain; charset=UTF-8") << cafe.toUtf8() << cafe;
        QTest::newRow("quoted named charset") << QByteArray("application/json; charset=\"utf-8\"") << cafe.toUtf8() << cafe;
        QTest::newRow("named windows-1252")
            << QByteArray("application/json; charset=windows-1252") << QByteArray("\x80 caf\xe9") << u"€ café"_s;
        QTest::newRow("named shift_jis") << QByteArray("text/plain; charset=Shift_JIS") << QByteArray("\x82\xa0") << u"あ"_s;
        QTest::newRow("text without charset is latin-1")
            << QByteArray("text/plain") << QByteArray("caf\xc3\xa9") << u"cafÃ©"_s;
        QTest::newRow("unsupported charset is latin-1")
            << QByteArray("application/json; charset=x-no-such-charset") << QByteArray("caf\xe9") << u"café"_s;
        QTest::newRow("no content type is latin-1") << QByteArray() << QByteArray("caf\xe9") << u"café"_s;
    }

    void decodesBodyByCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QTEST(decodeBodyText(body, contentType), "expected");
    }

    void charsetReachesTheParsedAnswer()
    {
        m_server->reply("/latin", {.status = 200, .body = QByteArray("{\"name\":\"Jos\xe9\"}"),
                                   .contentType = "application/json; charset=iso-8859-1"});
        const QJsonObject answer = test::runTask(ApiClient().fetchObject({.path = u"/latin"_s}));
        QCOMPARE(answer.value(u"name"_s).toString(), u"José"_s);
    }

    void decodeJsonBodyNeverRaises()
    {
        HttpResponse response{.status = 200, .body = "\"just text\"", .contentType = "application/json"};
        QCOMPARE(decodeJsonBody(response)->toString(), u"just text"_s);
        response.body = "1, 2";
        QVERIFY(!decodeJsonBody(response).has_value());
        response.body = "";
        QVERIFY(!decodeJsonBody(response).has_value());
    }

    void releaseTrustRefusesTheLocalAuthority()
    {
        m_server->reply("/health", {.status = 200, .body = R"({"status":"ok"})"});
        const auto fetchWith = [this](const QSslConfiguration &configuration) {
            QNetworkAccessManager client;
            QNetworkRequest request(QUrl(m_server->baseUrl() + u"/health"_s));
            request.setSslConfiguration(configuration);
            QNetworkReply *reply = client.get(request);
            return test::runTask(sendWithTimeout(reply));
        };
        // A release build trusts the system's authorities only.
        const Outcome refused = outcomeOf([&] { fetchWith(makeSslConfiguration(QString())); });
        QCOMPARE(refused.kind, u"api"_s);
        QCOMPARE(refused.code, u"network_unavailable"_s);
        // A local build adds the stand-in's authority.
        const HttpResponse accepted = fetchWith(makeSslConfiguration(test::certDir() + u"/ca.pem"_s));
        QCOMPARE(accepted.status, 200);
    }
};

QTEST_GUILESS_MAIN(RequestLayerTest)
#include "test_request_layer.moc"
