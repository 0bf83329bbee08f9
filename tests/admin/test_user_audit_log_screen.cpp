/*
 * Drives one user's audit log screen against a local TLS server whose answers each test sets, and
 * checks what the pager, rows, messages and controller then show. init() builds the server first
 * and the signed-in client on its base URL; a test then sets a route or a fixed reply, calls
 * open() to push the screen and wait for its first load, and acts on the widgets or the
 * controller. Since open() loads at once, the reply has to be in place before it is called.
 * Messages collect outside the screen, so tests and cleanup() drain them with takeMessages().
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include "account_flow_helpers.h"
#include "admin/user_audit_log_controller.h"
#include "admin/user_audit_log_screen.h"
#include "auth_fixture.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/list_pager.h"
#include "l10n/app_localizations.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// The 7 is the user id that the tests pass to the screen, so routes and request counts on this
// path cover exactly that screen's loads.
const QByteArray kPath = "/admin/users/7/audit-logs";

// A page of `count` sign-ins for the answer's data.
QJsonArray signIns(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(QJsonObject{{u"action"_s, u"auth.login"_s}, {u"created_at"_s, u"2024-03-05 01:02:03"_s}});
    return data;
}
} // namespace

// One user's audit log screen over a fixture backend: its pager, its rows and its failures.
class UserAuditLogScreenTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The server must be listening before the client is built, because the client takes its base
    // URL. The session's time zone matters too: it comes back in the query string that
    // pagerAtItsLimits() compares.
    void init()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        m_app = std::make_unique<AuthFixture>(m_server->baseUrl());
        runTask(m_app->session.signInSession(
            {.token = u"tok"_s, .email = u"admin@vantorel.local"_s, .isAdmin = true, .timezone = u"Asia/Tokyo"_s}));
    }

    void cleanup()
    {
        // Messages left over here would be counted by the next test, and failureKeepsThePage()
        // expects exactly one. The client goes before the server it talks to.
        takeMessages();
        m_app.reset();
        m_server.reset();
    }

    // The page size is 50, so these two totals sit on either side of the point where a second page
    // begins.
    void pagerAtItsLimits_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("shown");
        QTest::newRow("exactly 50: no pager") << 50 << false;
        QTest::newRow("51: a pager") << 51 << true;
    }
    void pagerAtItsLimits()
    {
        QFETCH(int, total);
        QFETCH(bool, shown);
        // The route answers by the page asked for: with a total of 51, page 1 holds 50 entries and
        // page 2 holds 51 - 50 = 1. The page is echoed back, so asked and answered page agree
        // here.
        m_server->route(kPath, [total](const TlsFixtureServer::Request &request) {
            const int page = QUrlQuery(QUrl(QString::fromUtf8(request.target)).query()).queryItemValue(u"page"_s).toInt();
            return answer(QJsonObject{{u"data"_s, signIns(page == 1 ? 50 : total - 50)}, {u"total"_s, total},
                                      {u"page"_s, page}});
        });
        UserAuditLogScreen *screen = open();
        ListPager *pager = screen->findChild<ListPager *>(u"audit-log-pager"_s);
        QCOMPARE(pager->isVisible(), shown);
        QCOMPARE(screen->controller().entries().size(), 50);
        // The exact target fixes the order of the parameters and the escaping: the slash in the
        // session's zone has to arrive as %2F.
        QCOMPARE(m_server->requests.last().target,
                 QByteArray("/admin/users/7/audit-logs?page=1&page_size=50&timezone=Asia%2FTokyo"));
        if (!shown)
            return;
        QVERIFY(!pager->previousButton()->isEnabled());
        QVERIFY(pager->nextButton()->isEnabled());
        QCOMPARE(pager->pageLabel()->text(), u"Page 1"_s);
        pager->nextButton()->click();
        // The condition is tested at once, so this wait relies on the click having marked the
        // controller as loading before it returned.
        QTRY_VERIFY(!screen->controller().isLoading());
        QCOMPARE(screen->controller().page(), 2);
        QCOMPARE(screen->controller().entries().size(), 1);
        QVERIFY(pager->previousButton()->isEnabled());
        // Two pages of 50 cover 51 entries, so there is nothing after page 2.
        QVERIFY(!pager->nextButton()->isEnabled());
        QCOMPARE(pager->pageLabel()->text(), u"Page 2"_s);
    }

    // The server's page number takes precedence over the requested one, but only when it gives a
    // number; a missing or null page leaves the requested page 2 in place.
    void answeredPageWins_data()
    {
        QTest::addColumn<QJsonValue>("page");
        QTest::addColumn<int>("shown");
        QTest::newRow("page 3 whatever was asked") << QJsonValue(3) << 3;
        QTest::newRow("no page keeps the asked one") << QJsonValue(QJsonValue::Undefined) << 2;
        QTest::newRow("null keeps the asked one") << QJsonValue(QJsonValue::Null) << 2;
    }
    void answeredPageWins()
    {
        QFETCH(QJsonValue, page);
        QFETCH(int, shown);
        m_server->route(kPath, [page](const TlsFixtureServer::Request &request) {
            // A total of 400 at 50 a page makes eight pages, so both page 2 and page 3 lie within
            // the log. The first request, recognised by "page=1&", gets no page field, so each row
            // starts from page 1 and differs only in the second answer.
            QJsonObject body{{u"data"_s, signIns(3)}, {u"total"_s, 400}};
            if (!page.isUndefined() && !request.target.contains("page=1&"))
                body.insert(u"page"_s, page);
            return answer(body);
        });
        UserAuditLogScreen *screen = open();
        QCOMPARE(screen->controller().page(), 1);
        runTask(screen->controller().nextPage());
        QCOMPARE(screen->controller().page(), shown);
        QCOMPARE(screen->findChild<QLabel *>(u"audit-log-pager-page"_s)->text(), u"Page "_s + QString::number(shown));
    }

    // Four entries go in and three rows come out, as the plain string is skipped. Text is trimmed,
    // blank address and agent lines are left out, and an empty note is dropped while the remaining
    // details appear as compact JSON. Details that are an array add no line, and a time that is no
    // date is shown as it came.
    void detailRows()
    {
        const QJsonArray data{
            QJsonObject{{u"action"_s, u"participation.confirmed"_s},
                        {u"created_at"_s, u"2024-03-05 09:07:02"_s},
                        {u"ip_address"_s, u"203.0.113.9"_s},
                        {u"user_agent"_s, u"  Vantorel/1.4 (macOS)  "_s},
                        {u"details"_s, QJsonObject{{u"admin_note"_s, u"  checked by phone  "_s}}}},
            QJsonObject{{u"action"_s, u"AUTH.LOGIN"_s},
                        {u"details"_s, QJsonObject{{u"admin_note"_s, u""_s}, {u"os_name"_s, u"macOS"_s}}}},
            QJsonValue(u"not a map"_s),
            QJsonObject{{u"action"_s, u"account.status_changed"_s},
                        {u"created_at"_s, u"<b>soon</b>"_s},
                        {u"ip_address"_s, u""_s},
                        {u"user_agent"_s, u"   "_s},
                        {u"details"_s, QJsonArray{1, 2}}},
        };
        m_server->reply(kPath, answer(QJsonObject{{u"data"_s, data}, {u"total"_s, 3}}));
        UserAuditLogScreen *screen = open();
        QCOMPARE(rows(screen),
                 (QStringList{u"PREMIUM participation changed|Log Date/Time: 2024-03-05 09:07:02\n203.0.113.9\n"
                              u"User-Agent: Vantorel/1.4 (macOS)\nAdministrator Note: checked by phone"_s,
                              u"AUTH.LOGIN|Log Date/Time: \nDetails: {\"os_name\":\"macOS\"}"_s,
                              u"Account status changed|Log Date/Time: <b>soon</b>"_s}));
        // A QLabel left on automatic format may render text with tags as markup. Plain text keeps
        // the bold tags in the time and the italic tags in the address visible as typed
        // characters.
        for (QLabel *label : screen->findChildren<QLabel *>(u"audit-log-entry-subtitle"_s))
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(screen->findChild<QLabel *>(u"audit-log-email"_s)->textFormat(), Qt::PlainText);
        QCOMPARE(screen->findChild<QLabel *>(u"audit-log-email"_s)->text(), u"<i>user</i>@example.com"_s);
    }

    void emptyLogAndItsRefresh()
    {
        m_server->reply(kPath, answer(QJsonObject{{u"data"_s, QJsonArray()}, {u"total"_s, 0}}));
        UserAuditLogScreen *screen = open();
        auto *body = screen->findChild<ListBody *>(u"audit-log-body"_s);
        QCOMPARE(body->page(), ListBody::Empty);
        QCOMPARE(body->emptyLabel()->text(), u"No audit activity found"_s);
        QVERIFY(!screen->findChild<ListPager *>(u"audit-log-pager"_s)->isVisible());
        const int before = m_server->requestCount(kPath);
        auto *refresh = screen->findChild<QToolButton *>(u"audit-log-refresh"_s);
        QCOMPARE(refresh->toolTip(), u"Refresh"_s);
        refresh->click();
        // Checked straight after the click, before the event loop runs again: the button is
        // disabled as soon as the reload starts, and the wait below ends when it is enabled again.
        QVERIFY(!refresh->isEnabled());
        QTRY_VERIFY(refresh->isEnabled());
        QCOMPARE(m_server->requestCount(kPath), before + 1);
    }

    // An empty message means that just the common prefix is checked. The three rows with status
    // 200 show that a successful status is not enough: a wrongly typed data, total or page field
    // fails the load as well.
    void failureKeepsThePage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 404 << QByteArray(R"({"error":{"code":"user_not_found"}})")
                                 << u"Error fetching audit log: User not found"_s;
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"data":{},"total":1})") << QString();
        QTest::newRow("total not an integer") << 200 << QByteArray(R"({"data":[],"total":"5"})") << QString();
        QTest::newRow("page not an integer") << 200 << QByteArray(R"({"data":[],"total":5,"page":2.5})") << QString();
    }
    void failureKeepsThePage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_server->reply(kPath, answer(QJsonObject{{u"data"_s, signIns(50)}, {u"total"_s, 120}, {u"page"_s, 1}}));
        UserAuditLogScreen *screen = open();
        // Drops whatever opening the screen produced, so that the count of one below belongs to
        // the failed load.
        takeMessages();
        TlsFixtureServer::Reply refusal;
        refusal.status = status;
        refusal.body = body;
        m_server->reply(kPath, refusal);
        runTask(screen->controller().nextPage());
        QVERIFY(!screen->controller().isLoading());
        // Page 2 was asked for, yet page, total and entries still describe the first answer: a
        // failed load must not leave the page number ahead of the rows on show.
        QCOMPARE(screen->controller().page(), 1);
        QCOMPARE(screen->controller().total(), 120);
        QCOMPARE(screen->controller().entries().size(), 50);
        const QStringList shown = takeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(u"Error fetching audit log: "_s), qPrintable(shown.first()));
        if (!message.isEmpty())
            QCOMPARE(shown.first(), message);
    }

    void noTokenSendsNothing()
    {
        // Ends the session locally without calling the server, so the screen is built with no
        // token to send.
        runTask(m_app->session.signOut({.callServer = false, .forgetUser = true}));
        auto *screen = new UserAuditLogScreen(m_app->services, 7, u"a@example.com"_s);
        m_app->navigator().push(screen);
        // Runs the event loop for a moment, so that a request started by the push would have time
        // to reach the server and be counted.
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(kPath), 0);
    }

private:
    static TlsFixtureServer::Reply answer(const QJsonObject &body)
    {
        TlsFixtureServer::Reply reply;
        reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return reply;
    }

    UserAuditLogScreen *open()
    {
        auto *screen = new UserAuditLogScreen(m_app->services, 7, u"<i>user</i>@example.com"_s);
        m_app->navigator().push(screen);
        // QTRY_VERIFY leaves its function with a bare return when it fails, which a function
        // returning a pointer cannot contain. Inside the lambda a timeout still marks the test as
        // failed, but open() goes on and returns the screen.
        [&] { QTRY_VERIFY(!screen->controller().isLoading()); }();
        return screen;
    }

    // Gives one "title|subtitle" string for each row found among indexes 0 to 9. Missing indexes
    // are passed over, so the result does not show gaps in the numbering, and a row past the tenth
    // would not appear.
    static QStringList rows(UserAuditLogScreen *screen)
    {
        QStringList out;
        for (int i = 0; i < 10; ++i) {
            auto *row = screen->findChild<QWidget *>(u"audit-log-entry-"_s + QString::number(i));
            if (!row)
                continue;
            out.append(row->findChild<QLabel *>(u"audit-log-entry-title"_s)->text() + u'|'
                       + row->findChild<QLabel *>(u"audit-log-entry-subtitle"_s)->text());
        }
        return out;
    }

    // Declared before the client, so that the server is also destroyed after it when cleanup() has
    // not run.
    std::unique_ptr<TlsFixtureServer> m_server;
    std::unique_ptr<AuthFixture> m_app;
};

QTEST_MAIN(UserAuditLogScreenTest)
#include "test_user_audit_log_screen.moc"
