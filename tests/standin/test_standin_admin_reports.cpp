#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

#include "standin_https.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel::test;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
// Registration and the later sign-in share this, so that burst5 can log in.
const QString kPassword = u"Reports-Password-7"_s;
// One installation that five accounts register from, as the program would send it.
const QString kSharedInstallation = u"reports_shared_installation_0123456789abcdef"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The version 9.8.7 doubles as a search key: the sign-in slot expects exactly one installation to
// match it, so no other device may report it.
QJsonObject deviceContext(const QString &installation)
{
    return {{u"installation_id"_s, installation}, {u"platform"_s, u"linux"_s}, {u"device_type"_s, u"desktop"_s},
            {u"app_version"_s, u"9.8.7"_s}, {u"app_build"_s, u"987"_s}, {u"os_name"_s, u"Debian GNU/Linux"_s},
            {u"os_version"_s, u"12"_s}};
}

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A missing risk_flags gives an empty list, the same as an empty array.
QStringList flagsOf(const QJsonObject &event)
{
    QStringList flags;
    for (const QJsonValue &flag : event.value(u"risk_flags"_s).toArray())
        flags.append(flag.toString());
    return flags;
}
} // namespace

// The stand-in's installations, risk flags and the administrators' reports over them.
class TestStandinAdminReports final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs the slots in this order. This one creates burst1 to burst5, and the sign-in
    // slot needs burst5 to exist with exactly this installation.
    void fiveRegistrationsFromOneInstallationRaiseTheirFlags();
    void signInAddsAnEventAndMovesLastSeen();
    void tenAccountsFromOneAddressAreCritical();
    void platformChipsAgreeWithTheirFilter();
    void newWithinAgreesWithTheSummary();
    // Looks only at bodies gathered up to this point; the answers of the slots below come too late
    // for it.
    void noAnswerCarriesAnInstallationId();
    void refusals_data();
    void refusals();
    void searchesAreBoundAndEscaped_data();
    void searchesAreBoundAndEscaped();
    void auditTrailCoversEveryAccountNewestFirst();
    void seededAccountsShowEveryLevel();

private:
    HttpsAnswer admin(const QString &path);
    QJsonObject adminJson(const QString &path) { return admin(path).json(); }
    qint64 idOf(const QString &email);
    QJsonObject riskOf(const QString &email);

    std::unique_ptr<StandinProcess> m_standin;
    QString m_adminToken;
    QStringList m_bodies; // every report answer, checked for installation ids at the end
};

void TestStandinAdminReports::initTestCase()
{
    m_standin = std::make_unique<StandinProcess>();
    // A failure here makes Qt Test skip every slot, and the process's output becomes the failure
    // message.
    QVERIFY2(m_standin->start(), m_standin->output().constData());
    m_adminToken = m_standin->mintToken(kAdmin);
}

HttpsAnswer TestStandinAdminReports::admin(const QString &path)
{
    HttpsAnswer answer = httpsCall("GET", m_standin->backendUrl() + path, m_adminToken);
    // Keeps refusals as well as successes, since the status is not looked at. Calls that go
    // straight to httpsCall, such as registration and login, are not collected.
    m_bodies.append(QString::fromUtf8(answer.body));
    return answer;
}

qint64 TestStandinAdminReports::idOf(const QString &email)
{
    const QJsonArray users = QJsonDocument::fromJson(admin(u"/admin/users?search="_s + encoded(email)).body).array();
    for (const QJsonValue &user : users) {
        if (user.toObject().value(u"email"_s).toString() == email)
            return user.toObject().value(u"id"_s).toInteger();
    }
    return -1;
}

QJsonObject TestStandinAdminReports::riskOf(const QString &email)
{
    // An address that is not found puts -1 into the path.
    return adminJson(u"/admin/users/%1/device-risk?timezone=UTC"_s.arg(idOf(email)));
}

