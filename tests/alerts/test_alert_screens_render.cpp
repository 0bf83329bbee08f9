/*
 * Draws the alert ticker, the sound, controls and recent-alerts screens and two message bars, and
 * saves each as a picture named after its table row. Beyond the drawing it checks that loads
 * finish, that the ticker holds the expected entries and that the message bars carry the right
 * text. One signed-in fixture, one player and one preference store serve every row, so each row
 * sets language, theme and size itself and clears what an earlier row left behind. The sample
 * announcements come from sampleItems() for both the ticker and the recent list.
 */
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QTest>
#include <QToolButton>

#include "test_paths.h"
#include "alerts/alert_controls_controller.h"
#include "alerts/alert_controls_screen.h"
#include "alerts/alert_host.h"
#include "alerts/alert_host_controller.h"
#include "alerts/alert_sound_player.h"
#include "alerts/alert_sound_profile.h"
#include "alerts/alert_sounds_screen.h"
#include "alerts/alert_sounds_controller.h"
#include "alerts/alert_ticker_strip.h"
#include "alerts/in_app_notification.h"
#include "alerts/price_alert_notification.h"
#include "alerts/price_alert_service.h"
#include "alerts/recent_alerts_controller.h"
#include "alerts/recent_alerts_screen.h"
#include "auth_fixture.h"
#include "fake_alert_audio.h"
#include "foundation/navigation/messenger.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();
const QString kEmail = u"trader@example.com"_s;

// Four announcements from newest to oldest. Three carry a code and parameters, so their wording is
// made in the current language, while the last has a finished message that reads the same in every
// language. They are rebuilt on each call, so no row can alter another's data.
QJsonArray sampleItems()
{
    const auto params = [](const char *direction) {
        return QJsonObject{{u"symbol"_s, u"BTC"_s}, {u"timeframe"_s, u"1h"_s}, {u"role"_s, u"Confirm"_s},
                           {u"direction"_s, QString::fromLatin1(direction)}, {u"readiness_score"_s, 82},
                           {u"entry_price"_s, u"65000"_s}, {u"count"_s, 4}};
    };
    return {
        QJsonObject{{u"alert_key"_s, u"early-signal:1"_s}, {u"message_code"_s, u"early_signal_qualified_alert"_s},
                    {u"message_params"_s, params("BULLISH")}, {u"symbol"_s, u"BTC"_s}, {u"timeframe"_s, u"1h"_s},
                    {u"timestamp"_s, u"2026-12-16 23:40:00"_s}},
        QJsonObject{{u"alert_key"_s, u"macd:2"_s}, {u"message_code"_s, u"macd_crossover"_s},
                    {u"message_params"_s, params("BEARISH")}, {u"symbol"_s, u"ETH"_s},
                    {u"timestamp"_s, u"2026-12-16 23:35:00"_s}},
        QJsonObject{{u"alert_key"_s, u"manual-trade:3"_s}, {u"message_code"_s, u"manual_trade_alert"_s},
                    {u"message_params"_s, params("LONG")}, {u"symbol"_s, u"SOL"_s},
                    {u"timestamp"_s, u"2026-12-16 23:30:00"_s}},
        QJsonObject{{u"alert_key"_s, u"note:4"_s}, {u"message"_s, u"Maintenance window tonight 02:00 UTC"_s},
                    {u"timestamp"_s, u"2026-12-16 23:20:00"_s}},
    };
}
} // namespace

