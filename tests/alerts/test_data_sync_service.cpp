/*
 * Tests the background data sync without network, notifications or a host service, by handing it
 * fakes through one bundle of seams. init() stores a signed-in session record, each test sets the
 * answers of the paths it needs, and the sync or the price check then runs to its end. The results
 * are read from the requests kept by the transport, the notifications kept by the notifier, the
 * stored keys and the session record. The exchange cool-down is shared by the whole program, so it
 * is cleared before each test.
 */
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include "alerts/services/background_alert_check.h"
#include "alerts/services/data_sync_notification_service.h"
#include "alerts/services/data_sync_session.h"
#include "await.h"
#include "fake_clock.h"
#include "foundation/net/api_error.h"
#include "foundation/net/exchange_cooldown.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
struct SentRequest
{
    QByteArray method;
    QUrl url;
    DataSyncHeaders headers;
    QByteArray body;
};

// Answers by path; every request is kept.
class FakeTransport final : public DataSyncTransport
{
public:
    // The arguments are taken by value, so the coroutine owns them while it runs. The request is
    // recorded before the answer is looked up, so one to an unknown path is counted too and gets a
    // 404. The lookup uses the path without its query, and the timeout is ignored.
    QCoro::Task<DataSyncAnswer> send(QByteArray method, QUrl url, DataSyncHeaders headers, QByteArray body,
                                     std::chrono::milliseconds) override
    {
        sent.append({method, url, headers, body});
        const auto answer = answers.find(url.path());
        if (answer == answers.end())
            co_return DataSyncAnswer{.status = 404};
        co_return answer.value()(sent.last());
    }

    int countOf(const QString &path) const
    {
        int count = 0;
        for (const SentRequest &request : sent)
            count += request.url.path() == path ? 1 : 0;
        return count;
    }

    // Setting a path again replaces its answer, which lets a test change the backend between two
    // checks. A body that is neither an array nor an object is sent as an empty object.
    void json(const QString &path, int status, const QJsonValue &body)
    {
        answers.insert(path, [status, body](const SentRequest &) {
            return DataSyncAnswer{.status = status,
                                  .body = body.isArray() ? QJsonDocument(body.toArray()).toJson()
                                                         : QJsonDocument(body.toObject()).toJson()};
        });
    }

    QHash<QString, std::function<DataSyncAnswer(const SentRequest &)>> answers;
    QList<SentRequest> sent;
};

struct Shown
{
    int id;
    QString title;
    QString body;
    QString payload;
    bool sound;
};

class FakeNotifier final : public DataSyncNotifier
{
public:
    // Throws before the entry is appended, so a failed notification is not counted as shown. The
    // co_return makes this a coroutine, so the error reaches whoever awaits the task and does not
    // leave the call itself.
    QCoro::Task<> show(int id, QString title, QString body, QString payload, bool sound) override
    {
        if (failOn == payload)
            throw GeneralFailure(u"notifications are off"_s);
        shown.append({id, title, body, payload, sound});
        co_return;
    }
    QList<Shown> shown;
    QString failOn;
};

class FakeHost final : public DataSyncHost
{
public:
    void stopService() override { ++stops; }
    int stops = 0;
};

// An empty key leaves alert_key out, and an empty code leaves message_code out; without a code the
// tenant's sound setting does not apply to the item.
QJsonObject announcement(const QString &key, const QString &timestamp, const QString &code = {})
{
    QJsonObject item{{u"id"_s, key}, {u"timestamp"_s, timestamp}, {u"message"_s, u"m"_s}};
    if (!key.isEmpty())
        item.insert(u"alert_key"_s, key);
    if (!code.isEmpty())
        item.insert(u"message_code"_s, code);
    return item;
}

// The symbol is fixed to BTC, which the check pairs with the ticker entry BTCUSDT, so the tests
// differ only in direction, target, state and price.
QJsonObject alert(qint64 id, const QString &direction, const QString &target, bool armed,
                  const QString &frequency = u"ONCE"_s, bool enabled = true)
{
    return {{u"id"_s, id},           {u"symbol"_s, u"BTC"_s}, {u"direction"_s, direction},
            {u"target_price"_s, target}, {u"enabled"_s, enabled}, {u"armed"_s, armed},
            {u"frequency"_s, frequency}, {u"trigger_count"_s, 0}};
}
} // namespace

