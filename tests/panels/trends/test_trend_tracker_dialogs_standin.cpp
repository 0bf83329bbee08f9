/*
 * Checks the requests behind the tracker dialogs and the backend's answers to them, without the
 * panel. Some tests open a dialog on a signed-in session and count what reaches each route; the
 * others run the fetch and save functions directly through runTask and compare the JSON or the
 * reading made from it. control() changes what the backend will answer, and it must be called
 * before the request it is meant for. The backend process is shared by all tests, so init resets
 * it and builds fresh stores each time.
 */
#include <memory>

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/net/request_hooks.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "l10n/app_localizations.h"
#include <QJsonDocument>
#include "panels/trends/tracker/dialogs/alert_history_dialog.h"
#include "panels/trends/tracker/dialogs/forward_validation_dialog.h"
#include "panels/trends/tracker/dialogs/tracker_dialog_readings.h"
#include "panels/trends/tracker/trend_tracker_requests.h"
#include "session_sign_in.h"
#include "standin_process.h"
#include "trend_dialog_standin.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// This name signs in and also keys the per-user data sent to the control route, so both uses have
// to agree.
const QString kUser = u"demo@vantorel.local"_s;
const QString kPerformance = u"/dashboard/trend-tracker/performance"_s;
const QString kHistory = u"/dashboard/trend-tracker/alert-history"_s;
const QString kSettings = u"/dashboard/trend-tracker/alert-settings"_s;

// The order of the members matters. They are built from top to bottom, so the folder exists before
// the preferences file path is made and the session comes last; they are destroyed in reverse, so
// the session goes before the stores it was given.
struct Stores
{
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(u"preferences.json"_s)};
    MemorySecureStore secure;
    SessionStore session{secure, preferences};
};

// Looks through every child with the name, because an old hidden one and its replacement can exist
// together. isVisibleTo asks whether the child would show if root did, so a hidden root does not
// change the result.
bool visibleChild(const QWidget *root, const QString &key)
{
    // A replaced result lingers hidden until it is deleted.
    for (const QWidget *child : root->findChildren<QWidget *>(key))
        if (child->isVisibleTo(root))
            return true;
    return false;
}

// Every third row, beginning with the first, is suppressed: 240 rows give 80 suppressed and 160
// delivered. The minute wraps at 60, so row 60 has the same time as row 0.
QJsonArray seededRows(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{u"symbol"_s, u"BTCUSDT"_s},
                                {u"previous_lifecycle"_s, u"emerging"_s},
                                {u"lifecycle"_s, u"confirmed"_s},
                                {u"direction"_s, u"LONG"_s},
                                {u"event_timestamp"_s, QString(u"2026-01-01 00:"_s + QString::number(i % 60))},
                                {u"delivery_status"_s, i % 3 == 0 ? u"SUPPRESSED"_s : u"DELIVERED"_s}});
    return rows;
}
} // namespace

// The dialogs' requests and the stand-in's answers: what is sent, how often, and what comes back.
class TrendTrackerDialogsStandinTest final : public QObject
{
    Q_OBJECT

private:
    test::StandinProcess m_standin{test::StandinProcess::Options{
        .extraArgs = {u"--market-seed"_s, u"1"_s, u"--market-time"_s, u"1767225750000"_s}}};
    std::unique_ptr<Stores> m_stores;
    int m_unauthorized = 0;

