#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include "account/browser_sign_in/browser_callback_relay.h"
#include "account/browser_sign_in/browser_sign_in.h"
#include "account/browser_sign_in/browser_sign_in_buttons.h"
#include "account/browser_sign_in/browser_sign_in_provider_icon.h"
#include "account/browser_sign_in/browser_sign_in_system_window.h"
#include "account/browser_sign_in/oidc_error.h"
#include "account/browser_sign_in/pkce.h"
#include "account_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/net/api_error.h"
#include "foundation/navigation/messenger.h"
#include "l10n/api_error_texts.h"
#include "tls_fixture_server.h"
#include "account/browser_sign_in/browser_sign_in_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// What one press of a button left behind.
struct Press
{
    // Stays empty when the sign-in was refused, failed or never started.
    std::optional<QJsonObject> answer;
    // The addresses given to the launcher, in order; a normal press leaves exactly one.
    QStringList opened;
};
} // namespace

class BrowserSignInTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // One process serves the whole class, so its request counts keep growing from test to test
        // and have to be compared as differences.
        QVERIFY(m_standin.start());
    }

    void cleanup()
    {
        // The launchers set by the tests refer to local variables of functions that have returned
        // by now. Taking them out here also covers a test that stopped at a failed check.
        SystemBrowserSignInWindow::setDefaultLauncher({});
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
    }

    void callbackQuery_data()
    {
        QTest::addColumn<QString>("callback");
        QTest::addColumn<QString>("handoff");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("hand-off") << u"vantorel://oidc/callback?handoff=abc-123"_s << u"abc-123"_s << QString();
        QTest::newRow("error") << u"vantorel://oidc/callback?error=access_denied"_s << QString()
                               << u"access_denied"_s;
        // A callback with both items is a failure; the hand-off in it must not be used.
        QTest::newRow("error wins over hand-off")
            << u"vantorel://oidc/callback?handoff=abc&error=oidc_email_unverified"_s << QString()
            << u"oidc_email_unverified"_s;
        // An item that is present but empty counts the same as a missing one.
        QTest::newRow("empty hand-off") << u"vantorel://oidc/callback?handoff="_s << QString()
                                        << u"oidc_request_invalid"_s;
        QTest::newRow("neither") << u"vantorel://oidc/callback"_s << QString() << u"oidc_request_invalid"_s;
        // The value is percent-decoded: %2B becomes "+" and %3D becomes "=".
        QTest::newRow("encoded hand-off") << u"vantorel://oidc/callback?handoff=a%2Bb%3D"_s << u"a+b="_s << QString();
    }
    void callbackQuery()
    {
        QFETCH(QString, callback);
        QFETCH(QString, handoff);
        QFETCH(QString, errorCode);
        // readCallback() either returns a result or throws, and an empty errorCode in the row says
        // which is expected. A result where an error was due fails at the first check below; an
        // unexpected error fails at the comparison in the handler.
        try {
            const BrowserSignInResult result = BrowserSignIn::readCallback(QUrl(callback), u"verifier"_s);
            QVERIFY(errorCode.isEmpty());
            QCOMPARE(result.handoffCode, handoff);
            QCOMPARE(result.codeVerifier, u"verifier"_s);
        } catch (const OidcError &error) {
            QCOMPARE(error.code(), errorCode);
            // The error carries only its code. The words are chosen later, when the provider
            // pressed and the language are known.
            QVERIFY(!error.message());
        }
    }

    void authorizationAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << u"https://id.example/authorize?state=1"_s << true;
        QTest::newRow("plain http") << u"http://id.example/authorize"_s << false;
        // The check works on the text as received and wants a lower-case "https". QUrl turns
        // schemes into lower case, so testing a parsed address would let this one through.
        QTest::newRow("upper-case scheme") << u"HTTPS://id.example/authorize"_s << false;
        QTest::newRow("empty") << QString() << false;
        // The scheme is right, but between the second and third slash there is no host.
        QTest::newRow("no host") << u"https:///authorize"_s << false;
        QTest::newRow("own scheme") << u"vantorel://oidc/callback"_s << false;
    }
    void authorizationAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(BrowserSignIn::isAuthorizationAddress(address), accepted);
    }

    void relayTakesOnlyTheOwnScheme()
    {
        QList<QUrl> received;
        // The relay lives as long as the process, while the lambda writes to a local list. Tying
        // the connection to this object ends it with the function.
        QObject context;
        connect(&BrowserCallbackRelay::instance(), &BrowserCallbackRelay::callbackReceived, &context,
                [&received](const QUrl &url) { received.append(url); });
        QVERIFY(!BrowserCallbackRelay::instance().deliver(u"https://example.com/?handoff=1"_s));
        // Begins with the letters of the own scheme but is a different one, so a plain prefix test
        // without the colon would wrongly accept it.
        QVERIFY(!BrowserCallbackRelay::instance().deliver(u"vantorelx://oidc/callback?handoff=1"_s));
        QVERIFY(BrowserCallbackRelay::instance().deliver(u"vantorel://oidc/callback?handoff=1"_s));
        // The signal is delivered within deliver(), so the list can be checked without waiting.
        // One entry shows that the two refused addresses were not passed on either.
        QCOMPARE(received.size(), 1);
        QCOMPARE(QUrlQuery(received.first()).queryItemValue(u"handoff"_s), u"1"_s);
    }

    // The test plays the browser: the identity page's 302 is read and its "vantorel:" address
    // handed to the relay, as the shell does for a second start.
    void handOffSignsIn()
    {
        test::AuthFixture fixture(m_standin.backendUrl());
        const Press press = pressProvider(fixture, u"demo_id"_s, {});
        QVERIFY(press.answer);
        QCOMPARE(press.opened.size(), 1);
        QVERIFY(press.opened.first().startsWith(m_standin.webUrl() + u"/identity/demo_id/authorize?"_s));
        QVERIFY(press.answer->contains(u"access_token"_s));
        QCOMPARE(press.answer->value(u"email"_s).toString(), u"demo@vantorel.local"_s);
        QVERIFY(!Messenger::current()->isShowingMessage());
    }

    void callbackErrorShowsItsOwnText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        // The callback names no provider: the text names the one pressed.
        QTest::newRow("catalogue code") << u"oidc_email_unverified"_s
                                        << u"Your demo_sso account email address is not verified."_s;
        // A code without a text of its own gives the general word; the raw code from the address
        // is not shown to the user.
        QTest::newRow("unknown code") << u"access_denied"_s << u"Error"_s;
    }
    void callbackErrorShowsItsOwnText()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        test::AuthFixture fixture(m_standin.backendUrl());
        // The extra item makes the identity page redirect back with an error in place of a
        // hand-off.
        const Press press = pressProvider(fixture, u"demo_sso"_s, {{u"error"_s, code}});
        QVERIFY(!press.answer);
        // Errors that arrive in the callback are shown without the "Login failed:" prefix that
        // refusals of the exchange get.
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(Messenger::current()->currentText(), shown);
    }

    void cancelShowsNothing()
    {
        test::AuthFixture fixture(m_standin.backendUrl());
        int opened = 0;
        // Counts the call and reports success in one expression: after the increment the count is
        // above zero, so the result is true. No callback follows, which leaves the sign-in
        // waiting.
        SystemBrowserSignInWindow::setDefaultLauncher([&opened](const QUrl &) { return ++opened > 0; });
        std::optional<QJsonObject> answer;
        BrowserSignInButtons *buttons = showButtons(fixture, answer);
        // The buttons are made only after the list of providers has arrived, so each test waits
        // for the one it needs.
        QTRY_VERIFY(buttons->findChild<QPushButton *>(u"oidc-sign-in:demo_id"_s));
        buttons->findChild<QPushButton *>(u"oidc-sign-in:demo_id"_s)->click();

        QDialog *waiting = nullptr;
        QTRY_VERIFY((waiting = fixture.root->window()->findChild<QDialog *>(u"oidc-waiting-dialog"_s)));
        QTRY_VERIFY(waiting->isVisible());
        // While one sign-in runs, the other providers cannot be started.
        QVERIFY(!buttons->findChild<QPushButton *>(u"oidc-sign-in:demo_sso"_s)->isEnabled());
        // What to do when the browser shows nothing, and the address to do it with.
        QCOMPARE(waiting->findChild<QLabel *>(u"oidc-waiting-text"_s)->text(),
                 u"Finish signing in in your browser. If nothing happens, copy this address into your browser:"_s);
        auto *address = waiting->findChild<QLineEdit *>(u"oidc-waiting-address"_s);
        QVERIFY(address->isVisible() && address->isReadOnly());
        QVERIFY(address->text().startsWith(m_standin.webUrl() + u"/identity/demo_id/authorize?state="_s));
        waiting->findChild<QPushButton *>(u"oidc-waiting-cancel"_s)->click();

        // The running provider is cleared when the sign-in has ended; only then are the checks on
        // what it left behind meaningful.
        QTRY_VERIFY(!buttons->runningProvider());
        QCOMPARE(opened, 1);
        QVERIFY(!answer);
        // Gives a late message 50 ms to appear, since its absence cannot be waited for.
        QTest::qWait(50);
        QVERIFY(!Messenger::current()->isShowingMessage());
        QTRY_VERIFY(buttons->findChild<QPushButton *>(u"oidc-sign-in:demo_id"_s)->isEnabled());
    }

    // Without a usable authorization address the browser is never opened.
    void unusableAuthorizationAddress_data()
    {
        QTest::addColumn<QJsonObject>("startAnswer");
        QTest::newRow("plain http") << QJsonObject{{u"authorization_url"_s, u"http://127.0.0.1/authorize"_s}};
        QTest::newRow("upper-case scheme") << QJsonObject{{u"authorization_url"_s, u"HTTPS://127.0.0.1/authorize"_s}};
        QTest::newRow("missing") << QJsonObject{};
        // A number in place of the text is handled like a missing address.
        QTest::newRow("not a text") << QJsonObject{{u"authorization_url"_s, 7}};
    }
    void unusableAuthorizationAddress()
    {
        QFETCH(QJsonObject, startAnswer);
        test::TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/auth/oidc/providers", {.body = json({{u"providers"_s, QJsonArray{u"corp_sso"_s}}})});
        server.reply("/auth/oidc/corp_sso/start", {.body = json(startAnswer)});
        test::AuthFixture fixture(server.baseUrl());
        int opened = 0;
        SystemBrowserSignInWindow::setDefaultLauncher([&opened](const QUrl &) { return ++opened > 0; });
        std::optional<QJsonObject> answer;
        BrowserSignInButtons *buttons = showButtons(fixture, answer);
        QTRY_VERIFY(buttons->findChild<QPushButton *>(u"oidc-sign-in:corp_sso"_s));
        buttons->findChild<QPushButton *>(u"oidc-sign-in:corp_sso"_s)->click();

        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        // All four rows give the same text. The fault is found by the client before the browser
        // step, so there is no "Login failed:" in front.
        QCOMPARE(Messenger::current()->currentText(), u"Invalid sign-in request. Please try again."_s);
        // The launcher would have raised the count before anything else, so zero proves that the
        // address was rejected first.
        QCOMPARE(opened, 0);
        QTRY_VERIFY(!buttons->runningProvider());
    }

    // A browser that cannot be opened is no failure: the dialog says so in the language, shows the
    // address to copy, and a sign-in finished from that address comes through.
    void unopenedBrowserLeavesTheAddressToCopy_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << AppLanguage::English
                            << u"Your browser could not be opened. To sign in, copy this address into a browser on "
                               u"this computer:"_s;
        QTest::newRow("ms") << AppLanguage::Malay
                            << u"Pelayar anda tidak dapat dibuka. Untuk log masuk, salin alamat ini ke dalam "
                               u"pelayar pada komputer ini:"_s;
        QTest::newRow("zh") << AppLanguage::SimplifiedChinese << u"无法打开您的浏览器。要登录，请将此地址复制到这台电脑上的浏览器中："_s;
        QTest::newRow("zh_Hant") << AppLanguage::TraditionalChinese
                                 << u"無法開啟您的瀏覽器。若要登入，請將此網址複製到這台電腦上的瀏覽器中："_s;
    }
    void unopenedBrowserLeavesTheAddressToCopy()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, text);
        test::AuthFixture fixture(m_standin.backendUrl());
        // Set before the buttons and the dialog are made, so that their texts are created in the
        // row's language.
        AppLocalizations::setCurrent(language);
        QStringList launched;
        SystemBrowserSignInWindow::setDefaultLauncher([&launched](const QUrl &url) {
            launched.append(url.toString());
            // False tells the sign-in that the browser did not open. The dialog appears all the
            // same, with its other text.
            return false;
        });
        std::optional<QJsonObject> answer;
        BrowserSignInButtons *buttons = showButtons(fixture, answer);
        QTRY_VERIFY(buttons->findChild<QPushButton *>(u"oidc-sign-in:demo_id"_s));
        buttons->findChild<QPushButton *>(u"oidc-sign-in:demo_id"_s)->click();

        QDialog *waiting = nullptr;
        QTRY_VERIFY((waiting = fixture.root->window()->findChild<QDialog *>(u"oidc-waiting-dialog"_s)));
        QTRY_VERIFY(waiting->isVisible());
        QCOMPARE(launched.size(), 1);
        QCOMPARE(waiting->findChild<QLabel *>(u"oidc-waiting-text"_s)->text(), text);
        auto *address = waiting->findChild<QLineEdit *>(u"oidc-waiting-address"_s);
        // The dialog shows the very address the launcher was given, so a sign-in from the copy
        // carries the same state and challenge.
        QCOMPARE(address->text(), launched.first());
        QVERIFY(address->isReadOnly());
        QVERIFY(!Messenger::current()->isShowingMessage());

        // The user pasted the address into a browser by hand.
        BrowserCallbackRelay::instance().deliver(test::identityPageRedirect(QUrl(address->text())));
        // The sign-in was still listening although the launch failed, so the late callback
        // completes it like any other.
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->value(u"email"_s).toString(), u"demo@vantorel.local"_s);
        QVERIFY(!Messenger::current()->isShowingMessage());
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // The stand-in's refusals of a browser sign-in, as the user reads them in the language.
    void standinRefusalsReadInTheLanguage_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("administrator en")
            << u"admin"_s << AppLanguage::English
            << u"Login failed: Administrator accounts sign in with email and password only."_s;
        QTest::newRow("administrator ms")
            << u"admin"_s << AppLanguage::Malay
            << u"Log masuk gagal: Akaun pentadbir hanya boleh log masuk dengan e-mel dan kata laluan."_s;
        QTest::newRow("administrator zh_Hant") << u"admin"_s << AppLanguage::TraditionalChinese
                                               << u"登入失敗: 管理員帳戶只能使用電子郵件和密碼登入。"_s;
        // Here a password account exists under the e-mail but has no link to the provider. The
        // text names demo_id as it is, because it has no display name.
        QTest::newRow("unlinked password account en")
            << u"unlinked"_s << AppLanguage::English
            << u"Login failed: An account with this email already exists. Sign in with your password, then connect "
               u"demo_id in Settings > Profiles > Linked accounts."_s;
        QTest::newRow("unlinked password account zh")
            << u"unlinked"_s << AppLanguage::SimplifiedChinese
            << u"登录失败: 使用此电子邮件的账户已存在。请使用密码登录，然后在“设置 > 个人资料 > 已关联账户”中关联 demo_id。"_s;
    }
    void standinRefusalsReadInTheLanguage()
    {
        QFETCH(QString, who);
        QFETCH(AppLanguage, language);
        QFETCH(QString, shown);
        test::AuthFixture fixture(m_standin.backendUrl());
        AppLocalizations::setCurrent(language);
        // The second case takes a fresh account per row, so no row depends on what an earlier one
        // did to it.
        const QString email = who == u"admin"_s ? u"admin@vantorel.local"_s : test::freshAccount();
        // Taken before the press: the process is shared, so only the difference says something
        // about this row.
        const int exchanges = m_standin.requestCount(u"/auth/oidc/exchange"_s);
        // The e-mail item chooses the person the identity page signs in.
        const Press press = pressProvider(fixture, u"demo_id"_s, {{u"email"_s, email}});
        // Put back before the checks, because a failed check leaves the function at once and would
        // carry the language into the next row.
        AppLocalizations::setCurrent(AppLanguage::English);
        QVERIFY(!press.answer);
        // Exactly one more exchange: the browser step went through, the refusal came from the
        // exchange, and it was not repeated.
        QCOMPARE(m_standin.requestCount(u"/auth/oidc/exchange"_s), exchanges + 1);
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(Messenger::current()->currentText(), shown);
        QVERIFY(!fixture.session.hasToken());
    }

    // A refusal names the provider the answer gives; without one, the provider the user pressed.
    void refusalNamesTheProvider_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The button pressed is "google", so the text falls back to its display name, Google.
        QTest::newRow("no provider in the answer")
            << QByteArray(R"({"error":{"code":"oidc_account_exists_link_required","message":"An account exists."}})")
            << u"Login failed: An account with this email already exists. Sign in with your password, then connect "
               u"Google in Settings > Profiles > Linked accounts."_s;
        // The answer names another provider than the one pressed, and the answer wins: the text
        // says Apple although the Google button was used.
        QTest::newRow("the answer's provider")
            << QByteArray(R"({"error":{"code":"oidc_email_unverified","message":null,"params":{"provider":"apple"}}})")
            << u"Login failed: Your Apple account email address is not verified."_s;
    }
    void refusalNamesTheProvider()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        test::TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/auth/oidc/providers", {.body = json({{u"providers"_s, QJsonArray{u"google"_s}}})});
        // The address only has to pass the client's check. Nothing requests it, as the launcher
        // below takes the browser's place.
        server.reply("/auth/oidc/google/start",
                     {.body = json({{u"authorization_url"_s, QString(server.baseUrl() + u"/authorize"_s)}})});
        server.reply("/auth/oidc/exchange", {.status = 409, .body = body});
        test::AuthFixture fixture(server.baseUrl());
        SystemBrowserSignInWindow::setDefaultLauncher([](const QUrl &) {
            // The zero timer delivers the callback on the next turn of the event loop, after the
            // launcher has returned, as a real browser would answer only after its start.
            QTimer::singleShot(0, [] { BrowserCallbackRelay::instance().deliver(u"vantorel://oidc/callback?handoff=h1"_s); });
            return true;
        });
        std::optional<QJsonObject> answer;
        BrowserSignInButtons *buttons = showButtons(fixture, answer);
        QTRY_VERIFY(buttons->findChild<QPushButton *>(u"oidc-sign-in:google"_s));
        buttons->findChild<QPushButton *>(u"oidc-sign-in:google"_s)->click();
        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(Messenger::current()->currentText(), shown);
        QVERIFY(!answer);
    }

    void refusedExchangeIsALoginFailure()
    {
        test::TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/auth/oidc/providers", {.body = json({{u"providers"_s, QJsonArray{u"google"_s}}})});
        server.reply("/auth/oidc/google/start",
                     {.body = json({{u"authorization_url"_s, QString(server.baseUrl() + u"/authorize"_s)}})});
        // The code alone decides the text; a null message in the answer must neither be shown nor
        // get in the way.
        server.reply("/auth/oidc/exchange",
                     {.status = 400, .body = R"({"error":{"code":"oidc_request_expired","message":null}})"});
        test::AuthFixture fixture(server.baseUrl());
        SystemBrowserSignInWindow::setDefaultLauncher([](const QUrl &) {
            QTimer::singleShot(0, [] { BrowserCallbackRelay::instance().deliver(u"vantorel://oidc/callback?handoff=h1"_s); });
            return true;
        });
        std::optional<QJsonObject> answer;
        BrowserSignInButtons *buttons = showButtons(fixture, answer);
        QTRY_VERIFY(buttons->findChild<QPushButton *>(u"oidc-sign-in:google"_s));
        // A known provider is shown under its display name, whereas the unknown demo_id appears as
        // it is.
        QCOMPARE(buttons->findChild<QPushButton *>(u"oidc-sign-in:google"_s)->text(), u"Continue with Google"_s);
        buttons->findChild<QPushButton *>(u"oidc-sign-in:google"_s)->click();

        QTRY_VERIFY(Messenger::current()->isShowingMessage());
        QCOMPARE(Messenger::current()->currentText(),
                 u"Login failed: The sign-in request expired. Please try again."_s);
        QVERIFY(!answer);

        // The start carried the platform and an S256 challenge; the exchange the verifier of it.
        const auto startRequest = std::find_if(server.requests.cbegin(), server.requests.cend(),
                                               [](const auto &r) { return r.path == "/auth/oidc/google/start"; });
        const auto exchangeRequest = std::find_if(server.requests.cbegin(), server.requests.cend(),
                                                  [](const auto &r) { return r.path == "/auth/oidc/exchange"; });
        // Both iterators are checked here because the lines below follow them.
        QVERIFY(startRequest != server.requests.cend() && exchangeRequest != server.requests.cend());
        const QJsonObject start = QJsonDocument::fromJson(startRequest->body).object();
        const QJsonObject exchange = QJsonDocument::fromJson(exchangeRequest->body).object();
        QCOMPARE(start.value(u"platform"_s).toString(), BrowserSignIn::platformName());
        QCOMPARE(exchange.value(u"handoff_code"_s).toString(), u"h1"_s);
        // Computes the challenge anew from the verifier in the exchange and compares it with the
        // one sent at the start. They agree only if both requests used the same PKCE pair.
        QCOMPARE(codeChallengeFor(exchange.value(u"code_verifier"_s).toString()),
                 start.value(u"code_challenge"_s).toString());
        // The zone comes from the function that showButtons() hands to the buttons.
        QCOMPARE(exchange.value(u"timezone"_s).toString(), u"Asia/Kuala_Lumpur"_s);
        QCOMPARE(exchange.value(u"locale"_s).toString(), u"en"_s);
        QVERIFY(exchange.value(u"device_context"_s).toObject().contains(u"installation_id"_s));
        QVERIFY(!exchangeRequest->headers.contains("authorization"));
    }

    void noProvidersShowNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An empty list, a wrong type and a server error are all treated alike: no button and no
        // complaint.
        QTest::newRow("empty list") << 200 << QByteArray(R"({"providers":[]})");
        QTest::newRow("not a list") << 200 << QByteArray(R"({"providers":"google"})");
        QTest::newRow("server error") << 500 << QByteArray(R"({"detail":"boom"})");
    }
    void noProvidersShowNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        test::TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/auth/oidc/providers", {.status = status, .body = body});
        test::AuthFixture fixture(server.baseUrl());
        std::optional<QJsonObject> answer;
        BrowserSignInButtons *buttons = showButtons(fixture, answer);
        // Waits for the list request first, so that the 100 ms below count from a moment when the
        // answer is due. Without it the checks could pass before anything was asked.
        QTRY_COMPARE(server.requests.size(), 1);
        QTest::qWait(100);
        QVERIFY(buttons->providers().isEmpty());
        QVERIFY(buttons->findChildren<QPushButton *>().isEmpty());
        // Without buttons the widget asks for no height, so it leaves no gap on the sign-in
        // screen.
        QCOMPARE(buttons->sizeHint().height(), 0);
    }

    void unknownProviderGetsANeutralMark()
    {
        QCOMPARE(providerGlyph(u"google"_s), ProviderGlyph::Monogram);
        // Written with a capital, so the lookup must not depend on the case of the name.
        QCOMPARE(providerGlyph(u"Microsoft"_s), ProviderGlyph::Monogram);
        QCOMPARE(providerGlyph(u"demo_id"_s), ProviderGlyph::Key);
        QCOMPARE(BrowserSignInButtons::buttonText(u"demo_id"_s), u"Continue with demo_id"_s);
    }

    // The stand-in's exchange holds the client to its challenge and spends a hand-off once.
    void exchangeChecksTheVerifier()
    {
        test::AuthFixture fixture(m_standin.backendUrl());
        QString verifier;
        const QString handoff = handOffFromStandin(verifier);
        QVERIFY(!handoff.isEmpty());
        const ApiClient api;
        // One character too many makes the verifier miss its challenge. This attempt also spends
        // the hand-off, so the order of the two calls matters.
        QCOMPARE(exchangeFailure(exchangeBrowserSignIn(api, handoff, verifier + u'x', u"en"_s, u"UTC"_s)),
                 u"oidc_verification_failed"_s);
        // The right verifier comes too late: the hand-off is spent, and the error is the one for
        // an expired request, not for a failed verification.
        QCOMPARE(exchangeFailure(exchangeBrowserSignIn(api, handoff, verifier, u"en"_s, u"UTC"_s)),
                 u"oidc_request_expired"_s);
    }