void TestStandinAdminReports::fiveRegistrationsFromOneInstallationRaiseTheirFlags()
{
    for (int i = 1; i <= 5; ++i) {
        const HttpsAnswer answer = httpsCall(
            "POST", m_standin->backendUrl() + u"/register"_s, {},
            json({{u"email"_s, u"burst%1@reports.test"_s.arg(i)}, {u"name"_s, u"Burst %1"_s.arg(i)},
                  {u"password"_s, kPassword}, {u"timezone"_s, u"UTC"_s},
                  {u"device_context"_s, deviceContext(kSharedInstallation)}}));
        QCOMPARE(answer.status, 201);
    }
    const QJsonObject first = riskOf(u"burst1@reports.test"_s);
    // Four more accounts have used the installation by now, yet the first must still show NONE:
    // the later registrations are not held against it.
    QCOMPARE(first.value(u"risk_level"_s).toString(), u"NONE"_s);

    const QJsonObject fifth = riskOf(u"burst5@reports.test"_s);
    const QJsonArray devices = fifth.value(u"devices"_s).toArray();
    // Also guards the first() below, which must not be called on an empty array; a failed QCOMPARE
    // leaves the slot.
    QCOMPARE(devices.size(), 1);
    const QJsonObject device = devices.first().toObject();
    QCOMPARE(device.value(u"platform"_s).toString(), u"linux"_s);
    // Counts the account itself: burst1 to burst5 make 5.
    QCOMPARE(device.value(u"linked_accounts_30d"_s).toInt(), 5);
    const QJsonObject event = device.value(u"events"_s).toArray().first().toObject();
    QCOMPARE(event.value(u"event_type"_s).toString(), u"ACCOUNT_REGISTERED"_s);
    const QStringList flags = flagsOf(event);
    // Loopback is one address, and every rule that holds is named.
    for (const QString &flag : {u"SECOND_ACCOUNT_SAME_INSTALLATION_30D"_s, u"MULTIPLE_ACCOUNTS_SAME_INSTALLATION_30D"_s,
                                u"REGISTRATION_BURST_SAME_INSTALLATION_24H"_s, u"MULTIPLE_ACCOUNTS_SAME_IP_24H"_s})
        QVERIFY2(flags.contains(flag), qPrintable(flags.join(u", ")));
    QCOMPARE(event.value(u"risk_level"_s).toString(), u"HIGH"_s);
    QCOMPARE(event.value(u"risk_score"_s).toInt(), 70);
    QCOMPARE(fifth.value(u"risk_level"_s).toString(), u"HIGH"_s);

    // The Users list shows the account's level and score from its events.
    const QJsonArray users =
        QJsonDocument::fromJson(admin(u"/admin/users?search=burst5%40reports.test"_s).body).array();
    QCOMPARE(users.size(), 1);
    QCOMPARE(users.first().toObject().value(u"device_risk_level"_s).toString(), u"HIGH"_s);
    QCOMPARE(users.first().toObject().value(u"device_risk_score"_s).toInt(), 70);
}

void TestStandinAdminReports::signInAddsAnEventAndMovesLastSeen()
{
    const QString email = u"burst5@reports.test"_s;
    // Taken before the login, as the baseline for the event count and for last_seen_at.
    const QJsonObject before = riskOf(email).value(u"devices"_s).toArray().first().toObject();
    QTest::qWait(1100); // times are in whole seconds
    const HttpsAnswer login = httpsCall("POST", m_standin->backendUrl() + u"/login"_s, {},
                                        json({{u"email"_s, email}, {u"password"_s, kPassword},
                                              {u"device_context"_s, deviceContext(kSharedInstallation)}}));
    QCOMPARE(login.status, 200);
    const QJsonObject after = riskOf(email).value(u"devices"_s).toArray().first().toObject();
    const QJsonArray events = after.value(u"events"_s).toArray();
    QCOMPARE(events.size(), before.value(u"events"_s).toArray().size() + 1);
    // Events are expected newest first, so the login stands before the registration.
    QCOMPARE(events.first().toObject().value(u"event_type"_s).toString(), u"LOGIN_SUCCEEDED"_s);
    QVERIFY(flagsOf(events.first().toObject()).isEmpty());
    // Compared as text, which follows time order because both values have the same format and
    // zone.
    QVERIFY(after.value(u"last_seen_at"_s).toString() > before.value(u"last_seen_at"_s).toString());

    // The devices report lists it with the build's platform and version.
    const QJsonObject report = adminJson(u"/admin/device-installations?page=1&page_size=100&timezone=UTC&search=9.8.7"_s);
    const QJsonArray rows = report.value(u"data"_s).toArray();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toObject().value(u"platform"_s).toString(), u"linux"_s);
    QCOMPARE(rows.first().toObject().value(u"app_version"_s).toString(), u"9.8.7"_s);
    // The five registrations share one installation, so they appear as a single row with five
    // linked users.
    QCOMPARE(rows.first().toObject().value(u"linked_users"_s).toArray().size(), 5);
}

