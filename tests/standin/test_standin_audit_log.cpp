#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kDemo = u"demo@vantorel.local"_s;
const QString kStaff = u"staff@vantorel.local"_s;
// Given through the environment, so the stand-in neither generates nor prints them.
const QByteArray kDemoPassword = "Saffron-Quay-2048";
const QByteArray kAdminPassword = "Obsidian-Ferry-7310";
const QByteArray kStaffPassword = "Willow-Beacon-5926";
// The password of the accounts registered here. It is sent with the registration and is among the
// secrets searched for at the end.
const QString kPassword = u"Audit-Trail-Password-3"_s;
// Sent with each registration and sign-in, but an administrator must not get to see it: it is
// dropped from stored details and counts as a secret in the last test.
const QString kInstallation = u"5d8f1c2e-installation-7a41"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Holds one member the log should show and one it should not: device_model is expected in the
// auth.login entry, while installation_id must stay out.
QJsonObject deviceContext()
{
    return {{u"installation_id"_s, kInstallation}, {u"device_model"_s, u"MacBookPro18,3"_s},
            {u"os_name"_s, u"macOS"_s}, {u"platform"_s, u"macOS"_s}};
}
} // namespace

// The audit log of one user: which events land in it, its pages and times, the control path
// that writes entries, and that nothing secret reaches an administrator's answer.
class TestStandinAuditLog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eventsLandInTheUsersLog();
    void pagesNewestFirst_data();
    void pagesNewestFirst();
    void badPaging_data();
    void badPaging();
    void timesInTheAskedZone_data();
    void timesInTheAskedZone();
    void controlEntryIsStoredAsGivenWithoutSecrets();
    void noSecretReachesAnAdministrator();

private:
    QString adminToken();
    HttpsAnswer call(const QByteArray &method, const QString &path, const QString &token, const QByteArray &body = {});
    qint64 registerAccount(const QString &email);
    QJsonObject page(qint64 id, const QString &query = {});
    HttpsAnswer signIn(const QString &email, const QString &password);
    bool appendEntry(const QJsonObject &entry);

    std::unique_ptr<StandinProcess> m_standin;
    QString m_adminToken;
    // The id of the account with the 121 entries, set in initTestCase and read by both paging
    // tests, which must not add to its log.
    qint64 m_pagesAccount = 0;
};