private:
    BrowserSignInButtons *showButtons(test::AuthFixture &fixture, std::optional<QJsonObject> &answer)
    {
        auto *screen = new QWidget();
        auto *layout = new QVBoxLayout(screen);
        auto *buttons = new BrowserSignInButtons(
            fixture.locale,
            [&answer](QJsonObject received) -> QCoro::Task<> {
                // Writes to the caller's variable, which therefore has to stay alive as long as a
                // sign-in may still finish.
                answer = std::move(received);
                co_return;
            },
            [] { return u"Asia/Kuala_Lumpur"_s; }, screen);
        layout->addWidget(buttons);
        // Pushing puts the screen into the window, so the buttons can be pressed and their dialog
        // becomes visible.
        fixture.navigator().push(screen);
        return buttons;
    }

    // Presses the provider's button and plays the browser with the extra query items.
    Press pressProvider(test::AuthFixture &fixture, const QString &provider,
                        const QList<std::pair<QString, QString>> &extra)
    {
        Press press;
        // The launcher refers to the local result and stays set after the return, until cleanup()
        // or another call replaces it. A test that presses another button afterwards has to set a
        // launcher first.
        SystemBrowserSignInWindow::setDefaultLauncher([&press, extra](const QUrl &url) {
            press.opened.append(url.toString());
            // Address and extra items are copied into the timer's function, as it runs when the
            // launcher's own arguments are gone.
            QTimer::singleShot(0, [url, extra] {
                BrowserCallbackRelay::instance().deliver(test::identityPageRedirect(url, extra));
            });
            return true;
        });
        BrowserSignInButtons *buttons = showButtons(fixture, press.answer);
        const QString key = u"oidc-sign-in:"_s + provider;
        // If the button does not appear in time, the press comes back empty and the checks of the
        // calling test report it.
        if (!QTest::qWaitFor([&] { return buttons->findChild<QPushButton *>(key) != nullptr; }))
            return press;
        buttons->findChild<QPushButton *>(key)->click();
        // Two waits in a row: first for the sign-in to begin, then for its end. With the second
        // alone, a sign-in that has not begun yet would look finished. One that ended before the
        // first look costs the full second here and nothing more.
        QTest::qWaitFor([&] { return buttons->runningProvider().has_value(); }, 1000);
        QTest::qWaitFor([&] { return !buttons->runningProvider().has_value(); });
        return press;
    }

    QString handOffFromStandin(QString &verifier)
    {
        // Does by hand what the buttons do, from PKCE pair to redirect, but stops before the
        // exchange. The caller gets the hand-off still unspent, with the verifier that belongs to
        // it through the reference.
        const PkcePair pkce = PkcePair::generate();
        verifier = pkce.verifier;
        const QJsonObject start = test::runTask(browserSignInStart(ApiClient(), 
            u"demo_id"_s, QJsonObject{{u"platform"_s, u"linux"_s}, {u"code_challenge"_s, pkce.challenge}},
            u"login"_s, std::nullopt));
        const QString location =
            test::identityPageRedirect(QUrl(start.value(u"authorization_url"_s).toString()));
        // An error in the redirect would be thrown as OidcError, which is not caught here and so
        // ends the test.
        return BrowserSignIn::readCallback(QUrl(location), verifier).handoffCode;
    }

    static QString exchangeFailure(QCoro::Task<QJsonObject> task)
    {
        try {
            // QCoro tasks can be moved but not copied, so the task is passed on with std::move().
            test::runTask(std::move(task));
        } catch (const ApiError &error) {
            return error.code();
        }
        // Reached when the exchange succeeded. The empty code matches none of the expected ones,
        // so an accepted hand-off fails the test.
        return {};
    }

    test::StandinProcess m_standin;
};

// As the class stands in this .cpp file, its moc output is included after it; without that the
// slots would not be found or linked.
QTEST_MAIN(BrowserSignInTest)
#include "test_browser_sign_in.moc"
