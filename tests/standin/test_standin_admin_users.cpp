#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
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
// Registered in initTestCase. The gate matrix really writes to it in its administrator rows, so
// later tests must compare it with a fresh reading, not with the state of a new account.
const QString kTarget = u"gate-target@vantorel.local"_s;
const QString kPassword = u"Gate-Target-Password-7"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A body that is not a JSON array gives an empty array. In userOf that reads as nobody found, and
// idOf then returns -1.
QJsonArray arrayOf(const HttpsAnswer &answer)
{
    return QJsonDocument::fromJson(answer.body).array();
}

// An answer without error.code gives an empty string, which is what gateMatrix expects for 200 and
// for 401.
QString errorCode(const HttpsAnswer &answer)
{
    return answer.json().value(u"error"_s).toObject().value(u"code"_s).toString();
}

// One route of the administration: its method, its path with "{id}" for the user, its body.
struct AdminRoute
{
    // Used in the row names of gateMatrix and as the failure message in unknownIdIsNotFound.
    const char *name;
    QByteArray method;
    QString path;
    // Must be a body the route accepts, so that a refusal can come only from the caller or the id
    // and not from validation.
    QByteArray body;
};

// Both gateMatrix and unknownIdIsNotFound walk this table, so a new route gets its access rows
// here at once, and its id rows too if the path has "{id}". The administrator must get 200 from
// each entry. The active route sends true, which keeps the target account active for the rows
// after it.
const AdminRoute kRoutes[] = {
    {"list", "GET", u"/admin/users"_s, {}},
    {"subadmin", "PUT", u"/admin/users/{id}/subadmin"_s, R"({"is_subadmin":true})"},
    {"vip", "PUT", u"/admin/users/{id}/vip"_s, R"({"is_vip":1})"},
    {"authenticator reset", "POST", u"/admin/users/{id}/totp/reset"_s, {}},
    {"active", "PUT", u"/admin/users/{id}/active"_s, R"({"is_active":true})"},
    {"audit log", "GET", u"/admin/users/{id}/audit-logs"_s, {}},
    {"device installations", "GET", u"/admin/device-installations"_s, {}},
    {"device risk", "GET", u"/admin/users/{id}/device-risk"_s, {}},
    {"audit trail", "GET", u"/admin/audit-logs"_s, {}},
};
} // namespace

// The Users administration of the stand-in: who may use it, what each write changes and records,
// and what its answers never show.
class TestStandinAdminUsers final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other slots, then the tests in the order of declaration. A slot
    // ending in _data fills the table for the slot of the same name, which then runs once per row.
    void initTestCase();
    void gateMatrix_data();
    void gateMatrix();
    void roleRemovedBetweenRequestsIsRefused();
    void eachWriteAddsOneEntry_data();
    void eachWriteAddsOneEntry();
    void unknownIdIsNotFound_data();
    void unknownIdIsNotFound();
    void refusedBodies_data();
    void refusedBodies();
    void premiumRunsThirtyDaysAndSetsTheCoinPlan();
    void deactivationSignsOutAndRefusesSignIn();
    void administratorCannotDeactivateThemself();
    void activatingAPendingAccountApprovesIt();
    void authenticatorResetAsksForEnrolment();
    void filters_data();
    void filters();
    void unknownFilterValues_data();
    void unknownFilterValues();

private:
    QString token(const QString &email);
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &email, const QByteArray &body = {});
    HttpsAnswer admin(const QByteArray &method, const QString &path, const QByteArray &body = {});
    QString registerAccount(const QString &email);
    qint64 idOf(const QString &email);
    QJsonObject userOf(const QString &email);
    QJsonObject auditPage(qint64 id, const QString &query = {});
    HttpsAnswer signIn(const QString &email, const QString &password);
    QString printed(const QString &label);

    std::unique_ptr<StandinProcess> m_standin;
    // Tokens by e-mail, kept for the whole run and not renewed. An account whose sessions a test
    // revokes should not get its token from here, as later calls would send the dead one.
    QHash<QString, QString> m_tokens;
};