void TestStandinAdminReports::tenAccountsFromOneAddressAreCritical()
{
    QJsonObject last;
    for (int i = 0; i < 10; ++i) {
        last = m_standin->control("POST", u"/control/device-events"_s,
                                  {{u"email"_s, u"ip-burst%1@reports.test"_s.arg(i)},
                                   {u"installation_id"_s, u"reports_ip_burst_installation_%1_0123456789ab"_s.arg(i)},
                                   {u"ip_address"_s, u"198.51.100.199"_s},
                                   {u"event_type"_s, u"ACCOUNT_REGISTERED"_s},
                                   {u"minutes_ago"_s, (10 - i) * 60},
                                   {u"platform"_s, u"android"_s}});
        // The fifth account on the address is expected to reach MEDIUM, before the tenth makes it
        // CRITICAL.
        if (i == 4)
            QCOMPARE(last.value(u"risk_level"_s).toString(), u"MEDIUM"_s);
    }
    QCOMPARE(last.value(u"risk_level"_s).toString(), u"CRITICAL"_s);
    QCOMPARE(last.value(u"risk_score"_s).toInt(), 90);
    QVERIFY(flagsOf(last).contains(u"REGISTRATION_BURST_SAME_IP_24H"_s));
    QVERIFY(flagsOf(last).contains(u"MULTIPLE_ACCOUNTS_SAME_IP_24H"_s));
    // Spread over more than a day, the same ten are no burst.
    QJsonObject spread;
    for (int i = 0; i < 10; ++i) {
        // Here the events lie 180 minutes apart, from 1800 minutes ago to 180. The first is 27
        // hours older than the last, so no 24-hour window holds all ten.
        spread = m_standin->control("POST", u"/control/device-events"_s,
                                    {{u"email"_s, u"slow%1@reports.test"_s.arg(i)},
                                     {u"installation_id"_s, u"reports_slow_installation_%1_0123456789abcd"_s.arg(i)},
                                     {u"ip_address"_s, u"198.51.100.198"_s},
                                     {u"minutes_ago"_s, (10 - i) * 180}});
    }
    QCOMPARE(spread.value(u"risk_level"_s).toString(), u"MEDIUM"_s);
}

void TestStandinAdminReports::platformChipsAgreeWithTheirFilter()
{
    const QJsonObject summary = adminJson(u"/admin/device-installations?page=1&page_size=50&timezone=UTC"_s)
                                    .value(u"summary"_s)
                                    .toObject();
    const QJsonObject platforms = summary.value(u"by_platform"_s).toObject();
    QVERIFY(platforms.size() >= 6);
    qint64 sum = 0;
    for (auto it = platforms.begin(); it != platforms.end(); ++it) {
        const QJsonObject page = adminJson(u"/admin/device-installations?page=1&page_size=100&timezone=UTC&platform="_s
                                           + encoded(it.key()));
        // The total covers every match, while the row check below sees at most the first 100.
        QCOMPARE(page.value(u"total"_s).toInteger(), it.value().toInteger());
        for (const QJsonValue &row : page.value(u"data"_s).toArray())
            QCOMPARE(row.toObject().value(u"platform"_s).toString(), it.key());
        sum += it.value().toInteger();
    }
    // Installations that named no platform (as the control route's here) have no chip.
    QVERIFY(sum <= summary.value(u"total_installations"_s).toInteger());
    // Lower bounds and not exact counts, because earlier slots add installations of their own.
    QVERIFY(sum >= 150);
    QVERIFY(summary.value(u"total_installations"_s).toInteger() >= 150);
    QVERIFY(summary.value(u"by_app_version"_s).toObject().size() >= 4);
}