// The background data-sync core over fakes: the announcement sync, the price-alert check, the
// session record and the events.
class TestDataSyncService final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A hold left by an earlier test would keep this one from asking for prices.
        ExchangeCooldown::shared().clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_secure = MemorySecureStore();
        m_transport = std::make_unique<FakeTransport>();
        m_notifier = FakeNotifier();
        m_host = FakeHost();
        // The tests start signed in. The base address ends in two slashes on purpose, so that
        // joining it with a path is tested as well.
        writeRecord(QJsonObject{{u"auth_token"_s, u"tok"_s},
                                {u"base_url"_s, u"https://api.test//"_s},
                                {u"binance_url"_s, u"https://fx.test/"_s},
                                {u"locale"_s, u"zh_TW"_s},
                                {u"timezone"_s, u"UTC"_s}});
        // The tenant's sound is off by default here, so an item that still sounds shows that its
        // code does not depend on the tenant.
        m_transport->json(u"/tenant/notifications"_s, 200, QJsonObject{{u"alert_sound_enabled"_s, false}});
    }

    // The gate answers no on the platform the tests run on. The other tests call the service
    // directly and do not ask it.
    void theDesktopNeverRuns()
    {
        QVERIFY(!DataSyncNotificationService::canRunHere());
    }

    // A new service counts as being in front, so its first sync stores the feed's keys and marks
    // the list as initialized but raises no notification, even for items made just now.
    void aFirstForegroundSyncOnlyRecords()
    {
        feed({announcement(u"a"_s, now()), announcement(u"b"_s, now())});
        DataSyncNotificationService service(seams());
        test::runTask(service.onStart());
        QVERIFY(m_notifier.shown.isEmpty());
        QCOMPARE(seenKeys(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(m_preferences->getBool(kDataSyncSeenInitialized), std::optional(true));
        QVERIFY(service.timersRunning());
        // The tenant is asked only when notifications may be raised.
        QCOMPARE(m_transport->countOf(u"/tenant/notifications"_s), 0);
        // The record's doubled slash does not reach the addresses.
        QCOMPARE(m_transport->sent.first().url.toString(),
                 u"https://api.test/dashboard/common-announcements?window_minutes=10&timezone=UTC"_s);
        QCOMPARE(m_transport->sent.first().headers, (DataSyncHeaders{{"Authorization", "Bearer tok"}}));
    }

    void newAnnouncementsNotifyOnceWithTheTenantsSound()
    {
        // With the list marked as initialized the age of an item no longer matters, which is why
        // the one from 2020 still notifies.
        m_preferences->setBool(kDataSyncSeenInitialized, true);
        m_preferences->setStringList(kDataSyncSeenKeys, {u"old"_s});
        // Four items lead to two notifications: the key dup comes twice and old is stored already.
        feed({announcement(u"macd:1"_s, u"2020-01-01T00:00:00Z"_s, u"macd_crossover"_s), announcement(u"dup"_s, now()),
              announcement(u"dup"_s, now()), announcement(u"old"_s, now())});
        DataSyncNotificationService service(seams());
        // Notifications are raised only while the app is not in front, and a new service starts in
        // front.
        service.handleEvent(u"appVisibility"_s, {{u"foreground"_s, false}});
        test::runTask(service.runDataSync());
        QCOMPARE(m_notifier.shown.size(), 2);
        // Visited from the last item to the first; once seen, a key is not offered again.
        QCOMPARE(m_notifier.shown.at(0).payload, u"dup"_s);
        // This item has no message code, so it sounds although the tenant's sound is off.
        QVERIFY(m_notifier.shown.at(0).sound);
        QCOMPARE(m_notifier.shown.at(1).payload, u"macd:1"_s);
        QVERIFY(!m_notifier.shown.at(1).sound); // the tenant's sound is off for MACD alerts
        QCOMPARE(m_notifier.shown.at(1).body, u"有新的应用提醒。"_s);
        QCOMPARE(m_notifier.shown.at(1).title, u"Vantorel"_s);
        // The feed's keys come first in feed order, each once, followed by the stored keys that
        // the feed did not hold.
        QCOMPARE(seenKeys(), (QStringList{u"macd:1"_s, u"dup"_s, u"old"_s}));
    }

    void beforeTheFirstStoredSyncOnlyFreshOnesNotify_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("notified");
        QTest::newRow("120 s old") << qint64(120'000) << true;
        QTest::newRow("just past 120 s") << qint64(120'001) << false;
    }

    // Without a stored first sync an item notifies only up to an age of exactly 120 seconds. Its
    // key is recorded in both rows, so the older one does not come up again later.
    void beforeTheFirstStoredSyncOnlyFreshOnesNotify()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, notified);
        // The time is fixed, so the single millisecond between the two rows decides the result and
        // not the speed of the test.
        test::FakeClock clock(QDateTime::fromString(u"2026-05-01T12:00:00Z"_s, Qt::ISODate));
        // The milliseconds have to stay in the text: 120.001 seconds before noon is 11:57:59.999,
        // and whole seconds would turn that into 11:57:59.
        feed({announcement(u"k"_s, clock.now().addMSecs(-ageMs).toString(Qt::ISODateWithMs))});
        DataSyncNotificationService service(seams());
        service.handleEvent(u"appVisibility"_s, {});
        test::runTask(service.runDataSync());
        QCOMPARE(m_notifier.shown.size(), notified ? 1 : 0);
        QCOMPARE(seenKeys(), QStringList{u"k"_s});
    }

    // Without alert_key the key is built as id:timestamp, with a number written as text, so id 5
    // and timestamp t give 5:t. When both are absent only the colon is left, and that is still
    // stored as a key.
    void keysWithoutAlertKey()
    {
        m_preferences->setBool(kDataSyncSeenInitialized, true);
        feed({QJsonObject{{u"id"_s, 5}, {u"timestamp"_s, u"t"_s}}, QJsonObject{{u"message"_s, u"x"_s}}});
        DataSyncNotificationService service(seams());
        test::runTask(service.backgroundAnnouncementSync(true));
        QCOMPARE(seenKeys(), (QStringList{u"5:t"_s, u":"_s}));
    }

    // The 300 stored keys and new1 make 301, as k5 is moved to the front and not doubled. The cut
    // to 250 drops the last 51, k249 to k299.
    void theStoredListIsCutTo250()
    {
        QStringList known;
        for (int i = 0; i < 300; ++i)
            known.append(u"k"_s + QString::number(i));
        m_preferences->setStringList(kDataSyncSeenKeys, known);
        m_preferences->setBool(kDataSyncSeenInitialized, true);
        feed({announcement(u"new1"_s, now()), announcement(u"k5"_s, now())});
        DataSyncNotificationService service(seams());
        test::runTask(service.backgroundAnnouncementSync(false));
        const QStringList stored = seenKeys();
        QCOMPARE(stored.size(), 250);
        QCOMPARE(stored.mid(0, 3), (QStringList{u"new1"_s, u"k5"_s, u"k0"_s}));
    }

    // A notification that fails to show ends the sync, but what was handled before it stays.
    void aFailedNotificationKeepsTheKeysHandledBeforeIt()
    {
        m_preferences->setBool(kDataSyncSeenInitialized, true);
        feed({announcement(u"c"_s, now()), announcement(u"b"_s, now()), announcement(u"a"_s, now())});
        m_notifier.failOn = u"b"_s;
        DataSyncNotificationService service(seams());
        // Items are visited from the last to the first: a is shown, b throws and c is not reached,
        // so only a is stored.
        test::runTask(service.backgroundAnnouncementSync(true));
        QCOMPARE(m_notifier.shown.size(), 1);
        QCOMPARE(seenKeys(), QStringList{u"a"_s});
        m_notifier.failOn.clear();
        // The second sync passes over a and shows b and c, which brings the total to 3.
        test::runTask(service.backgroundAnnouncementSync(true));
        QCOMPARE(m_notifier.shown.size(), 3);
    }

    void refusedTokensDeleteTheRecord_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("401") << 401 << true;
        QTest::newRow("403") << 403 << true;
        QTest::newRow("500 changes nothing") << 500 << false;
    }

    // A 401 or 403 means the token is no longer accepted, so the record that holds it is deleted.
    // A 500 says nothing about the token and leaves the record in place. In no row is a key list
    // stored.
    void refusedTokensDeleteTheRecord()
    {
        QFETCH(int, status);
        QFETCH(bool, deleted);
        m_transport->json(u"/dashboard/common-announcements"_s, status, QJsonObject{});
        DataSyncNotificationService service(seams());
        test::runTask(service.backgroundAnnouncementSync(true));
        QCOMPARE(!m_secure.entries.contains(kDataSyncSessionKey), deleted);
        QVERIFY(!m_preferences->contains(kDataSyncSeenKeys));
    }

    // Follows one service through its events: a price check runs only while the app is not in
    // front, and stopService is passed on to the host.
    void eventsAndTheForegroundFlag()
    {
        DataSyncNotificationService service(seams());
        QVERIFY(service.foreground());
        service.alertCheckTick(); // in front: no check
        QCOMPARE(m_transport->countOf(u"/users/me/price-alerts"_s), 0);
        service.handleEvent(u"appVisibility"_s, {}); // no payload turns checking on
        QVERIFY(!service.foreground());
        m_transport->json(u"/users/me/price-alerts"_s, 200, QJsonObject{{u"alerts"_s, QJsonArray{}}});
        service.alertCheckTick();
        // The tick starts the check and hands back nothing to await, so the test polls until the
        // request has been sent.
        QTRY_COMPARE(m_transport->countOf(u"/users/me/price-alerts"_s), 1);
        service.handleEvent(u"appVisibility"_s, {{u"foreground"_s, true}});
        QVERIFY(service.foreground());
        service.handleEvent(u"stopService"_s, {});
        QCOMPARE(m_host.stops, 1);
    }

    void signOutDeletesTheRecord()
    {
        test::runTask(endDataSyncSession(m_secure));
        QVERIFY(!m_secure.entries.contains(kDataSyncSessionKey));
        test::runTask(endDataSyncSession(m_secure)); // nothing stored: nothing to do
    }

    // The target itself counts as reached in both directions, so 100 triggers UP as well as DOWN.
    // Rearming an EVERY_TIME alert needs a price truly back on the other side: 99 rearms an UP
    // alert at 100, but 100 does not. One price therefore never both triggers and rearms.
    void priceChecks_data()
    {
        QTest::addColumn<QJsonObject>("alertJson");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("report"); // "trigger", "rearm" or none
        QTest::newRow("up at its target triggers") << alert(1, u"UP"_s, u"100"_s, true) << u"100"_s << u"trigger"_s;
        QTest::newRow("down at its target triggers") << alert(1, u"DOWN"_s, u"100"_s, true) << u"100"_s << u"trigger"_s;
        QTest::newRow("armed, not crossed") << alert(1, u"UP"_s, u"100"_s, true) << u"99.5"_s << QString();
        QTest::newRow("every time, moved back: rearm")
            << alert(1, u"UP"_s, u"100"_s, false, u"EVERY_TIME"_s) << u"99"_s << u"rearm"_s;
        QTest::newRow("every time, at the target: no rearm")
            << alert(1, u"UP"_s, u"100"_s, false, u"EVERY_TIME"_s) << u"100"_s << QString();
        QTest::newRow("a coin without a price") << alert(1, u"UP"_s, u"100"_s, true) << QString() << QString();
        QTest::newRow("disabled") << alert(1, u"UP"_s, u"100"_s, true, u"ONCE"_s, false) << u"200"_s << QString();
    }

    void priceChecks()
    {
        QFETCH(QJsonObject, alertJson);
        QFETCH(QString, price);
        QFETCH(QString, report);
        m_transport->json(u"/users/me/price-alerts"_s, 200, QJsonObject{{u"alerts"_s, QJsonArray{alertJson}}});
        // An empty price stands for a ticker list without this coin; the request still succeeds,
        // but the alert has nothing to be compared with.
        tickers(price.isEmpty() ? QJsonArray{} : QJsonArray{QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"price"_s, price}}});
        // The backend answers a trigger with the alert as it now stands, no longer armed, and
        // notify says whether to show it.
        QJsonObject triggered = alertJson;
        triggered.insert(u"armed"_s, false);
        m_transport->json(u"/users/me/price-alerts/1/trigger"_s, 200, QJsonObject{{u"alert"_s, triggered}, {u"notify"_s, true}});
        m_transport->json(u"/users/me/price-alerts/1/rearm"_s, 200, alertJson);
        BackgroundAlertCheckState state;
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->countOf(u"/users/me/price-alerts/1/trigger"_s), report == u"trigger"_s ? 1 : 0);
        QCOMPARE(m_transport->countOf(u"/users/me/price-alerts/1/rearm"_s), report == u"rearm"_s ? 1 : 0);
        QCOMPARE(m_notifier.shown.size(), report == u"trigger"_s ? 1 : 0);
        // When no alert is enabled the prices are not even asked for, which spares the exchange a
        // request.
        QCOMPARE(m_transport->countOf(u"/fapi/v2/ticker/price"_s), alertJson.value(u"enabled"_s).toBool() ? 1 : 0);
        // The busy mark must be down again after each outcome, whether the check reported
        // something or not.
        QVERIFY(!state.busy);
    }

    void aTriggerReportsAndNotifies()
    {
        m_transport->json(u"/users/me/price-alerts"_s, 200,
                          QJsonObject{{u"alerts"_s, QJsonArray{alert(4, u"UP"_s, u"65000"_s, true)}}});
        tickers({QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"price"_s, u"65000"_s}}});
        QJsonObject answered = alert(4, u"UP"_s, u"65000"_s, false);
        // Takes the count out of the answer to reach the case where the backend does not send one.
        answered.remove(u"trigger_count"_s);
        m_transport->json(u"/users/me/price-alerts/4/trigger"_s, 200, QJsonObject{{u"alert"_s, answered}, {u"notify"_s, true}});
        BackgroundAlertCheckState state;
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        // The check sends its requests in a fixed order: the alert list, the prices, then the
        // report, which is therefore at index 2.
        const SentRequest trigger = m_transport->sent.at(2);
        // The price is sent as text and keeps a decimal part even when it is whole, so 65000
        // becomes 65000.0.
        QCOMPARE(trigger.body, QByteArray(R"({"price":"65000.0"})"));
        QVERIFY(trigger.headers.contains({"Content-Type", "application/json"}));
        QCOMPARE(m_notifier.shown.size(), 1);
        // A missing trigger count gives 0 in the key and the payload.
        QCOMPARE(m_notifier.shown.first().payload, u"price-alert:4:0:BTC"_s);
        QCOMPARE(m_notifier.shown.first().title, u"BTC/USDT 價格提醒"_s);
        // The backend's answer replaces the cached alert, so later checks that use the cache see
        // it as no longer armed.
        QCOMPARE(state.alerts.first().value(u"armed"_s), QJsonValue(false));
        // Within a minute the cached list is used.
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->countOf(u"/users/me/price-alerts"_s), 1);
    }

    // The price of 9 is below the DOWN target of 10, so the trigger is reported. The answer's
    // notify flag then holds back the notification, but the cached alert is still updated.
    void notifyFalseUpdatesAndShowsNothing()
    {
        m_transport->json(u"/users/me/price-alerts"_s, 200,
                          QJsonObject{{u"alerts"_s, QJsonArray{alert(2, u"DOWN"_s, u"10"_s, true)}}});
        tickers({QJsonObject{{u"symbol"_s, u"BTCUSDT"_s}, {u"price"_s, u"9"_s}}});
        m_transport->json(u"/users/me/price-alerts/2/trigger"_s, 200,
                          QJsonObject{{u"alert"_s, alert(2, u"DOWN"_s, u"10"_s, false)}, {u"notify"_s, false}});
        BackgroundAlertCheckState state;
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QVERIFY(m_notifier.shown.isEmpty());
        QCOMPARE(state.alerts.first().value(u"armed"_s), QJsonValue(false));
    }

    // After a 429 the prices are left alone for a minute. At 59 seconds the count is still 1, and
    // at 61 seconds the check asks again.
    void aRateLimitBacksOffForAMinute()
    {
        test::FakeClock clock;
        m_transport->json(u"/users/me/price-alerts"_s, 200,
                          QJsonObject{{u"alerts"_s, QJsonArray{alert(1, u"UP"_s, u"100"_s, true)}}});
        m_transport->json(u"/fapi/v2/ticker/price"_s, 429, QJsonArray{});
        BackgroundAlertCheckState state;
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->countOf(u"/fapi/v2/ticker/price"_s), 1);
        clock.advanceSeconds(59);
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->countOf(u"/fapi/v2/ticker/price"_s), 1);
        clock.advanceSeconds(2);
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->countOf(u"/fapi/v2/ticker/price"_s), 2);
    }

    // A rate limit met by any exchange request of the program holds the check's prices back too,
    // and the check's own holds back the others.
    void theExchangeCoolDownIsShared()
    {
        test::FakeClock clock;
        m_transport->json(u"/users/me/price-alerts"_s, 200,
                          QJsonObject{{u"alerts"_s, QJsonArray{alert(1, u"UP"_s, u"100"_s, true)}}});
        // An empty list is a good answer without prices, so nothing triggers and the test watches
        // the price requests alone.
        m_transport->json(u"/fapi/v2/ticker/price"_s, 200, QJsonArray{});
        ExchangeCooldown::shared().holdFor(std::chrono::seconds(30));
        BackgroundAlertCheckState state;
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->countOf(u"/fapi/v2/ticker/price"_s), 0);
        // The hold of 30 seconds is over at exactly 30 seconds, so this check asks again.
        clock.advanceSeconds(30);
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->countOf(u"/fapi/v2/ticker/price"_s), 1);

        // A 418 holds for longer than a 429: the cool-down is still on 299 seconds after the check
        // that met it.
        m_transport->json(u"/fapi/v2/ticker/price"_s, 418, QJsonArray{});
        clock.advanceSeconds(1);
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QVERIFY(ExchangeCooldown::shared().isCoolingDown());
        clock.advanceSeconds(299);
        QVERIFY(ExchangeCooldown::shared().isCoolingDown());
    }

    void aRefusedListDeletesTheRecordAndEmptiesTheState()
    {
        m_transport->json(u"/users/me/price-alerts"_s, 401, QJsonObject{});
        BackgroundAlertCheckState state;
        // An alert is put in without a fetch time, so the check still asks for the list, and the
        // refusal has something to clear.
        state.alerts = {alert(1, u"UP"_s, u"1"_s, true)};
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QVERIFY(state.alerts.isEmpty());
        QVERIFY(!state.alertsFetchedAt);
        QVERIFY(!m_secure.entries.contains(kDataSyncSessionKey));
        // From then on a check ends before any request.
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(m_transport->sent.size(), 1);
    }

    // Without the exchange's address the price check ends before it asks even for the alert list.
    // The record is still good for the announcement sync, which needs only the token and the base
    // address.
    void aRecordWithoutExchangeEndsTheCheckOnly()
    {
        writeRecord(QJsonObject{{u"auth_token"_s, u"tok"_s}, {u"base_url"_s, u"https://api.test"_s}});
        feed({announcement(u"a"_s, now())});
        BackgroundAlertCheckState state;
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QVERIFY(m_transport->sent.isEmpty());
        DataSyncNotificationService service(seams());
        test::runTask(service.backgroundAnnouncementSync(false));
        // A sync that may not notify does not ask for the tenant's settings, so the feed's request
        // is the only one sent.
        QCOMPARE(m_transport->sent.size(), 1);
    }

    // A record that cannot be read makes the check fail early. The failure ends in one log line
    // and does not reach the caller, and the busy mark is cleared on this way out too.
    void failuresAreLogged()
    {
        m_secure.entries.insert(kDataSyncSessionKey, u"not json"_s);
        test::LogCapture log;
        BackgroundAlertCheckState state;
        test::runTask(backgroundPriceAlertCheck(state, seams()));
        QCOMPARE(log.lines.size(), 1);
        QVERIFY(log.lines.first().startsWith(u"Background price alert check failed: "_s));
        QVERIFY(!log.lines.first().contains(u"tok"_s));
        QVERIFY(!state.busy);
    }