void TestStandinAdminUsers::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    // A failure in initTestCase keeps Qt Test from running the tests at all, so the process output
    // is given as the message to show why the start failed.
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    QVERIFY(!registerAccount(kTarget).isEmpty());
}

QString TestStandinAdminUsers::token(const QString &email)
{
    // Mints on the first request for an e-mail and hands out the same token afterwards, so a later
    // change to the account is seen through a token that is older than the change.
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

// Returns the e-mail on 201 and an empty string otherwise, so a caller can test for success and go
// on with the same value. The account gets kPassword, which signIn needs later.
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
    // The search also matches parts of e-mails and names, so it may list several users; the loop
    // below takes the one whose e-mail is equal. The e-mail is percent-encoded because characters
    // such as "+" or "&" would otherwise change the meaning of the query.
    const QJsonArray users = arrayOf(admin("GET", u"/admin/users?search="_s + QString::fromLatin1(QUrl::toPercentEncoding(email))));
    for (const QJsonValue &user : users) {
        if (user.toObject().value(u"email"_s).toString() == email)
            return user.toObject();
    }
    return {};
}

// Gives -1 for an e-mail nobody has, since the empty object from userOf has no id.
// eachWriteAddsOneEntry uses this to see whether its account has been registered yet.
qint64 TestStandinAdminUsers::idOf(const QString &email)
{
    return userOf(email).value(u"id"_s).toInteger(-1);
}

// Reads one page of the log, newest entry first, as the administrator. The before-and-after counts
// in the tests hold only as long as such a read adds no entry to the log it reads.
QJsonObject TestStandinAdminUsers::auditPage(qint64 id, const QString &query)
{
    return admin("GET", u"/admin/users/%1/audit-logs"_s.arg(id) + query).json();
}

