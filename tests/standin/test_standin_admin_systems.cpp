/*
 * Starts one StandinProcess and sends HTTPS requests to its administration routes, then checks the
 * status, the error code, the stored data and the audit log after them. initTestCase launches the
 * server and creates the rows the gated routes need; Qt Test runs it before any data function, and
 * some data functions read the running server. The tests share that server, so regions, releases,
 * announcements and settings written by one test stay there for the next. Requests pass through
 * admin() or call(), which add a cached token; restartKeepsAddedRegions uses a server of its own
 * instead.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
// The administrator is admitted to every route in kRoutes, and admin() sends its requests as this
// account.
const QString kAdmin = u"admin@vantorel.local"_s;
// Admitted only to the routes marked Staff; the others must answer 403.
const QString kStaff = u"staff@vantorel.local"_s;
// A signed-in account that holds neither role, so each gated route must answer it with 403 rather
// than 401.
const QString kDemo = u"demo@vantorel.local"_s;
// 64 hexadecimal digits, the length of a SHA-256 written as text, so this passes the checksum
// check that releaseRefusals probes with 63 characters and with non-hex ones.
const QString kChecksum = QString(64, u'a');

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A body that is not a JSON array, such as an error object, gives an empty array here, so a failed
// request shows up as missing rows.
QJsonArray arrayOf(const HttpsAnswer &answer)
{
    return QJsonDocument::fromJson(answer.body).array();
}

// Gives an empty string when the answer has no error object. That lets the tests compare it with
// an empty expected code on success.
QString errorCode(const HttpsAnswer &answer)
{
    return answer.json().value(u"error"_s).toObject().value(u"code"_s).toString();
}

// A complete region that the server accepts as it stands. Refusal tests replace one field of it,
// so the refusal can be put down to that field. The code and the address must each be new to the
// server, or the answer is 409.
QJsonObject regionBody(const QString &code, const QString &url, int order = 50)
{
    const QString name = u"Region "_s + code;
    return {{u"region_code"_s, code},
            {u"display_name"_s, name},
            {u"display_names"_s, QJsonObject{{u"en"_s, name}, {u"ms"_s, u"Wilayah"_s},
                                            {u"zh"_s, u"区域"_s}, {u"zh_Hant"_s, u"區域"_s}}},
            {u"base_url"_s, url},
            {u"sort_order"_s, order},
            {u"is_enabled"_s, true},
            {u"is_default"_s, false}};
}

// A complete draft release that the server accepts. Platform, channel and build number together
// must be unique; the version follows the build, so build 900 becomes version 9.900.
QJsonObject releaseBody(int build, const QString &channel = u"website"_s)
{
    return {{u"platform"_s, u"linux"_s},
            {u"distribution_channel"_s, channel},
            {u"version_name"_s, u"9.%1"_s.arg(build)},
            {u"build_number"_s, build},
            {u"minimum_build_number"_s, 0},
            {u"mandatory"_s, false},
            {u"download_url"_s, u"https://downloads.example.com/v.tar.gz"_s},
            {u"sha256_checksum"_s, kChecksum},
            {u"release_notes"_s, QJsonObject{{u"en"_s, u"Notes"_s}}},
            {u"released_at"_s, QJsonValue::Null},
            {u"status"_s, u"DRAFT"_s}};
}

// One gated route: its method, its path ("{region}", "{release}" and "{announcement}" stand for
// ids made in initTestCase), its body and the lowest role it admits.
struct GatedRoute
{
    const char *name;
    QByteArray method;
    QString path;
    // Left empty when the body has to be new for each request; bodyFor then builds one.
    QByteArray body;
    // The lowest role, not the only one: a Staff route must admit administrators too.
    enum Needs { Admin, Staff } needs;
    const char *audit; // the entry a write adds; null for a read
};

// The two display rows share one method and path and differ only in the body. Staff may change the
// ticker speed but not the summary limit, so the gate has to look at the fields sent as well as
// the route. Adding a route here adds four rows to gateMatrix, one for each kind of caller.
const GatedRoute kRoutes[] = {
    {"regions list", "GET", u"/admin/app-regions"_s, {}, GatedRoute::Admin, nullptr},
    {"region create", "POST", u"/admin/app-regions"_s, {}, GatedRoute::Admin, "app_region.created"},
    {"region update", "PUT", u"/admin/app-regions/{region}"_s, {}, GatedRoute::Admin, "app_region.updated"},
    {"region status", "PUT", u"/admin/app-regions/{region}/status"_s, R"({"is_enabled":true})", GatedRoute::Admin,
     "app_region.status_changed"},
    {"releases list", "GET", u"/admin/app-releases"_s, {}, GatedRoute::Admin, nullptr},
    {"release create", "POST", u"/admin/app-releases"_s, {}, GatedRoute::Admin, "app_release.created"},
    {"release update", "PUT", u"/admin/app-releases/{release}"_s, {}, GatedRoute::Admin, "app_release.updated"},
    {"release status", "PUT", u"/admin/app-releases/{release}/status"_s, R"({"status":"DISABLED"})",
     GatedRoute::Admin, "app_release.status_changed"},
    {"announcements list", "GET", u"/admin/announcements"_s, {}, GatedRoute::Staff, nullptr},
    {"announcement create", "POST", u"/admin/announcements"_s, R"({"message":"Gate note"})", GatedRoute::Staff,
     "announcement.created"},
    {"announcement enabled", "PUT", u"/admin/announcements/{announcement}/enabled"_s, R"({"is_enabled":false})",
     GatedRoute::Staff, "announcement.status_changed"},
    {"display speed", "PUT", u"/admin/app-display-settings"_s, R"({"announcement_ticker_speed":45})",
     GatedRoute::Staff, "display_settings.changed"},
    {"display limit", "PUT", u"/admin/app-display-settings"_s, R"({"summary_top_limit":12})", GatedRoute::Admin,
     "display_settings.changed"},
};
} // namespace

// The stand-in's API servers, application releases, announcements and display settings: who may
// use them, what each write checks, stores and records, and where the rest of the program reads them.
class TestStandinAdminSystems final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void gateMatrix_data();
    void gateMatrix();
    void publicRegionsFollowTheTable();
    void restartKeepsAddedRegions();
    void regionRefusals_data();
    void regionRefusals();
    void oneDefaultAndNeverADisabledOne();
    void releaseRefusals_data();
    void releaseRefusals();
    void releaseLifecycle();
    void announcementMessages_data();
    void announcementMessages();
    void announcementsJoinTheFeedWhileOn();
    void displaySettings_data();
    void displaySettings();

private:
    QString token(const QString &email);
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &email, const QByteArray &body = {});
    HttpsAnswer admin(const QByteArray &method, const QString &path, const QByteArray &body = {});
    qint64 auditCount(const QString &action);
    QByteArray bodyFor(const GatedRoute &route);

    // Made in initTestCase rather than at construction, so a server that fails to start is
    // reported as a test failure with its output.
    std::unique_ptr<StandinProcess> m_standin;
    // Tokens by email, filled by token(). They belong to the server in m_standin and are not used
    // for the one restartKeepsAddedRegions starts.
    QHash<QString, QString> m_tokens;
    // The ids that replace the placeholders in the kRoutes paths. Zero means not created, which
    // initTestCase rejects.
    qint64 m_region = 0;
    qint64 m_release = 0;
    qint64 m_announcement = 0;
    // Counts the bodies made by bodyFor and keeps their codes, addresses and build numbers apart.
    int m_serial = 0;
};

void TestStandinAdminSystems::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>(StandinProcess::Options{.regions = 2});
    // A failure here makes Qt Test skip the remaining tests, so none of them runs without a
    // server.
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_region = admin("POST", u"/admin/app-regions"_s, json(regionBody(u"gate_region"_s, u"https://gate.example.com"_s)))
                   .json()
                   .value(u"id"_s)
                   .toInteger();
    m_release = admin("POST", u"/admin/app-releases"_s, json(releaseBody(900))).json().value(u"id"_s).toInteger();
    // Build 950 is the one releaseRefusals collides with. It has to be a second release, because
    // the update row in gateMatrix rewrites the first one, and build 900 is then no longer taken.
    QCOMPARE(admin("POST", u"/admin/app-releases"_s, json(releaseBody(950))).status, 200);
    m_announcement =
        admin("POST", u"/admin/announcements"_s, R"({"message":"Gate target"})").json().value(u"id"_s).toInteger();
    // toInteger() gives 0 when the answer has no id, so this also catches a create that was
    // refused.
    QVERIFY(m_region > 0 && m_release > 0 && m_announcement > 0);
}

QString TestStandinAdminSystems::token(const QString &email)
{
    // Mints once for each account and reuses the token in later requests, which matters in
    // gateMatrix, where each row may send several.
    if (!m_tokens.contains(email))
        m_tokens.insert(email, m_standin->mintToken(email));
    return m_tokens.value(email);
}

HttpsAnswer TestStandinAdminSystems::call(const QByteArray &method, const QString &path, const QString &email,
                                          const QByteArray &body)
{
    // An empty email sends the request without a token. That is how the tests read the public
    // routes and how the "no token" rows get their 401.
    return httpsCall(method, m_standin->backendUrl() + path, email.isEmpty() ? QString() : token(email), body);
}

HttpsAnswer TestStandinAdminSystems::admin(const QByteArray &method, const QString &path, const QByteArray &body)
{
    return call(method, path, kAdmin, body);
}

qint64 TestStandinAdminSystems::auditCount(const QString &action)
{
    // Reads a single page of 100 entries, so the before and after comparisons hold only while the
    // entries for one action fit on it. A test that writes far more of the same action would need
    // paging here.
    const HttpsAnswer answer = admin("GET", u"/admin/audit-logs?page_size=100&search="_s + action);
    qint64 count = 0;
    for (const QJsonValue &entry : answer.json().value(u"data"_s).toArray())
        count += entry[u"action"_s].toString() == action ? 1 : 0;
    return count;
}

// Bodies that would pass, fresh for every row, so a refusal is the gate's alone.
QByteArray TestStandinAdminSystems::bodyFor(const GatedRoute &route)
{
    if (!route.body.isEmpty())
        return route.body;
    // Counts up for refused callers and for list requests too, so the numbers used by accepted
    // rows have gaps. That is harmless, since they only need to differ.
    const int n = ++m_serial;
    if (route.path.contains(u"app-regions"_s))
        return json(regionBody(u"gate_%1"_s.arg(n), u"https://gate%1.example.com"_s.arg(n)));
    // Starting at 1000 keeps these builds clear of 900 and 950 from initTestCase. The matrix uses
    // few enough numbers to stay below the 2000 of releaseRefusals and the 3000 of
    // releaseLifecycle.
    return json(releaseBody(1000 + n));
}

void TestStandinAdminSystems::gateMatrix_data()
{
    // The row carries an index into kRoutes, because an int can be a test column without
    // registering GatedRoute as a metatype.
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("status");
    const std::pair<const char *, QString> callers[] = {
        {"no token", QString()}, {"user", kDemo}, {"sub-administrator", kStaff}, {"administrator", kAdmin}};
    // Pairs each route with each caller: 13 routes and 4 callers give 52 rows, named like "region
    // create, user".
    for (int route = 0; route < int(std::size(kRoutes)); ++route) {
        for (const auto &[label, caller] : callers) {
            // Works out the expected status from the role. Staff on "display limit" gets 403
            // because that row needs Admin, while staff on "display speed" keeps 200. A missing
            // token is 401 whatever the route needs.
            int status = 200;
            if (caller.isEmpty())
                status = 401;
            else if (caller == kDemo || (caller == kStaff && kRoutes[route].needs == GatedRoute::Admin))
                status = 403;
            QTest::addRow("%s, %s", kRoutes[route].name, label) << route << caller << status;
        }
    }
}

void TestStandinAdminSystems::gateMatrix()
{
    QFETCH(int, route);
    QFETCH(QString, caller);
    QFETCH(int, status);
    const GatedRoute &r = kRoutes[route];
    // Copies the path first, because replace() changes the string in place and the table is
    // constant.
    const QString path = QString(r.path)
                             .replace(u"{region}"_s, QString::number(m_region))
                             .replace(u"{release}"_s, QString::number(m_release))
                             .replace(u"{announcement}"_s, QString::number(m_announcement));
    const QString action = r.audit ? QString::fromLatin1(r.audit) : QString();
    // Has to be read before the request, since the check at the end compares against it. Reads
    // have no audit action and skip both counts.
    const qint64 before = r.audit ? auditCount(action) : 0;
    const HttpsAnswer answer = call(r.method, path, caller, bodyFor(r));
    QCOMPARE(answer.status, status);
    if (status == 403)
        QCOMPARE(errorCode(answer), u"administrator_access_required"_s);
    // An accepted write adds exactly one entry and a refused one adds none. This holds even when
    // the value stays the same: the administrator sets the ticker speed to 45 right after staff
    // did, and an entry is still expected.
    if (r.audit)
        QCOMPARE(auditCount(action), before + (status == 200 ? 1 : 0));
}

void TestStandinAdminSystems::publicRegionsFollowTheTable()
{
    const QJsonArray regions = arrayOf(admin("GET", u"/admin/app-regions"_s));
    // Stays empty if no row carries the first seeded code, and the checks on it then fail.
    QJsonObject seeded;
    for (const QJsonValue &row : regions) {
        if (row[u"region_code"_s].toString() == m_standin->regionCodes().value(0))
            seeded = row.toObject();
    }
    // A seeded row's address is this run's listener.
    QCOMPARE(seeded.value(u"base_url"_s).toString(), m_standin->regionUrls().value(0));
    QVERIFY(seeded.value(u"is_enabled"_s).toBool());

    // Sort order 0 is meant to put this region ahead of those with the default 50, so it can be
    // found at the front of the public list.
    const qint64 id = admin("POST", u"/admin/app-regions"_s,
                            json(regionBody(u"aaa_first"_s, u"https://first.example.com"_s, 0)))
                          .json()
                          .value(u"id"_s)
                          .toInteger();
    QVERIFY(id > 0);
    // Read without a token, since this list is public. The expected field names below are in
    // alphabetical order because QJsonObject returns its keys sorted; id and is_enabled must not
    // appear among them.
    QJsonArray shown = arrayOf(call("GET", u"/app-regions"_s, {}));
    QCOMPARE(shown.first()[u"region_code"_s].toString(), u"aaa_first"_s);
    // Today's fields only.
    QCOMPARE(shown.first().toObject().keys(),
             (QStringList{u"base_url"_s, u"display_name"_s, u"display_names"_s, u"is_default"_s, u"region_code"_s,
                          u"sort_order"_s}));
    // Disabling must take the region out of the public list at once, without a restart.
    QCOMPARE(admin("PUT", u"/admin/app-regions/%1/status"_s.arg(id), R"({"is_enabled":false})").status, 200);
    shown = arrayOf(call("GET", u"/app-regions"_s, {}));
    for (const QJsonValue &row : shown)
        QVERIFY(row[u"region_code"_s].toString() != u"aaa_first"_s);

}

void TestStandinAdminSystems::restartKeepsAddedRegions()
{
    // One region server, so the restart can ask for the same ports again.
    StandinProcess standin(StandinProcess::Options{.regions = 1});
    QVERIFY(standin.start());
    // Mints a new token on each call, so the list read after the restart does not depend on a
    // token from before it.
    const auto list = [&standin] {
        return arrayOf(httpsCall("GET", standin.backendUrl() + u"/admin/app-regions"_s, standin.mintToken(kAdmin)));
    };
    QCOMPARE(httpsCall("POST", standin.backendUrl() + u"/admin/app-regions"_s, standin.mintToken(kAdmin),
                       json(regionBody(u"added_one"_s, u"https://added.example.com"_s)))
                 .status,
             200);
    const QJsonArray before = list();
    QVERIFY(standin.stop());
    // The server has to be stopped first, so that its ports are free to be taken again.
    QVERIFY(standin.restart());
    const QJsonArray after = list();
    // Compares whole rows, addresses included, so it also fails if the seeded region comes back on
    // another port.
    QCOMPARE(after, before);
    // One seeded region and the added one: the restart must neither lose the added row nor seed a
    // second copy.
    QCOMPARE(after.size(), 2);
    for (const QJsonValue &row : after) {
        if (row[u"region_code"_s].toString() == standin.regionCodes().value(0))
            QCOMPARE(row[u"base_url"_s].toString(), standin.regionUrls().value(0));
    }
}

void TestStandinAdminSystems::regionRefusals_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    const QString url = u"https://refusal.example.com"_s;
    // Changes one field of a valid region. The same code and address can serve all the rows
    // because none of these requests may store anything.
    const auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject body = regionBody(u"refusal"_s, url);
        body.insert(key, value);
        return body;
    };
    const QString bad = u"api_region_invalid"_s;
    QTest::newRow("code with a hyphen") << QByteArray("POST") << u"/admin/app-regions"_s
                                        << with(u"region_code"_s, u"eu-west"_s) << 422 << bad;
    QTest::newRow("code starting with a digit") << QByteArray("POST") << u"/admin/app-regions"_s
                                                << with(u"region_code"_s, u"1eu"_s) << 422 << bad;
    QTest::newRow("blank English name") << QByteArray("POST") << u"/admin/app-regions"_s
                                        << with(u"display_name"_s, u"  "_s) << 422 << bad;
    QTest::newRow("http address") << QByteArray("POST") << u"/admin/app-regions"_s
                                  << with(u"base_url"_s, u"http://refusal.example.com"_s) << 422 << bad;
    QTest::newRow("address with a path") << QByteArray("POST") << u"/admin/app-regions"_s
                                         << with(u"base_url"_s, u"https://refusal.example.com/api"_s) << 422 << bad;
    QTest::newRow("sort order 10001") << QByteArray("POST") << u"/admin/app-regions"_s
                                      << with(u"sort_order"_s, 10001) << 422 << bad;
    QTest::newRow("sort order 12.5") << QByteArray("POST") << u"/admin/app-regions"_s
                                     << with(u"sort_order"_s, 12.5) << 422 << bad;
    // The codes and addresses of the running server are read here, which works because
    // initTestCase has already run when Qt Test calls this function.
    QTest::newRow("code taken") << QByteArray("POST") << u"/admin/app-regions"_s
                                << with(u"region_code"_s, m_standin->regionCodes().value(0)) << 409
                                << u"api_region_duplicate"_s;
    // The trailing slash must not make the address look new, nor count as a path: the expected
    // answer is 409, not the 422 given for an address ending in /api.
    QTest::newRow("address taken") << QByteArray("POST") << u"/admin/app-regions"_s
                                   << with(u"base_url"_s, QString(m_standin->regionUrls().value(0) + u"/"_s)) << 409
                                   << u"api_region_duplicate"_s;
    // The body is valid, so the 404 can only come from the id.
    QTest::newRow("unknown id") << QByteArray("PUT") << u"/admin/app-regions/999999"_s << regionBody(u"x_y"_s, url)
                                << 404 << u"api_region_not_found"_s;
    QTest::newRow("unknown id, status") << QByteArray("PUT") << u"/admin/app-regions/999999/status"_s
                                        << QJsonObject{{u"is_enabled"_s, true}} << 404 << u"api_region_not_found"_s;
}

void TestStandinAdminSystems::regionRefusals()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, code);
    // The created count is watched for the PUT rows as well, so an update of an unknown id that
    // quietly created a region would be caught.
    const qint64 before = auditCount(u"app_region.created"_s);
    const HttpsAnswer answer = admin(method, path, json(body));
    QCOMPARE(answer.status, status);
    QCOMPARE(errorCode(answer), code);
    QCOMPARE(auditCount(u"app_region.created"_s), before);
}

void TestStandinAdminSystems::oneDefaultAndNeverADisabledOne()
{
    QJsonObject body = regionBody(u"default_one"_s, u"https://default-one.example.com"_s);
    body.insert(u"is_default"_s, true);
    const QJsonObject stored = admin("POST", u"/admin/app-regions"_s, json(body)).json();
    QVERIFY(stored.value(u"is_default"_s).toBool());
    // Counted over the full administration list, disabled regions included. Making a region the
    // default must take the mark from whichever region had it before.
    int defaults = 0;
    for (const QJsonValue &row : arrayOf(admin("GET", u"/admin/app-regions"_s)))
        defaults += row[u"is_default"_s].toBool() ? 1 : 0;
    QCOMPARE(defaults, 1);

    const qint64 id = stored.value(u"id"_s).toInteger();
    const QJsonObject disabled =
        admin("PUT", u"/admin/app-regions/%1/status"_s.arg(id), R"({"is_enabled":false})").json();
    // toBool(true) makes a missing field read as true, so an answer without is_default fails
    // instead of passing as false.
    QCOMPARE(disabled.value(u"is_default"_s).toBool(true), false);
    // The body still asks for is_default true. Sending it with is_enabled false checks that the
    // full update drops the default just as the status route does.
    body.insert(u"is_enabled"_s, false);
    const QJsonObject saved = admin("PUT", u"/admin/app-regions/%1"_s.arg(id), json(body)).json();
    QCOMPARE(saved.value(u"is_default"_s).toBool(true), false);
}

void TestStandinAdminSystems::releaseRefusals_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    // Changes one field of a valid website release with build 2000, which no accepted request
    // uses, so only the last row can meet a duplicate.
    const auto with = [](const QString &key, const QJsonValue &value) {
        QJsonObject body = releaseBody(2000);
        body.insert(key, value);
        return body;
    };
    const QString bad = u"app_release_invalid"_s;
    QTest::newRow("unknown platform") << with(u"platform"_s, u"beos"_s) << 422 << bad;
    QTest::newRow("blank channel") << with(u"distribution_channel"_s, u" "_s) << 422 << bad;
    QTest::newRow("no version") << with(u"version_name"_s, u""_s) << 422 << bad;
    QTest::newRow("http download") << with(u"download_url"_s, u"http://downloads.example.com/v"_s) << 422 << bad;
    QTest::newRow("negative build") << with(u"build_number"_s, -3) << 422 << bad;
    QTest::newRow("fractional minimum") << with(u"minimum_build_number"_s, 1.5) << 422 << bad;
    QTest::newRow("website, 63 characters") << with(u"sha256_checksum"_s, QString(63, u'a')) << 422 << bad;
    QTest::newRow("website, 64 non-hex") << with(u"sha256_checksum"_s, QString(64, u'z')) << 422 << bad;
    // Website releases need a checksum; releaseLifecycle sends the same null for app_store and
    // expects it to be accepted.
    QTest::newRow("website, none") << with(u"sha256_checksum"_s, QJsonValue::Null) << 422 << bad;
    // Same platform and channel as the release initTestCase stored with build 950. The body is
    // otherwise valid, so the answer is 409 and not 422.
    QTest::newRow("same platform, channel and build") << with(u"build_number"_s, 950) << 409
                                                      << u"app_release_duplicate"_s;
}

void TestStandinAdminSystems::releaseRefusals()
{
    QFETCH(QJsonObject, body);
    QFETCH(int, status);
    QFETCH(QString, code);
    const HttpsAnswer answer = admin("POST", u"/admin/app-releases"_s, json(body));
    QCOMPARE(answer.status, status);
    QCOMPARE(errorCode(answer), code);
}

void TestStandinAdminSystems::releaseLifecycle()
{
    // Reads the public route without a token. No other release made in these tests uses the
    // app_store channel, so the answer depends on this one alone.
    const auto latest = [this] {
        return call("GET", u"/app-releases/latest?platform=linux&channel=app_store"_s, {});
    };
    // The capitals and the trailing space are deliberate: the channel must be stored as app_store,
    // or the lookup above would not find it.
    QJsonObject body = releaseBody(3000, u"App_Store "_s);
    body.insert(u"sha256_checksum"_s, QJsonValue::Null);
    const QJsonObject draft = admin("POST", u"/admin/app-releases"_s, json(body)).json();
    QCOMPARE(draft.value(u"distribution_channel"_s).toString(), u"app_store"_s);
    QCOMPARE(draft.value(u"status"_s).toString(), u"DRAFT"_s);
    QVERIFY(draft.value(u"released_at"_s).isNull());
    // A draft must stay hidden from the public route.
    QCOMPARE(latest().status, 404);

    const qint64 id = draft.value(u"id"_s).toInteger();
    // Enabling is what sets the release time, which was null in the draft. It is kept here to show
    // below that an edit leaves it alone.
    const QJsonObject enabled = admin("PUT", u"/admin/app-releases/%1/status"_s.arg(id), R"({"status":"ENABLED"})").json();
    const QString releasedAt = enabled.value(u"released_at"_s).toString();
    QVERIFY(!releasedAt.isEmpty());
    QCOMPARE(latest().json().value(u"build_number"_s).toInteger(), 3000);

    // An edit keeps the status and the stored time, whatever its body says.
    body.insert(u"version_name"_s, u"9.3000-b"_s);
    body.insert(u"status"_s, u"DRAFT"_s);
    body.insert(u"released_at"_s, u"2001-01-01T00:00:00Z"_s);
    const QJsonObject edited = admin("PUT", u"/admin/app-releases/%1"_s.arg(id), json(body)).json();
    QCOMPARE(edited.value(u"version_name"_s).toString(), u"9.3000-b"_s);
    QCOMPARE(edited.value(u"status"_s).toString(), u"ENABLED"_s);
    QCOMPARE(edited.value(u"released_at"_s).toString(), releasedAt);

    // The list is newest first.
    QCOMPARE(arrayOf(admin("GET", u"/admin/app-releases"_s)).first()[u"id"_s].toInteger(), id);

    // Superseding hides the release again, so the public route goes back to 404.
    QCOMPARE(admin("PUT", u"/admin/app-releases/%1/status"_s.arg(id), R"({"status":"SUPERSEDED"})").status, 200);
    QCOMPARE(latest().status, 404);
    // An unknown status is refused with 422 although the id exists; the next request has a valid
    // status and an unknown id, which gives the not-found code.
    QCOMPARE(admin("PUT", u"/admin/app-releases/%1/status"_s.arg(id), R"({"status":"GONE"})").status, 422);
    QCOMPARE(errorCode(admin("PUT", u"/admin/app-releases/999999/status"_s, R"({"status":"ENABLED"})")),
             u"app_release_not_found"_s);
}

void TestStandinAdminSystems::announcementMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");
    // The two length rows sit on either side of the limit: 500 characters are stored whole and 501
    // are refused. A message of spaces and line breaks counts as missing, not as too short.
    QTest::newRow("trimmed") << u"  Hello\n"_s << 200 << QString() << u"Hello"_s;
    QTest::newRow("blank") << u" \n "_s << 422 << u"announcement_message_required"_s << QString();
    QTest::newRow("500 characters") << QString(500, u'x') << 200 << QString() << QString(500, u'x');
    QTest::newRow("501 characters") << QString(501, u'x') << 422 << u"field_length_invalid"_s << QString();
}

void TestStandinAdminSystems::announcementMessages()
{
    QFETCH(QString, message);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, stored);
    const HttpsAnswer answer = call("POST", u"/admin/announcements"_s, kStaff, json({{u"message"_s, message}}));
    QCOMPARE(answer.status, status);
    // Accepted rows expect an empty code, which is what errorCode returns when there is no error
    // object.
    QCOMPARE(errorCode(answer), code);
    if (status == 200) {
        QCOMPARE(answer.json().value(u"message"_s).toString(), stored);
        // The new announcement has to come first in the list, so the order is newest first.
        QCOMPARE(arrayOf(call("GET", u"/admin/announcements"_s, kStaff)).first()[u"id"_s], answer.json().value(u"id"_s));
    }
    // The length error also carries its limits, so a client can word the message itself.
    if (code == u"field_length_invalid"_s)
        QCOMPARE(answer.json().value(u"error"_s)[u"params"_s].toObject(),
                 (QJsonObject{{u"field"_s, u"message"_s}, {u"minimum"_s, 1}, {u"maximum"_s, 500}}));
}

void TestStandinAdminSystems::announcementsJoinTheFeedWhileOn()
{
    // Joins key and text into one string, such as "announcement:7|Hello", so one contains() checks
    // both. Feed items with other keys are left out.
    const auto feedKeys = [this] {
        QStringList keys;
        const HttpsAnswer answer = call("GET", u"/dashboard/common-announcements?window_minutes=1&timezone=Asia/Tokyo"_s, kDemo);
        for (const QJsonValue &item : answer.json().value(u"data"_s).toArray()) {
            if (item[u"alert_key"_s].toString().startsWith(u"announcement:"_s))
                keys.append(item[u"alert_key"_s].toString() + u"|"_s + item[u"message"_s].toString());
        }
        return keys;
    };
    // Only what staff switched on: the seeded ones start off.
    for (const QJsonValue &row : arrayOf(admin("GET", u"/admin/announcements"_s))) {
        const bool on = row[u"is_enabled"_s].toBool();
        // Covers announcements left by earlier tests as well as the seeded ones: one that is on
        // must be in the feed and one that is off must not. The id is filled in first, so a
        // percent sign in the message is never taken for a placeholder.
        QCOMPARE(feedKeys().contains(u"announcement:%1|%2"_s.arg(row[u"id"_s].toInteger()).arg(row[u"message"_s].toString())), on);
    }
    // Sent without is_enabled and expected in the feed straight away, so a new announcement starts
    // switched on. The markup must come through unchanged, neither escaped nor removed.
    const QJsonObject made = admin("POST", u"/admin/announcements"_s, R"({"message":"<b>x</b>"})").json();
    const QString key = u"announcement:%1|<b>x</b>"_s.arg(made.value(u"id"_s).toInteger());
    QVERIFY(feedKeys().contains(key));
    QCOMPARE(admin("PUT", u"/admin/announcements/%1/enabled"_s.arg(made.value(u"id"_s).toInteger()),
                   R"({"is_enabled":false})")
                 .json()
                 .value(u"is_enabled"_s)
                 .toBool(true),
             false);
    // Reads the feed again, since switching off must take effect on the next request.
    QVERIFY(!feedKeys().contains(key));
    QCOMPARE(errorCode(admin("PUT", u"/admin/announcements/999999/enabled"_s, R"({"is_enabled":true})")),
             u"announcement_not_found"_s);
}

void TestStandinAdminSystems::displaySettings_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // 5 and 200 are accepted and 4 is refused, as is a fraction inside the range.
    QTest::newRow("staff, speed 5") << kStaff << QByteArray(R"({"announcement_ticker_speed":5})") << 200;
    QTest::newRow("staff, speed 200") << kStaff << QByteArray(R"({"announcement_ticker_speed":200})") << 200;
    QTest::newRow("staff, speed 4") << kStaff << QByteArray(R"({"announcement_ticker_speed":4})") << 422;
    QTest::newRow("staff, speed 42.5") << kStaff << QByteArray(R"({"announcement_ticker_speed":42.5})") << 422;
    // Staff could send the speed alone, but the limit beside it needs an administrator. The whole
    // request must fail, so the speed must not become 60 either.
    QTest::newRow("staff, speed and limit refused whole") << kStaff
                                                          << QByteArray(R"({"announcement_ticker_speed":60,"summary_top_limit":5})")
                                                          << 403;
    QTest::newRow("admin, limit 3") << kAdmin << QByteArray(R"({"summary_top_limit":3})") << 200;
    QTest::newRow("admin, limit 51") << kAdmin << QByteArray(R"({"summary_top_limit":51})") << 422;
    // A number sent as text is refused rather than converted.
    QTest::newRow("admin, limit as text") << kAdmin << QByteArray(R"({"summary_top_limit":"7"})") << 422;
}

void TestStandinAdminSystems::displaySettings()
{
    QFETCH(QString, caller);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // Settings carry over from row to row, so each row compares with what it found and not with
    // fixed defaults.
    const QJsonObject before = call("GET", u"/app-display-settings"_s, {}).json();
    const qint64 entries = auditCount(u"display_settings.changed"_s);
    QCOMPARE(call("PUT", u"/admin/app-display-settings"_s, caller, body).status, status);
    // On success only the fields sent may change: a limit of 3 gives the earlier settings with
    // summary_top_limit 3. On refusal the expected object stays equal to the earlier one, which
    // shows that nothing was stored in part.
    QJsonObject expected = before;
    if (status == 200) {
        const QJsonObject sent = QJsonDocument::fromJson(body).object();
        for (auto it = sent.begin(); it != sent.end(); ++it)
            expected.insert(it.key(), it.value());
    }
    QCOMPARE(call("GET", u"/app-display-settings"_s, {}).json(), expected);
    QCOMPARE(auditCount(u"display_settings.changed"_s), entries + (status == 200 ? 1 : 0));
}

// Runs the tests without a GUI application. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStandinAdminSystems)
#include "test_standin_admin_systems.moc"
