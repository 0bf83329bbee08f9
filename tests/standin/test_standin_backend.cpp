#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kDemoEmail = u"demo@vantorel.local"_s;
const QString kAdminEmail = u"admin@vantorel.local"_s;
// Given through the environment, so the stand-in neither generates nor prints them.
const QByteArray kDemoPassword = "Quartz-Lantern-4471";
const QByteArray kAdminPassword = "Harbor-Meridian-9083";
} // namespace

// The backend's session, profile and region answers, and what the stand-in keeps and logs.
class TestStandinBackend final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sessionRequests_data();
    void sessionRequests();
    void profileOfEachAccount_data();
    void profileOfEachAccount();
    void tokenValidOnEveryRegion();
    void appRegionsListsEveryRegion();
    void unknownUserGetsNoToken();
    void logAndStorageHoldNoSecret();

private:
    QString mint(const QString &email, int expiresIn = 3600);

    std::unique_ptr<StandinProcess> m_standin;
};

void TestStandinBackend::initTestCase()
{
    // Set before start(), because a process takes its environment at launch; values set later
    // would not reach it.
    qputenv("VANTOREL_DEMO_PASSWORD", kDemoPassword);
    qputenv("VANTOREL_ADMIN_PASSWORD", kAdminPassword);
    // tokenValidOnEveryRegion logs out at index 1 of the region list, so fewer than two regions
    // would leave it without an address there.
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.regions = 3});
    QVERIFY2(m_standin->start(), m_standin->output().constData());
}

// Gets a token without a password. expiresIn goes out as expires_in, and -1 gives a token that has
// already expired on arrival. An answer without a token turns into an empty string.
QString TestStandinBackend::mint(const QString &email, int expiresIn)
{
    return m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, email}, {u"expires_in"_s, expiresIn}})
        .value(u"token"_s)
        .toString();
}

void TestStandinBackend::sessionRequests_data()
{
    // Names the state the token has to be in, not the token itself: sessionRequests prepares the
    // bearer for each row.
    QTest::addColumn<QString>("token");   // "valid", "revoked", "closed", "expired", "unknown", "none"
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");

    const struct { const char *path; QByteArray method; } requests[] = {
        {"/profile", "GET"}, {"/logout", "POST"}, {"/session/close", "POST"}};
    // A closed session still counts as accepted, unlike a revoked one. Three requests times six
    // states give 18 rows, with names such as "/logout revoked".
    const struct { const char *token; bool accepted; } tokens[] = {
        {"valid", true}, {"closed", true}, {"revoked", false}, {"expired", false}, {"unknown", false},
        {"none", false}};
    for (const auto &request : requests) {
        for (const auto &token : tokens) {
            QTest::addRow("%s %s", request.path, token.token)
                << QString::fromLatin1(token.token) << request.method << QString::fromLatin1(request.path)
                << (token.accepted ? 200 : 401);
        }
    }
}

void TestStandinBackend::sessionRequests()
{
    QFETCH(QString, token);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);

    const QString backend = m_standin->backendUrl();
    QString bearer;
    if (token == u"unknown"_s) {
        bearer = u"c2VjcmV0LXRoYXQtd2FzLW5ldmVyLWlzc3VlZA"_s;
    } else if (token == u"expired"_s) {
        // Expired from the start, so the row needs no waiting.
        bearer = mint(kDemoEmail, -1);
    } else if (token != u"none"_s) {
        // Valid, closed and revoked start from the same kind of fresh token, and the last two
        // reach their state through the public routes. The row "/logout revoked" thus logs out
        // twice: 200 here, then 401 below.
        bearer = mint(kDemoEmail);
        QVERIFY(!bearer.isEmpty());
        if (token == u"revoked"_s)
            QCOMPARE(httpsCall("POST", backend + u"/logout"_s, bearer).status, 200);
        if (token == u"closed"_s)
            QCOMPARE(httpsCall("POST", backend + u"/session/close"_s, bearer).status, 200);
    }

    const HttpsAnswer answer = httpsCall(method, backend + path, bearer);
    QCOMPARE(answer.status, status);
    // The whole object is compared, so expired, revoked, unknown and absent tokens must get the
    // same body, with no extra key that tells them apart.
    if (status == 401) {
        QCOMPARE(answer.json(), QJsonObject({{u"detail"_s, u"Not authenticated"_s}}));
    } else if (path == u"/profile"_s) {
        QCOMPARE(answer.json().value(u"email"_s).toString(), kDemoEmail);
    } else {
        QCOMPARE(answer.json(), QJsonObject({{u"status"_s, u"ok"_s}}));
    }

    // A logout ends the session everywhere; a close keeps it.
    if (status == 200 && path == u"/logout"_s)
        QCOMPARE(httpsCall("GET", backend + u"/profile"_s, bearer).status, 401);
    if (status == 200 && path == u"/session/close"_s)
        QCOMPARE(httpsCall("GET", backend + u"/profile"_s, bearer).status, 200);
}

