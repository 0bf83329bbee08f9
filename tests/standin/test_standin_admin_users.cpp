#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kStaff = u"staff@vantorel.local"_s;
const QString kDemo = u"demo@vantorel.local"_s;
const QString kTarget = u"gate-target@vantorel.local"_s;
const QString kPassword = u"Gate-Target-Password-7"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonArray arrayOf(const HttpsAnswer &answer)
{
    return QJsonDocument::fromJson(answer.body).array();
}

QString errorCode(const HttpsAnswer &answer)
{
    return answer.json().value(u"error"_s).toObject().value(u"code"_s).toString();
}

// One route of the administration: its method, its path with "{id}" for the user, its body.
struct AdminRoute
{
    const char *name;
    QByteArray method;
    QString path;
    QByteArray body;
};

const AdminRoute kRoutes[] = {
    {"list", "GET", u"/admin/users"_s, {}},
    {"subadmin", "PUT", u"/admin/users/{id}/subadmin"_s, R"({"is_subadmin":true})"},
    {"vip", "PUT", u"/admin/users/{id}/vip"_s, R"({"is_vip":1})"},
    {"authenticator reset", "POST", u"/admin/users/{id}/totp/reset"_s, {}},
    {"active", "PUT", u"/admin/users/{id}/active"_s, R"({"is_active":true})"},
    {"audit log", "GET", u"/admin/users/{id}/audit-logs"_s, {}},
};
} // namespace

// The Users administration of the stand-in: who may use it, what each write changes and records,
// and what its answers never show.
class TestStandinAdminUsers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gateMatrix_data();
    void gateMatrix();
    void roleRemovedBetweenRequestsIsRefused();
    void eachWriteAddsOneEntry_data();
    void eachWriteAddsOneEntry();

private:
    QString token(const QString &email);
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &email, const QByteArray &body = {});
    HttpsAnswer admin(const QByteArray &method, const QString &path, const QByteArray &body = {});
    QString registerAccount(const QString &email);
    qint64 idOf(const QString &email);
    QJsonObject userOf(const QString &email);
    QJsonObject auditPage(qint64 id, const QString &query = {});

    std::unique_ptr<StandinProcess> m_standin;
    QHash<QString, QString> m_tokens;
};

void TestStandinAdminUsers::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    QVERIFY(!registerAccount(kTarget).isEmpty());
}

QString TestStandinAdminUsers::token(const QString &email)
{
    if (!m_tokens.contains(email))
        m_tokens.insert(email, m_standin->mintToken(email));
    return m_tokens.value(email);
}

HttpsAnswer TestStandinAdminUsers::call(const QByteArray &method, const QString &path, const QString &email,
                                        const QByteArray &body)
{
    return httpsCall(method, m_standin->backendUrl() + path, email.isEmpty() ? QString() : token(email), body);
}

HttpsAnswer TestStandinAdminUsers::admin(const QByteArray &method, const QString &path, const QByteArray &body)
{
    return call(method, path, kAdmin, body);
}

QString TestStandinAdminUsers::registerAccount(const QString &email)
{
    const HttpsAnswer answer =
        httpsCall("POST", m_standin->backendUrl() + u"/register"_s, {},
                  json({{u"email"_s, email}, {u"name"_s, u"Admin Test"_s}, {u"password"_s, kPassword},
                        {u"timezone"_s, u"UTC"_s}}));
    return answer.status == 201 ? email : QString();
}

QJsonObject TestStandinAdminUsers::userOf(const QString &email)
{
    const QJsonArray users = arrayOf(admin("GET", u"/admin/users?search="_s + QString::fromLatin1(QUrl::toPercentEncoding(email))));
    for (const QJsonValue &user : users) {
        if (user.toObject().value(u"email"_s).toString() == email)
            return user.toObject();
    }
    return {};
}

qint64 TestStandinAdminUsers::idOf(const QString &email)
{
    return userOf(email).value(u"id"_s).toInteger(-1);
}

QJsonObject TestStandinAdminUsers::auditPage(qint64 id, const QString &query)
{
    return admin("GET", u"/admin/users/%1/audit-logs"_s.arg(id) + query).json();
}

void TestStandinAdminUsers::gateMatrix_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("caller"); // "" none, "dead" an expired token, else an account
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    const std::pair<const char *, QString> callers[] = {
        {"no token", QString()}, {"dead token", u"dead"_s}, {"user", kDemo}, {"sub-administrator", kStaff},
        {"administrator", kAdmin}};
    for (int route = 0; route < int(std::size(kRoutes)); ++route) {
        for (const auto &[label, caller] : callers) {
            const int status = caller.isEmpty() || caller == u"dead"_s ? 401 : caller == kAdmin ? 200 : 403;
            const QString code = status == 403 ? u"administrator_access_required"_s : QString();
            QTest::addRow("%s, %s", kRoutes[route].name, label) << route << caller << status << code;
        }
    }
}