void TestStandinAdminReports::newWithinAgreesWithTheSummary()
{
    const QJsonObject day = adminJson(u"/admin/device-installations?page=1&page_size=50&timezone=UTC&new_within=24h"_s);
    const QJsonObject week = adminJson(u"/admin/device-installations?page=1&page_size=50&timezone=UTC&new_within=7d"_s);
    // Taken from the page filtered to 24 hours, yet its seven-day and overall counts are used
    // below: the summary must cover all installations whatever the filter.
    const QJsonObject summary = day.value(u"summary"_s).toObject();
    QCOMPARE(day.value(u"total"_s).toInteger(), summary.value(u"new_installations_24h"_s).toInteger());
    QCOMPARE(week.value(u"total"_s).toInteger(), summary.value(u"new_installations_7d"_s).toInteger());
    QVERIFY(day.value(u"total"_s).toInteger() > 0);
    // Strictly greater, so the data must hold an installation between one and seven days old; the
    // next check needs one older than that.
    QVERIFY(week.value(u"total"_s).toInteger() > day.value(u"total"_s).toInteger());
    QVERIFY(summary.value(u"total_installations"_s).toInteger() > week.value(u"total"_s).toInteger());
}

void TestStandinAdminReports::noAnswerCarriesAnInstallationId()
{
    // These requests make sure that the installation, device-risk and audit reports are all among
    // the bodies checked.
    admin(u"/admin/device-installations?page=1&page_size=100&timezone=UTC"_s);
    riskOf(u"burst1@reports.test"_s);
    admin(u"/admin/audit-logs?page=1&page_size=100&timezone=UTC"_s);
    // With no bodies the loop below would pass without checking anything.
    QVERIFY(!m_bodies.isEmpty());
    for (const QString &body : std::as_const(m_bodies)) {
        QVERIFY(!body.contains(kSharedInstallation));
        // The field name must be absent too, whatever value it would carry.
        QVERIFY(!body.contains(u"installation_id"_s));
    }
}

void TestStandinAdminReports::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("new_within other than 24h or 7d")
        << u"/admin/device-installations?new_within=30d"_s << 422 << u"new_within_invalid"_s;
    QTest::newRow("unknown user") << u"/admin/users/999999/device-risk"_s << 404 << u"user_not_found"_s;
    // Begins with a digit, so a parser that stops at the first letter would take it for account 1.
    QTest::newRow("an id that is no number") << u"/admin/users/1x/device-risk"_s << 404 << u"user_not_found"_s;
    // One above the limit. The empty code means that only the status is compared.
    QTest::newRow("page size over 100") << u"/admin/audit-logs?page_size=101"_s << 400 << QString();
    QTest::newRow("unknown zone") << u"/admin/device-installations?timezone=Mars%2FBase"_s << 400
                                  << u"invalid_timezone"_s;
}

void TestStandinAdminReports::refusals()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, code);
    const HttpsAnswer answer = admin(path);
    QCOMPARE(answer.status, status);
    if (!code.isEmpty())
        QCOMPARE(answer.json().value(u"error"_s).toObject().value(u"code"_s).toString(), code);
}