void TestStandinBackend::profileOfEachAccount_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("isAdmin");
    QTest::newRow("demo") << kDemoEmail << false;
    QTest::newRow("admin") << kAdminEmail << true;
    QTest::newRow("email in other case") << u"  Demo@Vantorel.Local"_s << false;
}

void TestStandinBackend::profileOfEachAccount()
{
    QFETCH(QString, email);
    QFETCH(bool, isAdmin);

    const HttpsAnswer answer = httpsCall("GET", m_standin->backendUrl() + u"/profile"_s, mint(email));
    QCOMPARE(answer.status, 200);
    const QJsonObject profile = answer.json();
    QCOMPARE(profile.value(u"email"_s).toString(), email.trimmed().toLower());
    QVERIFY(!profile.value(u"name"_s).toString().isEmpty());
    QVERIFY(!profile.value(u"timezone"_s).toString().isEmpty());
    // Compared as JSON values because toBool() would read a missing key as false and let the
    // checks for false pass.
    QCOMPARE(profile.value(u"is_admin"_s), QJsonValue(isAdmin));
    QCOMPARE(profile.value(u"is_subadmin"_s), QJsonValue(false));
    QCOMPARE(profile.value(u"is_active"_s), QJsonValue(true));
    QCOMPARE(profile.value(u"has_password"_s), QJsonValue(true));
    QCOMPARE(profile.value(u"totp_enabled"_s), QJsonValue(false));
    QVERIFY(profile.value(u"is_vip"_s).isDouble());
}

void TestStandinBackend::tokenValidOnEveryRegion()
{
    const QString token = mint(kDemoEmail);
    for (const QString &region : m_standin->regionUrls())
        QCOMPARE(httpsCall("GET", region + u"/profile"_s, token).status, 200);
    // Revoked on one region, refused on all.
    QCOMPARE(httpsCall("POST", m_standin->regionUrls().value(1) + u"/logout"_s, token).status, 200);
    // Adds the backend's own address, so with three regions the refusal is checked at four
    // addresses, the one that took the logout among them.
    const QStringList everyServer = m_standin->regionUrls() << m_standin->backendUrl();
    for (const QString &region : everyServer)
        QCOMPARE(httpsCall("GET", region + u"/profile"_s, token).status, 401);
}