void TestStandinAuditLog::initTestCase()
{
    // The passwords must be set before start(), since a process takes its environment when it is
    // started and does not see later changes.
    qputenv("VANTOREL_DEMO_PASSWORD", kDemoPassword);
    qputenv("VANTOREL_ADMIN_PASSWORD", kAdminPassword);
    qputenv("VANTOREL_STAFF_PASSWORD", kStaffPassword);
    m_standin = std::make_unique<StandinProcess>();
    QVERIFY2(m_standin->start(), m_standin->output().constData());

    // 120 entries a minute apart in 2024, below the registration of now.
    m_pagesAccount = registerAccount(u"pages@vantorel.local"_s);
    QVERIFY(m_pagesAccount > 0);
    // Entry k is stored k minutes after this time, so k = 119 is at 01:59 and a higher k is always
    // newer. A fixed time in the past keeps the registration, made now, on top of them all.
    const QDateTime base(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (int k = 0; k < 120; ++k)
        QVERIFY(appendEntry({{u"user_email"_s, u"pages@vantorel.local"_s}, {u"action"_s, u"auth.login"_s},
                     {u"created_at"_s, base.addSecs(60 * k).toString(Qt::ISODate)},
                     {u"details"_s, QJsonObject{{u"k"_s, k}}}}));
}

// Minted on first use and kept, so the many reads below share one session.
QString TestStandinAuditLog::adminToken()
{
    if (m_adminToken.isEmpty())
        m_adminToken = m_standin->mintToken(kAdmin);
    return m_adminToken;
}

HttpsAnswer TestStandinAuditLog::call(const QByteArray &method, const QString &path, const QString &token,
                                      const QByteArray &body)
{
    return httpsCall(method, m_standin->backendUrl() + path, token, body);
}

// Returns the id from the answer, or -1 if it holds none, as with a refused registration. The
// registration itself writes the first entry of the log.
qint64 TestStandinAuditLog::registerAccount(const QString &email)
{
    return call("POST", u"/register"_s, {},
                json({{u"email"_s, email}, {u"name"_s, u"Audit Test"_s}, {u"password"_s, kPassword},
                      {u"timezone"_s, u"UTC"_s}, {u"device_context"_s, deviceContext()}}))
        .json()
        .value(u"id"_s)
        .toInteger(-1);
}

// The query, if given, has to bring its own "?"; without one the route's default page applies.
QJsonObject TestStandinAuditLog::page(qint64 id, const QString &query)
{
    return call("GET", u"/admin/users/%1/audit-logs"_s.arg(id) + query, adminToken()).json();
}

HttpsAnswer TestStandinAuditLog::signIn(const QString &email, const QString &password)
{
    return call("POST", u"/login"_s, {},
                json({{u"email"_s, email}, {u"password"_s, password}, {u"device_context"_s, deviceContext()}}));
}

// True only for status 200. The status is that of the latest control call, so it has to be read
// before another one is made.
bool TestStandinAuditLog::appendEntry(const QJsonObject &entry)
{
    m_standin->control("POST", u"/control/audit"_s, entry);
    return m_standin->lastControlStatus() == 200;
}

void TestStandinAuditLog::eventsLandInTheUsersLog()
{
    const QString email = u"events@vantorel.local"_s;
    const qint64 id = registerAccount(email);
    // The failed attempt comes first on purpose for the order below: it must be logged between the
    // registration and the sign-in, with 4 attempts remaining after one failure.
    QCOMPARE(signIn(email, u"not-the-password"_s).status, 401);
    const QString token = signIn(email, kPassword).json().value(u"access_token"_s).toString();
    QVERIFY(!token.isEmpty());
    QCOMPARE(call("POST", u"/vantorel-coins"_s, token, R"({"symbol":"BTC"})").status, 201);
    QCOMPARE(call("POST", u"/telegram-trend-subscription"_s, token,
                  R"({"telegram_id":"@audit_trail","trend_summaries":true,"trend_status":false})")
                 .status,
             200);
    QCOMPARE(call("POST", u"/logout"_s, token).status, 200);

    // Newest first: each with the members its details must hold.
    const QList<std::pair<QString, QJsonObject>> expected{
        {u"auth.logout"_s, {}},
        {u"telegram_trend_subscription.requested"_s,
         {{u"trend_summaries"_s, true}, {u"trend_status"_s, false}, {u"status"_s, u"ACTION_REQUIRED"_s}}},
        {u"coin.added"_s, {{u"symbol"_s, u"BTC"_s}}},
        {u"auth.login"_s, {{u"device_model"_s, u"MacBookPro18,3"_s}}},
        {u"auth.login_failed"_s, {{u"reason"_s, u"incorrect_password"_s}, {u"attempts_remaining"_s, 4}}},
        {u"account.registered"_s, {{u"approval_pending"_s, false}}},
    };
    const QJsonObject answer = page(id);
    // Exactly six entries for the six events. The total also shows that minting the
    // administrator's token and reading the log write nothing here.
    QCOMPARE(answer.value(u"total"_s).toInteger(), qint64(expected.size()));
    const QJsonArray entries = answer.value(u"data"_s).toArray();
    // Has to come before the loop, which uses the same index for both lists.
    QCOMPARE(entries.size(), expected.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        QCOMPARE(entry.value(u"action"_s).toString(), expected.at(i).first);
        QCOMPARE(entry.value(u"user_email"_s).toString(), email);
        QCOMPARE(entry.value(u"ip_address"_s).toString(), u"127.0.0.1"_s);
        const QJsonObject details = entry.value(u"details"_s).toObject();
        // Compares the listed members and allows others. The logout has none listed, so its
        // action, e-mail and address are what is checked.
        for (auto it = expected.at(i).second.begin(); it != expected.at(i).second.end(); ++it)
            QCOMPARE(details.value(it.key()), it.value());
    }
}

void TestStandinAuditLog::pagesNewestFirst_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstK"); // -1: the registration, which is newest
    QTest::addColumn<int>("lastK");

    // Newest first, the registration is at position 1 and position p after it holds k = 121 - p.
    // The default page covers positions 1 to 50 and so ends at k = 71; page 2 covers 51 to 100,
    // from 70 to 21.
    QTest::newRow("defaults") << QString() << 1 << 50 << -1 << 71;
    QTest::newRow("page 2 of 50") << u"?page=2&page_size=50"_s << 2 << 50 << 70 << 21;
    QTest::newRow("last page of 50") << u"?page=3&page_size=50"_s << 3 << 21 << 20 << 0;
    // A page past the end is an empty page with status and total intact, not an error. The two k
    // columns are not looked at in this row.
    QTest::newRow("past the end") << u"?page=4&page_size=50"_s << 4 << 0 << 0 << 0;
    // The largest page allowed: position 100 holds k = 21. A size of 101 is refused in
    // badPaging_data.
    QTest::newRow("100 at most") << u"?page=1&page_size=100"_s << 1 << 100 << -1 << 21;
    QTest::newRow("one a page") << u"?page=121&page_size=1"_s << 121 << 1 << 0 << 0;
}

