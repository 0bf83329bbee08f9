/*
 * Runs the announcements, dashboard display, app releases and API servers screens against a
 * scripted TLS server and checks both what the widgets show and which requests go out. init()
 * gives every test and data row a new server and a signed-in administrator, and cleanup() drops
 * them again. A screen starts to load once it is pushed, so a test scripts its replies first,
 * pushes the screen, then waits for the controller's loading or saving flag to fall before it
 * reads labels, messages or recorded requests. Three tests leave the screens out and work on a
 * form or a controller directly. Each data function feeds the test that has its name without the
 * _data suffix.
 */
#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "admin/operations/admin_access_gate.h"
#include "admin/operations/announcements_admin_controller.h"
#include "admin/operations/announcements_admin_screen.h"
#include "admin/operations/api_server_form.h"
#include "admin/operations/app_release_form.h"
#include "admin/systems_menu_page.h"
#include "admin/operations/api_servers_controller.h"
#include "admin/operations/api_servers_screen.h"
#include "admin/operations/app_display_settings_requests.h"
#include "admin/operations/app_releases_controller.h"
#include "admin/operations/app_releases_screen.h"
#include "admin/operations/dashboard_display_controller.h"
#include "admin/operations/dashboard_display_screen.h"
#include "admin/operations/record_card.h"
#include "admin/operations/record_list_page.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/navigation/messenger.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/list_body.h"
#include "foundation/widgets/switch_row.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::TlsFixtureServer;

namespace {
// The body goes out exactly as given, so a test can also script records with missing or wrongly
// typed fields.
TlsFixtureServer::Reply json(int status, const QByteArray &body)
{
    TlsFixtureServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// A body that is empty, is no JSON or has a list at its top level gives an empty object, so a
// comparison with the expected keys fails instead of crashing.
QJsonObject bodyOf(const TlsFixtureServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}
} // namespace

// The four screens against a scripted backend: what they show of each answer, what they send,
// and who sees what.
class TestAdminOperationsScreens final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too, so request counts start from zero for every row.
    void init()
    {
        // The server comes first because the fixture is built from its base address. If listen()
        // fails, QVERIFY returns from init() and no fixture is made.
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        m_app = std::make_unique<test::AuthFixture>(m_server->baseUrl());
        // The token comes back in tickerSpeedIsClamped() as "Bearer tok-1". isAdmin opens the
        // lists that sit behind the access gate; onlyAdministratorsSeeTheLists() takes it away
        // again.
        test::runTask(m_app->session.signInSession({.token = u"tok-1"_s, .email = u"admin@vantorel.local"_s,
                                                    .isAdmin = true}));
        // The announcements screen reads both of these paths on opening, so a test needs to script
        // just the one it is about. A later reply() for the same path replaces the one set here.
        m_server->reply("/admin/announcements", json(200, "[]"));
        m_server->reply("/app-display-settings", json(200, R"({"announcement_ticker_speed":40,"summary_top_limit":10})"));
    }

    // Messages go first, so that messageShown() in the next test cannot return a text left over
    // from this one.
    void cleanup()
    {
        // There may be no current messenger, for instance when init() stopped early.
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
        // The app goes before the server it talks to, so that none of its requests outlives the
        // server.
        m_app.reset();
        m_server.reset();
    }

