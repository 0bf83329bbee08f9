#include <ctime>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include "account/profile/active_devices_screen.h"
#include "account/device_context.h"
#include "account/profile/session_item.h"
#include "account_flow_helpers.h"
#include "account_helpers.h"
#include "auth_fixture.h"
#include "await.h"
#include "foundation/net/api_error.h"
#include "foundation/widgets/app_chip.h"
#include "l10n/app_localizations.h"
#include "tls_fixture_server.h"
#include "account/profile/session_requests.h"
#include "account/second_factor/authenticator_requests.h"
#include "account/sign_in/account_requests.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
const QString kPassword = u"Devices-Password-77"_s;

// What the stand-in stores for a sign-in from this program: the model and system it reports.
QString thisDeviceTitle()
{
    // Takes the facts from the same source as the program, so the expected title fits whatever
    // machine runs the test. Blank parts are left out, so no separator stands alone.
    const DeviceFacts facts = DeviceFacts::ofThisDevice();
    QStringList parts;
    for (const QString &part : {facts.deviceModel.trimmed(), facts.osName.trimmed()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? u"Unknown device"_s : parts.join(u" · "_s);
}

// JSON written with single quotes, which keeps the tables readable.
QByteArray json(const char *text)
{
    // Replaces every single quote, so the text itself must not contain an apostrophe: {'id': 9}
    // becomes {"id": 9}.
    return QByteArray(text).replace('\'', '"');
}

// Null when there is no row with that number; rowCount() relies on this to find the end.
QFrame *row(QWidget *screen, int index)
{
    return screen->findChild<QFrame *>(u"active_device_row_"_s + QString::number(index));
}

// A missing row or label gives a visible marker, so a comparison fails with readable text instead
// of a null pointer being used.
QString rowText(QWidget *screen, int index, const QString &key)
{
    QFrame *frame = row(screen, index);
    QLabel *label = frame ? frame->findChild<QLabel *>(key) : nullptr;
    return label ? label->text() : u"<missing>"_s;
}

// Keeps the order of the answer, so comparing two results also compares the order of the sessions.
QList<qint64> sessionIds(const QList<QJsonObject> &items)
{
    QList<qint64> ids;
    for (const QJsonObject &item : items)
        ids.append(item.value(u"id"_s).toInteger());
    return ids;
}

// The message bars that appear once the running request ends.
QStringList waitForMessages()
{
    QStringList messages;
    // Polls until a batch of messages is there and keeps it. After 15 seconds without one the list
    // stays empty, and the caller's own comparison reports that.
    QTest::qWaitFor([&messages] {
        messages = takeMessages();
        return !messages.isEmpty();
    }, 15000);
    return messages;
}

// Counts from 0 up to the first missing number, so it is right only while the rows are numbered
// without gaps.
int rowCount(QWidget *screen)
{
    int count = 0;
    while (row(screen, count))
        ++count;
    return count;
}

QToolButton *signOutAll(QWidget *screen)
{
    return screen->findChild<QToolButton *>(u"active_devices_sign_out_all_button"_s);
}
} // namespace

// The Active Devices screen against the stand-in's sessions, and its rows over canned answers.
class ActiveDevicesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A zone eight hours from UTC, so a time shown as it came and one shown locally differ.
        qputenv("TZ", "Asia/Kuala_Lumpur");
        // Makes the C library read the changed TZ. It has to follow the assignment and come before
        // any time is converted.
        tzset();
        // Keeps settings in test folders, away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        m_standin = std::make_unique<StandinProcess>();
        QVERIFY2(m_standin->start(), m_standin->output().constData());
    }

    // Makes no fixture, since each test picks its own server. The language is put back here
    // because the language test leaves its last one set.
    void init()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    // Runs after a failed test as well: left-over messages are dropped, and the screen goes with
    // its fixture.
    void cleanup()
    {
        takeMessages();
        m_fixture.reset();
    }

    // Two real sign-ins by password give two rows; signing out the other device then leaves the
    // current one alone in the list.
    void everySignInIsOneRowAndOnlyOthersCanBeSignedOut()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        const QString email = newAccount();
        // The order of the two sign-ins matters: the list is oldest first, so the session the
        // screen uses becomes row 0.
        const QString current = signIn(email);
        const QString other = signIn(email);
        useSession(current, email);

        ActiveDevicesScreen *screen = openScreen();
        QCOMPARE(rowCount(screen), 2);
        // Oldest first: this session, then the other sign-in.
        for (int index = 0; index < 2; ++index) {
            QCOMPARE(rowText(screen, index, u"active_device_title"_s), thisDeviceTitle());
            // The subtitle has the address on its first line and the last activity on its second.
            // Only the beginning is compared, as the time depends on the run.
            QVERIFY2(rowText(screen, index, u"active_device_subtitle"_s).startsWith(u"127.0.0.1\nLast active: "_s),
                     qPrintable(rowText(screen, index, u"active_device_subtitle"_s)));
        }
        auto *chip = row(screen, 0)->findChild<AppChip *>(u"active_device_current_chip"_s);
        QVERIFY(chip);
        QCOMPARE(chip->label(), u"Current device"_s);
        // The current device offers no sign-out of its own, and the other row carries no chip, so
        // each row shows one or the other.
        QVERIFY(!row(screen, 0)->findChild<QToolButton *>(u"active_device_sign_out_button"_s));
        QVERIFY(!row(screen, 1)->findChild<AppChip *>());
        auto *button = row(screen, 1)->findChild<QToolButton *>(u"active_device_sign_out_button"_s);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), u"Sign out device"_s);
        QVERIFY(signOutAll(screen)->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        // The row disappears only once the request has finished and the list has been brought up
        // to date, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(screen), 1, 15000);
        QVERIFY(row(screen, 0)->findChild<AppChip *>(u"active_device_current_chip"_s));
        // With only the current device left there is nobody else to sign out, so the common button
        // is off.
        QVERIFY(!signOutAll(screen)->isEnabled());
        QVERIFY(takeMessages().isEmpty());
        // The signed-out device's token no longer works; this one still does.
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(fetchSessions(ApiClient(), other)));
        // Asked of the server directly, so the result does not rest on what the screen shows.
        QCOMPARE(runTask(fetchSessions(ApiClient(), current)).size(), 1);
    }

    // Signs out several devices with one press and checks that neither this session nor another
    // account's is touched.
    void signOutAllOthersKeepsOnlyThisDevice()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        const QString email = newAccount();
        // A session of a different account, made beforehand so that the sign-out has the chance to
        // hit it by mistake.
        const QString strangerToken = m_standin->mintToken(u"admin@vantorel.local"_s);
        const QString current = m_standin->mintToken(email);
        // Three further sessions and the current one make the four rows expected below.
        for (int i = 0; i < 3; ++i)
            m_standin->mintToken(email);
        useSession(current, email);

        ActiveDevicesScreen *screen = openScreen();
        QCOMPARE(rowCount(screen), 4);
        QTest::mouseClick(signOutAll(screen), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(screen), 1, 15000);
        QVERIFY(row(screen, 0)->findChild<AppChip *>(u"active_device_current_chip"_s));
        QVERIFY(!signOutAll(screen)->isEnabled());
        // Another account's sessions are not "other devices" of this one.
        QCOMPARE(runTask(fetchSessions(ApiClient(), strangerToken)).size(), 1);
    }

    // Each way of signing in that mints a session keeps the device and the address it came from.
    void signInPathsRecordTheDevice_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("password") << 0;
        QTest::newRow("browser sign-in") << 1;
        QTest::newRow("authenticator challenge") << 2;
    }
    // Signs in along the path of the row, then finds the session that belongs to the token and
    // compares what was stored for it.
    void signInPathsRecordTheDevice()
    {
        QFETCH(int, path);
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        QString token;
        if (path == 0) {
            token = signIn(newAccount());
        } else if (path == 1) {
            // An address alone reaches no account: the identity is linked, as a browser sign-in makes it.
            const QString email = freshLinkedAccount(*m_standin);
            QVERIFY(!email.isEmpty());
            token = identityAnswer(email).value(u"access_token"_s).toString();
        } else {
            // The identity answer for this account is used for its challenge, not for a token. A
            // recovery code from the console completes it, together with the challenge token from
            // the same answer.
            const QString email = u"totp@vantorel.local"_s;
            const QJsonObject challenge = identityAnswer(email);
            const QString recovery = printedValue(*m_standin, u"recovery codes: "_s, email, u" / "_s);
            QVERIFY(!recovery.isEmpty());
            token = runTask(verifyAuthenticatorCode(ApiClient(), email, recovery,
                                                                challenge.value(u"challenge_token"_s).toString()))
                        .value(u"access_token"_s)
                        .toString();
        }
        QVERIFY(!token.isEmpty());
        // Stays empty if no session is marked as the current one; the title check below then does
        // not find this device's name.
        QJsonObject mine;
        for (const QJsonObject &item : runTask(fetchSessions(ApiClient(), token))) {
            // Compared with the JSON value true, so a missing field or the text 'true' does not
            // count as current.
            if (item.value(u"current"_s) == QJsonValue(true))
                mine = item;
        }
        QCOMPARE(sessionItem::title(mine, AppLocalizations::english()), thisDeviceTitle());
        QCOMPARE(mine.value(u"ip_address"_s).toString(), u"127.0.0.1"_s);
        // This is a desktop program, so the field for a browser has to be absent, not merely
        // empty, also after signing in through the browser.
        QVERIFY(!mine.contains(u"browser_name"_s));
        QVERIFY(QDateTime::fromString(mine.value(u"last_seen_at"_s).toString(), Qt::ISODate).isValid());
    }

    // Tries to sign out a session of another account, which the server must refuse.
    void anotherAccountsSessionIsRefused()
    {
        m_fixture = std::make_unique<AuthFixture>(m_standin->backendUrl());
        const QString email = newAccount();
        const QString strangerToken = m_standin->mintToken(u"setup@vantorel.local"_s);
        const QList<QJsonObject> strangerSessions = runTask(fetchSessions(ApiClient(), strangerToken));
        QVERIFY(!strangerSessions.isEmpty());
        // The screen does not list foreign sessions, so the object is fetched with the other
        // account's token and handed to signOutDevice() directly.
        const QJsonObject foreign = strangerSessions.first();
        const QString current = m_standin->mintToken(email);
        useSession(current, email);

        ActiveDevicesScreen *screen = openScreen();
        QCOMPARE(rowCount(screen), 1);
        runTask(screen->signOutDevice(foreign));
        // The message is the server's text alone, without an "Error: " prefix.
        QCOMPARE(takeMessages(), QStringList{u"Session not found"_s});
        // The other account's sessions are the same before and after; the refusal was not just a
        // message.
        QCOMPARE(sessionIds(runTask(fetchSessions(ApiClient(), strangerToken))), sessionIds(strangerSessions));
        QCOMPARE(rowCount(screen), 1);
    }

    // Each row gives a server answer, the titles and subtitles it must lead to, and whether the
    // button for signing out all others is on. That button depends on there being a session that
    // is not the current one.
    void rowsOfCannedAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("subtitles");
        QTest::addColumn<bool>("othersToSignOut");

        // 03:04 UTC is 11:04 in the zone set at the start, eight hours ahead. The day stays the
        // same, and English puts the month first.
        QTest::newRow("only the current session")
            << json("[{'id': 1, 'current': true, 'device_model': 'MacBookPro18,3', 'os_name': 'macOS',"
                 " 'ip_address': '10.0.0.5', 'last_seen_at': '2026-01-02T03:04:05Z'}]")
            << QStringList{u"MacBookPro18,3 · macOS"_s}
            << QStringList{u"10.0.0.5\nLast active: 1/2/2026 11:04"_s} << false;
        // Text that is no date is shown as it came, and without an address the subtitle has only
        // one line.
        QTest::newRow("no device fields")
            << json("[{'id': 1, 'current': true, 'last_seen_at': 't0'}, {'id': 2, 'current': false, 'last_seen_at': 't1'}]")
            << QStringList{u"Unknown device"_s, u"Unknown device"_s}
            << QStringList{u"Last active: t0"_s, u"Last active: t1"_s} << true;
        // Empty strings count like missing fields. The entry has no 'current' either, so it is
        // taken for another device and can be signed out.
        QTest::newRow("empty device fields")
            << json("[{'id': 4, 'device_model': '', 'os_name': '', 'browser_name': '', 'ip_address': '1.2.3.4',"
                 " 'last_seen_at': 't'}]")
            << QStringList{u"Unknown device"_s} << QStringList{u"1.2.3.4\nLast active: t"_s} << true;
        QTest::newRow("system and browser only")
            << json("[{'id': 5, 'current': true, 'os_name': 'Windows', 'browser_name': 'Firefox', 'last_seen_at': 't'}]")
            << QStringList{u"Windows · Firefox"_s} << QStringList{u"Last active: t"_s} << false;
        // The keys are given in reverse on purpose: the title follows its own order of model,
        // system and browser, not that of the answer.
        QTest::newRow("all three fields in order")
            << json("[{'id': 6, 'browser_name': 'Safari', 'os_name': 'iOS', 'device_model': 'iPhone', 'last_seen_at': 't'}]")
            << QStringList{u"iPhone · iOS · Safari"_s} << QStringList{u"Last active: t"_s} << true;
        // Of five entries only the object becomes a row. Its 'current' is a text, not a boolean,
        // so it counts as another device.
        QTest::newRow("entries that are no object are skipped")
            << json("[7, 'text', null, [1], {'id': 8, 'current': 'true', 'os_name': 'Linux', 'last_seen_at': 't'}]")
            << QStringList{u"Linux"_s} << QStringList{u"Last active: t"_s} << true;
        // An empty list is a valid answer: no rows, no message and nobody to sign out.
        QTest::newRow("empty list") << "[]"_ba << QStringList{} << QStringList{} << false;
    }
    void rowsOfCannedAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, subtitles);
        QFETCH(bool, othersToSignOut);
        TlsFixtureServer server;
        QVERIFY(server.listen());
        // The answer has to be in place before the screen opens, because opening it starts the
        // first load.
        server.reply("/sessions", {.status = 200, .body = body});
        m_fixture = std::make_unique<AuthFixture>(server.baseUrl());
        useSession(u"canned-token"_s, u"canned@vantorel.local"_s);

        ActiveDevicesScreen *screen = openScreen();
        QStringList shownTitles;
        QStringList shownSubtitles;
        for (int index = 0; index < rowCount(screen); ++index) {
            shownTitles.append(rowText(screen, index, u"active_device_title"_s));
            shownSubtitles.append(rowText(screen, index, u"active_device_subtitle"_s));
        }
        QCOMPARE(shownTitles, titles);
        // The time of day is compared up to the minute: ICU writes "AM" after its own kind of blank.
        for (QString &subtitle : shownSubtitles)
            subtitle.remove(QRegularExpression(u"[^0-9]*AM$"_s));
        QCOMPARE(shownSubtitles, subtitles);
        QCOMPARE(signOutAll(screen)->isEnabled(), othersToSignOut);
        QVERIFY(takeMessages().isEmpty());
        // Checks the first request received, so the load already carries the token given to
        // useSession().
        QCOMPARE(server.requests.first().headers.value("authorization"), "Bearer canned-token"_ba);
    }

    // The last activity on the device's clock, in the form of the language, and again in the new
    // language when it changes while the list is shown.
    void lastActiveIsLocalAndInTheLanguage_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("label");
        QTest::newRow("en") << AppLanguage::English << u"en"_s << u"1/2/2026"_s << u"Last active"_s;
        QTest::newRow("ms") << AppLanguage::Malay << u"ms"_s << u"2/1/2026"_s << u"Kali terakhir aktif"_s;
        QTest::newRow("zh") << AppLanguage::SimplifiedChinese << u"zh"_s << u"2026/1/2"_s << u"最近活跃"_s;
        QTest::newRow("zh_Hant") << AppLanguage::TraditionalChinese << u"zh_Hant"_s << u"2026/1/2"_s
                                 << u"最近活躍"_s;
    }
    // Opens the list in English, then switches the language while it is shown.
    void lastActiveIsLocalAndInTheLanguage()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, tag);
        QFETCH(QString, date);
        QFETCH(QString, label);
        TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/sessions", {.status = 200,
                                   .body = json("[{'id': 1, 'current': true, 'last_seen_at': '2026-01-02T03:04:05Z'}]")});
        m_fixture = std::make_unique<AuthFixture>(server.baseUrl());
        useSession(u"canned-token"_s, u"canned@vantorel.local"_s);
        ActiveDevicesScreen *screen = openScreen();
        // The English form is checked first, so what is read afterwards must come from the switch.
        QVERIFY(rowText(screen, 0, u"active_device_subtitle"_s).startsWith(u"Last active: 1/2/2026 "_s));

        AppLocalizations::setCurrent(language);
        // Texts and date format are set separately: the language gives the label, the locale tag
        // the order of day and month.
        m_fixture->locale.setLocaleTag(tag);
        // Looked up again rather than kept from before, as the row may have been rebuilt by the
        // change.
        const QString shown = rowText(screen, 0, u"active_device_subtitle"_s);
        // For Malay the text begins "Kali terakhir aktif: 2/1/2026 ", with the day before the
        // month.
        QVERIFY2(shown.startsWith(label + u": "_s + date + u' '), qPrintable(shown));
        // 03:04 UTC is 11:04 in the device's zone, and nothing of the ISO form is left.
        QVERIFY2(shown.contains(u"11:04"_s), qPrintable(shown));
        QVERIFY2(!shown.contains(u"03:04"_s) && !shown.contains(u"2026-01-02"_s), qPrintable(shown));
    }

    // Only status 200 with a list counts as an answer. The 201 row carries a proper list, so there
    // the status alone makes it fail; in the object row it is the shape alone.
    void failedLoadKeepsTheListAndShowsTheError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("204 is not an answer") << 204 << QByteArray();
        QTest::newRow("201 is not an answer") << 201 << json("[{'id': 9}]");
        QTest::newRow("an object is not a list") << 200 << json("{'id': 9}");
        QTest::newRow("server error") << 500 << json("{'detail': 'Sessions are down'}");
    }
    void failedLoadKeepsTheListAndShowsTheError()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/sessions", {.status = 200,
                                   .body = json("[{'id': 1, 'current': true, 'os_name': 'macOS', 'last_seen_at': 't'}]")});
        m_fixture = std::make_unique<AuthFixture>(server.baseUrl());
        useSession(u"canned-token"_s, u"canned@vantorel.local"_s);
        ActiveDevicesScreen *screen = openScreen();
        QCOMPARE(rowCount(screen), 1);

        // Replaces the reply for the same path once the first load is done, so only the refresh
        // meets the failure.
        server.reply("/sessions", {.status = status, .body = body});
        QTest::mouseClick(screen->findChild<QToolButton *>(u"active_devices_refresh_button"_s), Qt::LeftButton);
        // The first load and the refresh make two requests; waiting for the second ensures that
        // the message belongs to the refresh.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 2, 15000);
        const QStringList messages = waitForMessages();
        QCOMPARE(messages.size(), 1);
        // The row from the first load is still there: a failed refresh must not empty the list.
        QCOMPARE(rowCount(screen), 1);
        QCOMPARE(rowText(screen, 0, u"active_device_title"_s), u"macOS"_s);
    }

    // The server accepts the load but refuses to remove session 2; the screen shows the refusal
    // and keeps both rows.
    void failedSignOutDoesNotReload()
    {
        TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/sessions", {.status = 200, .body = json("[{'id': 1, 'current': true}, {'id': 2}]")});
        server.reply("/sessions/2", {.status = 403, .body = json("{'detail': 'Not allowed'}")});
        m_fixture = std::make_unique<AuthFixture>(server.baseUrl());
        useSession(u"canned-token"_s, u"canned@vantorel.local"_s);
        ActiveDevicesScreen *screen = openScreen();
        QCOMPARE(rowCount(screen), 2);

        QTest::mouseClick(row(screen, 1)->findChild<QToolButton *>(u"active_device_sign_out_button"_s), Qt::LeftButton);
        const QStringList messages = waitForMessages();
        QCOMPARE(messages, QStringList{u"Not allowed"_s});
        // One request for the list and one for the sign-out. A reload after the failure would make
        // a third.
        QCOMPARE(server.requests.size(), 2);
        QCOMPARE(server.requests.last().method, "DELETE"_ba);
        QCOMPARE(rowCount(screen), 2);
    }

    // Rows whose id is a text or a fraction are shown, but their id must not end up in a request
    // path, not even '2', which looks like a number.
    void idThatIsNoIntegerIsNotSent()
    {
        TlsFixtureServer server;
        QVERIFY(server.listen());
        server.reply("/sessions", {.status = 200, .body = json("[{'id': 1, 'current': true}, {'id': '2'}, {'id': 2.5}]")});
        m_fixture = std::make_unique<AuthFixture>(server.baseUrl());
        useSession(u"canned-token"_s, u"canned@vantorel.local"_s);
        ActiveDevicesScreen *screen = openScreen();
        QCOMPARE(rowCount(screen), 3);
        for (int index = 1; index < 3; ++index) {
            QTest::mouseClick(row(screen, index)->findChild<QToolButton *>(u"active_device_sign_out_button"_s),
                              Qt::LeftButton);
            const QStringList messages = waitForMessages();
            // Each press gives one message of its own, so the user learns that the sign-out did
            // not happen.
            QCOMPARE(messages.size(), 1);
        }
        // Still only the first load: neither press reached the server.
        QCOMPARE(server.requests.size(), 1);
    }

private:
    static QString newAccount() { return freshAccount(kPassword, u"devices"_s); }
    static QString signIn(const QString &email) { return signInToken(email, kPassword); }

    // Needs m_fixture to exist. The token is taken as given, so canned tests can pass one that no
    // server issued.
    void useSession(const QString &token, const QString &email)
    {
        runTask(m_fixture->session.signInSession(SessionSignIn{.token = token, .email = email}));
    }

    // Returns once the first load has ended, whether it succeeded or not. The navigator takes the
    // screen over, so callers do not delete it.
    ActiveDevicesScreen *openScreen()
    {
        auto *screen = new ActiveDevicesScreen(m_fixture->services);
        m_fixture->navigator().push(screen);
        // Only warns after 15 seconds, since the checking macros return without a value and cannot
        // be used in a function that returns the screen.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, 15000))
            qWarning() << "the screen did not finish loading";
        return screen;
    }

    // Shared by all tests, while the fixture below is new for each. Declared first, it is
    // destroyed last and outlives its client.
    std::unique_ptr<StandinProcess> m_standin;
    std::unique_ptr<AuthFixture> m_fixture;
};

QTEST_MAIN(ActiveDevicesTest)
#include "test_active_devices.moc"