void TestStandinAuditLog::pagesNewestFirst()
{
    QFETCH(QString, query);
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(int, firstK);
    QFETCH(int, lastK);
    // The column variable page hides the method of the same name, so the method is called through
    // this.
    const QJsonObject answer = this->page(m_pagesAccount, query);
    QCOMPARE(answer.value(u"total"_s).toInteger(), qint64(121));
    QCOMPARE(answer.value(u"page"_s).toInt(), page);
    const QJsonArray entries = answer.value(u"data"_s).toArray();
    QCOMPARE(entries.size(), count);
    // first() and last() must not be called on an empty array.
    if (count == 0)
        return;
    // The registration has no k, and a missing k would read as 0, which is a real entry. It is
    // therefore told apart by its action and given -1.
    const auto kOf = [](const QJsonValue &entry) {
        const QJsonObject object = entry.toObject();
        return object.value(u"action"_s).toString() == u"account.registered"_s
                   ? -1
                   : object.value(u"details"_s).toObject().value(u"k"_s).toInt();
    };
    QCOMPARE(kOf(entries.first()), firstK);
    QCOMPARE(kOf(entries.last()), lastK);
    // Comparing the text is enough here: the times share one format and offset, so their order as
    // strings is their order in time.
    for (qsizetype i = 1; i < entries.size(); ++i)
        QVERIFY(entries.at(i - 1).toObject().value(u"created_at"_s).toString()
                >= entries.at(i).toObject().value(u"created_at"_s).toString());
}

void TestStandinAuditLog::badPaging_data()
{
    QTest::addColumn<QString>("query");
    // The rows sit just outside the limits, 0 and 101, or are not whole numbers. Such values are
    // refused with 400 and not moved to the nearest allowed one.
    QTest::newRow("page 0") << u"?page=0"_s;
    QTest::newRow("negative page") << u"?page=-1"_s;
    QTest::newRow("page not a number") << u"?page=two"_s;
    QTest::newRow("page size 0") << u"?page_size=0"_s;
    QTest::newRow("page size 101") << u"?page_size=101"_s;
    QTest::newRow("page size not whole") << u"?page_size=50.5"_s;
}

void TestStandinAuditLog::badPaging()
{
    QFETCH(QString, query);
    QCOMPARE(call("GET", u"/admin/users/%1/audit-logs"_s.arg(m_pagesAccount) + query, adminToken()).status, 400);
}