private:
    // The service works on the test's own objects, so a change such as setting failOn takes effect
    // on a service already built. The transport and preferences are replaced in init(), so a
    // service must not be kept beyond its test.
    DataSyncSeams seams() { return {m_secure, *m_preferences, *m_transport, m_notifier, m_host}; }

    // Taken from the real clock in UTC and whole seconds, for tests in which an item only has to
    // be recent.
    static QString now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

    // Writes straight into the store's entries and replaces the whole record, so a field left out
    // here is truly absent.
    void writeRecord(const QJsonObject &record)
    {
        m_secure.entries.insert(kDataSyncSessionKey, QString::fromUtf8(QJsonDocument(record).toJson()));
    }

    // Wraps the items in the data field in which the backend sends them, in the order given; the
    // tests on visiting and storing depend on that order.
    void feed(const QList<QJsonObject> &items)
    {
        QJsonArray data;
        for (const QJsonObject &item : items)
            data.append(item);
        m_transport->json(u"/dashboard/common-announcements"_s, 200, QJsonObject{{u"data"_s, data}});
    }

    void tickers(const QJsonArray &entries) { m_transport->json(u"/fapi/v2/ticker/price"_s, 200, entries); }

    // Reloads the store first, so the tests compare the keys that were written out. A list that
    // was never stored reads as empty.
    QStringList seenKeys()
    {
        m_preferences->reload();
        return m_preferences->getStringList(kDataSyncSeenKeys).value_or(QStringList());
    }

    // Declared before the preferences, so on destruction the directory is removed after the store
    // whose file lies in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_preferences;
    MemorySecureStore m_secure;
    std::unique_ptr<FakeTransport> m_transport;
    FakeNotifier m_notifier;
    FakeHost m_host;
};

QTEST_GUILESS_MAIN(TestDataSyncService)
#include "test_data_sync_service.moc"
