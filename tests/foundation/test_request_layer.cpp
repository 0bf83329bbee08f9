/*
 * Drives the network request layer against a TLS server on the local machine and checks what a
 * caller gets back: an answer, a coded error or a general failure. A test scripts a path on the
 * fixture server, sends a request to it through the client or a bare reply, and turns whatever is
 * returned or thrown into an Outcome to compare. Two counters, fed by process-wide hooks, record
 * slow-server notices and unauthorized answers. Because the hooks and the base URL are global
 * state, init sets them up and cleanup takes them down around each test function and data row.
 */
#include <algorithm>
#include <optional>

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_error.h"
#include "foundation/net/api_error_decoding.h"
#include "foundation/net/body_text.h"
#include "foundation/net/reply_wait.h"
#include "foundation/net/request_hooks.h"
#include "foundation/net/send_with_timeout.h"
#include "foundation/net/tls_trust.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "test_paths.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// Flattened result of one call, so a test can compare fields after the exception is gone. The kind
// says which fields carry meaning: code, message and params are filled for "api", value for
// "general", and "ok" leaves them at their defaults.
struct Outcome
{
    QString kind; // "api", "general", "ok"
    QString code;
    QString message;
    // Tells an error without a message from one whose message is empty; both leave the message
    // field blank.
    bool hasMessage = false;
    QVariantMap params;
    // What the general failure carried. The tests below meet the server's detail text, the HTTP
    // status number or a parse failure's text here.
    QVariant value;
};

// Runs the call and sorts its ending into an Outcome. Only the two failure types of the request
// layer are caught; another exception type passes on to the test runner instead of being mistaken
// for an expected failure. The call's own return value is lost, so tests that need it assign it to
// a captured variable.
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
// A reply that finishes when the test says so.
class HeldReply final : public QNetworkReply
{
public:
    // The finished flag is set before the signal goes out, so a slot that asks isFinished()
    // already sees true. A wait that begins after this call gets no signal and has only the flag
    // to go by, which is the case AnswerFirst exercises.
    void finishNow()
    {
        setFinished(true);
        Q_EMIT finished();
    }
    // Pure virtual in the base class, so it needs a body. Doing nothing keeps finishNow() the one
    // way this reply can finish.
    void abort() override {}

protected:
    // Also required by the base class. The tests look only at when the reply ends, so it offers no
    // data.
    qint64 readData(char *, qint64) override { return -1; }
};

// Parameters, not lambda captures: a coroutine outlives the lambda object that started it.
QCoro::Task<> waitForReply(QNetworkReply *reply, std::chrono::milliseconds timeout, std::optional<bool> *result,
                           int *resumed)
{
    *result = co_await replyFinishedWithin(reply, timeout);
    // Counted after the result is stored, in the same resumption, so a test that sees a result can
    // expect the count to be 1. A second resumption would push it to 2.
    ++*resumed;
}

// The ways a wait can end: the answer and the time-out together, the time-out alone, the reply's
// destruction, or an answer that was there before the wait began.
enum class Ending { AnswerThenTime, TimeOnly, ReplyGone, AnswerFirst };
} // namespace

// Lets the enum travel through QVariant, which the test data columns need. The macro specialises a
// Qt template, so it has to stand at global scope, outside the unnamed namespace that holds the
// enum.
Q_DECLARE_METATYPE(Ending)

class RequestLayerTest final : public QObject
{
    Q_OBJECT

private:
    // Created by init and deleted by cleanup, so scripted replies, recorded requests and hang-up
    // counts never leak from one data row into the next.
    TlsFixtureServer *m_server = nullptr;
    // Both counters are raised by the hooks that init installs and start at zero for each row, so
    // tests compare them with exact totals rather than with differences.
    int m_slowNotices = 0;
    int m_unauthorized = 0;