    // A list answer of 404 is an empty list and no message; any other failing status is told.
    void announcementsListAnswers_data()
    {
        QTest::addColumn<int>("status");
        // The expected text is a prefix of the message; an empty one means that no message may
        // show.
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << 404 << QString();
        QTest::newRow("500") << 500 << u"Error fetching announcements: "_s;
    }
    void announcementsListAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        // Both rows send the same body, so the status alone decides between silence and a message.
        m_server->reply("/admin/announcements", json(status, R"({"detail":"Broken"})"));
        auto *screen = push(new AnnouncementsAdminScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isListLoading());
        QVERIFY(screen->controller().announcements().isEmpty());
        // Just the prefix is compared, which leaves the rest of the message open. For 404 the
        // prefix is empty and left(0) matches whatever is shown, so the line after it has to ask
        // the messenger itself. By then messageShown() has waited its two seconds, time enough for
        // a late message to appear.
        QCOMPARE(messageShown().left(message.size()), message);
        if (message.isEmpty())
            QVERIFY(!Messenger::current()->isShowingMessage());
    }

    // The Refresh key and the title bar's button reload the list, never the speed.
    void refreshReloadsTheListOnly()
    {
        auto *screen = push(new AnnouncementsAdminScreen(m_app->services));
        // Both flags have to fall before counting, or a request of the opening could be taken for
        // one of a refresh.
        QTRY_VERIFY(!screen->controller().isListLoading() && !screen->controller().isSpeedLoading());
        QCOMPARE(m_server->requestCount("/admin/announcements"), 1);
        // The focus is put into the text editor on purpose: the key has to reach the screen from
        // there as well.
        screen->findChild<QPlainTextEdit *>(u"announcement-message"_s)->setFocus();
        QTest::keySequence(screen->window(), QKeySequence::Refresh);
        QTRY_COMPARE(m_server->requestCount("/admin/announcements"), 2);
        screen->findChild<QToolButton *>(u"announcements-refresh"_s)->click();
        QTRY_COMPARE(m_server->requestCount("/admin/announcements"), 3);
        // Still the one request made on opening, after two reloads of the list.
        QCOMPARE(m_server->requestCount("/app-display-settings"), 1);
    }

    // The speed is kept within 5 to 200. "speed" is what the controller holds, "shown" the rounded
    // label and "saved" the whole number in the request.
    void tickerSpeedIsClamped_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("saved");
        QTest::newRow("2 reads 5") << QByteArray(R"({"announcement_ticker_speed":2})") << 5.0 << u"5 px/sec"_s << qint64(5);
        QTest::newRow("350 reads 200") << QByteArray(R"({"announcement_ticker_speed":350})") << 200.0
                                       << u"200 px/sec"_s << qint64(200);
        // The row's record replaces the reply set in init() before the screen opens, so this 40 is
        // the application's own default and not the scripted 40.
        QTest::newRow("missing keeps 40") << QByteArray(R"({})") << 40.0 << u"40 px/sec"_s << qint64(40);
        // A number written as text is not converted: "90" leaves the default in place.
        QTest::newRow("a text keeps 40") << QByteArray(R"({"announcement_ticker_speed":"90"})") << 40.0
                                         << u"40 px/sec"_s << qint64(40);
        // Rounding happens on the way out, not on reading: the controller keeps 42.6 while the
        // label and the request both carry 43.
        QTest::newRow("42.6 reads 43") << QByteArray(R"({"announcement_ticker_speed":42.6})") << 42.6
                                       << u"43 px/sec"_s << qint64(43);
    }
    void tickerSpeedIsClamped()
    {
        QFETCH(QByteArray, record);
        QFETCH(double, speed);
        QFETCH(QString, shown);
        QFETCH(qint64, saved);
        m_server->reply("/app-display-settings", json(200, record));
        // Settings are read from one path and written to another, so the counts of the two never
        // mix.
        m_server->reply("/admin/app-display-settings", json(200, "{}"));
        auto *screen = push(new AnnouncementsAdminScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isSpeedLoading());
        QCOMPARE(screen->controller().speed(), speed);
        QCOMPARE(screen->findChild<QLabel *>(u"announcement-speed-text"_s)->text(), shown);
        screen->findChild<QPushButton *>(u"announcement-speed-save"_s)->click();
        // The request is recorded before its answer has been handled, so the test waits for the
        // request and then for the saving flag; the message checked below belongs to the answer.
        QTRY_COMPARE(m_server->requestCount("/admin/app-display-settings"), 1);
        QTRY_VERIFY(!screen->controller().isSaving());
        const TlsFixtureServer::Request put = lastRequest("/admin/app-display-settings");
        QCOMPARE(put.method, QByteArray("PUT"));
        QCOMPARE(put.headers.value("authorization"), QByteArray("Bearer tok-1"));
        // The whole body is compared, so a further key, such as the summary limit, would fail
        // here.
        QCOMPARE(bodyOf(put), (QJsonObject{{u"announcement_ticker_speed"_s, saved}}));
        QCOMPARE(messageShown(), u"Announcement ticker speed saved successfully."_s);
    }

    // Reads the settings with an ApiClient made without arguments, not through a screen.
    void displaySettingsReadWithoutAuthorization()
    {
        test::runTask(fetchAppDisplaySettings(ApiClient()));
        // The session does hold a token at this point, so the missing header is not just the
        // effect of nobody being signed in.
        QVERIFY(m_app->session.token());
        QVERIFY(!lastRequest("/app-display-settings").headers.contains("authorization"));
    }

    // Follows one message from the refused blank text to the new first row of the list.
    void sharingAnnouncements()
    {
        m_server->reply("/admin/announcements", json(200, R"([{"id":1,"message":"Old","is_enabled":true}])"));
        // Reading the list and adding to it share one path, so the handler tells them apart by
        // method. It keeps answering the list with the old record alone, which matters for the
        // size check below.
        m_server->route("/admin/announcements", [](const TlsFixtureServer::Request &request) {
            if (request.method == "POST")
                return json(200, R"({"id":2,"message":"<b>x</b>","is_enabled":true})");
            return json(200, R"([{"id":1,"message":"Old","is_enabled":true}])");
        });
        auto *screen = push(new AnnouncementsAdminScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isListLoading());
        auto *field = screen->findChild<QPlainTextEdit *>(u"announcement-message"_s);
        auto *share = screen->findChild<QPushButton *>(u"announcement-share"_s);
        // Blanks only: refused, nothing sent.
        field->setPlainText(u"  \n "_s);
        share->click();
        QCOMPARE(messageShown(), u"Announcement message is required"_s);
        // Without this, messageShown() further down could return the refusal instead of the
        // success text.
        Messenger::current()->clearAll();
        // Counts POST requests, since opening the screen has already sent a GET to this path.
        QCOMPARE(postCount("/admin/announcements"), 0);

        // Line breaks and blanks at both ends are cut off before sending, while the tags in the
        // middle stay.
        field->setPlainText(u"\n <b>x</b> \n"_s);
        share->click();
        QTRY_COMPARE(postCount("/admin/announcements"), 1);
        // A reload would give one record, as the handler never lists the new one. Two records with
        // id 2 in front therefore show that the answer to the POST itself was put at the head of
        // the list.
        QTRY_COMPARE(screen->controller().announcements().size(), 2);
        QCOMPARE(bodyOf(lastRequest("/admin/announcements")), (QJsonObject{{u"message"_s, u"<b>x</b>"_s}}));
        QCOMPARE(screen->controller().announcements().first()[u"id"_s].toInt(), 2);
        // The field is emptied after a success, ready for the next message.
        QVERIFY(field->toPlainText().isEmpty());
        QCOMPARE(messageShown(), u"Announcement shared"_s);
        // Shown as written, never as markup.
        auto *first = screen->findChild<QLabel *>(u"announcement-0-message"_s);
        QCOMPARE(first->text(), u"<b>x</b>"_s);
        // text() returns the source whatever the format is. A QLabel left on its automatic format
        // would draw these tags as bold type, so the format has to be checked too.
        QCOMPARE(first->textFormat(), Qt::PlainText);
    }

    // "sent" is the number of requests one click may cause.
    void switchesNeedAnIntegerId_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("sent");
        QTest::newRow("integer id") << QByteArray(R"({"id":7,"message":"m","is_enabled":false})") << 1;
        QTest::newRow("no id") << QByteArray(R"({"message":"m","is_enabled":false})") << 0;
        // The text "7" would lead to the same path as the number, yet it does not count as an id.
        QTest::newRow("text id") << QByteArray(R"({"id":"7","message":"m","is_enabled":false})") << 0;
        // A fraction is refused here and not cut to 7; setApiServerEnabled() treats its id
        // differently and sends 3.9 as 3.
        QTest::newRow("fractional id") << QByteArray(R"({"id":7.5,"message":"m","is_enabled":false})") << 0;
    }
    void switchesNeedAnIntegerId()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, sent);
        // The record under test is followed by a plain text element, which must not turn into a
        // row.
        m_server->reply("/admin/announcements", json(200, "[" + record + ",\"text\"]"));
        // Scripted for the refused rows as well; their request count on this path has to stay at
        // zero.
        m_server->reply("/admin/announcements/7/enabled", json(200, R"({"id":7,"message":"m","is_enabled":true})"));
        auto *screen = push(new AnnouncementsAdminScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isListLoading());
        auto *toggle = screen->findChild<SwitchRow *>(u"announcement-0-switch"_s);
        // A record without a usable id still gets its row and its switch; it is the click that
        // sends nothing.
        QVERIFY(toggle);
        // A text element of the list has no row.
        QVERIFY(!screen->findChild<SwitchRow *>(u"announcement-1-switch"_s));
        toggle->click();
        // The switch waits for the answer.
        QVERIFY(!toggle->isChecked());
        if (sent) {
            QTRY_COMPARE(m_server->requestCount("/admin/announcements/7/enabled"), 1);
            // The request carries the wanted state, true, and not the present one.
            QCOMPARE(bodyOf(lastRequest("/admin/announcements/7/enabled")), (QJsonObject{{u"is_enabled"_s, true}}));
            QTRY_VERIFY(screen->controller().announcements().first()[u"is_enabled"_s].toBool());
            // The switch is looked up again, so the check holds even when the list rebuilds its
            // rows after the answer.
            QTRY_VERIFY(screen->findChild<SwitchRow *>(u"announcement-0-switch"_s)->isChecked());
        } else {
            // There is no event to wait for when nothing should happen, so a request sent by
            // mistake gets 200 ms to arrive.
            QTest::qWait(200);
            QCOMPARE(m_server->requestCount("/admin/announcements/7/enabled"), 0);
        }
    }

    // The limit is kept within 3 to 50, with the same split as for the ticker speed: held
    // unrounded, shown and saved as a whole number.
    void summaryLimit_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("saved");
        QTest::newRow("1 reads 3") << QByteArray(R"({"summary_top_limit":1})") << 3.0 << u"3 per side"_s << qint64(3);
        QTest::newRow("80 reads 50") << QByteArray(R"({"summary_top_limit":80})") << 50.0 << u"50 per side"_s
                                     << qint64(50);
        // A half goes up: 12.5 is held as it is, shown as 13 and saved as 13.
        QTest::newRow("12.5 reads 13") << QByteArray(R"({"summary_top_limit":12.5})") << 12.5 << u"13 per side"_s
                                       << qint64(13);
        // The record holds just the other setting, and init()'s reply with its limit of 10 has
        // been replaced, so this 10 is the default of the application.
        QTest::newRow("missing keeps 10") << QByteArray(R"({"announcement_ticker_speed":60})") << 10.0
                                          << u"10 per side"_s << qint64(10);
    }
    void summaryLimit()
    {
        QFETCH(QByteArray, record);
        QFETCH(double, limit);
        QFETCH(QString, shown);
        QFETCH(qint64, saved);
        m_server->reply("/app-display-settings", json(200, record));
        m_server->reply("/admin/app-display-settings", json(200, "{}"));
        auto *screen = push(new DashboardDisplayScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isLoading());
        QCOMPARE(screen->controller().limit(), limit);
        QCOMPARE(screen->findChild<QLabel *>(u"summary-top-limit-text"_s)->text(), shown);
        screen->findChild<QPushButton *>(u"summary-top-limit-save"_s)->click();
        // This wait counts on the click having raised the saving flag before it returns; otherwise
        // it would end at once, before there is a request to look at.
        QTRY_VERIFY(!screen->controller().isSaving());
        // Only the limit, never the ticker's speed.
        QCOMPARE(bodyOf(lastRequest("/admin/app-display-settings")), (QJsonObject{{u"summary_top_limit"_s, saved}}));
        QCOMPARE(messageShown(), u"Summary rankings saved"_s);
    }

    // Uses an error code the application does not know, so the message has to be put together
    // without a text made for that code.
    void summaryLimitErrorIsWordAndBlank()
    {
        m_server->reply("/admin/app-display-settings",
                        json(403, R"({"error":{"code":"x_unknown_code","message":"Not for you"}})"));
        auto *screen = push(new DashboardDisplayScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isLoading());
        screen->findChild<QPushButton *>(u"summary-top-limit-save"_s)->click();
        QTRY_VERIFY(!screen->controller().isSaving());
        const QString text = messageShown();
        // The word is followed directly by a blank, as in "Error something"; the form with a colon
        // belongs to other messages.
        QVERIFY2(text.startsWith(u"Error "_s) && !text.startsWith(u"Error: "_s), qPrintable(text));
        // "Error " takes up six characters, so a longer text proves that a reason follows it.
        QVERIFY2(text.size() > 6, qPrintable(text));
        // After a failure the button can be pressed again for another try.
        QVERIFY(screen->findChild<QPushButton *>(u"summary-top-limit-save"_s)->isEnabled());
    }

    void releaseCardsOfferEveryStatus()
    {
        // Three elements, of which the text in the middle is dropped, so the card named
        // app-release-1 shows the third one. That record has no status.
        m_server->reply("/admin/app-releases",
                        json(200, R"([{"id":4,"platform":"linux","distribution_channel":"website","version_name":"2.0", "build_number":20,"minimum_build_number":3,"status":"ENABLED"}, "text", {"id":5,"platform":"web","distribution_channel":"site","version_name":"1.0", "build_number":10,"minimum_build_number":0,"mandatory":true}])"));
        m_server->reply("/admin/app-releases/4/status", json(200, "{}"));
        auto *screen = push(new AppReleasesScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isLoading());
        QCOMPARE(screen->controller().records().size(), 2);
        auto *card = screen->findChild<RecordCard *>(u"app-release-0"_s);
        QCOMPARE(card->title(), u"linux · website · 2.0 (#20)"_s);
        // The status is shown as the server wrote it, and a missing "mandatory" reads as No.
        QCOMPARE(card->subtitle(), u"Status: ENABLED  •  Minimum supported build: 3  •  Mandatory update: No"_s);
        // A missing status leaves its place blank instead of borrowing a default, and the zero is
        // shown as a number.
        QCOMPARE(screen->findChild<RecordCard *>(u"app-release-1"_s)->subtitle(),
                 u"Status:   •  Minimum supported build: 0  •  Mandatory update: Yes"_s);
        QStringList items;
        for (QAction *action : card->menuButton()->menu()->actions())
            items.append(action->text());
        // The order matters as well, since the test triggers an entry by its position further
        // down.
        QCOMPARE(items, (QStringList{u"Edit release"_s, u"Clone release"_s, u"Enable release"_s, u"Disable release"_s,
                                     u"Supersede release"_s}));
        // The action is named after the record's id, 4, and not after the row, 0.
        QVERIFY(card->findChild<QAction *>(u"app-release-clone-4"_s));
        // Enabling an enabled release sends the status again.
        card->menuButton()->menu()->actions().at(2)->trigger();
        QTRY_COMPARE(m_server->requestCount("/admin/app-releases/4/status"), 1);
        QCOMPARE(bodyOf(lastRequest("/admin/app-releases/4/status")), (QJsonObject{{u"status"_s, u"ENABLED"_s}}));
        QTRY_COMPARE(messageShown(), u"Application release status updated"_s);
    }

    void emptyListsShowTheirText_data()
    {
        QTest::addColumn<bool>("servers");
        QTest::addColumn<QString>("text");
        QTest::newRow("servers") << true << u"No API servers configured."_s;
        QTest::newRow("releases") << false << u"No application releases found"_s;
    }
    void emptyListsShowTheirText()
    {
        QFETCH(bool, servers);
        QFETCH(QString, text);
        // The list is not empty as sent, but its one element is no record, so nothing is left to
        // show.
        m_server->reply(servers ? "/admin/app-regions" : "/admin/app-releases", json(200, R"(["only text"])"));
        // The cast gives both branches a common type; two pointers to unrelated screen classes
        // could not stand in one conditional expression.
        QWidget *screen = servers ? static_cast<QWidget *>(new ApiServersScreen(m_app->services))
                                  : new AppReleasesScreen(m_app->services);
        push(screen);
        auto *page = screen->findChild<RecordListPage *>();
        // The body changes to its empty page when the answer has come, so this comparison also
        // waits for the load.
        QTRY_COMPARE(page->body()->page(), ListBody::Empty);
        QCOMPARE(page->body()->emptyLabel()->text(), text);
    }

    // A sub-administrator sees only the refusal, with no title bar; granting the role shows the
    // list at once and loads it.
    void onlyAdministratorsSeeTheLists_data()
    {
        QTest::addColumn<bool>("servers");
        QTest::newRow("API servers") << true;
        QTest::newRow("releases") << false;
    }
    void onlyAdministratorsSeeTheLists()
    {
        QFETCH(bool, servers);
        const QByteArray path = servers ? "/admin/app-regions" : "/admin/app-releases";
        m_server->reply(path, json(200, "[]"));
        // init() signs in an administrator, so the role is lowered before the screen is built and
        // the gate starts out closed.
        m_app->session.setIsAdmin(false);
        m_app->session.setIsSubadmin(true);
        QWidget *screen = servers ? static_cast<QWidget *>(new ApiServersScreen(m_app->services))
                                  : new AppReleasesScreen(m_app->services);
        push(screen);
        auto *gate = screen->findChild<AdminAccessGate *>();
        QVERIFY(!gate->isGranted());
        auto *refusal = screen->findChild<QLabel *>(u"admin-access-required"_s);
        QVERIFY(refusal->isVisible());
        QCOMPARE(refusal->text(), u"Administrator access required"_s);
        // The list page exists from the start and is merely hidden, which is why it can be found
        // here.
        QVERIFY(!screen->findChild<RecordListPage *>()->isVisible());
        // Gives a load started behind the closed gate time to show up in the count.
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(path), 0);

        // The gate follows the session at once: the checks after this line do not wait. The
        // request does take a moment, hence the QTRY on the count.
        m_app->session.setIsAdmin(true);
        QVERIFY(gate->isGranted());
        QVERIFY(screen->findChild<RecordListPage *>()->isVisible());
        QTRY_COMPARE(m_server->requestCount(path), 1);
        // Taking the role away closes the gate again on the open screen.
        m_app->session.setIsAdmin(false);
        QVERIFY(refusal->isVisible());
    }

    void serverCards()
    {
        // Built as objects: addresses in a raw string would read as comments to the meta-object compiler.
        const QJsonArray regions{
            QJsonObject{{u"id"_s, 1}, {u"region_code"_s, u"tokyo"_s}, {u"display_name"_s, u"Tokyo"_s},
                        {u"display_names"_s, QJsonObject{{u"en"_s, u"Tokyo"_s}, {u"zh"_s, u"东京"_s}}},
                        {u"base_url"_s, u"https://tokyo.example.com"_s}, {u"sort_order"_s, 20},
                        {u"is_enabled"_s, true}, {u"is_default"_s, true}},
            QJsonObject{{u"id"_s, 2}, {u"region_code"_s, u"plain"_s}, {u"display_name"_s, u"Plain"_s},
                        {u"base_url"_s, u"http://plain.example.com"_s}, {u"sort_order"_s, 30},
                        {u"is_enabled"_s, u"yes"_s}}};
        m_server->reply("/admin/app-regions", json(200, QJsonDocument(regions).toJson()));
        auto *screen = push(new ApiServersScreen(m_app->services));
        QTRY_VERIFY(!screen->controller().isLoading());
        auto *first = screen->findChild<RecordCard *>(u"api-server-0"_s);
        QCOMPARE(first->title(), u"Tokyo (tokyo)"_s);
        // The address stands on a line of its own; the default mark is one of the parts joined by
        // dots below it.
        QCOMPARE(first->subtitle(), u"https://tokyo.example.com\nEnabled · Default Server · Sort Order: 20"_s);
        auto *second = screen->findChild<RecordCard *>(u"api-server-1"_s);
        QCOMPARE(second->title(), u"Plain (plain)"_s);
        // "is_enabled" is the text "yes" in this record. It is no boolean, so the server counts as
        // disabled, and with "is_default" missing the default mark falls away.
        QCOMPARE(second->subtitle(), u"http://plain.example.com\nDisabled · Sort Order: 30"_s);
        // The second menu entry names the change it makes, so it is the opposite of the state on
        // the card.
        QCOMPARE(second->menuButton()->menu()->actions().at(1)->text(), u"Enable API Server"_s);
        QCOMPARE(first->menuButton()->menu()->actions().at(1)->text(), u"Disable API Server"_s);
    }

    // The two switches depend on each other: a disabled server cannot be the default one.
    void serverFormSwitchesAndSave()
    {
        ApiServerForm form(QJsonObject{{u"id"_s, 1}, {u"region_code"_s, u"tokyo"_s}, {u"display_name"_s, u"Tokyo"_s},
                                       {u"display_names"_s, QJsonObject{{u"en"_s, u"Tokyo"_s}, {u"ms"_s, u"Tokyo"_s},
                                                                       {u"zh"_s, u"东京"_s}, {u"zh_Hant"_s, u"東京"_s}}},
                                       {u"base_url"_s, u"https://tokyo.example.com"_s}, {u"sort_order"_s, 5},
                                       {u"is_enabled"_s, true}, {u"is_default"_s, true}});
        QVERIFY(form.defaultSwitch()->isChecked());
        // Disabling clears the default switch and also locks it.
        form.enabledSwitch()->click();
        QVERIFY(!form.defaultSwitch()->isChecked());
        QVERIFY(!form.defaultSwitch()->isEnabled());
        // Enabling again unlocks the default switch but does not bring back its earlier state; the
        // user has to choose it anew.
        form.enabledSwitch()->click();
        QVERIFY(!form.defaultSwitch()->isChecked());
        QVERIFY(form.defaultSwitch()->isEnabled());
        form.enabledSwitch()->click();
        // The form returns an optional body. It is read without a check here because all the
        // values it was opened with are valid.
        const QJsonObject body = QJsonDocument::fromJson(*form.submitApiServerForm()).object();
        // The fallback is true, so a missing key or a value of another type fails; the body has to
        // say false itself.
        QCOMPARE(body.value(u"is_enabled"_s).toBool(true), false);
        QCOMPARE(body.value(u"is_default"_s).toBool(true), false);

        // A failing field shows its message and gives no body.
        form.field(ApiServerField::SortOrder)->setText(u"12.5"_s);
        // 12.5 lies within 0 to 10000, so it is the fraction that gets it refused.
        QVERIFY(!form.submitApiServerForm());
        auto *error = form.findChild<QLabel *>(u"api-server-field-sort_order_error"_s);
        QCOMPARE(error->text(), u"Enter a number from 0 to 10000."_s);
        // The form is never shown in this test, and isVisible() is false for the children of an
        // unshown window, so the label's own hidden flag is asked.
        QVERIFY(!error->isHidden());
    }

    // The write went through but the registry found no region list to reload: its result is
    // ignored, so the success is told and the list reloads.
    void registryReloadResultIsIgnored()
    {
        m_server->reply("/admin/app-regions", json(200, "[]"));
        m_server->reply("/admin/app-regions/3/status", json(200, "{}"));
        // The registry's base address is that of the fixture server, so its reload can be scripted
        // and counted there.
        ServerRegistry production(m_app->preferences, ServerRegistry::Options{.production = true,
                                                                              .buildBaseUrl = m_server->baseUrl()});
        // The controller runs without a screen; the two sinks below take the place of the message
        // bars, so every text it reports ends up in a list.
        ApiServersController controller(m_app->session, production);
        QStringList failures;
        QStringList notices;
        controller.setFailureSink([&](const QString &prefix, const std::exception &) { failures.append(prefix); });
        controller.setNoticeSink([&](const QString &text) { notices.append(text); });
        // "/app-regions" is no list: the registry's reload fails.
        m_server->reply("/app-regions", json(500, R"({"detail":"down"})"));
        // runTask() comes back when the task is done, so the counts below need no waiting.
        test::runTask(controller.setApiServerEnabled(QJsonObject{{u"id"_s, 3.9}}, false));
        // The id is truncated to an integer.
        QCOMPARE(m_server->requestCount("/admin/app-regions/3/status"), 1);
        // At least one: how often the registry asks before it gives up is left open.
        QVERIFY(m_server->requestCount("/app-regions") >= 1);
        // No screen has loaded the list, so this one request is the reload after the write.
        QCOMPARE(m_server->requestCount("/admin/app-regions"), 1);
        QCOMPARE(notices, QStringList{u"API server status updated."_s});
        QCOMPARE(failures, QStringList());

        // An id that is no number sends nothing and is told as an error.
        test::runTask(controller.setApiServerEnabled(QJsonObject{{u"id"_s, u"3"_s}}, true));
        // Still the one request of the first call, although the text "3" would lead to the same
        // path.
        QCOMPARE(m_server->requestCount("/admin/app-regions/3/status"), 1);
        QCOMPARE(failures, QStringList{u"Error"_s});
    }

    // The website channel needs 64 hexadecimal digits: told in a message bar, the form stays as typed.
    void releaseFormChecksum_data()
    {
        QTest::addColumn<QString>("checksum");
        QTest::addColumn<bool>("passes");
        // One digit short; the next row has the right length but the wrong characters, so the two
        // parts of the rule are tested apart.
        QTest::newRow("63 characters") << QString(63, u'a') << false;
        QTest::newRow("64 non-hex") << QString(64, u'z') << false;
        QTest::newRow("64 hex in capitals") << QString(64, u'F') << true;
    }
    void releaseFormChecksum()
    {
        QFETCH(QString, checksum);
        QFETCH(bool, passes);
        // The test picks no channel, so the website rule holds for the form as it opens.
        AppReleaseForm form(std::nullopt, false);
        form.field(u"version_name"_s)->setText(u"2.0"_s);
        // The blanks around the number must not stop the form: the row that passes sends it like
        // this.
        form.field(u"build_number"_s)->setText(u" 12 "_s);
        form.field(u"download_url"_s)->setText(u"https://downloads.example.com/v"_s);
        form.field(u"sha256_checksum"_s)->setText(checksum);
        const std::optional<QByteArray> body = form.submitAppReleaseForm();
        QCOMPARE(body.has_value(), passes);
        if (passes) {
            // Capitals are accepted and sent in lower case, so 64 times "F" arrives as 64 times
            // "f".
            QCOMPARE(QJsonDocument::fromJson(*body).object().value(u"sha256_checksum"_s).toString(), checksum.toLower());
            return;
        }
        QCOMPARE(messageShown(), u"Website releases require a valid SHA-256 checksum."_s);
        // The refused checksum stays in its field just as it was typed, so it can be corrected
        // there.
        QCOMPARE(form.field(u"sha256_checksum"_s)->text(), checksum);
    }

    void systemsEntriesOpenTheScreens_data()
    {
        // "entry" is the object name of the menu row and "screen" that of the page it opens.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::newRow("API Servers") << u"systems-api-servers"_s << u"api_servers_screen"_s;
        QTest::newRow("Application Releases") << u"systems-app-releases"_s << u"app_releases_screen"_s;
        QTest::newRow("Dashboard display") << u"systems-dashboard-display"_s << u"dashboard_display_screen"_s;
    }
    void systemsEntriesOpenTheScreens()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        // Both list paths are scripted for each row; the dashboard display reads the settings
        // reply from init().
        m_server->reply("/admin/app-regions", json(200, "[]"));
        m_server->reply("/admin/app-releases", json(200, "[]"));
        auto *menu = push(new SystemsMenuPage(m_app->services));
        auto *row = menu->findChild<QAbstractButton *>(entry);
        QVERIFY(row);
        row->click();
        // Until the new page has been pushed, the top one is the menu itself, so the comparison is
        // repeated until the name changes.
        QTRY_COMPARE(m_app->navigator().top()->objectName(), screen);
    }

