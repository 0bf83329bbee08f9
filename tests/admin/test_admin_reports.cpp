/*
 * Checks the audit trail, the devices report and the device risk screen against a fixture server,
 * along with the free functions that turn one JSON record into the texts of a row. init() builds a
 * new server and an administrator's session for every data row. The open helpers push a screen and
 * wait for its first load, so replies have to be scripted before them; click() and tapChip() wait
 * in the same way, which lets lastQuery() read the request an action has just caused. Search tests
 * end the typing delay by hand through onElapsed(). Two tests hold back an older answer to show
 * that it cannot replace a newer one.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include "account_flow_helpers.h"
#include "admin/admin_report_texts.h"
#include "admin/audit_trail_controller.h"
#include "admin/audit_trail_screen.h"
#include "admin/device_risk_controller.h"
#include "admin/device_risk_screen.h"
#include "admin/user_devices_controller.h"
#include "admin/user_devices_screen.h"
#include "auth_fixture.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/list_pager.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QByteArray kTrailPath = "/admin/audit-logs";
const QByteArray kDevicesPath = "/admin/device-installations";
// The 7 in the path is the user id that openRisk() gives to its screen; the two have to change
// together.
const QByteArray kRiskPath = "/admin/users/7/device-risk";

// The delay holds an answer back on the server, which lets a later request overtake an earlier
// one.
TlsFixtureServer::Reply answer(const QJsonObject &body, int delayMs = 0)
{
    TlsFixtureServer::Reply reply;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    reply.delayMs = delayMs;
    return reply;
}

// The target is the path with its query as it was sent, so it is parsed as a relative address to
// get at the parameters.
QUrlQuery queryOf(const TlsFixtureServer::Request &request)
{
    return QUrlQuery(QUrl(QString::fromUtf8(request.target)).query());
}

// Gives an empty object when the text is no JSON object. A QByteArray can be passed too, as it
// converts to const char * for the length of the call.
QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Each row has a reference of its own, ins-0, ins-1 and so on; a count of zero gives an empty
// list.
QJsonArray installations(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{u"platform"_s, u"linux"_s}, {u"installation_reference"_s, u"ins-%1"_s.arg(i)}});
    return rows;
}

// linux and ios share the count of 40, which is what devicesTilesAndChips() needs to see how equal
// counts are ordered.
QJsonObject summary()
{
    return objectOf(R"({"total_installations":151,"new_installations_24h":6,"new_installations_7d":25,
                        "by_platform":{"linux":40,"ios":40,"web":12},"by_app_version":{"1.5.0":80,"1.6.0":71}})");
}

// Compares the 32-bit value. QColor's own operator also looks at the colour model and at 16-bit
// components, so two colours that look the same could differ there.
bool sameColor(const QColor &a, const QColor &b)
{
    return a.rgba() == b.rgba();
}
} // namespace

Q_DECLARE_METATYPE(QList<DeviceValueRow>)

// The audit trail, the devices report and the device risk screen over a fixture backend.
class AdminReportsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set before the first test, so local times do not depend on the machine. The zone is eight
    // hours ahead of UTC and differs from the Asia/Tokyo of the session, which shows the two uses
    // apart: trailRows() expects times in this zone, while the requests name the session's.
    void initTestCase() { qputenv("TZ", "Asia/Kuala_Lumpur"); }

    void init()
    {
        // The expected texts are English, so the language must not be left to the system or to an
        // earlier test.
        AppLocalizations::setCurrent(AppLanguage::English);
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        m_app = std::make_unique<AuthFixture>(m_server->baseUrl());
        runTask(m_app->session.signInSession(
            {.token = u"tok"_s, .email = u"admin@vantorel.local"_s, .isAdmin = true, .timezone = u"Asia/Tokyo"_s}));
    }

    void cleanup()
    {
        // Takes away messages a test has left, such as that of the last failed load in
        // riskFirstFailureShowsTheError(), so the next test starts with none.
        takeMessages();
        m_app.reset();
        m_server.reset();
    }

    // Audit trail ---------------------------------------------------------------------------

    void trailPager_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // A page holds 50 entries, so 50 still fit on one page and the pager stays hidden, while
        // 51 need a second one.
        QTest::newRow("50: no pager") << 50 << 1 << false << false << false;
        QTest::newRow("51 on page 1") << 51 << 1 << true << false << true;
        // 120 entries make three pages of 50, 50 and 20, so page 3 is the last and has no next
        // one.
        QTest::newRow("120 on page 3") << 120 << 3 << true << true << false;
    }
    void trailPager()
    {
        QFETCH(int, total);
        QFETCH(int, page);
        QFETCH(bool, shown);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // The answer's page is the one shown, whatever was asked.
        m_server->reply(kTrailPath, answer({{u"data"_s, QJsonArray{QJsonObject{{u"action"_s, u"auth.login"_s}}}},
                                            {u"total"_s, total},
                                            {u"page"_s, page}}));
        // The answer holds a single row whatever the total is, so the pager must go by "total" and
        // "page" and not by the rows it got.
        AuditTrailScreen *screen = openTrail();
        auto *pager = screen->findChild<ListPager *>(u"audit-trail-pager"_s);
        QCOMPARE(pager->isVisible(), shown);
        QCOMPARE(screen->controller().page(), page);
        if (shown) {
            QCOMPARE(pager->previousButton()->isEnabled(), previous);
            QCOMPARE(pager->nextButton()->isEnabled(), next);
            QCOMPARE(pager->pageLabel()->text(), u"Page "_s + QString::number(page));
        }
        // Compares the target as text, which also fixes the order of the parameters and the
        // escaped slash in the zone's name. Page 1 was asked for even in the row whose answer says
        // 3.
        QCOMPARE(m_server->requests.last().target,
                 QByteArray("/admin/audit-logs?page=1&page_size=50&timezone=Asia%2FTokyo"));
    }

    // The four records differ in what they lack: a user, a time zone, a time, an address, or
    // details worth showing.
    void trailRows()
    {
        const QJsonArray data{
            QJsonObject{{u"user_email"_s, u"aisha.rahman@example.com"_s},
                        {u"action"_s, u"auth.login"_s},
                        {u"created_at"_s, u"2024-03-05T01:02:03Z"_s},
                        {u"ip_address"_s, u"203.0.113.10"_s}},
            QJsonObject{{u"action"_s, u"telegram_trend_subscription.requested"_s},
                        {u"created_at"_s, u"2024-03-05 01:02:03"_s},
                        {u"details"_s, QJsonObject{{u"service"_s, u"trend_status"_s}, {u"status"_s, u"SUBSCRIBED"_s}}}},
            QJsonObject{{u"user_email"_s, QJsonValue()},
                        {u"action"_s, u"telegram_trend_subscription.requested"_s},
                        {u"details"_s, QJsonObject{{u"trend_summaries"_s, true}, {u"trend_status"_s, false}}}},
            QJsonObject{{u"user_email"_s, u"b@example.com"_s},
                        {u"action"_s, u"made.up_code"_s},
                        {u"details"_s, QJsonObject{{u"admin_note"_s, u"   "_s}}}},
        };
        m_server->reply(kTrailPath, answer({{u"data"_s, data}, {u"total"_s, 4}}));
        AuditTrailScreen *screen = openTrail();
        // 01:02:03 with a Z becomes 09:02:03, eight hours on; the time without a zone stays as
        // written, and a missing time leaves the label with nothing after it. A missing or null
        // user shows as "-". An address or details line is left out when there is nothing to put
        // in it, so the note made of blanks adds none. Yes and No stand for booleans, and an
        // unknown action appears as its code.
        QCOMPARE(rows(screen, u"audit-trail-entry-"_s),
                 (QStringList{
                     u"Signed in|aisha.rahman@example.com\nLog Date/Time: 2024-03-05 09:02:03\n203.0.113.10"_s,
                     u"Telegram subscription requested|-\nLog Date/Time: 2024-03-05 01:02:03\n"
                     u"Details: Trend Status · Subscribed"_s,
                     u"Telegram subscription requested|-\nLog Date/Time: \n"
                     u"Details: Trend Summaries: Yes · Trend Status: No"_s,
                     u"made.up_code|b@example.com\nLog Date/Time: "_s}));
    }

    // Three keystrokes must lead to one request, and only after the delay.
    void trailSearchWaitsForTheLastKey()
    {
        // The answer puts the screen on page 2, so the page=1 in the request further down shows
        // that a search starts from the first page again.
        m_server->reply(kTrailPath, answer({{u"data"_s, QJsonArray()}, {u"total"_s, 0}, {u"page"_s, 2}}));
        AuditTrailScreen *screen = openTrail();
        const int before = m_server->requestCount(kTrailPath);
        auto *field = screen->findChild<QLineEdit *>(u"audit-trail-search"_s);
        QTest::keyClicks(field, u"ops"_s);
        // The key events are handled within keyClicks(), so a request sent without the delay would
        // have no excuse to be missing from the screen's work by now.
        QCOMPARE(m_server->requestCount(kTrailPath), before);
        QVERIFY(screen->controller().searchDelay().isActive());
        // Ends the delay by hand, so the test neither waits for the timer nor depends on its
        // length.
        screen->controller().searchDelay().onElapsed();
        QTRY_VERIFY(!screen->controller().isLoading());
        QCOMPARE(m_server->requestCount(kTrailPath), before + 1);
        QCOMPARE(m_server->requests.last().target,
                 QByteArray("/admin/audit-logs?page=1&page_size=50&timezone=Asia%2FTokyo&search=ops"));
        // With text in the field, the button that clears it is offered.
        QVERIFY(screen->findChild<QToolButton *>(u"audit-trail-clear"_s)->isVisible());
    }

    void trailDropsSupersededAnswers()
    {
        m_server->reply(kTrailPath, answer({{u"data"_s, QJsonArray()}, {u"total"_s, 0}}));
        AuditTrailScreen *screen = openTrail();
        // The answer depends on the search in the request: "old" is held back for 400 ms and "new"
        // goes out at once, so they arrive in reverse order.
        m_server->route(kTrailPath, [](const TlsFixtureServer::Request &request) {
            const bool old = queryOf(request).queryItemValue(u"search"_s) == u"old"_s;
            return answer({{u"data"_s, QJsonArray{QJsonObject{{u"action"_s, old ? u"old"_s : u"new"_s}}}},
                           {u"total"_s, 1}},
                          old ? 400 : 0);
        });
        screen->controller().onSearchChanged(u"old"_s);
        // Neither task is awaited, so both requests are under way at the same time.
        QCoro::Task<> first = screen->controller().loadAuditLogs(1);
        screen->controller().onSearchChanged(u"new"_s);
        QCoro::Task<> second = screen->controller().loadAuditLogs(1);
        // The flag falls with the newer answer; the older one is still on its way.
        QTRY_VERIFY(!screen->controller().isLoading());
        // 500 ms outlast the 400 ms of the older answer, so it has arrived by the time the entries
        // are checked.
        QTest::qWait(500);
        QCOMPARE(screen->controller().entries().first().toObject().value(u"action"_s).toString(), u"new"_s);
        // The late answer must not touch the loading flag either.
        QVERIFY(!screen->controller().isLoading());
    }

    // Devices report ------------------------------------------------------------------------

    void devicesPager_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("50: no pager") << 50 << 1 << false << false << false;
        QTest::newRow("51 on page 1") << 51 << 1 << true << false << true;
        // 51 entries make two pages, so page 2 is the last and holds a single row.
        QTest::newRow("page 2 of 51") << 51 << 2 << true << true << false;
    }
    void devicesPager()
    {
        QFETCH(int, total);
        QFETCH(int, page);
        QFETCH(bool, shown);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // The number of rows fits the page: 50 on page 1, and 51 - 50 = 1 on page 2.
        m_server->reply(kDevicesPath, answer({{u"summary"_s, summary()},
                                              {u"data"_s, installations(page == 1 ? 50 : total - 50)},
                                              {u"total"_s, total},
                                              {u"page"_s, page}}));
        UserDevicesScreen *screen = openDevices();
        auto *pager = screen->findChild<ListPager *>(u"user-devices-pager"_s);
        QCOMPARE(pager->isVisible(), shown);
        if (shown) {
            QCOMPARE(pager->previousButton()->isEnabled(), previous);
            QCOMPARE(pager->nextButton()->isEnabled(), next);
        }
    }

    // Goes through the tiles and then the chips, and reads from the last query which filters are
    // in force after each step.
    void devicesTilesAndChips()
    {
        replyWithSummary();
        UserDevicesScreen *screen = openDevices();
        UserDevicesController &state = screen->controller();
        // With no filter set, the total tile is the selected one.
        QVERIFY(state.isTileSelected(DeviceTile::Total));
        // Largest count first, equal counts by name.
        QCOMPARE(chipLabels(screen, u"user-devices-platform-"_s),
                 (QStringList{u"ios: 40"_s, u"linux: 40"_s, u"web: 12"_s}));

        click(screen, u"user-devices-tile-24h"_s);
        QCOMPARE(lastQuery().queryItemValue(u"new_within"_s), u"24h"_s);
        QVERIFY(state.isTileSelected(DeviceTile::New24h));
        // The two periods exclude each other: choosing 7d replaces 24h in the query.
        click(screen, u"user-devices-tile-7d"_s);
        QCOMPARE(lastQuery().queryItemValue(u"new_within"_s), u"7d"_s);
        // A click on the selected tile takes its filter away again, and the list starts over at
        // page 1.
        click(screen, u"user-devices-tile-7d"_s);
        QVERIFY(!lastQuery().hasQueryItem(u"new_within"_s));
        QCOMPARE(lastQuery().queryItemValue(u"page"_s), u"1"_s);

        tapChip(screen, u"user-devices-platform-linux"_s);
        // Filters of different kinds add up, so the query now carries the platform and the
        // version.
        tapChip(screen, u"user-devices-version-1.5.0"_s);
        QCOMPARE(lastQuery().queryItemValue(u"platform"_s), u"linux"_s);
        QCOMPARE(lastQuery().queryItemValue(u"app_version"_s), u"1.5.0"_s);
        // The chip is looked up after the reload, so the colour is read from the one now on the
        // screen.
        auto *selected = screen->findChild<AppChip *>(u"user-devices-platform-linux"_s);
        QVERIFY(sameColor(selected->tone(), appliedTheme().primary));
        // The selected chip clears only its own filter.
        tapChip(screen, u"user-devices-platform-linux"_s);
        QVERIFY(!lastQuery().hasQueryItem(u"platform"_s));
        QCOMPARE(lastQuery().queryItemValue(u"app_version"_s), u"1.5.0"_s);
    }

    // Clearing filter by filter would send a request for each; the total tile has to clear the lot
    // and then load once.
    void devicesTotalTileClearsEverythingInOneRequest()
    {
        replyWithSummary();
        UserDevicesScreen *screen = openDevices();
        UserDevicesController &state = screen->controller();
        // Sets a period, a platform and a search first, so there is something of each kind to
        // clear.
        click(screen, u"user-devices-tile-7d"_s);
        tapChip(screen, u"user-devices-platform-ios"_s);
        auto *field = screen->findChild<QLineEdit *>(u"user-devices-search"_s);
        QTest::keyClicks(field, u"pixel"_s);
        state.searchDelay().onElapsed();
        QTRY_VERIFY(!state.isLoading());
        QVERIFY(!state.isTileSelected(DeviceTile::Total));
        const int before = m_server->requestCount(kDevicesPath);
        // click() waits for the load to end, so the count below covers all that the click has set
        // off.
        click(screen, u"user-devices-tile-total"_s);
        QCOMPARE(m_server->requestCount(kDevicesPath), before + 1);
        // Emptying the text field must not start the typing delay, or a second request would
        // follow later.
        QVERIFY(!state.searchDelay().isActive());
        QCOMPARE(field->text(), QString());
        const QUrlQuery query = lastQuery();
        for (const QString &key : {u"search"_s, u"platform"_s, u"app_version"_s, u"new_within"_s})
            QVERIFY2(!query.hasQueryItem(key), qPrintable(key));
        QVERIFY(state.isTileSelected(DeviceTile::Total));
    }

    void devicesSearch()
    {
        replyWithSummary();
        UserDevicesScreen *screen = openDevices();
        UserDevicesController &state = screen->controller();
        click(screen, u"user-devices-tile-24h"_s);
        auto *field = screen->findChild<QLineEdit *>(u"user-devices-search"_s);
        // Counted after the tile's own request, so the difference below belongs to the search
        // alone.
        const int before = m_server->requestCount(kDevicesPath);
        QTest::keyClicks(field, u"ubu"_s);
        // Nothing has been sent while the delay is still running.
        QCOMPARE(m_server->requestCount(kDevicesPath), before);
        state.searchDelay().onElapsed();
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(m_server->requestCount(kDevicesPath), before + 1);
        QCOMPARE(lastQuery().queryItemValue(u"search"_s), u"ubu"_s);
        QCOMPARE(lastQuery().queryItemValue(u"page"_s), u"1"_s);
        // Blanks only send no search, but still wait and reload page 1; the clear button empties
        // the text and keeps the tile's filter.
        field->setText(u"   "_s);
        // A text of blanks is a change like any other and starts the delay, even though it adds no
        // search to the query.
        QVERIFY(state.searchDelay().isActive());
        state.searchDelay().onElapsed();
        QTRY_VERIFY(!state.isLoading());
        QVERIFY(!lastQuery().hasQueryItem(u"search"_s));
        screen->findChild<QToolButton *>(u"user-devices-clear"_s)->click();
        QCOMPARE(field->text(), QString());
        // The clear button takes the same way as typing: it changes the text and leaves the
        // request to the delay.
        QVERIFY(state.searchDelay().isActive());
        state.searchDelay().onElapsed();
        QTRY_VERIFY(!state.isLoading());
        // The period chosen at the start has outlived both changes of the search text.
        QCOMPARE(lastQuery().queryItemValue(u"new_within"_s), u"24h"_s);
    }

    // Neither part is needed for the list to work: without a summary its area is not built, while
    // the rows are.
    void devicesAnswersWithoutSummaryOrPage()
    {
        m_server->reply(kDevicesPath, answer({{u"data"_s, installations(3)}, {u"total"_s, 120}}));
        UserDevicesScreen *screen = openDevices();
        QVERIFY(!screen->findChild<QWidget *>(u"user-devices-summary"_s));
        // Rows are numbered from zero, so this is the last of the three.
        QVERIFY(screen->findChild<QWidget *>(u"user-devices-row-2"_s));
        // A total of 120 gives three pages of 50, so there is a next one. The answer names no
        // page, and the screen then counts the page it asked for as the present one.
        runTask(screen->controller().nextPage());
        QCOMPARE(screen->controller().page(), 2);
    }

    // Builds the texts of a row straight from a record, without a screen or a request.
    void devicesRowTexts()
    {
        const QJsonObject row = objectOf(R"({"platform":" linux ","device_type":"","os_name":"Ubuntu",
            "app_version":"1.6.0","first_seen_at":"2026-12-01T10:00:00+09:00","linked_accounts_30d":2,
            "linked_users":[{"email":"a@example.com","name":" Aisha "},{"email":"b@example.com","name":""}],
            "installation_reference":"ins-1a2b"})");
        const InstallationRowView view = installationRowView(AppLocalizations::english(), row);
        // The platform is trimmed, and an empty device type and a missing system version each show
        // "Not set" in their own place.
        QCOMPARE(view.title, u"linux · Not set · Ubuntu Not set"_s);
        // Times appear as the server sent them, offset included, unlike those in the audit trail.
        // The name goes in brackets after the address and is dropped when it is empty.
        QCOMPARE(view.lines, (QStringList{u"App Version: 1.6.0"_s, u"First Seen: 2026-12-01T10:00:00+09:00"_s,
                                          u"Last Seen: Not set"_s, u"Linked Accounts (30d): 2"_s,
                                          u"Linked Users: a@example.com (Aisha), b@example.com"_s}));
        QCOMPARE(view.reference, u"ins-1a2b"_s);
        const InstallationRowView bare = installationRowView(AppLocalizations::malay(), objectOf(R"({"linked_users":[]})"));
        QCOMPARE(bare.lines.at(3), reportText::linkedAccounts30d(AppLocalizations::malay()) + u": 0"_s);
        QVERIFY(bare.lines.at(4).endsWith(notSetText(AppLocalizations::malay())));
    }

    void devicesDropAnOlderDelayedAnswer()
    {
        replyWithSummary();
        UserDevicesScreen *screen = openDevices();
        // The number of rows tells the answers apart: 7 for the older request and 2 for the newer
        // one.
        m_server->route(kDevicesPath, [](const TlsFixtureServer::Request &request) {
            const bool older = queryOf(request).queryItemValue(u"platform"_s) == u"ios"_s;
            return answer({{u"summary"_s, summary()}, {u"data"_s, installations(older ? 7 : 2)}, {u"total"_s, 9}},
                          older ? 400 : 0);
        });
        // Setting a filter sends its request by itself, so the second call starts while the first
        // is still waiting for its delayed answer.
        screen->controller().setPlatformFilter(u"ios"_s);
        screen->controller().setPlatformFilter(u"web"_s);
        QTRY_VERIFY(!screen->controller().isLoading());
        // Longer than the 400 ms delay, so the older answer has come in and had its chance to
        // replace the rows.
        QTest::qWait(500);
        QCOMPARE(screen->controller().rows().size(), 2);
        QVERIFY(!screen->controller().isLoading());
    }

    // Device risk -----------------------------------------------------------------------------

    void riskLevels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour"); // a name, or "error" / "outline"
        // Case does not matter: "high", "Medium" and "LOW" are all recognised.
        QTest::newRow("lower-case high") << u"high"_s << u"High Risk"_s << u"#ff5722"_s;
        QTest::newRow("low") << u"LOW"_s << u"Low Risk"_s << u"#2196f3"_s;
        QTest::newRow("medium") << u"Medium"_s << u"Medium Risk"_s << u"#ff8f00"_s;
        QTest::newRow("critical") << u"CRITICAL"_s << u"Critical Risk"_s << u"error"_s;
        // A level the application does not know is shown like NONE, in label and in colour.
        QTest::newRow("SEVERE is none") << u"SEVERE"_s << u"No Risk Detected"_s << u"outline"_s;
        QTest::newRow("none") << u"NONE"_s << u"No Risk Detected"_s << u"outline"_s;
    }
    void riskLevels()
    {
        QFETCH(QString, level);
        QFETCH(QString, colour);
        // QTEST compares with the column of that name in the current row, so the label needs no
        // QFETCH.
        QTEST(riskLevelLabel(AppLocalizations::english(), level), "label");
        const ThemeTokens &theme = appliedTheme();
        // Two of the colours belong to the theme and are known only while running, so the table
        // names them by a word; the others are parsed as colour values.
        const QColor expected = colour == u"error"_s ? theme.error : colour == u"outline"_s ? theme.outline : QColor(colour);
        QVERIFY(sameColor(riskLevelColor(level, theme), expected));
    }

    void riskValueRows_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QStringList>("rows");
        // Each row gives one device record and the full list of rows expected from it, so a value
        // that is missing must leave no row behind.
        QTest::newRow("no app_build") << uR"({"app_version":"1.6.0"})"_s << QStringList{u"App Version: 1.6.0"_s};
        // The build follows the version in brackets: 1.6.0 and 161 become "1.6.0 (161)".
        QTest::newRow("with app_build") << uR"({"app_version":"1.6.0","app_build":161})"_s
                                        << QStringList{u"App Version: 1.6.0 (161)"_s};
        QTest::newRow("neither") << uR"({"platform":"ios"})"_s << QStringList{u"Platform: ios"_s};
        // The version of the system is enough for a row, even without a name in front of it.
        QTest::newRow("os_version alone") << uR"({"os_version":"14"})"_s << QStringList{u"Operating System: 14"_s};
        // Name and version are joined by a blank, and a model made of blanks counts as missing.
        QTest::newRow("browser both, blanks dropped")
            << uR"({"browser_name":"Chrome","browser_version":"126","device_model":"  "})"_s
            << QStringList{u"Browser: Chrome 126"_s};
    }
    void riskValueRows()
    {
        QFETCH(QString, device);
        QFETCH(QStringList, rows);
        QStringList shown;
        // Label and value are put together as "label: value", so one list of texts can be compared
        // for each record.
        for (const DeviceValueRow &row : deviceValueRows(AppLocalizations::english(), objectOf(device.toUtf8())))
            shown.append(row.label + u": "_s + row.value);
        QCOMPARE(shown, rows);
    }

    void riskEventLines_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        // The title is made of type, level and score; the lines hold the time, the address and
        // then one line for each flag. Flags are matched by exact case, unlike levels, so the
        // lower-case one stays a code although its upper-case form has a text.
        QTest::newRow("flags in words, a lower-case flag as it stands")
            << uR"({"event_type":"ACCOUNT_REGISTERED","risk_level":"medium","risk_score":45,"created_at":"2026-12-01 10:00",
                   "ip_address":"203.0.113.7","risk_flags":["MULTIPLE_ACCOUNTS_SAME_INSTALLATION_30D","second_account_same_installation_30d"]})"_s
            << u"Account registered · Medium Risk (45)"_s
            << QStringList{u"2026-12-01 10:00"_s, u"IP Address: 203.0.113.7"_s,
                           u"Three or more accounts were registered from this installation within 30 days."_s,
                           u"second_account_same_installation_30d"_s};
        // Without a level or a score the title says no risk and 0. The time "x" is passed on as it
        // is, without being read as a date.
        QTest::newRow("no IP") << uR"({"event_type":"LOGIN_SUCCEEDED","created_at":"x"})"_s
                               << u"Login succeeded · No Risk Detected (0)"_s << QStringList{u"x"_s};
        // An unknown type shows as its code, and the score counts even when it is sent as text,
        // here "70".
        QTest::newRow("unknown type") << uR"({"event_type":"PASSWORD_RESET","risk_level":"HIGH","risk_score":"70"})"_s
                                      << u"PASSWORD_RESET · High Risk (70)"_s << QStringList();
        // A missing type leaves the title starting with a blank, and flags that are no list add no
        // lines.
        QTest::newRow("missing type, flags not a list") << uR"({"risk_flags":"SOMETHING"})"_s
                                                        << u" · No Risk Detected (0)"_s << QStringList();
    }
    void riskEventLines()
    {
        QFETCH(QString, event);
        const DeviceEventView view = deviceEventView(AppLocalizations::english(), objectOf(event.toUtf8()));
        QTEST(view.title, "title");
        QTEST(view.lines, "lines");
    }

    // Covers the header of the report, the elements that are dropped, opening a card by keyboard,
    // and what a refresh leaves as it was.
    void riskScreenAndItsExpandedCards()
    {
        // One of the three devices is a text and one of the two events is a number; neither may
        // get a card or a row.
        m_server->reply(kRiskPath, answer(objectOf(R"({"risk_level":"high","risk_score":70,"devices":[
            {"installation_reference":"ins-a","linked_accounts_30d":3,"platform":"linux","events":[
                {"event_type":"LOGIN_SUCCEEDED"}, 5]},
            "not a device",
            {"linked_accounts_30d":1}]})")));
        DeviceRiskScreen *screen = openRisk();
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-email"_s)->text(), u"<b>x</b>@example.com"_s);
        // The address contains tags on purpose; with plain text they show as typed and are not
        // drawn as markup.
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-email"_s)->textFormat(), Qt::PlainText);
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-level"_s)->text(), u"Device Risk: High Risk"_s);
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-score"_s)->text(),
                 u"Risk Score: 70\nDevice signals are advisory. Verify other evidence before taking action."_s);
        auto *first = screen->findChild<QToolButton *>(u"device-risk:ins-a:header"_s);
        // Cards are named after the installation reference. The last device has none, so its part
        // of the name is empty and two colons meet.
        auto *second = screen->findChild<QToolButton *>(u"device-risk::header"_s);
        QVERIFY(first && second);
        QCOMPARE(second->text(), u"Installation Reference: -\nLinked Accounts (30 days): 1"_s);
        // The details are built when a card opens, so before that there is nothing to find.
        QVERIFY(!screen->findChild<QWidget *>(u"device-risk:ins-a:details"_s));
        first->setFocus();
        // Opened by the Space key instead of a click, which shows that the card can be used from
        // the keyboard.
        QTest::keyClick(first, Qt::Key_Space);
        QTRY_VERIFY(screen->findChild<QWidget *>(u"device-risk:ins-a:details"_s));
        QVERIFY(screen->findChild<QWidget *>(u"device-risk:ins-a:event-0"_s));
        QVERIFY(!screen->findChild<QWidget *>(u"device-risk:ins-a:event-1"_s)); // 5 is no event
        // Refresh keeps the card open.
        screen->findChild<QToolButton *>(u"device-risk-refresh"_s)->click();
        QTRY_VERIFY(!screen->controller().isLoading());
        QVERIFY(screen->findChild<QWidget *>(u"device-risk:ins-a:details"_s));
        QVERIFY(!screen->findChild<QLabel *>(u"device-risk-empty"_s));
    }

    // Both answers succeed but hold no list of devices, so they count as a report without any
    // activity and not as an error.
    void riskWithoutDevices_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("devices not a list") << QByteArray(R"({"risk_level":"LOW","devices":{"a":1}})");
        QTest::newRow("no devices") << QByteArray(R"({})");
    }
    void riskWithoutDevices()
    {
        QFETCH(QByteArray, body);
        // Sent as raw bytes, so the body arrives just as the row spells it.
        TlsFixtureServer::Reply reply;
        reply.body = body;
        m_server->reply(kRiskPath, reply);
        DeviceRiskScreen *screen = openRisk();
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-empty"_s)->text(),
                 u"No device activity has been recorded for this account."_s);
    }

    // A failed first read is no clean report: the error shows, not "No Risk Detected".
    void riskFirstFailureShowsTheError()
    {
        TlsFixtureServer::Reply refusal;
        refusal.status = 404;
        refusal.body = R"({"error":{"code":"user_not_found"}})";
        m_server->reply(kRiskPath, refusal);
        DeviceRiskScreen *screen = openRisk();
        // With no report there is neither a level nor the text for an empty one; both would say
        // something about an account that could not be read.
        QVERIFY(!screen->findChild<QLabel *>(u"device-risk-level"_s));
        QVERIFY(!screen->findChild<QLabel *>(u"device-risk-empty"_s));
        // The code in the answer, user_not_found, is turned into words behind the prefix.
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-error"_s)->text(),
                 u"Error fetching device risk: User not found"_s);
        // The failure is told twice, on the screen and as a message.
        QCOMPARE(takeMessages(), QStringList{u"Error fetching device risk: User not found"_s});
        // A later failure keeps the report that came.
        m_server->reply(kRiskPath, answer(objectOf(R"({"risk_level":"LOW","risk_score":20})")));
        // A load that succeeds brings the report in.
        runTask(screen->controller().loadUserDeviceRisk());
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-level"_s)->text(), u"Device Risk: Low Risk"_s);
        m_server->reply(kRiskPath, refusal);
        runTask(screen->controller().loadUserDeviceRisk());
        QCOMPARE(screen->findChild<QLabel *>(u"device-risk-level"_s)->text(), u"Device Risk: Low Risk"_s);
        // While there is a report to show, a failed reload leaves the screen as it is and puts no
        // error in its place.
        QVERIFY(!screen->findChild<QLabel *>(u"device-risk-error"_s));
    }

    void reportTextsInEveryLanguage()
    {
        // The loop asks only that each language has some text; the two comparisons after it pin
        // down the wording for Malay and Simplified Chinese.
        for (const AppLanguage language :
             {AppLanguage::English, AppLanguage::Malay, AppLanguage::SimplifiedChinese, AppLanguage::TraditionalChinese}) {
            const AppLocalizations &l = AppLocalizations::of(language);
            for (const QString &text :
                 {reportText::auditTrailTitle(l), reportText::devicesTitle(l), reportText::deviceRiskTitle(l),
                  reportText::advisory(l), riskFlagText(l, u"REGISTRATION_BURST_SAME_IP_24H"_s),
                  deviceEventTypeLabel(l, u"LOGIN_SUCCEEDED"_s)})
                QVERIFY(!text.isEmpty());
        }
        QCOMPARE(reportText::platform(AppLocalizations::malay()), u"Platform"_s);
        QCOMPARE(riskFlagText(AppLocalizations::simplifiedChinese(), u"SECOND_ACCOUNT_SAME_INSTALLATION_30D"_s),
                 u"30 天内从此安装注册了第二个账户。"_s);
    }

private:
    // The reply is the same whatever filters are asked for, so tests that use it look at the query
    // and not at the rows.
    void replyWithSummary()
    {
        m_server->reply(kDevicesPath,
                        answer({{u"summary"_s, summary()}, {u"data"_s, installations(2)}, {u"total"_s, 2}}));
    }

    // Reads the last request of any path, so it has to be called after a load and before anything
    // else is sent. last() needs at least one recorded request.
    QUrlQuery lastQuery() const { return queryOf(m_server->requests.last()); }

    // Works for any screen whose controller has isLoading(). A timeout fails the test, but the
    // macro returns from this helper alone and the caller runs on to its next line.
    template <typename Screen>
    void waitFor(Screen *screen)
    {
        QTRY_VERIFY(!screen->controller().isLoading());
    }

    // Comes back after the first load, so the widgets can be looked up right away.
    AuditTrailScreen *openTrail()
    {
        auto *screen = new AuditTrailScreen(m_app->services);
        m_app->navigator().push(screen);
        waitFor(screen);
        return screen;
    }

    UserDevicesScreen *openDevices()
    {
        auto *screen = new UserDevicesScreen(m_app->services);
        m_app->navigator().push(screen);
        waitFor(screen);
        return screen;
    }

    DeviceRiskScreen *openRisk()
    {
        // The id matches kRiskPath; the address carries tags for the plain text check.
        auto *screen = new DeviceRiskScreen(m_app->services, 7, u"<b>x</b>@example.com"_s);
        m_app->navigator().push(screen);
        waitFor(screen);
        return screen;
    }

    // Finds a tile by its object name and waits for the load that the click causes. A missing tile
    // fails with its name in the log.
    void click(UserDevicesScreen *screen, const QString &key)
    {
        auto *button = screen->findChild<QPushButton *>(key);
        QVERIFY2(button, qPrintable(key));
        button->click();
        waitFor(screen);
    }

    // Chips are worked by keyboard, so each use also checks that they can take the focus and
    // answer to Space.
    void tapChip(UserDevicesScreen *screen, const QString &key)
    {
        auto *chip = screen->findChild<AppChip *>(key);
        QVERIFY2(chip, qPrintable(key));
        chip->setFocus();
        QTest::keyClick(chip, Qt::Key_Space);
        waitFor(screen);
    }

    // The labels come in the order of the object tree, which the tests compare as the order of the
    // chips. Hidden chips are left out, so just those on display count.
    static QStringList chipLabels(UserDevicesScreen *screen, const QString &prefix)
    {
        QStringList labels;
        for (AppChip *chip : screen->findChildren<AppChip *>()) {
            if (chip->objectName().startsWith(prefix) && chip->isVisible())
                labels.append(chip->label());
        }
        return labels;
    }

    // Turns each row into one text, its labels joined by "|", so that a whole list can be compared
    // at once.
    static QStringList rows(QWidget *screen, const QString &prefix)
    {
        QStringList out;
        // Looks at the numbers 0 to 9. A missing number is passed over, so a gap shows up as a
        // shorter list and does not hide the rows after it.
        for (int i = 0; i < 10; ++i) {
            auto *row = screen->findChild<QWidget *>(prefix + QString::number(i));
            if (!row)
                continue;
            const QList<QLabel *> labels = row->findChildren<QLabel *>();
            QStringList texts;
            for (QLabel *label : labels) {
                // Empty labels are skipped, or they would leave stray separators in the joined
                // text.
                if (!label->text().isEmpty())
                    texts.append(label->text());
            }
            out.append(texts.join(u'|'));
        }
        return out;
    }

    // Declared before the app, so that on destruction the app goes first and the server after it.
    std::unique_ptr<TlsFixtureServer> m_server;
    std::unique_ptr<AuthFixture> m_app;
};

QTEST_MAIN(AdminReportsTest)
#include "test_admin_reports.moc"
