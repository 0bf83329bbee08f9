/*
 * Runs the alert ticker's controller against a real backend process and a fake audio log, and
 * checks which feed items are listed, which of them sound and when the timers run. A test that
 * needs its own feed, tenant setting or fault sends it through control requests before start(), so
 * the controller's first load already meets it. start() signs in, builds the controller from the
 * session, tracker, alert service and player made in init(), and starts it. The answers arrive
 * later, so the tests wait on the controller's state before they count plays.
 */
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include "admin/operations/app_display_settings_requests.h"
#include "alerts/alert_host_controller.h"
#include "alerts/alert_sound_player.h"
#include "alerts/announcement_item.h"
#include "alerts/price_alert_service.h"
#include "await.h"
#include "fake_alert_audio.h"
#include "foundation/net/api_base_url.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "session_sign_in.h"
#include "standin_process.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kAdmin = u"admin@vantorel.local"_s;
const QString kPlain = u"setup@vantorel.local"_s;
const QString kFeedPath = u"/dashboard/common-announcements"_s;

// The key serves as both id and alert_key. Without a code the item has neither message_code nor
// message_params, which makes it one whose sound does not depend on the tenant.
QJsonObject feedItem(const QString &key, const QString &code = {}, const QString &message = u"Note"_s)
{
    QJsonObject item{{u"id"_s, key}, {u"alert_key"_s, key}, {u"message"_s, message}, {u"symbol"_s, u"BTC"_s}};
    if (!code.isEmpty()) {
        item.insert(u"message_code"_s, code);
        item.insert(u"message_params"_s,
                    QJsonObject{{u"symbol"_s, u"BTC"_s}, {u"timeframe"_s, u"1h"_s}, {u"role"_s, u"Confirm"_s},
                                {u"direction"_s, u"BULLISH"_s}});
    }
    return item;
}
} // namespace