void TestStandinAuditLog::timesInTheAskedZone_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("timezone"); // empty: none sent
    QTest::addColumn<QString>("shown");

    // UTC is written as +00:00 even when the time was stored with "Z", with or without a zone in
    // the query.
    QTest::newRow("no zone asked") << u"2024-03-05T01:02:03Z"_s << QString() << u"2024-03-05T01:02:03+00:00"_s;
    QTest::newRow("UTC") << u"2024-03-05T01:02:03Z"_s << u"UTC"_s << u"2024-03-05T01:02:03+00:00"_s;
    QTest::newRow("Etc/UTC") << u"2024-03-05T01:02:03Z"_s << u"Etc/UTC"_s << u"2024-03-05T01:02:03+00:00"_s;
    QTest::newRow("Kuala Lumpur") << u"2024-03-05T01:02:03Z"_s << u"Asia/Kuala_Lumpur"_s
                                  << u"2024-03-05T09:02:03+08:00"_s;
    // 01:02:03 UTC less five hours is 20:02:03 on the day before, so the date has to move along
    // with the hour.
    QTest::newRow("New York, day before") << u"2024-03-05T01:02:03Z"_s << u"America/New_York"_s
                                          << u"2024-03-04T20:02:03-05:00"_s;
    // The offset is the one in force at the time of the entry: four hours in July, against five in
    // the March row above.
    QTest::newRow("New York, summer time") << u"2024-07-05T01:02:03Z"_s << u"America/New_York"_s
                                           << u"2024-07-04T21:02:03-04:00"_s;
    QTest::newRow("half-hour offset") << u"2024-03-05T01:02:03Z"_s << u"Asia/Kolkata"_s
                                      << u"2024-03-05T06:32:03+05:30"_s;
    // 09:02:03 at +08:00 is 01:02:03 UTC, so a stored offset must be applied and not cut off.
    QTest::newRow("stored with an offset") << u"2024-03-05T09:02:03+08:00"_s << u"UTC"_s
                                           << u"2024-03-05T01:02:03+00:00"_s;
    // Read as UTC and not as the zone asked for, so eight hours are added for Kuala Lumpur.
    QTest::newRow("stored without a zone, as UTC") << u"2024-03-05T01:02:03"_s << u"Asia/Kuala_Lumpur"_s
                                                   << u"2024-03-05T09:02:03+08:00"_s;
}

void TestStandinAuditLog::timesInTheAskedZone()
{
    QFETCH(QString, stored);
    QFETCH(QString, timezone);
    QFETCH(QString, shown);
    const QString email = u"zones@vantorel.local"_s;
    // Static because the function runs once per row: the account is registered in the first run
    // and its id kept for the others.
    static const qint64 id = registerAccount(email);
    // The rows write to one log, so each entry carries the name of its row to be found again.
    const QString marker = u"zone.check."_s + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(appendEntry({{u"user_email"_s, email}, {u"action"_s, marker}, {u"created_at"_s, stored}}));
    // Nine rows and the registration make at most ten entries, so one page holds them. The zone is
    // encoded because of its slash: Asia/Kolkata is sent as Asia%2FKolkata.
    const QString query = u"?page_size=100"_s
                          + (timezone.isEmpty() ? QString()
                                                : u"&timezone="_s + QString::fromLatin1(QUrl::toPercentEncoding(timezone)));
    // Stays empty if the entry is not on the page, and the comparison below then fails.
    QString found;
    for (const QJsonValue &entry : page(id, query).value(u"data"_s).toArray()) {
        if (entry.toObject().value(u"action"_s).toString() == marker)
            found = entry.toObject().value(u"created_at"_s).toString();
    }
    QCOMPARE(found, shown);
}

