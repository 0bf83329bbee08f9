/*
 * Drives the alert ticker as a real widget, from the announcements it loads to what shows on the
 * strip and what a tap opens. Each test fills m_items first and then calls open(), which builds a
 * controller on stub sources and a host on top of it. Loading is asynchronous, so results are
 * waited for with the QTRY macros. The signed-in session, the player and its fake audio are shared
 * by the whole class, while the alert service and the host are new for each test.
 */
#include <QJsonArray>
#include <QTest>
#include <QToolButton>

#include "alerts/alert_host.h"
#include "alerts/alert_host_controller.h"
#include "alerts/alert_sound_player.h"
#include "alerts/alert_ticker_strip.h"
#include "alerts/price_alert_service.h"
#include "auth_fixture.h"
#include "fake_alert_audio.h"
#include "foundation/session/activity_tracker.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

// The ticker host as a widget: no strip without items, the stop button, and what a tap opens.
class TestAlertHost final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<test::AuthFixture>(u"https://127.0.0.1:9"_s);
        test::runTask(m_fixture->session.signInSession({.token = u"tok"_s, .email = u"a@b.c"_s}));
        m_player.setAudioFactory(test::fakeAudioFactory(m_audio));
        m_player.setPreferencesStore(&m_fixture->preferences);
        m_fixture->root->resize(900, 600);
        m_fixture->root->show();
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void init()
    {
        m_items = {};
        m_alerts = std::make_unique<PriceAlertService>();
    }

    // The host goes first, before the alert service its controller was built with. Deleting it is
    // harmless if a test failed before open(), since the QPointer is then null. Replacing the
    // pages drops whatever a tap pushed, so the next test starts from a single page.
    void cleanup()
    {
        delete m_host;
        m_fixture->root->navigator()->replaceAll(new QWidget);
        m_alerts.reset();
    }

    void nothingListedMeansNoStripUntilAFiring()
    {
        // An item without text is remembered but not shown.
        m_items = {QJsonObject{{u"alert_key"_s, u"silent:1"_s}}};
        open();
        // Waiting for the key proves that the load has been handled. Without it the height of 0
        // below could simply mean that nothing had arrived yet.
        QTRY_VERIFY(m_host->controller().hasSeen(u"silent:1"_s));
        QCOMPARE(m_host->height(), 0);
        QVERIFY(!m_host->strip()->isVisibleTo(m_host));
        m_alerts->recordFiredNotice(PriceAlert::fromJson(QJsonObject{{u"id"_s, 3}, {u"symbol"_s, u"ETH"_s},
                                                                     {u"direction"_s, u"DOWN"_s},
                                                                     {u"target_price"_s, u"3000"_s}}),
                                    2, false, 2999.0);
        // The firing alone brings the strip up, as the silent item still does not count. Its
        // symbol ETH is written as a pair and DOWN becomes "has fallen to".
        QTRY_COMPARE(m_host->strip()->entries().size(), 1);
        QCOMPARE(m_host->height(), 38);
        QVERIFY(m_host->strip()->entries().first().text.startsWith(u"ETH/USDT has fallen to "_s));
    }

    void theStopButtonFollowsThePlayer()
    {
        m_items = {QJsonObject{{u"alert_key"_s, u"note:1"_s}, {u"message"_s, u"Hello"_s}}};
        open();
        QTRY_COMPARE(m_host->strip()->entries().size(), 1);
        QTRY_VERIFY(m_host->stopButton()->isVisible()); // the first load sounds
        QCOMPARE(m_host->stopButton()->toolTip(), u"Stop sound"_s);
        QTest::mouseClick(m_host->stopButton(), Qt::LeftButton);
        // Stopping takes a turn of the event loop, so the player's state is polled. The button is
        // then checked without a wait: it has to be hidden as soon as the player reports silence.
        QTRY_VERIFY(!m_player.playing().value());
        QVERIFY(!m_host->stopButton()->isVisible());
    }

    void tapsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("pushes");
        // An early signal opens the coin's Market Confirmation page.
        QTest::newRow("early signal") << u"early-signal:1"_s << true << true;
        QTest::newRow("registration review without params") << u"registration-review:2"_s << true << true;
        QTest::newRow("market collapse") << u"market-collapse:3"_s << true << true;
        QTest::newRow("premium trade is plain") << u"manual-trade:4"_s << false << false;
        QTest::newRow("any other is plain") << u"note:5"_s << false << false;
    }

    void tapsOpenTheirPages()
    {
        QFETCH(QString, key);
        QFETCH(bool, opens);
        QFETCH(bool, pushes);
        m_items = {QJsonObject{{u"alert_key"_s, key}, {u"message"_s, u"Item"_s}, {u"symbol"_s, u"BTC"_s}}};
        open();
        QTRY_COMPARE(m_host->strip()->entries().size(), 1);
        QCOMPARE(m_host->strip()->entries().first().link, opens);
        // The depth is taken after loading and just before the tap, so only the page pushed by the
        // tap is counted.
        const int depth = m_fixture->root->navigator()->depth();
        m_host->activateEntry(0);
        QCOMPARE(m_fixture->root->navigator()->depth(), depth + (pushes ? 1 : 0));
    }

private:
    void open()
    {
        // The stub reads m_items when it is called, not when it is built, so a test has to set the
        // items before the load runs. Both settings sources answer with an empty object, which
        // leaves the host on its defaults.
        AlertTickerSources sources{
            .announcements = [this](QString, QString) -> QCoro::Task<QJsonObject> {
                co_return QJsonObject{{u"data"_s, m_items}};
            },
            .displaySettings = []() -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; },
            .tenantSettings = [](QString) -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; },
        };
        auto *controller = new AlertHostController(m_fixture->session, m_activity, *m_alerts, m_player, sources);
        m_host = new AlertHost(m_fixture->services, controller, m_player);
        // The host is given the full strip height here, so the height of 0 in the first test is
        // the host's own doing.
        m_host->resize(800, 38);
        m_host->show();
    }

    std::unique_ptr<test::AuthFixture> m_fixture;
    test::FakeAudioLog m_audio;
    AlertSoundPlayer m_player;
    ActivityTracker m_activity;
    std::unique_ptr<PriceAlertService> m_alerts;
    QPointer<AlertHost> m_host;
    QJsonArray m_items;
};

QTEST_MAIN(TestAlertHost)
#include "test_alert_host.moc"