// The dashboard's ticker against the stand-in backend with fake audio: what sounds, what waits,
// what never shows, and the timers.
class TestAlertTickerStandin final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The backend's address is put on the allowed list before it is set, and the second call
    // reports whether the address was accepted.
    void initTestCase()
    {
        QVERIFY2(m_standin.start(), m_standin.output().constData());
        setAllowedBaseUrls({m_standin.backendUrl()});
        QVERIFY(setApiBaseUrl(m_standin.backendUrl()));
    }

    // The base address is set through free functions and belongs to no member, so it would outlast
    // this object if it were not reset here.
    void cleanupTestCase() { resetApiBaseUrlState(); }

    // One backend process serves all tests, so its controls and its feed are put back before each.
    // The local objects are built anew in the order in which they need each other; only the secure
    // store is carried over.
    void init()
    {
        m_standin.resetControls();
        m_standin.control("POST", u"/control/alert-feed/reset"_s);
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_session = std::make_unique<SessionStore>(m_secure, *m_preferences);
        m_activity = std::make_unique<ActivityTracker>();
        m_alerts = std::make_unique<PriceAlertService>();
        m_audio = test::FakeAudioLog();
        // Lets a fake play end at once, so that a test can wait for the alarm to be free again
        // without real playing time.
        m_audio.finishAtOnce = true;
        m_player = std::make_unique<AlertSoundPlayer>();
        m_player->setAudioFactory(test::fakeAudioFactory(m_audio));
        m_player->setPreferencesStore(m_preferences.get());
    }

    void cleanup()
    {
        // The controller goes first because it was built on the player, the alert service, the
        // tracker and the session, which follow it in reverse order of creation.
        m_host.reset();
        m_player.reset();
        m_alerts.reset();
        m_activity.reset();
        m_session.reset();
        // Objects released with deleteLater() are destroyed by the event loop. Sending those
        // events here ends them with this test and not in the middle of the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // No item is added here, so the single sound comes from what the feed holds after its reset.
    void aFirstLoadSoundsOnceAndTheSameItemsNotAgain()
    {
        start(kPlain);
        QTRY_VERIFY(!m_host->isLoading() && !m_host->announcements().isEmpty() && m_host->tenantReadDone());
        QTRY_COMPARE(m_audio.plays.size(), 1);
        // The second load must find the alarm free. Otherwise a sound that stays away could come
        // from a busy player and not from the items being known already.
        QTRY_VERIFY(!m_host->isAlarmBusy());
        test::runTask(m_host->loadTickerAnnouncements());
        // A sound that should not come cannot be waited for, so a late one gets 50 ms to appear
        // before the count is compared again.
        QTest::qWait(50);
        QCOMPARE(m_audio.plays.size(), 1);
        // Timestamps arrive in the backend's text form.
        const QString stamp = m_host->announcements().first().value(u"timestamp"_s).toString();
        QVERIFY2(QDateTime::fromString(stamp, u"yyyy-MM-dd HH:mm:ss"_s).isValid(), qPrintable(stamp));
    }

    void gatedItemsFollowTheTenant_data()
    {
        QTest::addColumn<bool>("tenantSound");
        QTest::addColumn<bool>("alsoPlain");
        QTest::addColumn<int>("plays");
        QTest::newRow("crossover, tenant sound off: shown, silent") << false << false << 0;
        QTest::newRow("crossover, tenant sound on") << true << false << 1;
        QTest::newRow("tenant off, another code in the same load sounds") << false << true << 1;
    }

    // The tenant's switch silences the crossover code but does not hide it. With the switch off
    // and both macd:1 and early-signal:2 in one load, two items are showable and one sound plays,
    // caused by the second item.
    void gatedItemsFollowTheTenant()
    {
        QFETCH(bool, tenantSound);
        QFETCH(bool, alsoPlain);
        QFETCH(int, plays);
        setTenantSound(tenantSound);
        QJsonArray items{feedItem(u"macd:1"_s, u"macd_crossover"_s)};
        if (alsoPlain)
            items.append(feedItem(u"early-signal:2"_s));
        addItems(items);
        start(kPlain);
        QTRY_VERIFY(m_host->tenantReadDone() && !m_host->isLoading() && !m_host->announcements().isEmpty());
        QCOMPARE(m_host->showableAnnouncements().size(), items.size());
        // With 0 expected plays this wait passes at once, so the count is checked again after a
        // pause.
        QTRY_COMPARE(m_audio.plays.size(), plays);
        QTest::qWait(50);
        QCOMPARE(m_audio.plays.size(), plays);
    }

    void gatedItemsWaitForASlowTenantRead_data()
    {
        QTest::addColumn<bool>("tenantSound");
        QTest::newRow("the answer says off") << false;
        QTest::newRow("the answer says on") << true;
    }

    // While the tenant's answer is outstanding a gated item is listed but stays silent. Its sound
    // is decided when the answer comes: one play for on, none for off.
    void gatedItemsWaitForASlowTenantRead()
    {
        QFETCH(bool, tenantSound);
        setTenantSound(tenantSound);
        addItems({feedItem(u"price-oi:1"_s, u"price_oi_extreme"_s)});
        // Holding back the tenant's answer by 1500 ms leaves a span in which the feed has loaded
        // and the tenant read is still open, which the next checks need.
        m_standin.control("POST", u"/control/faults"_s,
                          {{u"path"_s, u"/tenant/notifications"_s}, {u"server"_s, u"backend"_s}, {u"delay_ms"_s, 1500}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
        start(kPlain);
        QTRY_VERIFY(!m_host->isLoading() && !m_host->announcements().isEmpty());
        QVERIFY(!m_host->tenantReadDone());
        QTest::qWait(100);
        QCOMPARE(m_audio.plays.size(), 0);
        // The delay uses up a good part of the usual waiting time, so this wait gets 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(m_host->tenantReadDone(), 10000);
        QTRY_COMPARE(m_audio.plays.size(), tenantSound ? 1 : 0);
    }

    // Signed in as the admin, who does get the registration item in the next test, so the empty
    // list is not due to a lesser role.
    void donationReviewsNeverShowNorSound()
    {
        addItems({feedItem(u"donation-review:9"_s, {}, u"Donation awaits review"_s)});
        start(kAdmin);
        // A list that stays empty gives no sign that the load is over, so the test waits on the
        // feed's request count instead.
        QTRY_VERIFY(!m_host->isLoading() && m_standin.requestCount(kFeedPath) > 0);
        QTRY_VERIFY(m_host->tenantReadDone());
        QTest::qWait(50);
        QVERIFY(m_host->announcements().isEmpty());
        QVERIFY(!m_host->hasItems());
        QCOMPARE(m_audio.plays.size(), 0);
    }

    void reviewItemsReachStaffOnly()
    {
        addItems({feedItem(u"registration-review:3"_s, {}, u"New user registration"_s)});
        start(kPlain);
        QTRY_VERIFY(!m_host->isLoading() && m_standin.requestCount(kFeedPath) > 0);
        QTRY_VERIFY(m_host->tenantReadDone());
        QVERIFY(m_host->announcements().isEmpty());
        // The first controller has to go before the second sign-in changes the session it was
        // built on; start() would replace it only after that sign-in.
        m_host.reset();
        start(kAdmin);
        QTRY_COMPARE(m_host->announcements().size(), 1);
    }

    void firingsSoundOnlyFromThisDevice_data()
    {
        QTest::addColumn<bool>("thisDevice");
        QTest::addColumn<int>("plays");
        QTest::newRow("another device: shown, silent") << false << 0;
        QTest::newRow("this device") << true << 1;
    }

    // The notice is listed in both rows; the thisDevice flag alone decides whether it sounds. The
    // feed is emptied first so that a play can come only from the firing.
    void firingsSoundOnlyFromThisDevice()
    {
        QFETCH(bool, thisDevice);
        QFETCH(int, plays);
        addItems({});
        start(kPlain);
        QTRY_VERIFY(m_host->tenantReadDone() && !m_host->isLoading());
        m_alerts->recordFiredNotice(PriceAlert::fromJson(QJsonObject{{u"id"_s, 7},
                                                                     {u"symbol"_s, u"BTC"_s},
                                                                     {u"direction"_s, u"UP"_s},
                                                                     {u"target_price"_s, u"70000"_s},
                                                                     {u"frequency"_s, u"ONCE"_s},
                                                                     {u"enabled"_s, true},
                                                                     {u"armed"_s, false},
                                                                     {u"trigger_count"_s, 1}}),
                                    1, thisDevice, 70010.0);
        QTRY_COMPARE(m_host->notices().size(), 1);
        QTRY_COMPARE(m_audio.plays.size(), plays);
        QTest::qWait(50);
        QCOMPARE(m_audio.plays.size(), plays);
    }

    void idleStopsTheTimersAndActivityFetchesAtOnce()
    {
        // The backend's process outlives each test, so requests are counted from where the count
        // stands now.
        const int before = m_standin.requestCount(kFeedPath);
        start(kPlain);
        QTRY_VERIFY(!m_host->isLoading() && m_standin.requestCount(kFeedPath) == before + 1);
        QVERIFY(m_host->timersRunning());
        // The window leaves the front and the idle timer's handler is called directly, so the
        // tracker turns idle without the real waiting time.
        m_activity->setWindowState(false, false);
        m_activity->onIdleTimer();
        QVERIFY(m_activity->idle());
        QVERIFY(!m_host->timersRunning());
        // Not moving while idle, however the strip is laid out.
        m_host->setScrollRange(500);
        m_host->tickerScrollStep();
        QCOMPARE(m_host->scrollOffset(), 0.0);
        QTest::qWait(100);
        QCOMPARE(m_standin.requestCount(kFeedPath), before + 1);
        // Coming back to the front must fetch without waiting for the next timer period: the count
        // goes from before + 1 to before + 2.
        m_activity->setWindowState(true, false);
        QVERIFY(!m_activity->idle());
        QTRY_COMPARE(m_standin.requestCount(kFeedPath), before + 2);
        QVERIFY(m_host->timersRunning());
    }

    // One step moves a twentieth of the speed: 120 gives 6 pixels, and the fallback of 40 gives 2.
    // Zero, negative numbers and text all take the fallback.
    void theSpeedComesFromTheDisplaySettings_data()
    {
        QTest::addColumn<QJsonValue>("speed");
        QTest::addColumn<double>("step");
        QTest::newRow("120 moves 6 pixels a tick") << QJsonValue(120) << 6.0;
        QTest::newRow("0 keeps 40") << QJsonValue(0) << 2.0;
        QTest::newRow("negative keeps 40") << QJsonValue(-5) << 2.0;
        QTest::newRow("text keeps 40") << QJsonValue(u"fast"_s) << 2.0;
    }

    void theSpeedComesFromTheDisplaySettings()
    {
        QFETCH(QJsonValue, speed);
        QFETCH(double, step);
        m_standin.control("POST", u"/control/alert-feed/display"_s, {{u"announcement_ticker_speed"_s, speed}});
        start(kPlain);
        // Waits until the speed has been read; a step taken earlier could still use another speed.
        test::runTask(m_host->loadTickerSpeed());
        m_host->setScrollRange(1000);
        m_host->tickerScrollStep();
        QCOMPARE(m_host->scrollOffset(), step);
        // A step while paused leaves the offset where the first step put it.
        m_host->setPaused(true);
        m_host->tickerScrollStep();
        QCOMPARE(m_host->scrollOffset(), step);
        m_host->setPaused(false);
        // With a range of 0 there is nothing to scroll through, so the offset falls back from the
        // earlier step to 0.
        m_host->setScrollRange(0);
        m_host->tickerScrollStep();
        QCOMPARE(m_host->scrollOffset(), 0.0);
    }

private:
    void start(const QString &email)
    {
        QVERIFY(!test::signInAs(m_standin, *m_session, email, {.timezone = u"Asia/Kuala_Lumpur"_s}).isEmpty());
        AlertTickerSources sources = AlertTickerSources::backend();
        sources.displaySettings = []() -> QCoro::Task<QJsonObject> {
            // The client is a local of the coroutine, so it lives in the coroutine's frame until
            // the awaited answer has arrived.
            const ApiClient api;
            co_return co_await fetchAppDisplaySettings(api);
        };
        m_host = std::make_unique<AlertHostController>(*m_session, *m_activity, *m_alerts, *m_player, sources);
        m_host->start();
    }

    // The status is compared so that a refused control request fails here and not later as a
    // puzzling count of plays.
    void setTenantSound(bool on)
    {
        m_standin.control("POST", u"/control/alert-feed/tenant"_s, {{u"set"_s, QJsonObject{{u"alert_sound_enabled"_s, on}}}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

    // The tests that compare list sizes rely on the feed holding just the items passed here; an
    // empty array leaves it empty.
    void addItems(const QJsonArray &items)
    {
        m_standin.control("POST", u"/control/alert-feed/items"_s, {{u"items"_s, items}, {u"market_items"_s, false}});
        QCOMPARE(m_standin.lastControlStatus(), 200);
    }

    // Members are destroyed from last to first, so the controller goes before the objects it was
    // built on and the backend's process goes last.
    test::StandinProcess m_standin;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_preferences;
    MemorySecureStore m_secure;
    std::unique_ptr<SessionStore> m_session;
    std::unique_ptr<ActivityTracker> m_activity;
    std::unique_ptr<PriceAlertService> m_alerts;
    test::FakeAudioLog m_audio;
    std::unique_ptr<AlertSoundPlayer> m_player;
    std::unique_ptr<AlertHostController> m_host;
};

QTEST_GUILESS_MAIN(TestAlertTickerStandin)
#include "test_alert_ticker_standin.moc"
