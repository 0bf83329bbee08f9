#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include "raw_https_connection.h"
#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
// The browser rows expect this account to have a demo_id link but no demo_sso link.
const QString kDemoEmail = u"demo@vantorel.local"_s;
// Given through the environment, so the stand-in neither generates nor prints them.
const QByteArray kDemoPassword = "Juniper-Causeway-6620";
const QByteArray kAdminPassword = "Lattice-Harbour-3157";
// Of the accounts the tests register.
const QString kPassword = u"Sturdy-Password-42"_s;
// Registered with a password in initTestCase; no case links an identity to it.
const QString kPasswordAccount = u"password-only@vantorel.local"_s;
const QString kPromotedIdentity = u"promoted@idp.example"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject errorOf(const QByteArray &body)
{
    // A body that is not JSON, or has no "error" object, gives an empty object, so the comparisons
    // made on it fail by value.
    return QJsonDocument::fromJson(body).object().value(u"error"_s).toObject();
}

QString base64Url(const QByteArray &bytes)
{
    // The URL-safe alphabet without padding is what PKCE asks of verifier and challenge. 32 bytes
    // become 43 characters, the trailing '=' being left off.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Six digits other than the code.
QString wrongCode(const QString &code)
{
    // 123456 gives 123457 and 999999 wraps to 000000. The padding restores leading zeros that
    // toInt() drops: 000041 becomes 42, then 000042.
    return QString::number((code.toInt() + 1) % 1000000).rightJustified(6, u'0');
}

// A browser sign-in played to its end: the identity page's refusal, or the exchange's answer.
struct BrowserSignIn
{
    // Empty when the redirect carried no error.
    QString pageError;
    // Stays default-constructed when no handoff code came back, since no exchange is sent then.
    HttpsAnswer exchange;
};
} // namespace

// Password, reset and browser sign-ins against the stand-in: who a browser sign-in may reach,
// how reset codes are guarded, and that the slow password hash does not hold up the listener.
class TestStandinSignIn final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once and init before each test function and each of its data
    // rows. A slot ending in _data fills the table for the slot it is named after.
    void initTestCase();
    void init();
    void browserSignIn_data();
    void browserSignIn();
    void resetAttemptsCarryOverToNewCodes_data();
    void resetAttemptsCarryOverToNewCodes();
    void resetRequestsAreLimitedPerPeer();
    void listenerAnswersWhileAPasswordIsHashed();

private:
    // Returns the HTTP status for the caller to compare: QCOMPARE leaves its function with a plain
    // return, so it cannot stand in one that returns a value.
    int registerAccount(const QString &email);
    BrowserSignIn signInThroughBrowser(const QString &provider, const QString &identityEmail);
    QStringList printedResetCodes(const QString &email);
    QString newResetCode(const QString &email);
    HttpsAnswer resetAccess(const QString &email, const QString &code, const QString &password);
    RawHttpsConnection::Answer askForResetCode(const QString &email, const QHostAddress &from);

    std::unique_ptr<StandinProcess> m_standin;
    // Numbers the addresses of the reset rows (reset-1, reset-2 and so on), so that the wrong
    // attempts and printed codes of one row do not count in another.
    int m_resetAccounts = 0;
};