    int count(const QString &path) { return int(test::trendRequests(m_standin, path).size()); }
    // Returns the token for tests that call the request functions themselves; the dialogs are
    // given the session instead. A zone other than UTC, including an empty one, is set on the
    // profile after sign-in.
    QString signIn(const QString &zone = u"UTC"_s)
    {
        const QString token = test::signInAs(m_standin, m_stores->session, kUser, {.timezone = u"UTC"_s});
        if (zone != u"UTC")
            m_stores->session.updateSessionProfile({.email = kUser, .timezone = zone});
        return token;
    }
    void control(const QJsonObject &body)
    {
        m_standin.control("POST", u"/control/trend-tracker"_s, body);
        // A failed comparison returns from this helper only, so a refused control marks the test
        // as failed while its remaining steps still run.
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
        // The hook does nothing but count, so a test can tell a 401, which ends the session, from
        // other refusals.
        setUnauthorizedHook([this] { ++m_unauthorized; });
    }
    void cleanupTestCase()
    {
        setUnauthorizedHook({});
        resetApiBaseUrlState();
    }
    // New stores mean that each test begins signed out; those that need a token call signIn
    // themselves.
    void init()
    {
        m_standin.resetControls();
        control({{u"reset"_s, true}});
        m_stores = std::make_unique<Stores>();
        m_unauthorized = 0;
    }
    void cleanup() { m_stores.reset(); }

    // A pair is a window and a horizon. Each pair is asked for once and then shown from memory,
    // whether it succeeded or failed, until Refresh asks again.
    void validationAsksOncePerPair()
    {
        signIn(u"Asia/Kuala_Lumpur"_s);
        QPointer<QDialog> dialog = openForwardValidation(m_stores->session);
        QVERIFY(dialog);
        auto *view = dialog->findChild<ForwardValidationView *>();
        // Either outcome will do, since this test is about the requests and not about the figures.
        QTRY_VERIFY_WITH_TIMEOUT(visibleChild(view, u"trend-tracker-validation-result"_s)
                                     || visibleChild(view, u"trend-tracker-validation-empty"_s),
                                 15000);
        QCOMPARE(test::trendRequestItems(test::trendRequests(m_standin, kPerformance).first()),
                 (QStringList{u"window_days=30"_s, u"horizon_hours=4"_s})); // no time zone
        // The first choice of 7 days sends the second request. The pair of 30 days and 4 hours is
        // already known, and choosing 7 days again adds nothing, so the count stops at 2.
        view->chooseWindow(7);
        view->chooseWindow(30);
        view->chooseWindow(7);
        QTRY_COMPARE(count(kPerformance), 2);
        // A failed pair stays failed when the user comes back; Refresh asks again.
        test::trendFault(m_standin, kPerformance, {{u"status"_s, 500}, {u"count"_s, 1}});
        // The pair of 7 days and 24 hours is the one that uses up the planned 500.
        view->chooseHorizon(24);
        QTRY_VERIFY_WITH_TIMEOUT(visibleChild(view, u"trend-tracker-validation-failed"_s), 15000);
        // Going back to a known pair must change the view at once, so the next checks do not wait.
        view->chooseHorizon(4);
        QVERIFY(!visibleChild(view, u"trend-tracker-validation-failed"_s));
        view->chooseHorizon(24);
        QVERIFY(visibleChild(view, u"trend-tracker-validation-failed"_s));
        // Leaves time for an unwanted request to arrive. Without the pause the count could be
        // compared too early and pass by luck.
        QTest::qWait(100);
        QCOMPARE(count(kPerformance), 2); // the faulted one never reached the route
        // The fault was planned for a single request and is used up, so this one reaches the route
        // and raises the count to 3.
        view->findChild<QPushButton *>(u"trend-tracker-validation-refresh"_s)->click();
        QTRY_COMPARE(count(kPerformance), 3);
        QTRY_VERIFY(!visibleChild(view, u"trend-tracker-validation-failed"_s)
                    && !visibleChild(view, u"trend-tracker-validation-loading"_s));
        dialog->reject();
        // The dialog was opened on the session in m_stores, so the test waits for its deletion
        // before cleanup destroys that session.
        QTRY_VERIFY(!dialog);
    }