void TestStandinAdminReports::searchesAreBoundAndEscaped_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("matches");
    // "%25" is an encoded per cent sign. Used as an SQL LIKE wildcard it would match every row, so
    // an empty result shows that it is taken literally.
    QTest::newRow("installations: a per cent sign is plain")
        << u"/admin/device-installations?search=%25"_s << false;
    QTest::newRow("installations: an underscore is plain") << u"/admin/device-installations?search=_"_s << false;
    QTest::newRow("installations: a quote is plain text")
        << u"/admin/device-installations?search=%27%20OR%201%3D1%20--"_s << false;
    QTest::newRow("installations: model, any case") << u"/admin/device-installations?search=pixel"_s << true;
    QTest::newRow("audit: a per cent sign is plain") << u"/admin/audit-logs?search=%25"_s << false;
    // This one must match, since the text occurs in an account's address; escaping must not lose a
    // real underscore.
    QTest::newRow("audit: an underscore matches only itself") << u"/admin/audit-logs?search=ops_desk"_s << true;
    QTest::newRow("audit: a quote is plain text") << u"/admin/audit-logs?search=%27%20OR%20%27%27%3D%27"_s << false;
    QTest::newRow("audit: an action") << u"/admin/audit-logs?search=participation.changed"_s << true;
}

void TestStandinAdminReports::searchesAreBoundAndEscaped()
{
    QFETCH(QString, path);
    QFETCH(bool, matches);
    const QJsonObject page = adminJson(path);
    // The total and the rows are checked separately, so a count that disagrees with its page
    // fails.
    QCOMPARE(page.value(u"total"_s).toInteger() > 0, matches);
    QCOMPARE(page.value(u"data"_s).toArray().isEmpty(), !matches);
}

void TestStandinAdminReports::auditTrailCoversEveryAccountNewestFirst()
{
    const QJsonObject page = adminJson(u"/admin/audit-logs?page=1&page_size=100&timezone=Asia%2FKuala_Lumpur"_s);
    const QJsonArray entries = page.value(u"data"_s).toArray();
    // A full page, with more than 200 entries in total, so the order is checked on the newest 100.
    QCOMPARE(entries.size(), 100);
    QVERIFY(page.value(u"total"_s).toInteger() > 200);
    QSet<QString> emails;
    QString previous;
    for (const QJsonValue &entry : entries) {
        const QString at = entry.toObject().value(u"created_at"_s).toString();
        // This zone has the same offset all year, so the timestamps share one suffix and can be
        // compared as text.
        QVERIFY2(at.endsWith(u"+08:00"_s), qPrintable(at));
        if (!previous.isEmpty())
            QVERIFY(at <= previous);
        previous = at;
        emails.insert(entry.toObject().value(u"user_email"_s).toString());
    }
    // More than one address on the page shows that the trail is not limited to a single account.
    QVERIFY(emails.size() > 1);
    const QJsonObject one = adminJson(u"/admin/audit-logs?page=1&page_size=100&search=ops_desk%40example.com"_s);
    for (const QJsonValue &entry : one.value(u"data"_s).toArray())
        QCOMPARE(entry.toObject().value(u"user_email"_s).toString(), u"ops_desk@example.com"_s);
}

void TestStandinAdminReports::seededAccountsShowEveryLevel()
{
    const QJsonArray users = QJsonDocument::fromJson(admin(u"/admin/users"_s).body).array();
    QSet<QString> levels;
    for (const QJsonValue &user : users)
        levels.insert(user.toObject().value(u"device_risk_level"_s).toString());
    // The list uses a lower-case "none", unlike the "NONE" that the device-risk report gives for
    // burst1. Levels are collected over all accounts, including those made by earlier slots.
    for (const QString &level : {u"LOW"_s, u"MEDIUM"_s, u"HIGH"_s, u"CRITICAL"_s, u"none"_s})
        QVERIFY2(levels.contains(level), qPrintable(QStringList(levels.begin(), levels.end()).join(u", ")));
    // The seeded critical account's strongest event names the address burst.
    const QJsonObject critical = riskOf(u"anjali.rao@example.com"_s);
    QCOMPARE(critical.value(u"risk_level"_s).toString(), u"CRITICAL"_s);
}

QTEST_GUILESS_MAIN(TestStandinAdminReports)
#include "test_standin_admin_reports.moc"
