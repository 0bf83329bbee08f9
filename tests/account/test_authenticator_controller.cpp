/*
 * Runs the code controller without any screen, against a local TLS server whose replies are
 * scripted per path. A test scripts the reply, builds a controller for one kind of target, enters
 * a code and submits, then waits for busy to end. It then compares the requests the server
 * received with the messages and accepted answers the controller gave out. The server, the base
 * URL and the installed device context are shared by all tests, while the list of received
 * requests is emptied before each one.
 */
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "account/device_context.h"
#include "account/second_factor/authenticator_code_controller.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
using Controller = AuthenticatorCodeController;

// A plain tag that data rows can carry in place of a Target. A new value needs a case in both
// targetOf and pathOf, since these fall back to the challenge.
enum class Kind { SignInEnrolment, ProfileEnrolment, Challenge };

// The challenge is returned after the switch, so every path returns a value without a default
// label, and a compiler can still warn when a new Kind has no case.
Controller::Target targetOf(Kind kind)
{
    switch (kind) {
    case Kind::SignInEnrolment: return Controller::SignInEnrolment{u"setup-1"_s};
    case Kind::ProfileEnrolment: return Controller::ProfileEnrolment{u"bearer-1"_s};
    case Kind::Challenge: break;
    }
    return Controller::Challenge{u"user@vantorel.local"_s, u"challenge-1"_s};
}

// Used twice, to script the reply and to check where the request went, so a controller that picks
// the wrong path fails the test.
QByteArray pathOf(Kind kind)
{
    switch (kind) {
    case Kind::SignInEnrolment: return "/totp/setup/confirm";
    case Kind::ProfileEnrolment: return "/profile/totp/confirm";
    case Kind::Challenge: break;
    }
    return "/totp/verify";
}

// What a controller did: the messages it asked for and the answers it handed on.
struct Record
{
    QStringList messages;
    QList<std::pair<AuthenticatorVerdict, QJsonObject>> accepted;
};

// Both callbacks keep a reference to the record, so it must stay alive for as long as the
// controller can still call them. The handler is a coroutine and takes its arguments by value,
// which gives it copies of its own.
void record(Controller &controller, Record &into)
{
    QObject::connect(&controller, &Controller::messageRequested, &controller,
                     [&into](const QString &text) { into.messages.append(text); });
    controller.setAcceptedHandler([&into](AuthenticatorVerdict verdict, QJsonObject answer) -> QCoro::Task<> {
        into.accepted.append({verdict, answer});
        co_return;
    });
}
} // namespace
// Data columns and QFETCH pass values through Qt's meta-type system, which has to know these two
// types. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(std::optional<AuthenticatorVerdict>)

