/*
 * Checks the authenticator screens one at a time against a local TLS server whose replies each
 * test sets itself. Before each test or data row, init() builds a new server and fixture and puts
 * a plain widget at the bottom of the navigator; cleanup() takes them down again. A test sets a
 * reply, pushes a screen, types a code, then looks at the recorded requests, the message bar, the
 * session and the navigator. The last test leaves the network out and examines the QR code, first
 * as modules and then as drawn pixels.
 */
#include <QDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "account/second_factor/authenticator_challenge_screen.h"
#include "account/second_factor/authenticator_setup_screen.h"
#include "foundation/widgets/code_entry_field.h"
#include "account/second_factor/qr_code_view.h"
#include "auth_fixture.h"
#include "foundation/navigation/messenger.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// The e-mail differs from the ones the screens are opened with, so a test can tell which of the
// two ends up in the session.
const QByteArray kSignedIn = R"({"access_token":"tok-1","email":"a@b.c","timezone":"Asia/Tokyo"})";

QJsonObject bodyOf(const test::TlsFixtureServer::Request &request)
{
    // A body that is not a JSON object becomes an empty object, so the comparisons on its members
    // fail instead of crashing.
    return QJsonDocument::fromJson(request.body).object();
}
} // namespace

class AuthenticatorScreensTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths to separate locations, which keeps the tests away from
    // the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_server = std::make_unique<test::TlsFixtureServer>();
        // The server listens before its address is read for the fixture in the next line.
        QVERIFY(m_server->listen());
        m_fixture = std::make_unique<test::AuthFixture>(m_server->baseUrl());
        // The bottom screen: tests see it again after a pop, and see it replaced by the home shell
        // after a sign-in.
        auto *base = new QWidget();
        base->setObjectName(u"sign_in_screen"_s);
        m_fixture->navigator().replaceAll(base);
    }

    void cleanup()
    {
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
        // The reverse of init(): the screens and their requests go before the server they talk to.
        // The messages are cleared first, while the fixture still exists.
        m_fixture.reset();
        m_server.reset();
    }

    // What Verify sends: what was typed, without a length test; a recovery code trimmed and in
    // capitals; nothing for an empty value.
    void challengeSendsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("recovery");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing is sent
        // Three digits do not fill the field, so nothing is sent until the button is pressed.
        QTest::newRow("three digits") << false << u"123"_s << u"123"_s;
        QTest::newRow("no digits") << false << QString() << QString();
        QTest::newRow("recovery code") << true << u"  abcd-efgh "_s << u"ABCD-EFGH"_s;
        // Three blanks are trimmed to nothing, so this row counts as an empty value.
        QTest::newRow("blank recovery code") << true << u"   "_s << QString();
    }
    void challengeSendsWhatWasTyped()
    {
        QFETCH(bool, recovery);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // A refusal is enough here: it ends the busy state and leaves the screen in place, so the
        // request can be examined afterwards.
        m_server->reply("/totp/verify", {.status = 400, .body = R"({"error":{"code":"authenticator_code_invalid"}})"});
        auto *screen = new AuthenticatorChallengeScreen(m_fixture->services, u"user@vantorel.local"_s,
                                                        u"challenge-1"_s, false);
        m_fixture->navigator().push(screen);
        if (recovery) {
            screen->toggleRecoveryCode();
            QTest::keyClicks(screen->findChild<QLineEdit *>(u"authenticator_recovery_code_field"_s), typed);
        } else {
            screen->findChild<CodeEntryField *>()->box(0)->setText(typed);
        }
        // Pressed in every row, since none of the typed values is a full six-digit code that would
        // be sent by itself.
        screen->findChild<QPushButton *>(u"authenticator_challenge_verify_button"_s)->click();

        if (sent.isEmpty()) {
            // That nothing happens cannot be polled for, so the test gives a request 100 ms to
            // show up and then checks that none did.
            QTest::qWait(100);
            QVERIFY(m_server->requests.isEmpty());
            QVERIFY(!Messenger::current()->isShowingMessage());
            return;
        }
        // Relies on the click having made the screen busy before it returned. Otherwise this wait
        // would end at once and the next line would find no request.
        QTRY_VERIFY(!screen->isBusy());
        QCOMPARE(m_server->requests.size(), 1);
        const test::TlsFixtureServer::Request &request = m_server->requests.first();
        // The user is not signed in yet; the challenge token in the body stands for the first
        // step.
        QVERIFY(!request.headers.contains("authorization"));
        const QJsonObject body = bodyOf(request);
        QCOMPARE(body.value(u"code"_s).toString(), sent);
        QCOMPARE(body.value(u"email"_s).toString(), u"user@vantorel.local"_s);
        QCOMPARE(body.value(u"challenge_token"_s).toString(), u"challenge-1"_s);
        QVERIFY(DeviceContext::isValidInstallationId(
            body.value(u"device_context"_s).toObject().value(u"installation_id"_s).toString()));
        // The reply carried only a code, so the sentence after the colon is the client's own text
        // for it.
        QCOMPARE(Messenger::current()->currentText(), u"Verification failed: Invalid authenticator code"_s);
    }

    void refusalsKeepTheScreen_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Status 200 alone is no success: without a token the screen reports a failure, with no
        // reason after it.
        QTest::newRow("answer without token") << 200 << QByteArray("{}") << u"Verification failed"_s;
        QTest::newRow("coded refusal") << 400 << QByteArray(R"({"error":{"code":"authenticator_request_invalid"}})")
                                       << u"Verification failed: Invalid or expired authenticator request"_s;
        // An empty message tells the test to check only the beginning of the text, because the
        // rest depends on how the parse error is worded.
        QTest::newRow("not an object") << 200 << QByteArray("[]") << QString();
    }
    void refusalsKeepTheScreen()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_server->reply("/totp/verify", {.status = status, .body = body});
        auto *screen = new AuthenticatorChallengeScreen(m_fixture->services, u"user@vantorel.local"_s, u"c"_s, true);
        m_fixture->navigator().push(screen);
        // Filling all six boxes sends the code without a press of the button, so the screen is
        // busy in the next line.
        screen->findChild<CodeEntryField *>()->box(0)->setText(u"123456"_s);
        QVERIFY(screen->isBusy());
        QTRY_VERIFY(!screen->isBusy());
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        if (!message.isEmpty())
            QCOMPARE(Messenger::current()->currentText(), message);
        else
            QVERIFY(Messenger::current()->currentText().startsWith(u"Verification failed: "_s));
        QCOMPARE(m_fixture->navigator().top(), screen);
        // The sixth box still holds the 6 of 123456: the user can correct the code instead of
        // typing it anew.
        QCOMPARE(screen->findChild<CodeEntryField *>()->box(5)->text(), u"6"_s);
        QVERIFY(!m_fixture->session.hasToken());
    }

    void challengeSignsIn()
    {
        m_server->reply("/totp/verify", {.body = kSignedIn});
        auto *screen = new AuthenticatorChallengeScreen(m_fixture->services, u"user@vantorel.local"_s, u"c"_s, true);
        m_fixture->navigator().push(screen);
        screen->findChild<CodeEntryField *>()->box(0)->setText(u"123456"_s);
        QTRY_COMPARE(m_fixture->navigator().top()->objectName(), u"home_shell"_s);
        QCOMPARE(m_fixture->session.token(), std::optional(u"tok-1"_s));
        // The e-mail of the sign-in, not the answer's; the zone of the answer.
        QCOMPARE(m_fixture->session.email(), std::optional(u"user@vantorel.local"_s));
        QCOMPARE(m_fixture->session.timezone(), u"Asia/Tokyo"_s);
        // Comes from the last constructor argument, true here; the answer has no such member.
        QVERIFY(m_fixture->session.rememberMe());
    }

    void leavingDropsTheAnswer()
    {
        // The delay leaves time to close the screen while the answer is still on its way.
        m_server->reply("/totp/verify", {.body = kSignedIn, .delayMs = 300});
        auto *screen = new AuthenticatorChallengeScreen(m_fixture->services, u"user@vantorel.local"_s, u"c"_s, false);
        m_fixture->navigator().push(screen);
        screen->findChild<CodeEntryField *>()->box(0)->setText(u"123456"_s);
        QVERIFY(screen->isBusy());
        // The screen must not be used after this line, since popping may destroy it. The checks
        // below go through the server, the session and the navigator instead.
        m_fixture->navigator().pop();
        QTRY_COMPARE(m_server->requests.size(), 1);
        // Twice the 300 ms delay, counted from the arrival of the request, so the answer has come
        // and had its chance to sign in or show a message.
        QTest::qWait(600);
        QVERIFY(!m_fixture->session.hasToken());
        QVERIFY(!Messenger::current()->isShowingMessage());
        QCOMPARE(m_fixture->navigator().top()->objectName(), u"sign_in_screen"_s);
    }

    void switchingBackShowsAnEmptyField()
    {
        auto *screen = new AuthenticatorChallengeScreen(m_fixture->services, u"u@v.w"_s, u"c"_s, false);
        m_fixture->navigator().push(screen);
        CodeEntryField *first = screen->findChild<CodeEntryField *>();
        // Two digits only: a full code would be sent and make the screen busy.
        first->box(0)->setText(u"12"_s);
        auto *toggle = screen->findChild<QPushButton *>(u"authenticator_recovery_toggle"_s);
        QCOMPARE(toggle->text(), u"Use a recovery code"_s);
        toggle->click();
        QCOMPARE(toggle->text(), u"Use an authenticator code"_s);
        QTest::keyClicks(screen->findChild<QLineEdit *>(u"authenticator_recovery_code_field"_s), u"abc"_s);
        toggle->click();
        // Switching back builds a new field, and the old one may live on until the event loop
        // deletes it. The wait for exactly one field makes sure that findChild() below returns the
        // new one.
        QTRY_COMPARE(screen->findChildren<CodeEntryField *>().size(), 1);
        CodeEntryField *second = screen->findChild<CodeEntryField *>();
        // The old pointer is only compared here, not followed, because its field is gone.
        QVERIFY(second != first);
        QVERIFY(second->box(0)->text().isEmpty());
        QVERIFY(screen->findChild<QLineEdit *>(u"authenticator_recovery_code_field"_s)->text().isEmpty());
        // Nothing typed in the new field: Verify sends nothing.
        screen->findChild<QPushButton *>(u"authenticator_challenge_verify_button"_s)->click();
        QTest::qWait(50);
        QVERIFY(m_server->requests.isEmpty());
    }

    void setupAsksForSixDigits()
    {
        auto *screen = new AuthenticatorSetupScreen(m_fixture->services, u"u@v.w"_s, u"otpauth://totp/x?secret=AA"_s,
                                                    u"setup-1"_s, false);
        m_fixture->navigator().push(screen);
        screen->findChild<CodeEntryField *>()->box(0)->setText(u"12345"_s);
        // Unlike the challenge, setup tests the length before sending. The message is there as
        // soon as click() returns, since no server is asked.
        screen->findChild<QPushButton *>(u"authenticator_setup_verify_button"_s)->click();
        QCOMPARE(Messenger::current()->currentText(), u"Enter the six-digit authenticator code"_s);
        QTest::qWait(50);
        QVERIFY(m_server->requests.isEmpty());
    }

    void setupAtSignInSendsTheSetupToken()
    {
        m_server->reply("/totp/setup/confirm", {.body = kSignedIn});
        auto *screen = new AuthenticatorSetupScreen(m_fixture->services, u"u@v.w"_s, u"otpauth://totp/x?secret=AA"_s,
                                                    u"setup-1"_s, false);
        m_fixture->navigator().push(screen);
        screen->findChild<CodeEntryField *>()->box(0)->setText(u"654321"_s);
        // This answer has no recovery codes, so the home shell follows directly, without the
        // dialog.
        QTRY_COMPARE(m_fixture->navigator().top()->objectName(), u"home_shell"_s);
        const QJsonObject body = bodyOf(m_server->requests.first());
        QCOMPARE(body.value(u"code"_s).toString(), u"654321"_s);
        QCOMPARE(body.value(u"challenge_token"_s).toString(), u"setup-1"_s);
        QVERIFY(body.value(u"device_context"_s).isObject());
    }

    void profileEnrolment_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("showsCodes");
        QTest::addColumn<bool>("closes");
        QTest::newRow("confirmed with codes")
            << QByteArray(R"({"message":"Authenticator app configured successfully","recovery_codes":["AAAA-1","BBBB-2"]})")
            << true << true;
        // A message without codes still counts as confirmed: the screen closes at once, with no
        // dialog to wait for.
        QTest::newRow("confirmed without codes") << QByteArray(R"({"message":"ok"})") << false << true;
        // An answer with neither a token nor a message is a failure even with status 200, and the
        // screen stays open.
        QTest::newRow("neither token nor message") << QByteArray(R"({"detail":"Nope"})") << false << false;
    }
    void profileEnrolment()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, showsCodes);
        QFETCH(bool, closes);
        m_server->reply("/profile/totp/confirm", {.body = answer});
        // This constructor takes the bearer token from the caller in place of a setup token and a
        // remember flag, which puts the screen into profile mode.
        auto *screen = new AuthenticatorSetupScreen(m_fixture->services, u"u@v.w"_s, u"otpauth://totp/x?secret=AA"_s,
                                                    AuthenticatorSetupScreen::ProfileEnrolment{u"bearer-9"_s});
        QVERIFY(screen->isProfileMode());
        // Stays empty until the screen closes with a result, so "not closed" can be told from
        // "closed with false".
        std::optional<QVariant> result;
        // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
        // named variable that outlives the wait. Calling a temporary would leave the references
        // dangling at the first suspension.
        auto waiter = [&]() -> QCoro::Task<> { result = co_await m_fixture->navigator().pushForResult(screen); };
        // A QCoro task runs at once up to its first suspension, so the screen is already pushed
        // when the code is typed.
        auto running = waiter();
        screen->findChild<CodeEntryField *>()->box(0)->setText(u"111222"_s);

        if (showsCodes) {
            QDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = m_fixture->root->window()->findChild<QDialog *>(u"recovery_codes_dialog"_s)));
            QTRY_VERIFY(dialog->isVisible());
            // The caller gets no result while the codes are on show; the button below releases it.
            QVERIFY(!result);
            dialog->findChild<QPushButton *>(u"recovery_codes_saved_button"_s)->click();
        }
        if (closes) {
            QTRY_VERIFY(result);
            QCOMPARE(result->toBool(), true);
        } else {
            QTRY_VERIFY(!screen->isBusy());
            QVERIFY(!result);
            QCOMPARE(Messenger::current()->currentText(), u"Verification failed"_s);
        }
        const test::TlsFixtureServer::Request &request = m_server->requests.first();
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer bearer-9"));
        // The whole body is compared: in profile mode the code is sent alone, without e-mail,
        // setup token or device context. The inner parentheses keep the commas of the braces from
        // splitting the macro's arguments.
        QCOMPARE(bodyOf(request), (QJsonObject{{u"code"_s, u"111222"_s}}));
        // Enrolling from the profile must not sign in or store the bearer token it was given.
        QVERIFY(!m_fixture->session.hasToken());
    }

    void qrCodeHasFinderPatterns()
    {
        const QString uri = u"otpauth://totp/Vantorel:user%40vantorel.local?secret=JBFHX9CSUMMI2IFV&issuer=Vantorel"_s;
        const QImage modules = QrCodeView::moduleImage(uri);
        QVERIFY(!modules.isNull());
        const int n = modules.width();
        // A QR code is 17 + 4 * version modules wide: 21 for version 1, 25 for version 2. Any
        // other width means the image has a border or is scaled.
        QCOMPARE((n - 17) % 4, 0);
        // Each corner but the bottom right: a dark ring, a light ring, a dark centre.
        for (const QPoint &origin : {QPoint(0, 0), QPoint(n - 7, 0), QPoint(0, n - 7)}) {
            // A finder pattern is 7 by 7 modules. Index 1 is dark: (0, 0) and (6, 6) lie on the
            // outer ring, (1, 1) on the light ring and (3, 3) in the centre.
            QCOMPARE(modules.pixelIndex(origin + QPoint(0, 0)), 1);
            QCOMPARE(modules.pixelIndex(origin + QPoint(6, 6)), 1);
            QCOMPARE(modules.pixelIndex(origin + QPoint(1, 1)), 0);
            QCOMPARE(modules.pixelIndex(origin + QPoint(3, 3)), 1);
        }
        QVERIFY(QrCodeView::moduleImage(QString()).isNull());

        QrCodeView view(uri);
        QCOMPARE(view.size(), QSize(224, 224));
        // grab() renders at the widget's device pixel ratio, so the coordinates below hold for a
        // ratio of 1.
        const QImage shown = view.grab().toImage();
        QCOMPARE(shown.pixelColor(3, 3), QColor(Qt::white));
        // The same whole-number division as the view has to use: at least 20 pixels stay free for
        // the border. With n = 37 a module is 204 / 37 = 5 pixels, the code 185 pixels wide, and
        // left = 39 / 2 = 19.
        const int module = (224 - 20) / n;
        const int left = (224 - module * n) / 2;
        // Samples the middle of a module, away from its edges. With n = 37 that is pixel 19 + 2 =
        // 21 for the dark corner, and 26 for the light module diagonally next to it.
        QCOMPARE(shown.pixelColor(left + module / 2, left + module / 2), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(left + module + module / 2, left + module + module / 2), QColor(Qt::white));
    }

private:
    // Declared before the fixture so that, with members destroyed in reverse order, the server
    // outlives it here too.
    std::unique_ptr<test::TlsFixtureServer> m_server;
    std::unique_ptr<test::AuthFixture> m_fixture;
};

QTEST_MAIN(AuthenticatorScreensTest)
#include "test_authenticator_screens.moc"