void TestStandinAuditLog::controlEntryIsStoredAsGivenWithoutSecrets()
{
    const QString email = u"given@vantorel.local"_s;
    const qint64 id = registerAccount(email);
    // Mixes members that must be dropped, one of them inside a nested object, with harmless ones
    // that must survive unchanged, down to the blanks around the note.
    const QJsonObject details{{u"admin_note"_s, u"  checked by phone  "_s},
                              {u"service"_s, u"trend_status"_s},
                              {u"password"_s, u"hunter22"_s},
                              {u"reset_code"_s, u"813402"_s},
                              {u"nested"_s, QJsonObject{{u"access_token"_s, u"abc"_s}, {u"kept"_s, 1}}},
                              {u"installation_id"_s, kInstallation}};
    // The time in 2030 puts this entry above the registration, so it is the first one on the page.
    QVERIFY(appendEntry({{u"user_email"_s, email}, {u"action"_s, u"telegram_trend_subscription.unsubscribed"_s},
                         {u"created_at"_s, u"2030-01-02T03:04:05Z"_s}, {u"ip_address"_s, u"198.51.100.7"_s},
                         {u"user_agent"_s, u"  Vantorel/9.9 (macOS)  "_s}, {u"details"_s, details}}));
    const QJsonObject entry = page(id).value(u"data"_s).toArray().first().toObject();
    QCOMPARE(entry.value(u"action"_s).toString(), u"telegram_trend_subscription.unsubscribed"_s);
    QCOMPARE(entry.value(u"created_at"_s).toString(), u"2030-01-02T03:04:05+00:00"_s);
    QCOMPARE(entry.value(u"ip_address"_s).toString(), u"198.51.100.7"_s);
    QCOMPARE(entry.value(u"user_agent"_s).toString(), u"  Vantorel/9.9 (macOS)  "_s);
    const QJsonObject kept{{u"admin_note"_s, u"  checked by phone  "_s},
                           {u"service"_s, u"trend_status"_s},
                           {u"nested"_s, QJsonObject{{u"kept"_s, 1}}}};
    // The whole object is compared, so dropped members must be gone by name too, not just blanked.
    // The nested object stays, with what is left of it.
    QCOMPARE(entry.value(u"details"_s).toObject(), kept);

    // Posted without appendEntry because the exact status matters here: a time that cannot be read
    // is 400.
    m_standin->control("POST", u"/control/audit"_s, {{u"user_email"_s, email}, {u"action"_s, u"x"_s},
                                                     {u"created_at"_s, u"yesterday"_s}});
    QCOMPARE(m_standin->lastControlStatus(), 400);
}