void TestStandinAdminUsers::gateMatrix_data()
{
    // An index into kRoutes, which gateMatrix uses to get the method, path and body.
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("caller"); // "" none, "dead" an expired token, else an account
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    const std::pair<const char *, QString> callers[] = {
        {"no token", QString()}, {"dead token", u"dead"_s}, {"user", kDemo}, {"sub-administrator", kStaff},
        {"administrator", kAdmin}};
    // Nine routes times five callers make 45 rows: 18 expect 401, 18 expect 403 and 9 expect 200.
    for (int route = 0; route < int(std::size(kRoutes)); ++route) {
        for (const auto &[label, caller] : callers) {
            // A missing or expired token is 401 because the caller is unknown. A known caller
            // without the role is 403, and that includes the sub-administrator: kStaff is refused
            // even the plain list.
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
    // The whole user object is kept, not just the member the route writes, so a refused request
    // that touched some other member would show too.
    const QJsonObject before = userOf(kTarget);
    const qint64 entriesBefore = auditPage(id).value(u"total"_s).toInteger(-1);

    // The dead token is minted for kAdmin with a negative lifetime. Its role would be enough, so
    // the 401 can only come from the expiry.
    QString bearer;
    if (caller == u"dead"_s)
        bearer = m_standin->control("POST", u"/control/tokens"_s, {{u"email"_s, kAdmin}, {u"expires_in"_s, -60}})
                     .value(u"token"_s)
                     .toString();
    else if (!caller.isEmpty())
        bearer = token(caller);
    // replace() edits in place, so it works on a copy of the path; kRoutes is const and shared by
    // the rows.
    const HttpsAnswer answer = httpsCall(r.method, m_standin->backendUrl() + QString(r.path).replace(u"{id}"_s, QString::number(id)),
                                         bearer, r.body);
    QCOMPARE(answer.status, status);
    QCOMPARE(errorCode(answer), code);
    // Reads have nothing to compare, and the administrator's writes are meant to change the user.
    // What goes on from here is four write routes times four refused callers, 16 rows.
    if (status == 200 || r.method == "GET")
        return;
    // A refused write changes nothing and records nothing.
    QCOMPARE(userOf(kTarget), before);
    QCOMPARE(auditPage(id).value(u"total"_s).toInteger(-1), entriesBefore);
}

// The same token is sent before and after the role is taken away. The 403 shows that the role is
// looked up at each request and not carried in the token.
void TestStandinAdminUsers::roleRemovedBetweenRequestsIsRefused()
{
    const QString email = registerAccount(u"short-lived-admin@vantorel.local"_s);
    m_standin->control("POST", u"/control/users/"_s + email, {{u"is_admin"_s, true}});
    QCOMPARE(m_standin->lastControlStatus(), 200);
    // Minted after the role was granted, on purpose for the check: had the token recorded the
    // role, the second request below would still pass. The account is used for this test alone.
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

    // The rows act on one account in this order, so each removal follows its grant and the
    // activation follows the deactivation.
    QTest::newRow("grant SubAdmin") << QByteArray("PUT") << u"subadmin"_s << QByteArray(R"({"is_subadmin":true})")
                                    << u"account.role_changed"_s << QJsonObject{{u"is_subadmin"_s, true}};
    QTest::newRow("remove SubAdmin") << QByteArray("PUT") << u"subadmin"_s << QByteArray(R"({"is_subadmin":false})")
                                     << u"account.role_changed"_s << QJsonObject{{u"is_subadmin"_s, false}};
    QTest::newRow("grant PREMIUM") << QByteArray("PUT") << u"vip"_s << QByteArray(R"({"is_vip":1})")
                                   << u"participation.changed"_s << QJsonObject{{u"is_vip"_s, 1}};
    // The default QJsonValue is null, while a member that is absent reads as undefined, and the
    // two are not equal. The entry must therefore hold expired_on, written as null.
    QTest::newRow("remove PREMIUM") << QByteArray("PUT") << u"vip"_s << QByteArray(R"({"is_vip":0})")
                                    << u"participation.changed"_s
                                    << QJsonObject{{u"is_vip"_s, 0}, {u"expired_on"_s, QJsonValue()}};
    // With no details listed, the comparison loop has nothing to do and just the actor is checked.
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
    // The first row registers the account and the later ones find it, so its log grows from row to
    // row. That is why the total is read again before each write.
    if (idOf(email) < 0)
        QVERIFY(!registerAccount(email).isEmpty());
    const qint64 id = idOf(email);
    const qint64 before = auditPage(id).value(u"total"_s).toInteger(-1);

    const HttpsAnswer answer = admin(method, u"/admin/users/%1/"_s.arg(id) + route, body);
    QCOMPARE(answer.status, 200);
    // A write answers with the user it changed, so the id shows that the right account was
    // reached.
    QCOMPARE(answer.json().value(u"id"_s).toInteger(), id);
    const QJsonObject page = auditPage(id);
    QCOMPARE(page.value(u"total"_s).toInteger(), before + 1);
    // The entry just written is at the front, as the log is newest first.
    const QJsonObject entry = page.value(u"data"_s).toArray().first().toObject();
    QCOMPARE(entry.value(u"action"_s).toString(), action);
    QCOMPARE(entry.value(u"user_email"_s).toString(), email);
    const QJsonObject written = entry.value(u"details"_s).toObject();
    QCOMPARE(written.value(u"actor"_s).toString(), kAdmin);
    // Only the listed members are compared, so an entry may hold more. A deactivation, for
    // example, also records revoked_sessions, which its own test checks.
    for (auto it = details.begin(); it != details.end(); ++it)
        QCOMPARE(written.value(it.key()), it.value());
}

// Returns the answer unjudged, because a sign-in has several proper outcomes here: a token, a
// request for a code or for enrolment, a pending approval, or a refusal.
HttpsAnswer TestStandinAdminUsers::signIn(const QString &email, const QString &password)
{
    return httpsCall("POST", m_standin->backendUrl() + u"/login"_s, {},
                     json({{u"email"_s, email}, {u"password"_s, password}}));
}

// What the stand-in printed for a generated password: "label account: email / password".
QString TestStandinAdminUsers::printed(const QString &label)
{
    // The label is escaped so that it is matched as plain text. The first \S+ passes over the
    // e-mail and the group takes the password up to the next white space. If no line fits,
    // captured(1) is empty, which the caller has to check.
    const QRegularExpression line(QRegularExpression::escape(label) + uR"( account: \S+ / (\S+))"_s);
    return line.match(QString::fromUtf8(m_standin->output())).captured(1);
}

void TestStandinAdminUsers::unknownIdIsNotFound_data()
{
    // Kept as text because most rows are not plain whole numbers. A lenient parser would take
    // "+1", "1.0" and "0x1" for user 1 and "1e1" for user 10, while twenty nines exceed the 64-bit
    // limit of 9223372036854775807. None of them may reach a user.
    QTest::addColumn<QString>("id");
    QTest::newRow("no such row") << u"999999"_s;
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("signed") << u"+1"_s;
    QTest::newRow("negative") << u"-1"_s;
    QTest::newRow("fraction") << u"1.0"_s;
    QTest::newRow("exponent") << u"1e1"_s;
    QTest::newRow("hexadecimal") << u"0x1"_s;
    QTest::newRow("past 64 bits") << u"99999999999999999999"_s;
}

void TestStandinAdminUsers::unknownIdIsNotFound()
{
    QFETCH(QString, id);
    for (const AdminRoute &route : kRoutes) {
        // Routes without an id in the path cannot fail this way, which leaves six of the nine.
        if (!route.path.contains(u"{id}"_s))
            continue;
        const HttpsAnswer answer = admin(route.method, QString(route.path).replace(u"{id}"_s, id), route.body);
        QVERIFY2(answer.status == 404, route.name);
        QCOMPARE(errorCode(answer), u"user_not_found"_s);
    }
}

void TestStandinAdminUsers::refusedBodies_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("body");
    // PREMIUM can be set to the numbers 0 and 1 only, and the type counts as well: true and "1"
    // are refused, although a loose conversion would turn both into 1.
    QTest::newRow("PREMIUM level 2") << u"vip"_s << QByteArray(R"({"is_vip":2})");
    QTest::newRow("PREMIUM as true") << u"vip"_s << QByteArray(R"({"is_vip":true})");
    QTest::newRow("PREMIUM as text") << u"vip"_s << QByteArray(R"({"is_vip":"1"})");
    QTest::newRow("PREMIUM half") << u"vip"_s << QByteArray(R"({"is_vip":0.5})");
    QTest::newRow("PREMIUM missing") << u"vip"_s << QByteArray("{}");
    // The reverse of the PREMIUM rows: this member has to be a boolean, so the number 1 is
    // refused.
    QTest::newRow("SubAdmin as 1") << u"subadmin"_s << QByteArray(R"({"is_subadmin":1})");
    QTest::newRow("active as text") << u"active"_s << QByteArray(R"({"is_active":"false"})");
    // A body that cannot be parsed gets the same 422 and code as one with a wrong value.
    QTest::newRow("not JSON") << u"active"_s << QByteArray("is_active=false");
}

void TestStandinAdminUsers::refusedBodies()
{
    QFETCH(QString, route);
    QFETCH(QByteArray, body);
    const qint64 id = idOf(kTarget);
    // A refused body must leave both the user and the log as they were, so both are read before
    // the request and compared after it.
    const QJsonObject before = userOf(kTarget);
    const qint64 entries = auditPage(id).value(u"total"_s).toInteger(-1);
    const HttpsAnswer answer = admin("PUT", u"/admin/users/%1/"_s.arg(id) + route, body);
    QCOMPARE(answer.status, 422);
    QCOMPARE(errorCode(answer), u"validation_failed"_s);
    QCOMPARE(userOf(kTarget), before);
    QCOMPARE(auditPage(id).value(u"total"_s).toInteger(-1), entries);
}

void TestStandinAdminUsers::premiumRunsThirtyDaysAndSetsTheCoinPlan()
{
    const QString email = registerAccount(u"premium@vantorel.local"_s);
    const qint64 id = idOf(email);
    // Asks as the account itself, with one cached token throughout. The limit must go from 5 to 20
    // and back to 5 without a new sign-in.
    const auto coinLimit = [&] {
        return call("GET", u"/vantorel-coins/listing"_s, email).json().value(u"coin_limit"_s).toInt();
    };
    QCOMPARE(coinLimit(), 5);

    const QJsonObject granted = admin("PUT", u"/admin/users/%1/vip"_s.arg(id), R"({"is_vip":1})").json();
    QCOMPARE(granted.value(u"is_vip"_s).toInt(), 1);
    const QDateTime until = QDateTime::fromString(granted.value(u"expired_on"_s).toString(), Qt::ISODate);
    QVERIFY(until.isValid());
    // daysTo counts the midnights between the two times, which gives 30 for a term of thirty days.
    // If midnight passes between the grant and this line it gives 29: granted late on 1 May until
    // 31 May, but read on 2 May.
    const qint64 days = QDateTime::currentDateTimeUtc().daysTo(until);
    QVERIFY2(days >= 29 && days <= 30, qPrintable(granted.value(u"expired_on"_s).toString()));
    QCOMPARE(coinLimit(), 20);

    const QJsonObject removed = admin("PUT", u"/admin/users/%1/vip"_s.arg(id), R"({"is_vip":0})").json();
    QCOMPARE(removed.value(u"is_vip"_s).toInt(), 0);
    // Null and not merely absent: a missing member would read as undefined and fail this
    // comparison.
    QCOMPARE(removed.value(u"expired_on"_s), QJsonValue(QJsonValue::Null));
    QCOMPARE(coinLimit(), 5);
}

void TestStandinAdminUsers::deactivationSignsOutAndRefusesSignIn()
{
    const QString email = registerAccount(u"leaving@vantorel.local"_s);
    const qint64 id = idOf(email);
    const QString first = signIn(email, kPassword).json().value(u"access_token"_s).toString();
    // Minted directly instead of through token(), so the token that is about to be revoked does
    // not stay in m_tokens. Together with the sign-in above it makes the two sessions counted
    // below.
    const QString second = m_standin->mintToken(email);
    QVERIFY(!first.isEmpty());
    // Shows that the token works beforehand, so the 401 after the deactivation has that as its
    // cause.
    QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/profile"_s, first).status, 200);

    const QJsonObject answer = admin("PUT", u"/admin/users/%1/active"_s.arg(id), R"({"is_active":false})").json();
    QCOMPARE(answer.value(u"is_active"_s), QJsonValue(false));
    // A deactivated account is inactive without being pending. The two states share is_active
    // false and differ in this member.
    QCOMPARE(answer.value(u"approval_pending"_s), QJsonValue(false));
    for (const QString &token : {first, second})
        QCOMPARE(httpsCall("GET", m_standin->backendUrl() + u"/profile"_s, token).status, 401);
    const HttpsAnswer refused = signIn(email, kPassword);
    QCOMPARE(refused.status, 403);
    QCOMPARE(errorCode(refused), u"account_inactive"_s);
    // The deactivation must still be the newest entry although a refused sign-in came after it, so
    // that refusal must not put an entry on top.
    const QJsonObject entry = auditPage(id).value(u"data"_s).toArray().first().toObject();
    QCOMPARE(entry.value(u"details"_s).toObject().value(u"revoked_sessions"_s).toInt(), 2);

    QCOMPARE(admin("PUT", u"/admin/users/%1/active"_s.arg(id), R"({"is_active":true})").status, 200);
    QVERIFY(!signIn(email, kPassword).json().value(u"access_token"_s).toString().isEmpty());
}

void TestStandinAdminUsers::administratorCannotDeactivateThemself()
{
    const qint64 id = idOf(kAdmin);
    const qint64 entries = auditPage(id).value(u"total"_s).toInteger(-1);
    const HttpsAnswer answer = admin("PUT", u"/admin/users/%1/active"_s.arg(id), R"({"is_active":false})");
    QCOMPARE(answer.status, 409);
    QCOMPARE(errorCode(answer), u"administrator_self_deactivation_forbidden"_s);
    QCOMPARE(userOf(kAdmin).value(u"is_active"_s), QJsonValue(true));
    // The cached administrator token must still be accepted: the refusal may not have signed the
    // administrator out on the way. The other tests depend on that token too.
    QCOMPARE(admin("GET", u"/admin/users"_s).status, 200);
    QCOMPARE(auditPage(id).value(u"total"_s).toInteger(-1), entries);
}

void TestStandinAdminUsers::activatingAPendingAccountApprovesIt()
{
    // Approval is a setting of the shared process, so it is on just for this one registration.
    // Left on, it would make accounts registered later pending as well.
    m_standin->control("POST", u"/control/accounts"_s, {{u"registration_approval"_s, true}});
    const QString email = registerAccount(u"applicant@vantorel.local"_s);
    m_standin->control("POST", u"/control/accounts"_s, {{u"registration_approval"_s, false}});
    const qint64 id = idOf(email);
    // The password is right, yet the answer reports the pending approval; a token comes only after
    // the activation, as the last check shows.
    QCOMPARE(signIn(email, kPassword).json().value(u"approval_pending"_s), QJsonValue(true));
    const QJsonObject pending = userOf(email);
    QCOMPARE(pending.value(u"approval_pending"_s), QJsonValue(true));
    QCOMPARE(pending.value(u"is_active"_s), QJsonValue(false));

    const QJsonObject approved = admin("PUT", u"/admin/users/%1/active"_s.arg(id), R"({"is_active":true})").json();
    QCOMPARE(approved.value(u"approval_pending"_s), QJsonValue(false));
    QCOMPARE(approved.value(u"is_active"_s), QJsonValue(true));
    const QJsonObject entry = auditPage(id).value(u"data"_s).toArray().first().toObject();
    // The same route and body are logged as account.status_changed for a deactivated account. It
    // is the pending state beforehand that makes this an approval.
    QCOMPARE(entry.value(u"action"_s).toString(), u"account.approved"_s);
    QCOMPARE(entry.value(u"details"_s).toObject().value(u"actor"_s).toString(), kAdmin);
    QVERIFY(!signIn(email, kPassword).json().value(u"access_token"_s).toString().isEmpty());
}

void TestStandinAdminUsers::authenticatorResetAsksForEnrolment()
{
    const QString email = u"totp@vantorel.local"_s;
    const QString password = printed(u"authenticator"_s);
    QVERIFY(!password.isEmpty());
    QCOMPARE(signIn(email, password).json().value(u"totp_required"_s), QJsonValue(true));
    QCOMPARE(userOf(email).value(u"totp_enabled"_s), QJsonValue(true));

    const HttpsAnswer reset = admin("POST", u"/admin/users/%1/totp/reset"_s.arg(idOf(email)));
    QCOMPARE(reset.status, 200);
    QCOMPARE(reset.json().value(u"totp_enabled"_s), QJsonValue(false));
    // The password alone must not be enough after a reset. The same sign-in that asked for a code
    // before now asks for a new enrolment and gives no token.
    const QJsonObject next = signIn(email, password).json();
    QCOMPARE(next.value(u"totp_setup_required"_s), QJsonValue(true));
    QVERIFY(!next.contains(u"access_token"_s));
}

void TestStandinAdminUsers::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("flag");  // a member every listed user has as this value
    // Ignored when flag is empty, as in the search rows.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("includes");
    QTest::addColumn<QStringList>("excludes");

    // This e-mail has an underscore but no per cent sign, so the per cent row has to find the user
    // by something other than the e-mail.
    const QString ops = u"ops_desk@example.com"_s;
    QTest::newRow("part of an e-mail, any case") << u"?search=AISHA.RAH"_s << QString() << QJsonValue()
                                                 << QStringList{u"aisha.rahman@example.com"_s} << QStringList{kAdmin};
    QTest::newRow("part of a name") << u"?search=Nurhaliza"_s << QString() << QJsonValue()
                                    << QStringList{u"siti.nurhaliza@example.com"_s} << QStringList{kDemo};
    QTest::newRow("blanks around the text") << u"?search=%20%20Nurhaliza%20"_s << QString() << QJsonValue()
                                            << QStringList{u"siti.nurhaliza@example.com"_s} << QStringList{kDemo};
    // In an SQL LIKE pattern "_" stands for any one character and "%" for any text. Taken as
    // patterns, this row and the next would list kDemo and kAdmin too.
    QTest::newRow("underscore is a character") << u"?search=_"_s << QString() << QJsonValue()
                                               << QStringList{ops} << QStringList{kDemo, kAdmin};
    QTest::newRow("per cent is a character") << u"?search=%25"_s << QString() << QJsonValue()
                                             << QStringList{ops} << QStringList{kDemo, kAdmin};
    // Decodes to "' OR 1=1", which must be looked for as plain text. If it became part of the
    // condition, everybody would be listed.
    QTest::newRow("quote is a character") << u"?search=%27%20OR%201%3D1"_s << QString() << QJsonValue()
                                          << QStringList() << QStringList{kDemo, kAdmin, ops};
    QTest::newRow("administrators") << u"?role=admin"_s << u"is_admin"_s << QJsonValue(true)
                                    << QStringList{kAdmin, u"daniel.tan@example.com"_s} << QStringList{kStaff};
    QTest::newRow("sub-administrators, not administrators")
        << u"?role=subadmin"_s << u"is_admin"_s << QJsonValue(false) << QStringList{kStaff, u"wei.chen@example.com"_s}
        << QStringList{kAdmin, u"marcus.lee@example.com"_s};
    QTest::newRow("users") << u"?role=user"_s << u"is_subadmin"_s << QJsonValue(false) << QStringList{kDemo}
                           << QStringList{kAdmin, kStaff};
    QTest::newRow("PREMIUM") << u"?participation=vip"_s << u"is_vip"_s << QJsonValue(1)
                             << QStringList{u"wei.chen@example.com"_s} << QStringList{kDemo};
    // Level 2 is found among the stored users although the vip route refuses to set it, so code
    // that reads is_vip must expect three values.
    QTest::newRow("Free") << u"?participation=free"_s << u"is_vip"_s << QJsonValue(2)
                          << QStringList{u"daniel.tan@example.com"_s} << QStringList{u"wei.chen@example.com"_s};
    QTest::newRow("standard") << u"?participation=standard"_s << u"is_vip"_s << QJsonValue(0) << QStringList{kDemo}
                              << QStringList{u"wei.chen@example.com"_s};
    QTest::newRow("active") << u"?account_status=active"_s << u"is_active"_s << QJsonValue(true)
                            << QStringList{kDemo} << QStringList{u"meiling.wong@example.com"_s};
    // Pending accounts are inactive as well but have a filter of their own, so this one must leave
    // them out.
    QTest::newRow("deactivated") << u"?account_status=inactive"_s << u"approval_pending"_s << QJsonValue(false)
                                 << QStringList{u"farah.aziz@example.com"_s}
                                 << QStringList{kDemo, u"meiling.wong@example.com"_s};
    QTest::newRow("waiting for approval") << u"?account_status=pending"_s << u"approval_pending"_s << QJsonValue(true)
                                          << QStringList{u"meiling.wong@example.com"_s}
                                          << QStringList{u"farah.aziz@example.com"_s};
    QTest::newRow("all is no filter") << u"?role=all&participation=all&account_status=all"_s << QString()
                                      << QJsonValue() << QStringList{kDemo, kAdmin, kStaff, ops} << QStringList();
    // The filters narrow each other. wei.chen has PREMIUM and a fitting e-mail but is a
    // sub-administrator, so role=user drops that account; kDemo fits neither the search nor the
    // participation.
    QTest::newRow("combined") << u"?search=example.com&participation=vip&role=user"_s << u"is_vip"_s << QJsonValue(1)
                              << QStringList{u"ravi.kumar@example.com"_s}
                              << QStringList{u"wei.chen@example.com"_s, kDemo};
}