private:
    // Returns the same pointer with its own type, so a test can create, push and keep a screen in
    // one line. The tests do not delete it.
    template <typename Screen>
    Screen *push(Screen *screen)
    {
        m_app->navigator().push(screen);
        return screen;
    }

    // Waits up to two seconds for a message and returns an empty text when none comes. A message
    // that is already showing is returned at once, so an older one has to be cleared before a new
    // one is expected.
    QString messageShown() const
    {
        Messenger *messenger = Messenger::current();
        // The messenger is fetched once, before the wait. Without one the condition stays false
        // and the full two seconds pass.
        if (!QTest::qWaitFor([messenger] { return messenger && messenger->isShowingMessage(); }, 2000))
            return QString();
        return messenger ? messenger->currentText() : QString();
    }

    // Returns a copy of the newest request to the path, or an empty request when there was none,
    // so a comparison by the caller fails on its empty fields.
    TlsFixtureServer::Request lastRequest(const QByteArray &path) const
    {
        // The index is signed, so the loop ends at -1 and is not entered at all when no request
        // has been recorded.
        for (qsizetype i = m_server->requests.size() - 1; i >= 0; --i) {
            if (m_server->requests.at(i).path == path)
                return m_server->requests.at(i);
        }
        return {};
    }

    int postCount(const QByteArray &path) const
    {
        int count = 0;
        for (const TlsFixtureServer::Request &request : m_server->requests)
            count += request.path == path && request.method == "POST" ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so even without cleanup() the app would go before
    // the server.
    std::unique_ptr<TlsFixtureServer> m_server;
    std::unique_ptr<test::AuthFixture> m_app;
};

// The class with Q_OBJECT is defined in a source file, so its meta-object code has to be included
// after it.
QTEST_MAIN(TestAdminOperationsScreens)
#include "test_admin_operations_screens.moc"