// The second-factor controller over a fixture server: which request each screen kind sends, what
// its answers mean, and that busy always ends.
class AuthenticatorControllerTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The server listens before its base URL is read, and that URL is put on the allowed list
    // before it becomes the one in use. The device context is installed as a bare pointer, and
    // m_device keeps the ownership.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_server.listen());
        setAllowedBaseUrls({m_server.baseUrl()});
        setApiBaseUrl(m_server.baseUrl());
        m_device = std::make_unique<DeviceContext>(m_secure, m_preferences);
        DeviceContext::install(m_device.get());
    }

    // Uninstalls the context while m_device still exists, so that no global pointer to a destroyed
    // object remains.
    void cleanupTestCase()
    {
        DeviceContext::install(nullptr);
        resetApiBaseUrlState();
    }

    // Runs before each data row too, which is why tests can compare the request count with
    // absolute numbers.
    void init() { m_server.requests.clear(); }

    // Only a token signs in, and only a profile enrolment takes a message as its confirmation;
    // everything else is a refusal or a failure, shown as a message, and busy ends either way.
    void answers_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<AuthenticatorVerdict>>("verdict"); // none: refused
        QTest::addColumn<QString>("message"); // empty: none
        // An empty optional stands for an answer that must not reach the accepted handler.
        const std::optional<AuthenticatorVerdict> refused;
        const QByteArray token = R"({"access_token":"tok"})";
        // The same body serves three rows: it confirms a profile enrolment but is refused for a
        // sign-in enrolment and for a challenge, neither of which may finish without a token.
        const QByteArray confirmed = R"({"message":"configured","recovery_codes":["A-1"]})";
        QTest::newRow("challenge with a token") << Kind::Challenge << 200 << token
                                                << std::optional(AuthenticatorVerdict::SignedIn) << QString();
        QTest::newRow("sign-in enrolment with a token") << Kind::SignInEnrolment << 200 << token
                                                        << std::optional(AuthenticatorVerdict::SignedIn) << QString();
        QTest::newRow("profile enrolment with a token") << Kind::ProfileEnrolment << 200 << token
                                                        << std::optional(AuthenticatorVerdict::SignedIn) << QString();
        QTest::newRow("profile enrolment confirmed") << Kind::ProfileEnrolment << 200 << confirmed
                                                     << std::optional(AuthenticatorVerdict::Enrolled) << QString();
        // The key is there but holds null, which does not count as a confirmation. With no reason
        // in the answer, the text is the bare "Verification failed".
        QTest::newRow("profile message null") << Kind::ProfileEnrolment << 200 << QByteArray(R"({"message":null})")
                                              << refused << u"Verification failed"_s;
        QTest::newRow("sign-in enrolment message") << Kind::SignInEnrolment << 200 << confirmed << refused
                                                   << u"Verification failed"_s;
        QTest::newRow("challenge message") << Kind::Challenge << 200 << confirmed << refused
                                           << u"Verification failed"_s;
        // Status 200 alone is no success. This detail is shown as it stands, without the
        // "Verification failed" prefix that the coded refusals below get.
        QTest::newRow("known detail") << Kind::Challenge << 200
                                      << QByteArray(R"({"detail":"Incorrect email or password"})") << refused
                                      << u"Incorrect email or password"_s;
        // The code in the answer is turned into readable text after the prefix; the user does not
        // see the code itself.
        QTest::newRow("coded refusal") << Kind::SignInEnrolment << 400
                                       << QByteArray(R"({"error":{"code":"authenticator_code_invalid"}})") << refused
                                       << u"Verification failed: Invalid authenticator code"_s;
        QTest::newRow("profile coded refusal")
            << Kind::ProfileEnrolment << 400 << QByteArray(R"({"error":{"code":"authenticator_request_invalid"}})")
            << refused << u"Verification failed: Invalid or expired authenticator request"_s;
    }
    void answers()
    {
        QFETCH(Kind, kind);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<AuthenticatorVerdict>, verdict);
        QFETCH(QString, message);
        m_server.reply(pathOf(kind), {.status = status, .body = body});
        Controller controller(targetOf(kind));
        Record seen;
        record(controller, seen);
        controller.setCode(u"123456"_s);
        controller.submit();
        // Busy must already be set when submit returns, before the event loop has run, or a second
        // press could slip in between.
        QVERIFY(controller.isBusy());
        QTRY_VERIFY(!controller.isBusy());

        QCOMPARE(m_server.requests.size(), 1);
        const TlsFixtureServer::Request &request = m_server.requests.first();
        QCOMPARE(request.path, pathOf(kind));
        // Only a profile enrolment acts for a signed-in user and sends the token from targetOf.
        // For the other kinds the header is absent and reads as empty.
        QCOMPARE(request.headers.value("authorization"),
                 kind == Kind::ProfileEnrolment ? QByteArray("Bearer bearer-1") : QByteArray());
        QCOMPARE(QJsonDocument::fromJson(request.body).object().value(u"code"_s).toString(), u"123456"_s);
        // Comparing whole lists also catches a message shown twice, or one shown beside an
        // accepted answer.
        QCOMPARE(seen.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(seen.accepted.size(), verdict ? 1 : 0);
        if (verdict) {
            QCOMPARE(seen.accepted.first().first, *verdict);
            // The handler gets the answer of the server unchanged, so it can read fields such as
            // the recovery codes from it.
            QCOMPARE(seen.accepted.first().second, QJsonDocument::fromJson(body).object());
        }
    }

    // A failure after the answer came (the session could not be stored, say) is a verification
    // failure too, and the user can try again.
    void failedHandlerEndsBusy()
    {
        m_server.reply("/totp/verify", {.body = R"({"access_token":"tok"})"});
        Controller controller(targetOf(Kind::Challenge));
        QStringList messages;
        connect(&controller, &Controller::messageRequested, this, [&](const QString &text) { messages.append(text); });
        controller.setAcceptedHandler([](AuthenticatorVerdict, QJsonObject) -> QCoro::Task<> {
            throw ApiError(u"authenticator_setup_expired"_s);
            // Never reached, but it makes the lambda a coroutine. The error then comes out when
            // the returned task is awaited, as it would from a real handler, and not from the call
            // itself.
            co_return;
        });
        controller.setCode(u"123456"_s);
        controller.submit();
        QTRY_VERIFY(!controller.isBusy());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(u"Verification failed: "_s), qPrintable(messages.first()));
        // The message may explain the failure, but the raw error code must not appear in it.
        QVERIFY(!messages.first().contains(u"authenticator_setup_expired"_s));

        // No code is entered again: the failed attempt leaves the input in place, and a second
        // submit sends a second request.
        controller.submit();
        QTRY_COMPARE(m_server.requests.size(), 2);
        QTRY_VERIFY(!controller.isBusy());
    }

    // The server hangs up without an answer. The text after the prefix comes from the network
    // layer, so only the prefix is compared.
    void droppedConnectionEndsBusy()
    {
        m_server.reply("/totp/setup/confirm", {.drop = true});
        Controller controller(targetOf(Kind::SignInEnrolment));
        Record seen;
        record(controller, seen);
        controller.setCode(u"123456"_s);
        controller.submit();
        QTRY_VERIFY(!controller.isBusy());
        QCOMPARE(seen.messages.size(), 1);
        QVERIFY(seen.messages.first().startsWith(u"Verification failed: "_s));
        QVERIFY(seen.accepted.isEmpty());
    }

    // A second press, a completed field right after a click, sends nothing more.
    void pressWhileBusyIsIgnored()
    {
        // The delay keeps the first request open while the second submit and the toggle are tried.
        m_server.reply("/totp/verify", {.body = R"({"access_token":"tok"})", .delayMs = 200});
        Controller controller(targetOf(Kind::Challenge));
        Record seen;
        record(controller, seen);
        controller.setCode(u"123456"_s);
        controller.submit();
        controller.submit();
        // Switching is refused while busy and reports false, so the input mode cannot change under
        // a running request.
        QVERIFY(!controller.toggleRecoveryCode());
        QTRY_VERIFY(!controller.isBusy());
        QTest::qWait(50);
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(seen.accepted.size(), 1);
        QVERIFY(!controller.usesRecoveryCode());
    }

    // An enrolment asks for six digits before it sends anything; a challenge sends what it has.
    void whatIsSent_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("recovery");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing
        QTest::addColumn<QString>("message"); // empty: none
        const QString sixDigits = u"Enter the six-digit authenticator code"_s;
        QTest::newRow("enrolment, five digits") << Kind::SignInEnrolment << false << u"12345"_s << QString()
                                                << sixDigits;
        QTest::newRow("enrolment, nothing") << Kind::ProfileEnrolment << false << QString() << QString() << sixDigits;
        QTest::newRow("enrolment, six digits") << Kind::SignInEnrolment << false << u"123456"_s << u"123456"_s
                                               << QString();
        QTest::newRow("challenge, three digits") << Kind::Challenge << false << u"123"_s << u"123"_s << QString();
        // A challenge with no input stays silent, unlike an enrolment, which asks for the digits.
        QTest::newRow("challenge, nothing") << Kind::Challenge << false << QString() << QString() << QString();
        // A recovery code is trimmed and put in upper case before it is sent, so " abcd-1 "
        // arrives as "ABCD-1". The blank one in the next row is empty after trimming and is not
        // sent.
        QTest::newRow("recovery code") << Kind::Challenge << true << u" abcd-1 "_s << u"ABCD-1"_s << QString();
        QTest::newRow("blank recovery code") << Kind::Challenge << true << u"  "_s << QString() << QString();
    }
    // Rows that send nothing end in the first branch, where the message is compared. Rows that
    // send check only the request, because the scripted "{}" holds no token and its outcome is not
    // the subject here.
    void whatIsSent()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, recovery);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        m_server.reply(pathOf(kind), {.body = "{}"});
        Controller controller(targetOf(kind));
        QStringList messages;
        connect(&controller, &Controller::messageRequested, this, [&](const QString &text) { messages.append(text); });
        if (recovery) {
            // The switch has to come before the code is set, since it empties the inputs.
            QVERIFY(controller.toggleRecoveryCode());
            controller.setRecoveryCode(typed);
        } else {
            controller.setCode(typed);
        }
        controller.submit();
        if (sent.isEmpty()) {
            // Nothing was started, so busy must be off at once, without waiting.
            QVERIFY(!controller.isBusy());
            QTest::qWait(50);
            QVERIFY(m_server.requests.isEmpty());
            QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
            return;
        }
        QTRY_VERIFY(!controller.isBusy());
        QCOMPARE(m_server.requests.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(m_server.requests.first().body).object().value(u"code"_s).toString(), sent);
    }

    // Switching empties both inputs, so a code typed before is not sent after switching back.
    void toggleEmptiesTheInputs()
    {
        Controller enrolment(targetOf(Kind::SignInEnrolment));
        // Recovery codes belong to a challenge only; an enrolment refuses the switch and stays as
        // it was.
        QVERIFY(!enrolment.toggleRecoveryCode());
        QVERIFY(!enrolment.usesRecoveryCode());

        m_server.reply("/totp/verify", {.body = "{}"});
        Controller controller(targetOf(Kind::Challenge));
        // Traced through: "123" is dropped by the first switch and "ABCD" by the second, so the
        // first submit has no code to send. The third switch goes back to the recovery input, and
        // the second submit finds that empty too.
        controller.setCode(u"123"_s);
        QVERIFY(controller.toggleRecoveryCode());
        controller.setRecoveryCode(u"ABCD"_s);
        QVERIFY(controller.toggleRecoveryCode());
        controller.submit();
        QVERIFY(controller.toggleRecoveryCode());
        controller.submit();
        QTest::qWait(50);
        QVERIFY(m_server.requests.isEmpty());
    }

    // The owner went while the request ran: its handler is not called.
    void goneOwnerDropsTheAnswer()
    {
        m_server.reply("/totp/verify", {.body = R"({"access_token":"tok"})", .delayMs = 150});
        // Made with new so that it can be destroyed in the middle of the request. The record lives
        // on the stack and outlives it.
        auto *controller = new Controller(targetOf(Kind::Challenge));
        Record seen;
        record(*controller, seen);
        controller->setCode(u"123456"_s);
        controller->submit();
        delete controller;
        // The request still reaches the server after its controller is gone. The wait of 300 ms
        // then outlasts the reply delay of 150 ms, so a late call of the handler would be seen.
        QTRY_COMPARE(m_server.requests.size(), 1);
        QTest::qWait(300);
        QVERIFY(seen.accepted.isEmpty());
    }

private:
    TlsFixtureServer m_server;
    // The order of these members matters: the preferences take their path from the directory, and
    // the device context is built on both stores. Destruction runs the other way, so the context
    // goes first and the directory after the preferences.
    QTemporaryDir m_dir;
    PreferencesStore m_preferences{m_dir.filePath(u"preferences.json"_s)};
    MemorySecureStore m_secure;
    std::unique_ptr<DeviceContext> m_device;
};

// The controller needs an event loop but no window, so a core application is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(AuthenticatorControllerTest)
#include "test_authenticator_controller.moc"