void TestStandinAuditLog::noSecretReachesAnAdministrator()
{
    // Sign-ins, with the installation id sent, and one of each administrative write.
    QList<QByteArray> tokens{adminToken().toUtf8()};
    for (const auto &[email, password] : {std::pair{kDemo, kDemoPassword}, std::pair{kStaff, kStaffPassword},
                                          std::pair{kAdmin, kAdminPassword}}) {
        // These sign-ins also write log entries with the device context, which gives the search
        // something to find if the installation id were let through.
        const QString token = signIn(email, QString::fromLatin1(password)).json().value(u"access_token"_s).toString();
        QVERIFY2(!token.isEmpty(), qPrintable(email));
        tokens.append(token.toUtf8());
    }
    const qint64 target = registerAccount(u"scanned@vantorel.local"_s);
    QByteArray answers;
    // QVERIFY returns from the function it stands in, here the lambda. A bad status marks the test
    // as failed and that body is left out, but the test goes on.
    const auto keep = [&answers](const HttpsAnswer &answer) {
        QVERIFY(answer.status < 300);
        answers += answer.body;
    };
    const QString base = u"/admin/users/%1/"_s.arg(target);
    keep(call("PUT", base + u"subadmin"_s, adminToken(), R"({"is_subadmin":true})"));
    keep(call("PUT", base + u"vip"_s, adminToken(), R"({"is_vip":1})"));
    keep(call("POST", base + u"totp/reset"_s, adminToken()));
    keep(call("PUT", base + u"active"_s, adminToken(), R"({"is_active":false})"));

    // Every user and every page of every user's log.
    const HttpsAnswer list = call("GET", u"/admin/users"_s, adminToken());
    keep(list);
    const QJsonArray users = QJsonDocument::fromJson(list.body).array();
    // Guards against a scan of too little: with a short or empty list the search at the end would
    // prove nothing.
    QVERIFY(users.size() >= 40);
    for (const QJsonValue &user : users) {
        const qint64 id = user.toObject().value(u"id"_s).toInteger();
        for (int p = 1;; ++p) {
            const HttpsAnswer logPage = call("GET", u"/admin/users/%1/audit-logs?page_size=100&page=%2"_s.arg(id).arg(p),
                                             adminToken());
            keep(logPage);
            // Stops once the pages read cover the total. With 121 entries, page 1 covers 100 and
            // the loop goes on; page 2 covers 200 and ends it. An empty log ends after its first
            // page.
            if (qint64(p) * 100 >= logPage.json().value(u"total"_s).toInteger())
                break;
        }
    }
    // The search below passes when nothing is found, so these two lines first show that log
    // entries really are among the collected answers.
    QVERIFY(answers.contains("auth.login"));
    QVERIFY(answers.contains("account.role_changed"));

    QList<QByteArray> secrets = tokens;
    secrets += {kDemoPassword, kAdminPassword, kStaffPassword, kPassword.toUtf8(), kInstallation.toUtf8()};
    // The generated passwords, the authenticator's secret and its recovery codes, as printed.
    const QString output = QString::fromUtf8(m_standin->output());
    // Takes the rest of the line after the slash, since recovery codes are several words on one
    // line. Each word becomes a secret of its own below, so a single leaked code is found.
    static const QRegularExpression printedSecret(uR"((?:account|secret|recovery codes): \S+ / (.+))"_s);
    for (auto match = printedSecret.globalMatch(output); match.hasNext();) {
        for (const QString &word : match.next().captured(1).split(u' ', Qt::SkipEmptyParts))
            secrets.append(word.trimmed().toUtf8());
    }
    // Four tokens and five fixed values make nine, so the printed output must have added at least
    // four more. If its format changed and the pattern no longer matched, this would fail.
    QVERIFY(secrets.size() > 12);
    // The stored hashes and salts, in the forms a JSON answer could carry them.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"scan"_s);
        db.setDatabaseName(m_standin->dataDir() + u"/standin.sqlite"_s);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QVERIFY(db.open());
        // Accounts without a password are left out, as their NULL columns would become empty
        // strings and fail the length check below.
        QSqlQuery query(u"SELECT password_salt, password_hash FROM users WHERE password_hash IS NOT NULL"_s, db);
        int hashes = 0;
        while (query.next()) {
            for (int column = 0; column < 2; ++column) {
                const QByteArray bytes = query.value(column).toByteArray();
                // Raw bytes would not appear as such in JSON. The bytes FB FF, for example, are
                // looked for as "fbff", "+/8=" and "-_8=".
                secrets += {bytes.toHex(), bytes.toBase64(), bytes.toBase64(QByteArray::Base64UrlEncoding)};
            }
            ++hashes;
        }
        QVERIFY(hashes >= 5);
    }
    // Comes after the block because the connection and the query must be destroyed first; Qt warns
    // about removing a connection still in use.
    QSqlDatabase::removeDatabase(u"scan"_s);
    for (const QByteArray &secret : std::as_const(secrets)) {
        // An empty string is contained in any text and a very short one could turn up by chance,
        // so either would make the search below meaningless.
        QVERIFY(secret.size() >= 6);
        QVERIFY2(!answers.contains(secret), secret.constData());
    }
}

QTEST_GUILESS_MAIN(TestStandinAuditLog)
#include "test_standin_audit_log.moc"
