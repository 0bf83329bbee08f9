#pragma once

#include <memory>

#include <QDateTime>
#include <QEventLoop>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include "account/browser_sign_in/browser_callback_relay.h"
#include "account/browser_sign_in/browser_sign_in.h"
#include "account/device_context.h"
#include "account/browser_sign_in/pkce.h"
#include "await.h"
#include "foundation/net/api_client.h"
#include "foundation/net/api_base_url.h"
#include "foundation/app_services.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/navigation/root_view.h"
#include "foundation/settings/secure_store.h"
#include "foundation/servers/server_registry.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/net/tls_trust.h"
#include "foundation/root/app_routes.h"
#include "session_sign_in.h"
#include "standin_process.h"
#include "account/browser_sign_in/browser_sign_in_requests.h"

namespace vantorel::test {

// The application's services over a fresh preferences file and an in-memory secure store, a root
// view with its navigator and message bar, and the sign-in requests aimed at the stand-in.
struct AuthFixture
{
    // Members are built in this order and destroyed in reverse, and later ones take earlier ones
    // as arguments: the preferences need the directory, the stores need the preferences. Keep the
    // order when adding one.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    MemorySecureStore secure;
    DeviceContext device{secure, preferences};
    SessionStore session{secure, preferences};
    ServerRegistry registry{preferences};
    LocaleSettings locale{preferences};
    ThemeSettings theme{preferences};
    TextSizeSettings textSize{preferences};
    AppServices services{session, registry, locale, theme, textSize};
    std::unique_ptr<RootView> root = std::make_unique<RootView>();

    explicit AuthFixture(const QString &backendUrl)
    {
        DeviceContext::install(&device);
        installAppRoutes();
        setAllowedBaseUrls({backendUrl});
        setApiBaseUrl(backendUrl);
        root->resize(800, 760);
        root->show();
    }
    ~AuthFixture()
    {
        // The views go first, while the device context and base address they may use are still in
        // place. Left to the member destructors, the root would outlive both.
        root.reset();
        DeviceContext::install(nullptr);
        resetApiBaseUrlState();
    }
    // A copy would leave the installed device pointer and the references between members aimed at
    // the source object.
    AuthFixture(const AuthFixture &) = delete;
    AuthFixture &operator=(const AuthFixture &) = delete;

    Navigator &navigator() const { return *root->navigator(); }
    // Signs the session in as the account with a token the stand-in mints; returns the token.
    QString signInAs(StandinProcess &standin, const QString &email, SessionSignIn signIn = {})
    {
        // The qualifier is needed because this method's own name hides the free function.
        return test::signInAs(standin, session, email, std::move(signIn));
    }
};

// Plays the browser on the stand-in's identity page: fetches the address (with extra query items
// such as "email" or "error") and returns where its 302 points, without following it.
inline QString identityPageRedirect(const QUrl &authorization, const QList<std::pair<QString, QString>> &extra = {})
{
    QUrl address = authorization;
    QUrlQuery query(address);
    for (const auto &[key, value] : extra)
        query.addQueryItem(key, value);
    address.setQuery(query);
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setSslConfiguration(appSslConfiguration());
    // Qt 6 follows redirects by default, which would replace the 302 and its Location header with
    // the target's answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // On a timeout the reply has no status, toInt() gives 0 and the function returns an empty
    // string.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would not come again and the loop would sit
    // until the timer.
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString location = QString::fromUtf8(reply->rawHeader("Location"));
    delete reply;
    return status == 302 ? location : QString();
}

// A browser sign-in on the stand-in, up to the exchange's answer, as the account given.
inline QJsonObject identityAnswer(const QString &email)
{
    // The challenge goes out with the start request; the verifier stays here until the exchange,
    // where it proves that both came from the same client.
    const PkcePair pkce = PkcePair::generate();
    const QJsonObject start = runTask(browserSignInStart(ApiClient(), 
        QStringLiteral("demo_id"),
        QJsonObject{{QStringLiteral("platform"), QStringLiteral("linux")}, {QStringLiteral("code_challenge"), pkce.challenge}},
        QStringLiteral("login"), std::nullopt));
    const QString location = identityPageRedirect(QUrl(start.value(QStringLiteral("authorization_url")).toString()),
                                                  {{QStringLiteral("email"), email}});
    const BrowserSignInResult result = BrowserSignIn::readCallback(QUrl(location), pkce.verifier);
    return runTask(exchangeBrowserSignIn(ApiClient(), result.handoffCode, result.codeVerifier, QStringLiteral("en"),
                                                     QStringLiteral("UTC")));
}

// RFC 6238 with HMAC-SHA1: the code of a step, with as many digits as asked.
inline QString totpCode(const QByteArray &secret, qint64 step, int digits = 6)
{
    // The step as eight bytes, highest first, filled from the end: step 37037036 is 0x023523EC and
    // ends in 02 35 23 EC.
    QByteArray counter(8, '\0');
    for (int i = 7; i >= 0; --i, step >>= 8)
        counter[i] = char(step & 0xff);
    const QByteArray mac = QMessageAuthenticationCode::hash(counter, secret, QCryptographicHash::Sha1);
    // The low four bits of the last byte give 0 to 15, so the four bytes read below end at index
    // 18 at most, within the 20 of SHA-1.
    const int offset = mac.back() & 0x0f;
    quint64 binary = 0;
    for (int i = 0; i < 4; ++i)
        binary = (binary << 8) | quint8(mac.at(offset + i));
    // Drops the top bit, so the number is the same whether read as signed or unsigned.
    binary &= 0x7fffffff;
    quint64 modulus = 1;
    for (int i = 0; i < digits; ++i)
        modulus *= 10;
    // Pads with zeros on the left: a remainder of 81804 becomes 081804.
    return QStringLiteral("%1").arg(binary % modulus, digits, 10, QLatin1Char('0'));
}

inline qint64 currentTotpStep()
{
    // Reads the system time directly, so a FakeClock does not move it. Seconds 30 to 59 are step
    // 1.
    return QDateTime::currentSecsSinceEpoch() / 30;
}

// The secret of an otpauth address, or of a base32 text.
inline QByteArray base32Secret(const QString &text)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text.toUpper()) {
        const qsizetype value = alphabet.indexOf(c);
        // Skips padding, spaces and dashes instead of failing on them.
        if (value < 0)
            continue;
        // At most 7 bits wait here before 5 more arrive, so older bits shifted out of the 32 were
        // already written.
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        if (bits >= 8) {
            bytes.append(char((buffer >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    }
    // Fewer than 8 leftover bits are dropped: "MY" is 01100 11000, which gives the byte 0x66 and
    // two spare bits.
    return bytes;
}

inline QByteArray otpauthSecret(const QString &uri)
{
    return base32Secret(QUrlQuery(QUrl(uri)).queryItemValue(QStringLiteral("secret")));
}

} // namespace vantorel::test