    // Replaces the list of allowed addresses before choosing the base URL, and checks that the
    // choice was accepted. A QVERIFY that fails here returns from this helper only, not from the
    // caller, though the test is still marked as failed.
    void pointAtFixture()
    {
        setAllowedBaseUrls({m_server->baseUrl()});
        QVERIFY(setApiBaseUrl(m_server->baseUrl()));
    }

private Q_SLOTS:
    // The answer and the time-out can land in one turn of the event loop; whichever comes first,
    // the wait ends once and nothing reaches it afterwards.
    void replyWaitEndsOnce_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("finished");
        QTest::newRow("answer and time-out in one turn") << Ending::AnswerThenTime << true;
        QTest::newRow("time-out alone") << Ending::TimeOnly << false;
        QTest::newRow("reply deleted while waiting") << Ending::ReplyGone << false;
        QTest::newRow("answer in before the wait") << Ending::AnswerFirst << true;
    }

    // Starts a wait on a hand-driven reply, lets it end in the way the row asks, then lingers to
    // see that it does not resume again. The ending depends on event loop order, so each row is
    // played twenty times with a fresh reply and fresh counters.
    void replyWaitEndsOnce()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, finished);
        for (int round = 0; round < 20; ++round) {
            auto *reply = new HeldReply();
            if (ending == Ending::AnswerFirst)
                reply->finishNow();
            // Due in the same turn as the wait's own zero time-out, and just before it: the
            // answer is queued and the time-out runs before the queue does.
            if (ending == Ending::AnswerThenTime)
                QTimer::singleShot(0, reply, [reply] { reply->finishNow(); });
            int resumed = 0;
            std::optional<bool> result;
            // The time-out is 0 ms when both endings must meet, 5 ms when it should win alone, and
            // 60000 ms otherwise. The long one exceeds the 5000 ms allowed below, so a wait that
            // missed the answer or the deletion fails the row instead of passing late.
            const auto timeout = ending == Ending::AnswerThenTime ? std::chrono::milliseconds(0)
                                                                  : std::chrono::milliseconds(ending == Ending::TimeOnly ? 5 : 60000);
            // A QCoro task runs at once up to its first suspension, so the wait is already in
            // place when the next lines delete the reply. With AnswerFirst the reply has finished
            // before this point.
            QCoro::Task<> waiting = waitForReply(reply, timeout, &result, &resumed);
            if (ending == Ending::ReplyGone)
                delete reply;
            QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
            QCOMPARE(*result, finished);
            // The other endings keep the reply alive until the result is in. Deleting it then, and
            // running the loop for 10 ms more, gives a leftover timer or queued signal the chance
            // to resume the coroutine a second time.
            if (ending != Ending::ReplyGone)
                delete reply;
            QTest::qWait(10);
            QCOMPARE(resumed, 1);
        }
    }

    // Qt Test runs this before every test function and again for each data row. The server must be
    // listening before the base URL is taken from it.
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

    // The hooks capture this object and outlast a single test, so they are replaced with empty
    // ones before the server goes. The base URL is reset too, since one test points it at a closed
    // port.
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
        // A message of the wrong type counts as no message, and a params list becomes an empty
        // map. The code alone is enough to make this an API error.
        QTest::newRow("error message that is a number")
            << 400 << QByteArray(R"({"error":{"code":"bad_value","message":42,"params":[1]}})")
            << u"api"_s << u"bad_value"_s << false << QString() << noParams << QVariant();
        // An empty code disqualifies the whole error object, so its message "x" is dropped and the
        // detail text is used instead.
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
        // A body that is not JSON must not surface as a parse failure here: for an error status
        // the number itself, 502, is what the caller gets.
        QTest::newRow("html error page gives the status")
            << 502 << QByteArray("<html><body>Bad gateway</body></html>")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(502);
        QTest::newRow("json list gives the status")
            << 404 << QByteArray(R"(["not","an","object"])")
            << u"general"_s << QString() << false << QString() << noParams << QVariant(404);
    }

    // Serves the row's status and body, fetches it as an object and compares each part of the
    // resulting failure.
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
        // The numbers in the expected map are ints while parsed JSON may hold another number type.
        // QVariant compares numbers by value, so 5 still equals 5.
        QTEST(out.params, "params");
        QFETCH(QVariant, value);
        // Rows that expect an API error leave this column invalid, as value is set for general
        // failures only. Comparing as text lets the number 422 and the text "422" match, so the
        // row does not pin the type.
        if (value.isValid())
            QCOMPARE(out.value.toString(), value.toString());
        QCOMPARE(m_unauthorized, 0);
    }

    // The hook runs in addition to the failure, not in place of it: the caller still gets the
    // detail text. A 401 is an answer, so it brings no slow-server notice.
    void unauthorizedRunsTheHookOnceThenRaises()
    {
        m_server->reply("/profile", {.status = 401, .body = R"({"detail":"Session expired"})"});
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/profile"_s, .token = u"t0k"_s})); });
        QCOMPARE(m_unauthorized, 1);
        QCOMPARE(out.kind, u"general"_s);
        QCOMPARE(out.value.toString(), u"Session expired"_s);
        QCOMPARE(m_slowNotices, 0);
    }

    // The lower-level send() hands a 503 back as a response and raises nothing, while the notice
    // still goes out. Turning an error status into a failure is left to the fetch calls, as the
    // 502 row above shows.
    void serverErrorIsReturnedWithOneNotice()
    {
        m_server->reply("/busy", {.status = 503, .body = R"({"detail":"down"})"});
        const HttpResponse response = test::runTask(ApiClient().send({.path = u"/busy"_s}));
        QCOMPARE(response.status, 503);
        QCOMPARE(m_slowNotices, 1);
    }

    // Qt 6 follows redirects to equally secure addresses by default, so this guards a deliberate
    // setting. The target path is scripted to succeed: if the client followed, the status would be
    // 200 and the server would have seen two requests.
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
        // An error status without usable detail is reported as its number, so "302" here would
        // mean the redirect had been treated as an error.
        QVERIFY(out.value.toString() != u"302"_s);
    }

    void timeoutRaisesAndDropsTheRequest()
    {
        // The answer is due at 2000 ms and the client gives up at 1000 ms. The later 1500 ms pause
        // therefore ends no sooner than 2500 ms after the start, well past the late answer.
        m_server->reply("/slow", {.status = 200, .body = R"({"late":true})", .delayMs = 2000});
        const Outcome out = outcomeOf([] {
            test::runTask(ApiClient().fetchObject({.path = u"/slow"_s, .timeout = std::chrono::milliseconds(1000)}));
        });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"request_timeout"_s);
        QCOMPARE(m_slowNotices, 1);
        // Shows that a time-out does not lead to the request being sent again.
        QCOMPARE(m_server->requestCount("/slow"), 1);
        // The client hangs up rather than waiting for the late answer.
        QTRY_COMPARE(m_server->clientHangUps, 1);
        // Past the moment the answer would have come: nothing more happens.
        QTest::qWait(1500);
        QCOMPARE(m_slowNotices, 1);
        QCOMPARE(m_unauthorized, 0);
    }

    void timeoutStopsABodyStillStreaming()
    {
        // An answer whose body trickles in without end: only the time-out can end it.
        m_server->reply("/trickle", {.status = 200,
                                     .framing = TlsFixtureServer::Framing::Close,
                                     .streamBytes = -1,
                                     .streamChunk = 512,
                                     .streamIntervalMs = 20});
        const Outcome out = outcomeOf([] {
            test::runTask(ApiClient().send({.path = u"/trickle"_s, .timeout = std::chrono::milliseconds(1000)}));
        });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"request_timeout"_s);
        QCOMPARE(m_slowNotices, 1);
        // Proves that the head and part of the body had arrived, so the time limit covers the
        // whole transfer and not just the wait for the first byte.
        QVERIFY(m_server->bytesStreamed > 0);
        QTRY_COMPARE(m_server->clientHangUps, 1);
    }

    void droppedConnectionIsNetworkUnavailable()
    {
        m_server->reply("/drop", {.drop = true});
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/drop"_s})); });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"network_unavailable"_s);
        QCOMPARE(m_slowNotices, 1);
    }

    void sendWithTimeoutAbortsAReplyItWasHanded()
    {
        // A client that outlives the call, as the registry's does: the abort is the reply's own.
        m_server->reply("/trickle", {.status = 200,
                                     .framing = TlsFixtureServer::Framing::Close,
                                     .streamBytes = -1,
                                     .streamChunk = 512,
                                     .streamIntervalMs = 20});
        QNetworkAccessManager client;
        QNetworkRequest request(QUrl(m_server->baseUrl() + u"/trickle"_s));
        request.setSslConfiguration(appSslConfiguration());
        // The reply belongs to the client object, which lives until the end of the test, so the
        // pointer can still be read after sendWithTimeout() has raised.
        QNetworkReply *reply = client.get(request);
        const Outcome out = outcomeOf([reply] { test::runTask(sendWithTimeout(reply, std::chrono::milliseconds(1000))); });
        QCOMPARE(out.code, u"request_timeout"_s);
        QVERIFY(m_server->bytesStreamed > 0);
        QVERIFY(reply->isFinished());
        // This is the error Qt sets when abort() is called on a reply, so it tells a deliberate
        // abort from a connection that failed by itself.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        // The client object is still alive at this point, so the hang-up cannot come from its
        // destruction.
        QTRY_COMPARE(m_server->clientHangUps, 1);
    }

    // The limit is inclusive: a body of exactly the limit passes and one byte more is refused. The
    // pairs repeat this for the three framings because a declared length can be judged from the
    // head, while chunked and undeclared bodies have to be counted as they arrive.
    void bodyLimits_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<qint64>("maxBodyBytes"); // 0: the default
        QTest::addColumn<bool>("accepted");
        constexpr qint64 mib = 1024 * 1024;
        // Framing travels as an int, which Qt already knows as a column type, and is cast back in
        // the test. Row values must match their column's type exactly, hence the explicit qint64
        // around the plain numbers.
        const int length = int(TlsFixtureServer::Framing::Length);
        const int chunked = int(TlsFixtureServer::Framing::Chunked);
        const int close = int(TlsFixtureServer::Framing::Close);
        QTest::newRow("declared at the default limit") << length << kDefaultMaxBodyBytes << qint64(0) << true;
        QTest::newRow("declared a byte past the default limit") << length << kDefaultMaxBodyBytes + 1 << qint64(0) << false;
        QTest::newRow("chunked at the default limit") << chunked << kDefaultMaxBodyBytes << qint64(0) << true;
        QTest::newRow("chunked a byte past the default limit") << chunked << kDefaultMaxBodyBytes + 1 << qint64(0) << false;
        QTest::newRow("undeclared at the default limit") << close << kDefaultMaxBodyBytes << qint64(0) << true;
        QTest::newRow("undeclared a byte past the default limit") << close << kDefaultMaxBodyBytes + 1 << qint64(0) << false;
        QTest::newRow("a caller's larger limit takes more") << length << 12 * mib << 16 * mib << true;
        QTest::newRow("a caller's larger limit still ends") << close << 16 * mib + 1 << 16 * mib << false;
        QTest::newRow("a caller's smaller limit") << chunked << qint64(2048) << qint64(1024) << false;
    }

    void bodyLimits()
    {
        QFETCH(int, framing);
        QFETCH(qint64, bodyBytes);
        QFETCH(qint64, maxBodyBytes);
        QFETCH(bool, accepted);
        m_server->reply("/big", {.status = 200,
                                 .body = QByteArray(bodyBytes, 'a'),
                                 .contentType = "text/plain",
                                 .framing = TlsFixtureServer::Framing(framing)});
        ApiRequest request{.path = u"/big"_s};
        // Zero leaves the request's own default untouched, so those rows test the default itself
        // and not a limit of zero.
        if (maxBodyBytes > 0)
            request.maxBodyBytes = maxBodyBytes;
        // Filled only when send() returns. The check on kind leaves the test first if it did not,
        // so the dereferences after it always find a value.
        std::optional<HttpResponse> response;
        const Outcome out = outcomeOf([&] { response = test::runTask(ApiClient().send(request)); });
        if (accepted) {
            QCOMPARE(out.kind, u"ok"_s);
            QCOMPARE(response->status, 200);
            QCOMPARE(response->body.size(), bodyBytes);
        } else {
            QCOMPARE(out.kind, u"api"_s);
            QCOMPARE(out.code, u"response_too_large"_s);
        }
        // A body over the limit says nothing about the server's speed, so unlike a time-out it
        // gives no notice.
        QCOMPARE(m_slowNotices, 0);
    }

    void hugeDeclaredBodyIsRefusedOnItsHead()
    {
        // Only the head comes, then nothing: the declaration alone must end the request.
        m_server->reply("/huge", {.status = 200, .declaredLength = 2LL * 1024 * 1024 * 1024, .holdOpen = true});
        const Outcome out = outcomeOf([] {
            test::runTask(ApiClient().send({.path = u"/huge"_s, .timeout = std::chrono::seconds(5)}));
        });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"response_too_large"_s);
        QCOMPARE(m_slowNotices, 0);
        QTRY_COMPARE(m_server->clientHangUps, 1);
    }

    void endlessBodyStopsAtTheLimit_data()
    {
        QTest::addColumn<int>("framing");
        QTest::newRow("without a length") << int(TlsFixtureServer::Framing::Close);
        QTest::newRow("chunked") << int(TlsFixtureServer::Framing::Chunked);
    }

    void endlessBodyStopsAtTheLimit()
    {
        QFETCH(int, framing);
        // With a limit of 256 KiB and chunks of 16 KiB, sixteen chunks just fit and the
        // seventeenth goes over. That takes a small part of the 5 seconds, so the size limit is
        // reached long before the time-out.
        m_server->reply("/endless", {.status = 200,
                                     .contentType = "text/plain",
                                     .framing = TlsFixtureServer::Framing(framing),
                                     .streamBytes = -1,
                                     .streamChunk = 16 * 1024,
                                     .streamIntervalMs = 1});
        // Paced, so a client that never stopped would meet its time-out with little in memory.
        const Outcome out = outcomeOf([] {
            ApiRequest request{.path = u"/endless"_s, .timeout = std::chrono::seconds(5), .maxBodyBytes = 256 * 1024};
            test::runTask(ApiClient().send(request));
        });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"response_too_large"_s);
        QTRY_COMPARE(m_server->clientHangUps, 1);
    }

    void inflatedBodyCountsAgainstTheLimit_data()
    {
        QTest::addColumn<qint64>("inflatedBytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("inflates to the limit") << qint64(512 * 1024) << true;
        QTest::newRow("inflates past the limit") << qint64(512 * 1024 + 1) << false;
    }

    void inflatedBodyCountsAgainstTheLimit()
    {
        QFETCH(qint64, inflatedBytes);
        QFETCH(bool, accepted);
        // A small compressed body that inflates past the limit; its Content-Length alone passes.
        const QByteArray deflated = qCompress(QByteArray(inflatedBytes, 'z')).mid(4); // zlib stream without Qt's size prefix
        // Guards the test itself: the compressed body must be far below the 512 KiB limit, or a
        // refusal could come from the declared length instead of the inflated size.
        QVERIFY(deflated.size() < 64 * 1024);
        // HTTP's "deflate" names the zlib format, which is what qCompress leaves once its
        // four-byte size prefix is cut off.
        m_server->reply("/packed", {.status = 200, .body = deflated, .contentType = "text/plain",
                                    .headers = {{"Content-Encoding", "deflate"}}});
        std::optional<HttpResponse> response;
        const Outcome out = outcomeOf([&] {
            ApiRequest request{.path = u"/packed"_s, .maxBodyBytes = 512 * 1024};
            response = test::runTask(ApiClient().send(request));
        });
        if (accepted) {
            QCOMPARE(out.kind, u"ok"_s);
            QCOMPARE(response->body, QByteArray(inflatedBytes, 'z'));
        } else {
            QCOMPARE(out.kind, u"api"_s);
            QCOMPARE(out.code, u"response_too_large"_s);
        }
    }

    void responseTooLargeReadsAsASentence()
    {
        const ApiError error = ApiError::responseTooLarge();
        // A set drops duplicates, so a language that fell back to another one's sentence would
        // bring the count below 4.
        QSet<QString> sentences;
        for (const AppLanguage language : {AppLanguage::English, AppLanguage::Malay, AppLanguage::SimplifiedChinese,
                                           AppLanguage::TraditionalChinese}) {
            const QString shown = localizeApiError(AppLocalizations::of(language), error, u"Could not load"_s);
            // The raw code would mean the error had no translation, and the passed text "Could not
            // load" would mean the generic fallback was shown.
            QVERIFY2(!shown.contains(u"response_too_large"_s) && !shown.contains(u"Could not load"_s), qPrintable(shown));
            sentences.insert(shown);
        }
        QCOMPARE(sentences.size(), 4); // each language has its own sentence
    }

    void bodyCutShortIsNoAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("framing");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("declaredLength");
        const int length = int(TlsFixtureServer::Framing::Length);
        const int chunked = int(TlsFixtureServer::Framing::Chunked);
        // Whole JSON, so only the transfer tells it is short.
        const QByteArray json = R"({"ok":true})";
        // The JSON is 11 bytes long while the head promises 200, so the connection closes 189
        // bytes early.
        QTest::newRow("length, 200") << 200 << length << json << qint64(200);
        QTest::newRow("length, 404") << 404 << length << json << qint64(200);
        // A cut-off 503 must not come back as a response the way a complete one does. It also
        // expects a single notice, not one for the status and another for the lost connection.
        QTest::newRow("length, 503") << 503 << length << json << qint64(200);
        QTest::newRow("closed right after the head") << 200 << length << QByteArray() << qint64(50);
        QTest::newRow("chunked without its last chunk") << 200 << chunked << json << qint64(-1);
    }

    void bodyCutShortIsNoAnswer()
    {
        QFETCH(int, status);
        QFETCH(int, framing);
        QFETCH(QByteArray, body);
        QFETCH(qint64, declaredLength);
        m_server->reply("/short", {.status = status,
                                   .body = body,
                                   .framing = TlsFixtureServer::Framing(framing),
                                   .declaredLength = declaredLength,
                                   .cutShort = true});
        const Outcome out = outcomeOf([] { test::runTask(ApiClient().send({.path = u"/short"_s})); });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"network_unavailable"_s);
        QCOMPARE(m_slowNotices, 1);
        QCOMPARE(m_unauthorized, 0);
    }

    // Requests that may change something on the server must not go out twice, as a dropped
    // connection does not tell whether the first one was carried out. Each such method is tried
    // with and without a body.
    void droppedRequestIsSentOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<bool>("once");
        for (const QByteArray &method : {QByteArray("POST"), QByteArray("PUT"), QByteArray("PATCH"), QByteArray("DELETE")}) {
            QTest::addRow("%s with a body", method.constData()) << method << true << true;
            QTest::addRow("%s without a body", method.constData()) << method << false << true;
        }
        // The control: the HTTP client does resend a GET on this drop, so the rows above count.
        QTest::newRow("GET may be sent again") << QByteArray("GET") << false << false;
    }

    void droppedRequestIsSentOnce()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, withBody);
        QFETCH(bool, once);
        m_server->reply("/press", {.drop = true});
        m_server->reply("/after", {.status = 200, .body = R"({})"});
        ApiRequest request{.method = method, .path = u"/press"_s, .token = u"t"_s};
        if (withBody)
            request.body = QJsonObject{{u"amount"_s, 1}};
        const Outcome out = outcomeOf([&] { test::runTask(ApiClient().send(request)); });
        QCOMPARE(out.kind, u"api"_s);
        QCOMPARE(out.code, u"network_unavailable"_s);
        // Holds for the GET row too: the repeats happen inside the HTTP client, and this layer
        // sees one failed request.
        QCOMPARE(m_slowNotices, 1);
        // Another request through the fixture, so any late resend would have been seen first.
        test::runTask(ApiClient().send({.path = u"/after"_s}));
        // Requests are counted per path, so the extra one to /after does not disturb the total.
        if (once)
            QCOMPARE(m_server->requestCount("/press"), 1);
        else
            QVERIFY(m_server->requestCount("/press") > 1);
    }

    // Lists the exact header names expected for each kind of request, so a header added by
    // accident fails the row. A POST or DELETE without a body still carries a content-length,
    // while a GET without one does not.
    void requestHeadHoldsOnlyNamedHeaders_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("withBody");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("plain GET") << QByteArray("GET") << false << false << QList<QByteArray>{"host", "connection"};
        QTest::newRow("GET with a token")
            << QByteArray("GET") << true << false << QList<QByteArray>{"host", "connection", "authorization"};
        QTest::newRow("POST with a token and a body")
            << QByteArray("POST") << true << true
            << QList<QByteArray>{"host", "connection", "authorization", "content-type", "content-length"};
        QTest::newRow("POST without a body")
            << QByteArray("POST") << false << false << QList<QByteArray>{"host", "connection", "content-length"};
        QTest::newRow("DELETE with a token")
            << QByteArray("DELETE") << true << false
            << QList<QByteArray>{"host", "connection", "authorization", "content-length"};
        QTest::newRow("GET with a body")
            << QByteArray("GET") << false << true << QList<QByteArray>{"host", "connection", "content-type", "content-length"};
    }

    void requestHeadHoldsOnlyNamedHeaders()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, withToken);
        QFETCH(bool, withBody);
        QFETCH(QList<QByteArray>, expected);
        m_server->reply("/head", {.status = 200, .body = R"({})"});
        ApiRequest request{.method = method, .path = u"/head"_s};
        if (withToken)
            request.token = u"abc"_s;
        // Here the body is given as ready-made JSON text and not as an object, which allows the
        // bytes received to be compared exactly further down.
        if (withBody)
            request.jsonText = QByteArray(R"({"a":1})");
        test::runTask(ApiClient().send(request));
        QCOMPARE(m_server->requests.size(), 1);
        const TlsFixtureServer::Request &seen = m_server->requests.at(0);
        QVERIFY2(seen.head.startsWith(QByteArray(method + " /head HTTP/1.1\r\n")), seen.head.constData());

        // Qt's HTTP client fills these in whenever a request lacks them (an empty value counts as
        // lacking), so no request of this layer goes without them.
        expected += QList<QByteArray>{"accept-encoding", "accept-language", "user-agent"};
        QList<QByteArray> names = seen.headerNames;
        // Header order is not part of the rule, so both lists are sorted. Sorting keeps
        // duplicates, so a name listed twice would still fail the comparison.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(names, expected);
        if (withToken)
            QCOMPARE(seen.headers.value("authorization"), QByteArray("Bearer abc"));
        if (withBody) {
            QCOMPARE(seen.headers.value("content-type"), QByteArray("application/json"));
            QCOMPARE(seen.body, QByteArray(R"({"a":1})"));
        }
        // For the seven bytes of {"a":1} the length is 7, and for a POST or DELETE without a body
        // it must be 0.
        if (seen.headers.contains("content-length"))
            QCOMPARE(seen.headers.value("content-length").toLongLong(), seen.body.size());
    }

    // Large answers are parsed on a worker thread: the result, and the failure of one that is no
    // JSON object, are the same as for a small one.
    void answersOfEverySizeParseAlike_data()
    {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("small") << 64 << true;
        QTest::newRow("a megabyte") << 1024 * 1024 << true;
        QTest::newRow("a broken megabyte") << 1024 * 1024 << false;
        QTest::newRow("a broken small one") << 64 << false;
    }

    void answersOfEverySizeParseAlike()
    {
        QFETCH(int, padding);
        QFETCH(bool, wellFormed);
        QByteArray body = "{\"view\":\"leaders\",\"padding\":\"" + QByteArray(padding, 'x') + "\"}";
        // Removes the closing quote and brace, leaving a string that never ends, so the parser has
        // to read to the last byte before it can fail.
        if (!wellFormed)
            body.chop(2);
        m_server->reply("/answer", {.status = 200, .body = body});
        QJsonObject answer;
        const Outcome out = outcomeOf([&] { answer = test::runTask(ApiClient().fetchObject({.path = u"/answer"_s})); });
        if (wellFormed) {
            QCOMPARE(out.kind, u"ok"_s);
            QCOMPARE(answer.value(u"view"_s).toString(), u"leaders"_s);
            QCOMPARE(answer.value(u"padding"_s).toString().size(), padding);
        } else {
            QCOMPARE(out.kind, u"general"_s);
            // Checks only the start of the text, so the rest of the parser's message may change
            // freely.
            QVERIFY2(out.value.toString().startsWith(u"FormatException"_s), qPrintable(out.value.toString()));
        }
    }

    void refusedConnectionIsNetworkUnavailable()
    {
        // Port 0 lets the system pick a free port. Closing the probe straight away leaves a port
        // number that nobody listens on, so the connection is refused at once instead of timing
        // out.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString closed = u"https://127.0.0.1:"_s + QString::number(probe.serverPort());
        probe.close();
        // Overrides the address set by init for this test only; cleanup resets it afterwards.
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
        // In the second value the space becomes %20 and not a plus, & becomes %26, = becomes %3D,
        // / becomes %2F, and é becomes its two UTF-8 bytes %C3%A9. Without this, & and = would
        // split the value into extra parameters. The pairs keep the order given.
        QCOMPARE(withBody.target, QByteArray("/items?timezone=Asia%2FKuala_Lumpur&q=a%20b%26c%3Dd%2F%C3%A9"));
        QCOMPARE(withBody.headers.value("authorization"), QByteArray("Bearer abc.def"));
        QCOMPARE(withBody.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(QJsonDocument::fromJson(withBody.body).object().value(u"name"_s).toString(), u"x"_s);

        const auto &plain = m_server->requests.at(1);
        // Without a token or a body the matching headers are left out altogether, not sent empty.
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
        // Together with the 400 row this pins the boundary: 399 still counts as an answer and 400
        // does not. The body has neither an error object nor a detail, so the status alone
        // decides.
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

    // Both answers have status 200, so the failure comes from the content: a valid JSON list where
    // an object was asked for, and text that is no JSON at all.
    void answerOfTheWrongKindIsAGeneralFailure()
    {
        m_server->reply("/list", {.status = 200, .body = R"([1,2])"});
        m_server->reply("/text", {.status = 200, .body = "not json", .contentType = "text/plain"});
        QCOMPARE(outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/list"_s})); }).kind, u"general"_s);
        QCOMPARE(outcomeOf([] { test::runTask(ApiClient().fetchObject({.path = u"/text"_s})); }).kind, u"general"_s);
    }

    // A charset named in the header wins. Without one, JSON is read as UTF-8 and the other cases
    // as Latin-1. A charset that is not supported gives Latin-1 even for JSON, so the UTF-8
    // default applies only when none is named.
    void decodesBodyByCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const QString cafe = u"café 币"_s;
        QTest::newRow("json without charset is utf-8") << QByteArray("application/json") << cafe.toUtf8() << cafe;
        QTest::newRow("named utf-8") << QByteArray("text/plain; charset=UTF-8") << cafe.toUtf8() << cafe;
        QTest::newRow("quoted named charset") << QByteArray("application/json; charset=\"utf-8\"") << cafe.toUtf8() << cafe;
        // Byte 0x80 is the euro sign in windows-1252 but a control character in Latin-1, so this
        // row cannot pass through the Latin-1 fallback.
        QTest::newRow("named windows-1252")
            << QByteArray("application/json; charset=windows-1252") << QByteArray("\x80 caf\xe9") << u"€ café"_s;
        QTest::newRow("named shift_jis") << QByteArray("text/plain; charset=Shift_JIS") << QByteArray("\x82\xa0") << u"あ"_s;
        // The two bytes are é in UTF-8. Read as Latin-1 they become two characters, which shows
        // that the content is not examined to guess the encoding.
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

    // A lone 0xE9 byte is not valid UTF-8, so the name comes out right only if the body is decoded
    // by its charset before the JSON parser sees it.
    void charsetReachesTheParsedAnswer()
    {
        m_server->reply("/latin", {.status = 200, .body = QByteArray("{\"name\":\"Jos\xe9\"}"),
                                   .contentType = "application/json; charset=iso-8859-1"});
        const QJsonObject answer = test::runTask(ApiClient().fetchObject({.path = u"/latin"_s}));
        QCOMPARE(answer.value(u"name"_s).toString(), u"José"_s);
    }

    // An unreadable body gives an empty optional instead of an exception. A bare string is
    // accepted as a value, while "1, 2" is refused because text follows the first complete value.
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
        // Sends the same request with the given TLS configuration, so a different result can only
        // come from that configuration. The client object lives just for this call, and the
        // finished response is returned by value before the client is destroyed.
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
        // A failed handshake reports the same code as a dropped or refused connection, so callers
        // cannot tell these apart by code.
        QCOMPARE(refused.code, u"network_unavailable"_s);
        // A local build adds the stand-in's authority.
        const HttpResponse accepted = fetchWith(makeSslConfiguration(test::certDir() + u"/ca.pem"_s));
        QCOMPARE(accepted.status, 200);
    }
};

// Runs the tests with an event loop but no GUI. The generated moc code is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RequestLayerTest)
#include "test_request_layer.moc"