void TestStandinBackend::appRegionsListsEveryRegion()
{
    const HttpsAnswer answer = httpsCall("GET", m_standin->backendUrl() + u"/app-regions"_s);
    QCOMPARE(answer.status, 200);
    const QJsonArray list = QJsonDocument::fromJson(answer.body).array();
    const QStringList urls = m_standin->regionUrls();
    QCOMPARE(list.size(), urls.size());

    // Two to 32 characters, a lower-case letter first: "a1" matches, "a" and "1a" do not.
    const QRegularExpression codePattern(u"^[a-z][a-z0-9_]{1,31}$"_s);
    int defaults = 0;
    // Starting at -1 lets the first region have order 0, while the strict comparison in the loop
    // refuses equal values.
    int previousOrder = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject region = list.at(i).toObject();
        QCOMPARE(region.value(u"region_code"_s).toString(), m_standin->regionCodes().value(i));
        QVERIFY(codePattern.match(region.value(u"region_code"_s).toString()).hasMatch());
        QCOMPARE(region.value(u"base_url"_s).toString(), urls.at(i));
        const QJsonObject names = region.value(u"display_names"_s).toObject();
        // keys() returns the names sorted, so the expected list is in that order; a language too
        // many fails as well as one too few.
        QCOMPARE(names.keys(), QStringList({u"en"_s, u"ms"_s, u"zh"_s, u"zh_Hant"_s}));
        for (const QJsonValue &name : names)
            QVERIFY(!name.toString().trimmed().isEmpty());
        QCOMPARE(region.value(u"display_name"_s).toString(), names.value(u"en"_s).toString());
        QVERIFY(region.value(u"sort_order"_s).toInt() > previousOrder);
        previousOrder = region.value(u"sort_order"_s).toInt();
        defaults += region.value(u"is_default"_s) == QJsonValue(true) ? 1 : 0;
        // Every region serves the list too, so the client can load it from any of them.
        QCOMPARE(httpsCall("GET", urls.at(i) + u"/app-regions"_s).body, answer.body);
    }
    QCOMPARE(defaults, 1);
}

void TestStandinBackend::unknownUserGetsNoToken()
{
    const QJsonObject answer =
        m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, u"nobody@vantorel.local"_s}});
    QCOMPARE(m_standin->lastControlStatus(), 404);
    QVERIFY(!answer.contains(u"token"_s));
}

void TestStandinBackend::logAndStorageHoldNoSecret()
{
    // Two accounts cover two ends of a session: this token is logged out below, while the admin's
    // is only closed and thus remains usable, yet neither may show up in clear text.
    const QString token = mint(kDemoEmail);
    const QString adminToken = mint(kAdminEmail);
    const QString backend = m_standin->backendUrl();
    // The token and the code travel in the query as well, where a log that merely leaves out
    // headers and bodies would still show them.
    QCOMPARE(httpsCall("GET", backend + u"/profile?access_token="_s + token + u"&code=735102"_s, token).status, 200);
    QCOMPARE(httpsCall("POST", backend + u"/session/close"_s, adminToken).status, 200);
    QCOMPARE(httpsCall("POST", backend + u"/logout"_s, token,
                       "{\"password\":\"" + kDemoPassword + "\",\"code\":\"735102\"}").status, 200);

    const QJsonArray requests = m_standin->control("GET", u"/control/log"_s).value(u"requests"_s).toArray();
    // Indented output, the default of toJson(), puts a blank after each colon; the path checks at
    // the end rely on it.
    const QByteArray log = QJsonDocument(requests).toJson();
    const QByteArray output = m_standin->output();

    QByteArray stored;
    QDirIterator files(m_standin->dataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        stored += file.readAll();
    }
    // Shows that the loop read real account data; with no files found, the searches for secrets
    // would pass without proving anything.
    QVERIFY(stored.contains(kDemoEmail.toUtf8()));

    // The parameter name is in the list too: finding it would mean that a query string was kept.
    const QList<QByteArray> secrets{token.toUtf8(), adminToken.toUtf8(), kDemoPassword, kAdminPassword,
                                    "735102", "access_token"};
    for (const QByteArray &secret : secrets) {
        QVERIFY2(!log.contains(secret), secret.constData());
        QVERIFY2(!output.contains(secret), secret.constData());
        QVERIFY2(!stored.contains(secret), secret.constData());
    }
    // The requests themselves are there.
    QVERIFY(log.contains(R"("path": "/profile")"));
    QVERIFY(log.contains(R"("path": "/logout")"));
    QVERIFY(output.contains("backend GET /profile 200"));
    QVERIFY(output.contains("backend POST /logout 200"));
}

QTEST_GUILESS_MAIN(TestStandinBackend)
#include "test_standin_backend.moc"