void TestStandinAdminUsers::filters()
{
    QFETCH(QString, query);
    QFETCH(QString, flag);
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, includes);
    QFETCH(QStringList, excludes);
    const HttpsAnswer answer = admin("GET", u"/admin/users"_s + query);
    QCOMPARE(answer.status, 200);
    QStringList emails;
    for (const QJsonValue &user : arrayOf(answer)) {
        const QJsonObject object = user.toObject();
        emails.append(object.value(u"email"_s).toString());
        if (!flag.isEmpty())
            QVERIFY2(object.value(flag) == value, qPrintable(emails.last()));
        // Looks at the names of the members, not their values, so a new member with a name like
        // password_hash fails in whichever row lists a user.
        for (const QString &key : object.keys())
            QVERIFY2(!key.contains(u"hash"_s) && !key.contains(u"salt"_s) && !key.contains(u"secret"_s)
                         && !key.contains(u"password"_s),
                     qPrintable(key));
    }
    // Checks for presence and absence instead of an exact list, because accounts registered by
    // earlier tests may be listed as well.
    for (const QString &email : includes)
        QVERIFY2(emails.contains(email), qPrintable(email));
    for (const QString &email : excludes)
        QVERIFY2(!emails.contains(email), qPrintable(email));
}

void TestStandinAdminUsers::unknownFilterValues_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("code");
    QTest::newRow("role") << u"?role=owner"_s << u"user_role_filter_invalid"_s;
    // Values are matched by case, and an empty value, as in the next row, is an error and not the
    // same as leaving the filter out.
    QTest::newRow("role in capitals") << u"?role=ADMIN"_s << u"user_role_filter_invalid"_s;
    QTest::newRow("empty role") << u"?role="_s << u"user_role_filter_invalid"_s;
    QTest::newRow("participation") << u"?participation=gold"_s << u"user_participation_filter_invalid"_s;
    QTest::newRow("participation as a level") << u"?participation=1"_s << u"user_participation_filter_invalid"_s;
    QTest::newRow("status") << u"?account_status=banned"_s << u"user_status_filter_invalid"_s;
    // A good filter must not hide a bad one beside it: the code names the status even though the
    // role is fine.
    QTest::newRow("status beside a good role") << u"?role=admin&account_status=x"_s << u"user_status_filter_invalid"_s;
}

void TestStandinAdminUsers::unknownFilterValues()
{
    QFETCH(QString, query);
    QFETCH(QString, code);
    const HttpsAnswer answer = admin("GET", u"/admin/users"_s + query);
    // An unknown filter value is 400, whereas a refused body is 422.
    QCOMPARE(answer.status, 400);
    QCOMPARE(errorCode(answer), code);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStandinAdminUsers)
#include "test_standin_admin_users.moc"