void TestStandinAdminUsers::gateMatrix()
{
    QFETCH(int, route);
    QFETCH(QString, caller);
    QFETCH(int, status);
    QFETCH(QString, code);
    const AdminRoute &r = kRoutes[route];
    const qint64 id = idOf(kTarget);
    QVERIFY(id > 0);
    const QJsonObject before = userOf(kTarget);
    const qint64 entriesBefore = auditPage(id).value(u"total"_s).toInteger(-1);

    QString bearer;
    if (caller == u"dead"_s)
        bearer = m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, kAdmin}, {u"expires_in"_s, -60}})
                     .value(u"token"_s)
                     .toString();
    else if (!caller.isEmpty())
        bearer = token(caller);
    const HttpsAnswer answer = httpsCall(r.method, m_standin->backendUrl() + QString(r.path).replace(u"{id}"_s, QString::number(id)),
                                         bearer, r.body);
    QCOMPARE(answer.status, status);
    QCOMPARE(errorCode(answer), code);
    if (status == 200 || r.method == "GET")
        return;
    // A refused write changes nothing and records nothing.
    QCOMPARE(userOf(kTarget), before);
    QCOMPARE(auditPage(id).value(u"total"_s).toInteger(-1), entriesBefore);
}

void TestStandinAdminUsers::roleRemovedBetweenRequestsIsRefused()
{
    const QString email = registerAccount(u"short-lived-admin@vantorel.local"_s);
    m_standin->control("POST", u"/control/users/"_s + email, {{u"is_admin"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    const QString bearer = m_standin->mintToken(email);
    QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/admin/users"_s, bearer).status, 200);
    m_standin->control("POST", u"/control/users/"_s + email, {{u"is_admin"_s, false}});
    const HttpsAnswer second = httpsCall("GET", m_standin->backendUrl() + u"/admin/users"_s, bearer);
    QCOMPARE(second.status, 403);
    QCOMPARE(errorCode(second), u"administrator_access_required"_s);
}

void TestStandinAdminUsers::eachWriteAddsOneEntry_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QJsonObject>("details"); // besides actor

    QTest::newRow("grant SubAdmin") << QByteArray("PUT") << u"subadmin"_s << QByteArray(R"({"is_subadmin":true})")
                                    << u"account.role_changed"_s << QJsonObject{{u"is_subadmin"_s, true}};
    QTest::newRow("remove SubAdmin") << QByteArray("PUT") << u"subadmin"_s << QByteArray(R"({"is_subadmin":false})")
                                     << u"account.role_changed"_s << QJsonObject{{u"is_subadmin"_s, false}};
    QTest::newRow("grant PREMIUM") << QByteArray("PUT") << u"vip"_s << QByteArray(R"({"is_vip":1})")
                                   << u"participation.changed"_s << QJsonObject{{u"is_vip"_s, 1}};
    QTest::newRow("remove PREMIUM") << QByteArray("PUT") << u"vip"_s << QByteArray(R"({"is_vip":0})")
                                    << u"participation.changed"_s
                                    << QJsonObject{{u"is_vip"_s, 0}, {u"expired_on"_s, QJsonValue()}};
    QTest::newRow("reset authenticator") << QByteArray("POST") << u"totp/reset"_s << QByteArray()
                                         << u"authenticator.reset_by_administrator"_s << QJsonObject{};
    QTest::newRow("deactivate") << QByteArray("PUT") << u"active"_s << QByteArray(R"({"is_active":false})")
                                << u"account.status_changed"_s << QJsonObject{{u"is_active"_s, false}};
    QTest::newRow("activate") << QByteArray("PUT") << u"active"_s << QByteArray(R"({"is_active":true})")
                              << u"account.status_changed"_s << QJsonObject{{u"is_active"_s, true}};
}

void TestStandinAdminUsers::eachWriteAddsOneEntry()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, route);
    QFETCH(QByteArray, body);
    QFETCH(QString, action);
    QFETCH(QJsonObject, details);
    const QString email = u"entries@vantorel.local"_s;
    if (idOf(email) < 0)
        QVERIFY(!registerAccount(email).isEmpty());
    const qint64 id = idOf(email);
    const qint64 before = auditPage(id).value(u"total"_s).toInteger(-1);

    const HttpsAnswer answer = admin(method, u"/admin/users/%1/"_s.arg(id) + route, body);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.json().value(u"id"_s).toInteger(), id);
    const QJsonObject page = auditPage(id);
    QCOMPARE(page.value(u"total"_s).toInteger(), before + 1);
    const QJsonObject entry = page.value(u"data"_s).toArray().first().toObject();
    QCOMPARE(entry.value(u"action"_s).toString(), action);
    QCOMPARE(entry.value(u"user_email"_s).toString(), email);
    const QJsonObject written = entry.value(u"details"_s).toObject();
    QCOMPARE(written.value(u"actor"_s).toString(), kAdmin);
    for (auto it = details.begin(); it != details.end(); ++it)
        QCOMPARE(written.value(it.key()), it.value());
}

QTEST_GUILESS_MAIN(TestStandinAdminUsers)
#include "test_standin_admin_users.moc"