    void performanceFollowsItsStatedRule_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("hours");
        QTest::newRow("7d 1h") << 7 << 1;
        QTest::newRow("30d 4h") << 30 << 4;
        QTest::newRow("30d 24h") << 30 << 24;
    }
    void performanceFollowsItsStatedRule()
    {
        QFETCH(int, days);
        QFETCH(int, hours);
        const QString token = signIn();
        const QJsonObject answer = test::runTask(fetchTrendTrackerPerformance(ApiClient(), token, days, hours));
        const QJsonObject summary = answer[u"summary"_s].toObject();
        // Restates the rule so that the backend's verdicts can be checked against its own figures.
        // The sample count is tested first: 12 samples with a 41.7 hit rate and a return of -0.4
        // are still collecting. From 20 samples on, 55 and 45 themselves count as favorable and
        // unfavorable, provided the average return is strictly above or below zero; everything
        // else is mixed.
        const auto verdict = [](const QJsonObject &s) {
            const int n = s[u"sample_count"_s].toInt();
            const double hit = s[u"hit_rate_pct"_s].toDouble();
            const double avg = s[u"average_return_pct"_s].toDouble();
            return n < 20                 ? u"collecting"_s
                   : hit >= 55 && avg > 0 ? u"favorable"_s
                   : hit <= 45 && avg < 0 ? u"unfavorable"_s
                                          : u"mixed"_s;
        };
        // With no samples the verdict would be collecting and the lifecycle counts would add up to
        // zero, so the later checks would pass without testing anything.
        QVERIFY(summary[u"sample_count"_s].toInt() > 0);
        QCOMPARE(summary[u"verdict"_s].toString(), verdict(summary));
        QVERIFY(summary.contains(u"median_return_pct"_s));
        int perLifecycle = 0;
        for (const QJsonValue &row : answer[u"by_lifecycle"_s].toArray()) {
            perLifecycle += row[u"sample_count"_s].toInt();
            QCOMPARE(row[u"verdict"_s].toString(), verdict(row.toObject()));
        }
        // Each sample belongs to exactly one lifecycle row, so the rows must add up to the
        // summary.
        QCOMPARE(perLifecycle, summary[u"sample_count"_s].toInt());
        // The same inputs give the same answer.
        QCOMPARE(test::runTask(fetchTrendTrackerPerformance(ApiClient(), token, days, hours)), answer);
    }

    void refusals()
    {
        const QString token = signIn();
        // Each of these calls has one value that is not accepted: 14 days, 2 hours, a window of 1
        // day, and a status in lower case. The other value in the call is valid, so the refusal
        // can be traced to that one.
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(fetchTrendTrackerPerformance(ApiClient(), token, 14, 4)));
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(fetchTrendTrackerPerformance(ApiClient(), token, 7, 2)));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 1, u"ALL"_s, {})));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 7, u"all"_s, {})));
        // Turns the exception into a bool, so accepted and refused saves can be checked in the
        // same way.
        const auto refused = [&](bool enabled, QStringList lifecycles, int cooldown) {
            try {
                test::runTask(saveTrendTrackerAlertSettings(ApiClient(), token, enabled, lifecycles, cooldown));
            } catch (const std::exception &) {
                return true;
            }
            return false;
        };
        QVERIFY(refused(true, {u"bogus"_s}, 15));
        // The same save passes with 60 on the next line, which shows that the cooldown of 45 is
        // refused here and not the lifecycle.
        QVERIFY(refused(true, {u"failed"_s}, 45));
        QVERIFY(!refused(true, {u"failed"_s}, 60));
        // A body that is not an object.
        ApiRequest list{.method = QByteArrayLiteral("PUT"), .path = kSettings, .token = token, .jsonText = "[1]"};
        // send() hands back the raw response, so the status and the error body can be read here
        // instead of catching an exception.
        const HttpResponse answer = test::runTask(ApiClient().send(list));
        QCOMPARE(answer.status, 400);
        QVERIFY(QJsonDocument::fromJson(answer.body).object().contains(u"detail"_s));
        // None of the refusals so far may count as a 401. This has to be checked before the call
        // without a token, which raises the counter.
        QCOMPARE(m_unauthorized, 0);
        QVERIFY(!refused(false, {}, 15)); // off with nothing chosen is a valid save
        // Without a token: 401, which ends the session.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(saveTrendTrackerAlertSettings(ApiClient(), QString(), false, {}, 15)));
        QCOMPARE(m_unauthorized, 1);
    }

    void historyAsksOncePerPair_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("no zone") << QString() << QStringList{u"window_days=30"_s, u"status=ALL"_s};
        QTest::newRow("zone") << u"America/New_York"_s
                              << QStringList{u"window_days=30"_s, u"status=ALL"_s, u"timezone=America/New_York"_s};
    }
    void historyAsksOncePerPair()
    {
        QFETCH(QString, zone);
        QFETCH(QStringList, items);
        signIn(zone);
        // An empty zone must stay empty in the session and not fall back to UTC, otherwise the
        // first row would send a timezone.
        QCOMPARE(m_stores->session.timezone(), zone);
        QPointer<QDialog> dialog = openAlertHistory(m_stores->session, nullptr);
        QVERIFY(dialog);
        auto *view = dialog->findChild<AlertHistoryView *>();
        QTRY_VERIFY_WITH_TIMEOUT(visibleChild(view, u"trend-tracker-alert-history-result"_s), 15000);
        const QJsonObject first = test::trendRequests(m_standin, kHistory).first();
        QCOMPARE(test::trendRequestItems(first), items);
        // The items are the decoded form. The raw query is checked as well, to show that the slash
        // in the zone is sent as %2F.
        if (!zone.isEmpty())
            QVERIFY(first[u"query"_s].toString().endsWith(u"timezone=America%2FNew_York"_s));
        // Only the first choice of DELIVERED needs a request: ALL was loaded on opening, and the
        // second DELIVERED is already asked for. That makes 2 in total.
        view->chooseStatus(u"DELIVERED"_s);
        view->chooseStatus(u"ALL"_s);
        view->chooseStatus(u"DELIVERED"_s);
        QTRY_COMPARE(count(kHistory), 2);
        // The status is the second item, after window_days. value(1) gives an empty string if the
        // list is too short, so the comparison fails instead of the program stopping.
        QCOMPARE(test::trendRequestItems(test::trendRequests(m_standin, kHistory).last()).value(1), u"status=DELIVERED"_s);
        dialog->reject();
        QTRY_VERIFY(!dialog);
    }

    // The history depends on the saved settings, so each save has to come before the fetch that
    // should reflect it.
    void historyAppliesTheCooldown()
    {
        const QString token = signIn();
        const QStringList all{u"accelerating"_s, u"emerging"_s, u"reversing"_s, u"exhausting"_s,
                              u"confirmed"_s,    u"failed"_s,   u"dormant"_s};
        test::runTask(saveTrendTrackerAlertSettings(ApiClient(), token, true, all, 60));
        const QJsonObject answer = test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 30, u"ALL"_s, {}));
        const QJsonObject counts = answer[u"status_counts"_s].toObject();
        const int delivered = counts[u"DELIVERED"_s].toInt();
        const int suppressed = counts[u"SUPPRESSED"_s].toInt();
        // Both kinds must occur. With nothing suppressed, the last check, that a shorter cooldown
        // holds back fewer, could not be met.
        QVERIFY(delivered > 0 && suppressed > 0);
        QCOMPARE(answer[u"total"_s].toInt(), delivered + suppressed);
        QCOMPARE(answer[u"filtered_total"_s].toInt(), delivered + suppressed);
        // At most 100 rows come back. With 130 alerts, truncated is true and returned is 100; with
        // 80, truncated is false and returned is 80.
        QCOMPARE(answer[u"truncated"_s].toBool(), delivered + suppressed > 100);
        QCOMPARE(answer[u"returned"_s].toInt(), std::min(100, delivered + suppressed));
        // Newest first; each held alert comes within the cooldown of its coin's last delivered one.
        const QJsonArray rows = answer[u"data"_s].toArray();
        // The times are compared as text, which follows time order only while they are written
        // year first with leading zeros. Equal times are allowed.
        for (qsizetype i = 1; i < rows.size(); ++i)
            QVERIFY(rows[i - 1][u"event_timestamp"_s].toString() >= rows[i][u"event_timestamp"_s].toString());
        const QJsonObject held = test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 30, u"SUPPRESSED"_s, {}));
        // filtered_total follows the status asked for, while total keeps counting both kinds.
        QCOMPARE(held[u"filtered_total"_s].toInt(), suppressed);
        QCOMPARE(held[u"total"_s].toInt(), delivered + suppressed);
        for (const QJsonValue &row : held[u"data"_s].toArray())
            QCOMPARE(row[u"delivery_status"_s].toString(), u"SUPPRESSED"_s);
        // A shorter cooldown holds fewer back.
        test::runTask(saveTrendTrackerAlertSettings(ApiClient(), token, true, all, 5));
        const QJsonObject shorter = test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 30, u"ALL"_s, {}));
        QVERIFY(shorter[u"status_counts"_s][u"SUPPRESSED"_s].toInt() < suppressed);
    }

    void seededHistoryAndItsOddities()
    {
        const QString token = signIn();
        QJsonArray rows = seededRows(240);
        // A row without members joins the 240 seeded ones, which gives the 241 expected below.
        rows.append(QJsonObject());
        // The rows are stored under the user's name and used as that user's history. They stay in
        // place for the later fetches until other rows are sent.
        control({{u"alert_history_for"_s, QJsonObject{{kUser, rows}}}});
        QJsonObject answer = test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 30, u"ALL"_s, {}));
        QCOMPARE(answer[u"truncated"_s], QJsonValue(true));
        QCOMPARE(answer[u"returned"_s].toInt(), 100);
        QCOMPARE(answer[u"filtered_total"_s].toInt(), 241);
        QCOMPARE(readAlertHistory(answer, AppLocalizations::current()).truncatedLine,
                 std::optional(u"Showing latest 100 of 241"_s));
        // Makes the backend answer with a text instead of a bool and with a status in lower case.
        // The seeded rows still hold 160 delivered ones, over the limit of 100, so the answer
        // remains truncated.
        control({{u"truncated_as_text"_s, true}, {u"delivered_lower_case"_s, true}});
        answer = test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 30, u"DELIVERED"_s, {}));
        QCOMPARE(answer[u"truncated"_s], QJsonValue(u"true"_s));
        QCOMPARE(answer[u"data"_s][0][u"delivery_status"_s].toString(), u"delivered"_s);
        // The reading is strict about both oddities: the text "true" gives no truncated line, and
        // "delivered" in lower case does not count as delivered.
        const AlertHistoryReading reading = readAlertHistory(answer, AppLocalizations::current());
        QVERIFY(!reading.truncatedLine);
        QVERIFY(!reading.rows.first().delivered);
        // The row without any member.
        control({{u"alert_history_for"_s, QJsonObject{{kUser, QJsonArray{QJsonObject()}}}}});
        answer = test::runTask(fetchTrendTrackerAlertHistory(ApiClient(), token, 7, u"ALL"_s, {}));
        // A missing symbol is shown as a dash, and both missing lifecycles are read as dormant.
        QCOMPARE(readAlertHistory(answer, AppLocalizations::current()).rows.first().title, u"- · Dormant → Dormant"_s);
    }

    void savedSettingsTravelWithTheTracker()
    {
        const QString token = signIn();
        const QJsonObject answer = test::runTask(
            saveTrendTrackerAlertSettings(ApiClient(), token, true, {u"accelerating"_s, u"failed"_s}, 30));
        QCOMPARE(answer[u"enabled"_s], QJsonValue(true));
        QCOMPARE(answer[u"lifecycles"_s].toArray(), (QJsonArray{u"accelerating"_s, u"failed"_s}));
        QCOMPARE(answer[u"cooldown_minutes"_s].toInt(), 30);
        QCOMPARE(answer[u"cooldown_choices"_s].toArray().size(), 4);
        QCOMPARE(test::trendRequests(m_standin, kSettings).last()[u"body"_s].toString(),
                 uR"({"enabled":true,"lifecycles":["accelerating","failed"],"cooldown_minutes":30})"_s);
        // The tracker must carry the very object the save answered with, so the two routes cannot
        // drift apart in their members or values.
        const QJsonObject tracker = test::runTask(fetchTrendTracker(ApiClient(), token, u"time_to_market"_s, {}, 6));
        QCOMPARE(tracker[u"alert_settings"_s].toObject(), answer);
        // The next save may answer {} or 204; the settings are stored either way.
        control({{u"next_save_answer"_s, u"empty"_s}});
        QCOMPARE(test::runTask(saveTrendTrackerAlertSettings(ApiClient(), token, false, {}, 5)), QJsonObject());
        control({{u"next_save_answer"_s, u"no_content"_s}});
        // A 204 has no body to read, so the save throws even though the backend has stored the
        // settings.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(saveTrendTrackerAlertSettings(ApiClient(), token, true, {u"failed"_s}, 60)));
        // The 60 comes from the save that threw, not from the 5 saved before it, which proves that
        // the settings were stored.
        const QJsonObject later = test::runTask(fetchTrendTracker(ApiClient(), token, u"time_to_market"_s, {}, 6));
        QCOMPARE(later[u"alert_settings"_s][u"cooldown_minutes"_s].toInt(), 60);
    }

    void offeredChoicesComeFromTheControlRoute()
    {
        const QString token = signIn();
        // The stored cooldown of 45 is deliberately not one of the choices 5, 30 and 60.
        control({{u"alert_settings_for"_s,
                  QJsonObject{{kUser, QJsonObject{{u"cooldown_choices"_s, QJsonArray{5, 30, 60}},
                                                  {u"cooldown_minutes"_s, 45}}}}}});
        const QJsonObject tracker = test::runTask(fetchTrendTracker(ApiClient(), token, u"time_to_market"_s, {}, 6));
        const LifecycleAlertSettings settings = readLifecycleAlertSettings(tracker);
        // The reading turns 45 into 15. Since 15 is not offered either, it is placed in front of
        // the offered choices, which are kept in their order.
        QCOMPARE(settings.cooldown, 15);
        QCOMPARE(cooldownEntries(settings), (QList<qint64>{15, 5, 30, 60}));
        // The backend offers 30, not 15 or 45.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 test::runTask(saveTrendTrackerAlertSettings(ApiClient(), token, false, {}, 15)));
        QCOMPARE(test::runTask(saveTrendTrackerAlertSettings(ApiClient(), token, false, {}, 30))[u"cooldown_minutes"_s]
                     .toInt(),
                 30);
    }

    void aRefusedTokenEndsTheSession_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("performance") << kPerformance;
        QTest::newRow("history") << kHistory;
        QTest::newRow("settings") << kSettings;
    }
    void aRefusedTokenEndsTheSession()
    {
        QFETCH(QString, path);
        const QString token = signIn();
        test::trendFault(m_standin, path, {{u"status"_s, 401}, {u"count"_s, 1}});
        // A QCoro task starts running as soon as it is created, so the fault had to be planned
        // above. The path picks the call that uses that route.
        QCoro::Task<QJsonObject> call = path == kPerformance ? fetchTrendTrackerPerformance(ApiClient(), token, 30, 4)
                                        : path == kHistory   ? fetchTrendTrackerAlertHistory(ApiClient(), token, 30, u"ALL"_s, {})
                                                             : saveTrendTrackerAlertSettings(ApiClient(), token, false, {}, 15);
        // The task can only be moved, not copied, so it is handed over to runTask.
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(std::move(call)));
        QCOMPARE(m_unauthorized, 1);
    }

    // Nobody has signed in here, so both functions must return null and send nothing.
    void noTokenNoDialog()
    {
        QVERIFY(!openForwardValidation(m_stores->session));
        QVERIFY(!openAlertHistory(m_stores->session, nullptr));
        // Gives a request sent by mistake time to arrive before the counts are read.
        QTest::qWait(50);
        QCOMPARE(count(kPerformance) + count(kHistory), 0);
    }
};

// Creates the QApplication that the dialogs need, although no test here opens the panel itself.
QTEST_MAIN(TrendTrackerDialogsStandinTest)
#include "test_trend_tracker_dialogs_standin.moc"