void TestStandinSignIn::initTestCase()
{
    // Both variables must be set before the process starts, since a running process does not see
    // later changes to its parent's environment.
    qputenv("VANTOREL_DEMO_PASSWORD", kDemoPassword);
    qputenv("VANTOREL_ADMIN_PASSWORD", kAdminPassword);
    m_standin = std::make_unique<StandinProcess>();
    // A failure here keeps the cases from running, and the process's own output becomes the
    // message.
    QVERIFY2(m_standin->start(), m_standin->output().constData());

    QCOMPARE(registerAccount(kPasswordAccount), 201);
    // An identity linked while its account was an ordinary one; the account is an administrator's now.
    const QString promoted = u"promoted@vantorel.local"_s;
    m_standin->control("POST", u"/control/identity-accounts"_s,
                       {{u"email"_s, promoted}, {u"provider"_s, u"demo_id"_s}, {u"identity_email"_s, kPromotedIdentity}});
    // control() hands back the JSON answer, not the status, so the status is read before the next
    // control call replaces it.
    QCOMPARE(m_standin->lastControlStatus(), 200);
    m_standin->control("POST", u"/control/users/"_s + promoted, {{u"is_admin"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

void TestStandinSignIn::init()
{
    // Starts the per-peer request counts over. Each reset row asks for two codes, so four rows ask
    // for eight, more than the five a peer may ask for. Accounts have to survive this call, since
    // those made in initTestCase are used by later cases.
    m_standin->control("POST", u"/control/reset"_s);
    QCOMPARE(m_standin->lastControlStatus(), 200);
}

int TestStandinSignIn::registerAccount(const QString &email)
{
    return httpsCall("POST", m_standin->backendUrl() + u"/register"_s, {},
                     json({{u"email"_s, email}, {u"name"_s, u"Sign-in Test"_s}, {u"password"_s, kPassword},
                           {u"timezone"_s, u"UTC"_s}}))
        .status;
}

BrowserSignIn TestStandinSignIn::signInThroughBrowser(const QString &provider, const QString &identityEmail)
{
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::global()->generate(random.begin(), random.end());
    const QString verifier = base64Url(random);
    // PKCE hashes the verifier's text, not the random bytes behind it. The start call sends only
    // this challenge; the verifier follows in the exchange, which ties the exchange to the client
    // that began the sign-in.
    const QString challenge = base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
    const HttpsAnswer start =
        httpsCall("POST", m_standin->backendUrl() + u"/auth/oidc/"_s + provider + u"/start"_s, {},
                  json({{u"platform"_s, u"linux"_s}, {u"code_challenge"_s, challenge}}));

    QUrl page(start.json().value(u"authorization_url"_s).toString());
    // The address is added to whatever query the authorization URL already has; a query built from
    // nothing would drop the server's own items.
    QUrlQuery query(page);
    query.addQueryItem(u"email"_s, identityEmail);
    page.setQuery(query);
    // The outcome is read from the redirect's target, which carries either an error or a handoff
    // code in its query.
    const QUrlQuery back(QUrl(QString::fromUtf8(httpsCall("GET", page.toString()).location)));

    BrowserSignIn out;
    out.pageError = back.queryItemValue(u"error"_s);
    // The default decoding can leave some percent escapes in place. The code goes into a JSON body
    // next, where nothing would decode them.
    const QString handoff = back.queryItemValue(u"handoff"_s, QUrl::FullyDecoded);
    if (!handoff.isEmpty())
        out.exchange = httpsCall("POST", m_standin->backendUrl() + u"/auth/oidc/exchange"_s, {},
                                 json({{u"handoff_code"_s, handoff}, {u"code_verifier"_s, verifier}}));
    return out;
}

void TestStandinSignIn::browserSignIn_data()
{
    // Two values select the checks: status 0 marks a refusal on the identity page, with no
    // exchange to look at, and an empty account marks a refused exchange.
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("identityEmail");
    QTest::addColumn<int>("status");   // of the exchange
    QTest::addColumn<QString>("code"); // the error's code, or the identity page's refusal
    QTest::addColumn<QString>("account");

    QTest::newRow("identity linked to an account without password")
        << u"demo_id"_s << u"sso@vantorel.local"_s << 200 << QString() << u"sso@vantorel.local"_s;
    QTest::newRow("identity linked to a password account")
        << u"demo_id"_s << kDemoEmail << 200 << QString() << kDemoEmail;
    QTest::newRow("administrator's address")
        << u"demo_id"_s << u"admin@vantorel.local"_s << 403 << u"oidc_admin_password_only"_s << QString();
    QTest::newRow("identity linked to an administrator")
        << u"demo_id"_s << kPromotedIdentity << 403 << u"oidc_admin_password_only"_s << QString();
    // An equal address alone must not open an existing account; the answer asks for a link
    // instead.
    QTest::newRow("password account's address, nothing linked")
        << u"demo_id"_s << kPasswordAccount << 409 << u"oidc_account_exists_link_required"_s << QString();
    QTest::newRow("address linked with another provider only")
        << u"demo_sso"_s << kDemoEmail << 409 << u"oidc_account_exists_link_required"_s << QString();
    // The same address signs in through demo_id in the first row, so a link counts for its own
    // provider only.
    QTest::newRow("address of an account without password, other provider")
        << u"demo_sso"_s << u"sso@vantorel.local"_s << 409 << u"oidc_account_exists_link_required"_s << QString();
    // Refused before any handoff code is given out, hence status 0.
    QTest::newRow("address of no account") << u"demo_id"_s << u"nobody@idp.example"_s << 0
                                           << u"oidc_verification_failed"_s << QString();
}

void TestStandinSignIn::browserSignIn()
{
    QFETCH(QString, provider);
    QFETCH(QString, identityEmail);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, account);

    const BrowserSignIn signIn = signInThroughBrowser(provider, identityEmail);
    if (status == 0) {
        QCOMPARE(signIn.pageError, code);
        return;
    }
    // Checked before the status, because a page error would explain an exchange that was never
    // sent.
    QCOMPARE(signIn.pageError, QString());
    QCOMPARE(signIn.exchange.status, status);
    const QJsonObject answer = signIn.exchange.json();
    if (account.isEmpty()) {
        const QJsonObject error = errorOf(signIn.exchange.body);
        QCOMPARE(error.value(u"code"_s).toString(), code);
        QVERIFY(!error.value(u"message"_s).toString().isEmpty());
        QCOMPARE(error.value(u"params"_s).toObject().value(u"provider"_s).toString(), provider);
        // A refusal must not carry a token beside its error.
        QVERIFY(!answer.contains(u"access_token"_s));
    } else {
        QCOMPARE(answer.value(u"email"_s).toString(), account);
        QVERIFY(!answer.value(u"access_token"_s).toString().isEmpty());
    }
}

QStringList TestStandinSignIn::printedResetCodes(const QString &email)
{
    // The address is escaped because its dots would otherwise match any character.
    const QRegularExpression line(QRegularExpression::escape(u"reset code for "_s + email + u": "_s) + u"(\\d{6})"_s);
    QStringList codes;
    // The whole output is searched on each call, so the list holds the codes printed for this
    // address since the process started, oldest first.
    for (auto it = line.globalMatch(QString::fromUtf8(m_standin->output())); it.hasNext();)
        codes.append(it.next().captured(1));
    return codes;
}

QString TestStandinSignIn::newResetCode(const QString &email)
{
    // Counted before the request, since the code may be printed before the HTTPS answer arrives.
    // Counted afterwards, it would pass for an old one and the wait would run out.
    const qsizetype before = printedResetCodes(email).size();
    if (httpsCall("POST", m_standin->backendUrl() + u"/request-account-reset"_s, {}, json({{u"email"_s, email}}))
            .status != 200)
        return {};
    QStringList codes;
    // The printed line and the HTTPS answer travel separately, so a 200 does not mean the code can
    // be read yet. qWaitFor handles events between its checks, and codes keeps the list from the
    // last check.
    const bool printed = QTest::qWaitFor([&] {
        codes = printedResetCodes(email);
        return codes.size() > before;
    }, 10000);
    // When the wait succeeded the list has grown by at least one, so constLast() has an element.
    // An empty string tells the caller that no code came.
    return printed ? codes.constLast() : QString();
}

HttpsAnswer TestStandinSignIn::resetAccess(const QString &email, const QString &code, const QString &password)
{
    return httpsCall("POST", m_standin->backendUrl() + u"/reset-account-access"_s, {},
                     json({{u"email"_s, email}, {u"code"_s, code}, {u"new_password"_s, password}}));
}

void TestStandinSignIn::resetAttemptsCarryOverToNewCodes_data()
{
    QTest::addColumn<int>("wrongBefore"); // wrong codes sent before a new code is asked for
    QTest::addColumn<int>("wrongAfter");
    QTest::addColumn<bool>("accepted");   // whether the new code then resets the password

    // Wrong codes add up per account, across codes, and five close the reset: 4 + 0 still passes,
    // while 4 + 1 and 5 + 0 are both refused.
    QTest::newRow("no wrong code") << 0 << 0 << true;
    QTest::newRow("four wrong, then a new code") << 4 << 0 << true;
    QTest::newRow("four wrong, a new code, one more wrong") << 4 << 1 << false;
    QTest::newRow("five wrong, then a new code") << 5 << 0 << false;
}

void TestStandinSignIn::resetAttemptsCarryOverToNewCodes()
{
    QFETCH(int, wrongBefore);
    QFETCH(int, wrongAfter);
    QFETCH(bool, accepted);

    const QString email = u"reset-"_s + QString::number(++m_resetAccounts) + u"@vantorel.local"_s;
    QCOMPARE(registerAccount(email), 201);
    const QString first = newResetCode(email);
    QVERIFY(!first.isEmpty());
    // The wrong attempt that reaches the limit gets the same 400 as those before it, so the limit
    // shows only when the right code is tried.
    for (int i = 0; i < wrongBefore; ++i)
        QCOMPARE(resetAccess(email, wrongCode(first), u"Unused-Password-1"_s).status, 400);
    // A new code is still sent after five wrong ones; it is the use of it that is refused.
    const QString second = newResetCode(email);
    QVERIFY(!second.isEmpty());
    for (int i = 0; i < wrongAfter; ++i)
        QCOMPARE(resetAccess(email, wrongCode(second), u"Unused-Password-1"_s).status, 400);

    const HttpsAnswer reset = resetAccess(email, second, u"Fresh-Password-2"_s);
    QCOMPARE(reset.status, accepted ? 200 : 400);
    if (!accepted)
        QCOMPARE(errorOf(reset.body).value(u"code"_s).toString(), u"invalid_reset_code"_s);
    // Signing in shows whether the password really changed. In the refused rows the account still
    // has kPassword, so the new one gets 401.
    const HttpsAnswer signIn = httpsCall("POST", m_standin->backendUrl() + u"/login"_s, {},
                                         json({{u"email"_s, email}, {u"password"_s, u"Fresh-Password-2"_s}}));
    QCOMPARE(signIn.status, accepted ? 200 : 401);
}

RawHttpsConnection::Answer TestStandinSignIn::askForResetCode(const QString &email, const QHostAddress &from)
{
    // The limit counts by peer address, so the connection is bound to the address the caller
    // names.
    RawHttpsConnection connection(m_standin->backendUrl(), from);
    if (!connection.waitEncrypted())
        return {};
    connection.send(RawHttpsConnection::request("POST", u"/request-account-reset"_s, json({{u"email"_s, email}})));
    return connection.next().value_or(RawHttpsConnection::Answer{});
}

void TestStandinSignIn::resetRequestsAreLimitedPerPeer()
{
    const QString unknown = u"nobody-here@vantorel.local"_s;
    const QHostAddress local(u"127.0.0.1"_s);
    // The unknown address is asked for at i = 0, 2 and 4 and the known one at 1 and 3. All five
    // draw on one count, so the next request from this peer is refused whichever address it names.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(askForResetCode(i % 2 ? kPasswordAccount : unknown, local).status, 200);

    const qsizetype printed = printedResetCodes(kPasswordAccount).size();
    const RawHttpsConnection::Answer unknownRefused = askForResetCode(unknown, local);
    const RawHttpsConnection::Answer knownRefused = askForResetCode(kPasswordAccount, local);
    QCOMPARE(unknownRefused.status, 429);
    QCOMPARE(errorOf(unknownRefused.body).value(u"code"_s).toString(), u"too_many_requests"_s);
    // Whether the address has an account does not show, and no code goes out.
    QCOMPARE(knownRefused.status, 429);
    QCOMPARE(knownRefused.body, unknownRefused.body);
    QCOMPARE(printedResetCodes(kPasswordAccount).size(), printed);

    // Another peer address has a count of its own.
    QCOMPARE(askForResetCode(kPasswordAccount, QHostAddress(u"127.0.0.2"_s)).status, 200);
    // The control reset starts every count over.
    m_standin->control("POST", u"/control/reset"_s);
    QCOMPARE(askForResetCode(kPasswordAccount, local).status, 200);
}

void TestStandinSignIn::listenerAnswersWhileAPasswordIsHashed()
{
    RawHttpsConnection probe(m_standin->backendUrl());
    RawHttpsConnection login(m_standin->backendUrl());
    // One full round trip on each connection first, so that no TLS handshake falls within the
    // stretch being observed.
    QVERIFY(probe.waitEncrypted() && probe.roundTrip(u"/health"_s));
    QVERIFY(login.waitEncrypted() && login.roundTrip(u"/health"_s));
    // Entries up to this index belong to earlier traffic, and the count at the end starts after
    // them.
    const qsizetype logged = m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray().size();
    login.send(RawHttpsConnection::request(
        "POST", u"/login"_s, json({{u"email"_s, kDemoEmail}, {u"password"_s, QString::fromLatin1(kDemoPassword)}})));

    // Health checks on another connection, one after the other, until the sign-in is answered.
    std::optional<RawHttpsConnection::Answer> signedIn;
    // The condition itself makes the traffic: each call sends one health check, waits for its
    // answer, then looks whether the sign-in has been answered. A failed check returns true to end
    // the wait at once, and the empty signedIn then fails the next line.
    QVERIFY(QTest::qWaitFor([&] {
        probe.send(RawHttpsConnection::request("GET", u"/health"_s));
        if (!probe.next())
            return true;
        signedIn = login.poll();
        return signedIn.has_value();
    }, 30000));
    QVERIFY(signedIn);
    QCOMPARE(signedIn->status, 200);
    QVERIFY(QJsonDocument::fromJson(signedIn->body).object().contains(u"access_token"_s));

    // The log is in the order of the answers: checks sent after the sign-in were answered before
    // it, which none could be while its hash held the event loop.
    const QJsonArray log = m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray();
    int answeredBefore = 0;
    for (qsizetype i = logged; i < log.size(); ++i) {
        const QString path = log.at(i).toObject().value(u"path"_s).toString();
        if (path == u"/login"_s)
            break;
        answeredBefore += path == u"/health"_s ? 1 : 0;
    }
    // A check may be answered before the listener has taken up the sign-in, so a single one would
    // prove little; three are asked for.
    QVERIFY2(answeredBefore >= 3, qPrintable(QString::number(answeredBefore)));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStandinSignIn)
#include "test_standin_sign_in.moc"