// The ticker and the three screens drawn offscreen in the four languages, both themes and
// both sides of the 600-pixel line; the pictures go to the shots folder for a look.
class TestAlertScreensRender final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(kShotsDir));
        m_fixture = std::make_unique<test::AuthFixture>(u"https://127.0.0.1:9"_s);
        test::runTask(m_fixture->session.signInSession({.token = u"tok"_s, .email = kEmail, .isAdmin = true}));
        m_player.setAudioFactory(test::fakeAudioFactory(m_audio));
        m_player.setPreferencesStore(&m_fixture->preferences);
        m_fixture->root->show();
    }

    // Language and theme are set through static or free functions and outlive a row, so they are
    // put back before the fixture and its widgets go.
    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
        m_fixture.reset();
    }

    void screens_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::Malay, "ms"},
              std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}, std::pair{AppLanguage::TraditionalChinese, "zh_Hant"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
                // 599 is the last width below the line and 1200 lies well above it. With four
                // languages and two themes this makes 16 rows, and a tag such as ms_dark_599
                // becomes part of the picture names.
                for (const int width : {599, 1200})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }

    void screens()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        RootView &root = *m_fixture->root;
        root.resize(width, 720);

        // The ticker with a firing, the sample announcements and the stop button.
        PriceAlertService alerts;
        // Recorded before the host exists, so the firing is already there when the ticker first
        // builds its list.
        alerts.recordFiredNotice(PriceAlert::fromJson(QJsonObject{{u"id"_s, 1}, {u"symbol"_s, u"BTC"_s},
                                                                  {u"direction"_s, u"UP"_s},
                                                                  {u"target_price"_s, u"70000"_s},
                                                                  {u"frequency"_s, u"ONCE"_s}}),
                                 1, true, 70012.5);
        ActivityTracker activity;
        AlertTickerSources sources{
            .announcements = [](QString, QString) -> QCoro::Task<QJsonObject> {
                co_return QJsonObject{{u"data"_s, sampleItems()}};
            },
            .displaySettings = []() -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; },
            .tenantSettings = [](QString) -> QCoro::Task<QJsonObject> { co_return QJsonObject{}; },
        };
        auto *controller = new AlertHostController(m_fixture->session, activity, alerts, m_player, sources);
        auto *ticker = new AlertHost(m_fixture->services, controller, m_player);
        ticker->resize(width, 38);
        ticker->show();
        // The previous row left a mute running for an hour under this account's key. It is removed
        // so that play() can sound and the stop button can appear.
        m_fixture->preferences.remove(alertSoundPrefKey(alert_sound_key::mutedUntil, kEmail));
        // A QCoro task starts running as soon as it is called, so the sound plays on while the
        // picture is taken. What ends it is stop() further down, and that one is waited for.
        QCoro::Task<> sound = m_player.play(kEmail);
        QTRY_VERIFY(ticker->stopButton()->isVisible());
        // One firing and four announcements make five entries; grabbing earlier could catch a
        // half-filled strip.
        QTRY_COMPARE(ticker->strip()->entries().size(), 5);
        QVERIFY(ticker->grab().save(kShotsDir + u"/ticker_"_s + name + u".png"_s));
        test::runTask(m_player.stop());
        QTRY_VERIFY(!ticker->stopButton()->isVisible());
        // The controller was built on the local alerts and activity objects, so the ticker is
        // deleted here, before they go out of scope.
        delete ticker;

        // Alert Sounds with a custom sound, muted.
        m_fixture->preferences.setString(alertSoundPrefKey(alert_sound_key::path, kEmail), u"/tmp/alert_1.mp3"_s);
        m_fixture->preferences.setString(alertSoundPrefKey(alert_sound_key::name, kEmail), u"Morning Bell.MP3"_s);
        // The mute end is stored as milliseconds since the epoch. Counting from the present keeps
        // it in the future whenever the test is run.
        m_fixture->preferences.setInt(alertSoundPrefKey(alert_sound_key::mutedUntil, kEmail),
                                      QDateTime::currentDateTime().addSecs(3600).toMSecsSinceEpoch());
        root.navigator()->replaceAll(new AlertSoundsScreen(m_fixture->services, m_fixture->preferences, m_player,
                                                           m_dir.path()));
        // Turns the event loop so that layout and pending repaints are done before the grab.
        QTest::qWait(30);
        QVERIFY(root.grab().save(kShotsDir + u"/sounds_"_s + name + u".png"_s));

        auto *controls = new AlertControlsScreen(m_fixture->services);
        root.navigator()->replaceAll(controls);
        // This screen loads through the fixture's services, not through a stub, so it gets 20 s
        // instead of QtTest's usual 5.
        QTRY_VERIFY_WITH_TIMEOUT(!controls->controller().isLoading(), 20000);
        // A message raised during the load would lie over the picture, so it is cleared. This test
        // does not depend on a messenger, hence the check for null.
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
        // The controls get a taller window than the other screens; the height goes back to 720
        // before the next one is drawn.
        root.resize(width, 900);
        QTest::qWait(200);
        QVERIFY(root.grab().save(kShotsDir + u"/controls_"_s + name + u".png"_s));

        root.resize(width, 720);
        auto *recent = new RecentAlertsScreen(m_fixture->services, 360);
        // The source is replaced before start(), so the first load already reads the sample items.
        recent->controller().setSource([](QString, QString, int) -> QCoro::Task<QJsonObject> {
            co_return QJsonObject{{u"data"_s, sampleItems()}};
        });
        root.navigator()->replaceAll(recent);
        recent->start();
        QTRY_VERIFY(!recent->controller().isLoading());
        QTest::qWait(30);
        QVERIFY(root.grab().save(kShotsDir + u"/recent_"_s + name + u".png"_s));
        // An empty page takes the last screen's place, so nothing from this row is still loading
        // or painting in the next.
        root.navigator()->replaceAll(new QWidget);
    }

    // The two message bars of the alerts: a preview on a device without audio output, and a
    // firing that no desktop service showed; the pictures go to /tmp/shots/alerts.
    void messageBars_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        for (const auto &[language, languageName] :
             {std::pair{AppLanguage::English, "en"}, std::pair{AppLanguage::SimplifiedChinese, "zh_Hans"}}) {
            for (const auto &[theme, themeName] : {std::pair{ThemeMode::Dark, "dark"}, std::pair{ThemeMode::Light, "light"}}) {
                for (const int width : {599, 1200})
                    QTest::addRow("%s_%s_%d", languageName, themeName, width) << language << theme << width;
            }
        }
    }
    void messageBars()
    {
        QFETCH(AppLanguage, language);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        const QString shots = u"/tmp/shots/alerts"_s;
        QVERIFY(QDir().mkpath(shots));
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        AppLocalizations::setCurrent(language);
        applyTheme(theme);
        RootView &root = *m_fixture->root;
        root.resize(width, 720);
        // Here the messenger is what the test looks at, so a missing one fails at once.
        Messenger *messenger = Messenger::current();
        QVERIFY(messenger);
        messenger->clearAll();

        auto *screen = new AlertSoundsScreen(m_fixture->services, m_fixture->preferences, m_player, m_dir.path());
        root.navigator()->replaceAll(screen);
        // The flag belongs to the audio log shared by the class. It is reset before the comparison
        // below, because a failing QCOMPARE returns at once and would leave later rows without a
        // device.
        m_audio.noDevice = true;
        // runTask() comes back when the preview attempt is over, so the message can be compared
        // without polling.
        test::runTask(screen->controller().togglePreview());
        m_audio.noDevice = false;
        QCOMPARE(messenger->currentText(), alertSoundsText::noAudioDevice());
        QTest::qWait(30);
        QVERIFY(root.grab().save(shots + u"/no_audio_device_"_s + name + u".png"_s));
        messenger->clearAll();

        const PriceAlert alert = PriceAlert::fromJson(QJsonObject{{u"id"_s, 4}, {u"symbol"_s, u"ETH"_s},
                                                                  {u"direction"_s, u"DOWN"_s},
                                                                  {u"target_price"_s, u"2500"_s}});
        // 2499.5 lies below the target of 2500, which fits a DOWN alert. The text is optional and
        // has to be checked before it is dereferenced.
        const std::optional<PriceAlertNotificationText> text
            = priceAlertNotificationText(AppLocalizations::current(), alert, 2499.5);
        QVERIFY(text);
        showInAppNotification(text->title, text->body);
        // Title and body share one bar, joined by a line break.
        QCOMPARE(messenger->currentText(), text->title + u'\n' + text->body);
        QTest::qWait(30);
        QVERIFY(root.grab().save(shots + u"/in_app_notification_"_s + name + u".png"_s));
        messenger->clearAll();
        root.navigator()->replaceAll(new QWidget);
    }

private:
    std::unique_ptr<test::AuthFixture> m_fixture;
    QTemporaryDir m_dir;
    test::FakeAudioLog m_audio;
    // Declared after m_audio and therefore destroyed before it, since the player's factory was
    // made from that log.
    AlertSoundPlayer m_player;
};

QTEST_MAIN(TestAlertScreensRender)
#include "test_alert_screens_render.moc"
