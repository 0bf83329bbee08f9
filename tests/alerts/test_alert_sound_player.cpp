/*
 * Drives one AlertSoundPlayer against a real preferences file and a fake audio backend, then reads
 * back what the backend recorded. A test writes preferences first, because play() is given only an
 * email and reads the rest from the store, then sets flags in the shared log that decide whether
 * fake sounds finish, fail or find no device. play() returns a coroutine: runTask drives it to its
 * end, while tests about a running sound hold the task and wait for activeRun(). Time limits are
 * triggered by calling the run's handlers directly, so no test sits through a real timeout.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "alerts/alert_audio_output.h"
#include "alerts/alert_sound_player.h"
#include "alerts/alert_sound_profile.h"
#include "alerts/alert_sound_run.h"
#include "await.h"
#include "fake_alert_audio.h"
#include "fake_clock.h"
#include "foundation/settings/preferences_store.h"
#include "log_capture.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::FakeAudioLog;

namespace {
const QString kEmail = u"trader@example.com"_s;
} // namespace

// The alert sound player over fake audio players: how often, whether at all, falling back,
// the 15 s cap, stopping, and no audio device.
class TestAlertSoundPlayer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest uses one object for all test functions and data rows, so everything is rebuilt here.
    // The log is replaced before the factory is made from it, and later changes to its flags still
    // reach the players.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_log = FakeAudioLog();
        m_player = std::make_unique<AlertSoundPlayer>();
        m_player->setAudioFactory(test::fakeAudioFactory(m_log));
        m_player->setPreferencesStore(m_store.get());
    }

    void cleanup()
    {
        // The player goes while the store and log it works with still exist.
        m_player.reset();
        // Objects released with deleteLater() wait for the event loop; sending those events now
        // ends them before the next init() replaces the log.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void beepCounts_data()
    {
        QTest::addColumn<int>("stored"); // -1: none stored
        QTest::addColumn<int>("plays");
        QTest::newRow("absent") << -1 << 1;
        QTest::newRow("0 reads as 1") << 0 << 1;
        // The accepted range ends at 5, and a value outside it is not clamped: 6 gives 1 play, not
        // 5.
        QTest::newRow("6 reads as 1") << 6 << 1;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("5") << 5 << 5;
    }

    void beepCounts()
    {
        QFETCH(int, stored);
        QFETCH(int, plays);
        if (stored >= 0)
            m_store->setInt(alertSoundPrefKey(alert_sound_key::beepCount, kEmail), stored);
        m_log.finishAtOnce = true;
        // The spaces and capitals are deliberate: the count was stored under the plain lower-case
        // address, so the row with 3 gives three plays only if both spellings lead to the same
        // key.
        test::runTask(m_player->play(u" Trader@Example.com "_s));
        QCOMPARE(m_log.plays.size(), plays);
        for (const QUrl &source : std::as_const(m_log.plays))
            QCOMPARE(source, AlertSoundPlayer::defaultSoundSource());
        QVERIFY(!m_player->playing().value());
        // Players may be let go a little after the task ends, hence the retrying check.
        QTRY_COMPARE(m_log.alive, 0);
    }

    void whetherItPlays_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("muteMinutes"); // from now; 0: none
        QTest::addColumn<bool>("plays");
        QTest::newRow("on, not muted") << true << 0 << true;
        QTest::newRow("off") << false << 0 << false;
        QTest::newRow("muted a minute more") << true << 1 << false;
        QTest::newRow("a mute that has ended") << true << -1 << true;
    }

    void whetherItPlays()
    {
        QFETCH(bool, enabled);
        QFETCH(int, muteMinutes);
        QFETCH(bool, plays);
        test::FakeClock clock;
        m_store->setBool(alertSoundPrefKey(alert_sound_key::enabled, kEmail), enabled);
        const QString muteKey = alertSoundPrefKey(alert_sound_key::mutedUntil, kEmail);
        // The mute is stored as an end time in milliseconds since the epoch. With -1 the offset is
        // 60 * -1 = -60 s, a mute that ended a minute ago; with 1 it ends 60 s from now.
        if (muteMinutes != 0)
            m_store->setInt(muteKey, clock.now().addSecs(60 * muteMinutes).toMSecsSinceEpoch());
        m_log.finishAtOnce = true;
        test::runTask(m_player->play(kEmail));
        QCOMPARE(m_log.plays.size(), plays ? 1 : 0);
        // An ended mute is left where it is.
        QCOMPARE(m_store->contains(muteKey), muteMinutes != 0);
        // The preview plays whatever the switch and the mute say.
        m_log.plays.clear();
        test::runTask(m_player->previewAlertSound(kEmail));
        QCOMPARE(m_log.plays.size(), 1);
    }

    void aSilencedProfileLeavesARunningSoundAlone()
    {
        // finishAtOnce stays off, so this sound keeps running until something stops it.
        QCoro::Task<> first = m_player->play(kEmail);
        QTRY_VERIFY(m_player->activeRun() && m_player->activeRun()->isPlaying());
        m_store->setBool(alertSoundPrefKey(alert_sound_key::enabled, kEmail), false);
        test::runTask(m_player->play(kEmail));
        QVERIFY(m_player->playing().value());
        // The silenced alert must return before it reaches the step that stops the previous sound.
        QCOMPARE(m_log.stops, 0);
        test::runTask(m_player->stop());
        QTRY_VERIFY(!m_player->playing().value());
    }

    void aDeletedCustomFileFallsBack()
    {
        const QString path = m_dir->filePath(u"alert_sounds/alert_1.wav"_s);
        m_store->setString(alertSoundPrefKey(alert_sound_key::path, kEmail), path);
        m_store->setInt(alertSoundPrefKey(alert_sound_key::beepCount, kEmail), 2);
        // The log lists attempts, including failed ones. With count 2 the custom file is tried
        // once and fails, then the default sound gets the full count: 1 + 2 = 3 entries.
        m_log.unplayable = {QUrl::fromLocalFile(path)};
        m_log.finishAtOnce = true;
        test::LogCapture log;
        test::runTask(m_player->play(kEmail));
        QCOMPARE(m_log.plays, (QList<QUrl>{QUrl::fromLocalFile(path), AlertSoundPlayer::defaultSoundSource(),
                                          AlertSoundPlayer::defaultSoundSource()}));
        QVERIFY(log.lines.contains(u"Unable to play custom alert sound: Exception: cannot decode"_s));
    }

    // A 40 s sound with beep count 2: it starts, restarts at the 15 s cap and is silenced at the
    // second cap, when its player is let go.
    void aLongSoundIsCutAtEachCap()
    {
        const QString path = m_dir->filePath(u"alert_2.mp3"_s);
        m_store->setString(alertSoundPrefKey(alert_sound_key::path, kEmail), path);
        m_store->setInt(alertSoundPrefKey(alert_sound_key::beepCount, kEmail), 2);
        QCoro::Task<> playing = m_player->play(kEmail);
        QTRY_VERIFY(m_player->activeRun() && m_player->activeRun()->isPlaying());
        // The pointer belongs to the player. It is read once and used for both caps, so the same
        // run has to live through the restart.
        AlertSoundRun *run = m_player->activeRun();
        QCOMPARE(m_log.plays.size(), 1);
        run->onPlayCapReached();
        QTRY_COMPARE(m_log.plays.size(), 2);
        QCOMPARE(m_log.created, 1); // the restart uses the same player
        QTRY_VERIFY(run->isPlaying());
        // This is the second of two beeps, so the cap ends the run instead of starting a third
        // play.
        run->onPlayCapReached();
        QTRY_VERIFY(!m_player->playing().value());
        QTRY_COMPARE(m_log.alive, 0);
        QCOMPARE(m_log.plays.size(), 2);
    }

    void stopDuringTheFirstOfThreeBeeps()
    {
        m_store->setInt(alertSoundPrefKey(alert_sound_key::beepCount, kEmail), 3);
        QCoro::Task<> playing = m_player->play(kEmail);
        QTRY_VERIFY(m_player->activeRun() && m_player->activeRun()->isPlaying());
        QVERIFY(m_player->playing().value());
        test::runTask(m_player->stop());
        QTRY_VERIFY(!m_player->playing().value());
        // Gives the event loop time to start a second beep, which would then show up in the count
        // below.
        QTest::qWait(20);
        QCOMPARE(m_log.plays.size(), 1);
        QVERIFY(m_log.stops >= 1);
        // Stopping while nothing plays does nothing.
        test::runTask(m_player->stop());
    }

    void aSecondAlertStopsTheFirst()
    {
        m_store->setInt(alertSoundPrefKey(alert_sound_key::beepCount, kEmail), 2);
        QCoro::Task<> first = m_player->play(kEmail);
        QTRY_VERIFY(m_player->activeRun() && m_player->activeRun()->isPlaying());
        // Set only once the first sound is playing, so that one is still unfinished when the
        // second alert arrives.
        m_log.finishAtOnce = true;
        test::runTask(m_player->play(kEmail));
        // One play of the first, then the second's full count.
        QCOMPARE(m_log.plays.size(), 3);
        QVERIFY(!m_player->playing().value());
    }

    void noDeviceFailsAtOnce()
    {
        m_log.noDevice = true;
        test::LogCapture log;
        // A missing device has its own exception type, which lets callers tell it from a sound
        // that cannot be decoded.
        QVERIFY_THROWS_EXCEPTION(NoAudioDeviceFailure, test::runTask(m_player->play(kEmail), 2000));
        QVERIFY(!m_player->playing().value());
        QVERIFY_THROWS_EXCEPTION(NoAudioDeviceFailure, test::runTask(m_player->previewAlertSound(kEmail), 2000));
        QVERIFY(!m_player->isPreviewing());
    }

    void aSoundThatNeverStartsFails()
    {
        m_log.noDevice = false;
        m_log.unplayable.clear();
        QCoro::Task<> playing = m_player->play(kEmail);
        // A plain check, not a retrying one: play() runs up to its first wait before returning,
        // and turning the event loop here would let the fake start.
        QVERIFY(m_player->activeRun());
        // The fake starts on the next turn; before that, the bounded wait runs out.
        m_player->activeRun()->onStartWaitExpired();
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(std::move(playing)));
        QVERIFY(!m_player->playing().value());
    }

    // The platform player is a module opened at the first sound; a build or install that leaves
    // it out would silence every alert as if the device had no output.
    void thePlatformPlayerIsFoundBesideTheLibrary()
    {
        QVERIFY(mediaBackendAvailable());
        const std::unique_ptr<AlertAudioOutput> output = makeMediaAudioOutput();
        QVERIFY(output);
    }

    void aWrongStoredTypeIsAFailure()
    {
        m_store->setString(alertSoundPrefKey(alert_sound_key::beepCount, kEmail), u"three"_s);
        QVERIFY_THROWS_EXCEPTION(std::exception, loadAlertSoundProfile(*m_store, kEmail));
        QVERIFY_THROWS_EXCEPTION(std::exception, test::runTask(m_player->play(kEmail)));
        // Text under a number's key is an error, unlike the number 0, which reads as 1. The
        // profile is loaded before any audio player is created, so nothing has to be released.
        QCOMPARE(m_log.created, 0);
    }

    void aPreviewAndAnAlertAreApart()
    {
        // Alerts and previews have separate runs, so each stop call must end its own sound and
        // leave the other playing.
        QCoro::Task<> preview = m_player->previewAlertSound(kEmail);
        QTRY_VERIFY(m_player->previewRun() && m_player->previewRun()->isPlaying());
        QCoro::Task<> alert = m_player->play(kEmail);
        QTRY_VERIFY(m_player->activeRun() && m_player->activeRun()->isPlaying());
        QVERIFY(m_player->isPreviewing());
        test::runTask(m_player->stop());
        QTRY_VERIFY(!m_player->playing().value());
        QVERIFY(m_player->isPreviewing());
        test::runTask(m_player->stopAlertSoundPreview());
        QTRY_VERIFY(!m_player->isPreviewing());
    }

private:
    // Members are destroyed in reverse order, so the player goes before the log, store and folder
    // declared above it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PreferencesStore> m_store;
    FakeAudioLog m_log;
    std::unique_ptr<AlertSoundPlayer> m_player;
};

// Runs with a core application only: there is an event loop for the coroutines but no need for a
// display.
QTEST_GUILESS_MAIN(TestAlertSoundPlayer)
#include "test_alert_sound_player.moc"
