/*
 * Exercises the settings controller together with a real session, preferences file and sound
 * folder; only the audio, the secure store and the file dialog are replaced. A choice takes its
 * path from m_next, copies that file into m_folder, stores the copy's path and name, and reports
 * the outcome through the message signal. The controller then stays busy until onPickPauseEnded(),
 * which tests call themselves instead of waiting. Most checks compare three places that must
 * agree: the controller's profile, the stored keys and the files on disk.
 */
#include <sys/stat.h>

#include <atomic>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "alerts/alert_sound_files.h"
#include "alerts/alert_sound_player.h"
#include "alerts/alert_sound_profile.h"
#include "alerts/alert_sound_settings.h"
#include "alerts/alert_sounds_controller.h"
#include "await.h"
#include "fake_alert_audio.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/secure_store.h"
#include "foundation/session/session_store.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kEmail = u"trader@example.com"_s;

// Returns the path even when the file could not be opened, and creates no folders, so the parent
// must exist first. The ten bytes are not real audio; choosing such a file still succeeds, because
// playability only shows when a sound is played.
QString makeFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("RIFF sound");
    return path;
}
} // namespace

// The Alert Sounds screen's state: choosing, replacing and dropping a custom sound, the guarded
// store order, and the changes that undo themselves.
class TestAlertSoundsController final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Built in order of dependence: the session needs the store, and the controller needs
        // session, store and player. Signing in comes before load(), since the settings are kept
        // per email.
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->filePath(u"support/alert_sounds"_s);
        m_store = std::make_unique<PreferencesStore>(m_dir->filePath(u"preferences.json"_s));
        m_session = std::make_unique<SessionStore>(m_secure, *m_store);
        test::runTask(m_session->signInSession({.token = u"tok"_s, .email = kEmail}));
        m_player = std::make_unique<AlertSoundPlayer>();
        m_player->setAudioFactory(test::fakeAudioFactory(m_audio));
        m_player->setPreferencesStore(m_store.get());
        m_controller = std::make_unique<AlertSoundsController>(*m_session, *m_store, *m_player, m_folder);
        // Stands in for the file dialog. It reads m_next at the moment of the call, so a test sets
        // the path before choosing; an empty optional is a dialog closed without a choice.
        m_controller->setFilePicker([this]() -> QCoro::Task<std::optional<QString>> { co_return m_next; });
        m_controller->load();
    }

    // Takes things down in the reverse of the order in init(), because the controller refers to
    // the player and the session.
    void cleanup()
    {
        m_controller.reset();
        m_player.reset();
        m_session.reset();
    }

    // Nothing has been stored for this user, so these values come from the code's defaults and a
    // missing key must not count as a load error.
    void aNewUserSeesTheDefaults()
    {
        QVERIFY(!m_controller->isLoading());
        QVERIFY(!m_controller->loadError());
        QVERIFY(m_controller->soundEnabled());
        QVERIFY(!m_controller->isMuted());
        QCOMPARE(m_controller->beepCount(), 1);
        QVERIFY(!m_controller->profile()->hasCustomSound());
    }

    void choosingReplacingAndRestoring()
    {
        QSignalSpy messages(m_controller.get(), &AlertSoundsController::message);
        m_next = makeFile(m_dir->filePath(u"Bell.MP3"_s));
        test::runTask(m_controller->chooseCustomSound());
        QVERIFY(m_controller->isBusy()); // for the short pause after the dialog
        m_controller->onPickPauseEnded();
        QVERIFY(!m_controller->isBusy());
        QCOMPARE(messages.last().first().toString(), alertSoundsText::selected());
        const QString first = *m_controller->profile()->customSoundPath;
        // The copy's extension is put in lower case, while the name shown to the user stays
        // exactly as chosen: Bell.MP3 is kept as a file ending in .mp3.
        QVERIFY(QFileInfo(first).fileName().endsWith(u".mp3"_s));
        QCOMPARE(*m_controller->profile()->customSoundName, u"Bell.MP3"_s);
        QVERIFY(QFile::exists(first));

        m_next = makeFile(m_dir->filePath(u"chime.wav"_s));
        test::runTask(m_controller->chooseCustomSound());
        m_controller->onPickPauseEnded();
        const QString second = *m_controller->profile()->customSoundPath;
        // A replacement gets a new file name instead of overwriting the old copy, so the old sound
        // stays usable until the new one is stored.
        QVERIFY(second != first);
        QVERIFY(!QFile::exists(first)); // at most one copy per user
        QVERIFY(QFile::exists(second));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files).size(), 1);

        // Choosing the same copy again deletes nothing.
        adoptCustomAlertSound(*m_store, kEmail, second, u"chime.wav"_s, m_folder);
        // Here the previous path and the new one are the same, so clearing away the previous copy
        // without comparing them would delete the sound in use.
        QVERIFY(QFile::exists(second));

        // Going back to the default removes both the copy and its stored path; leaving either
        // would mean a stray file or a path that leads nowhere.
        m_controller->useDefaultSound();
        QVERIFY(!QFile::exists(second));
        QVERIFY(!m_controller->profile()->hasCustomSound());
        QVERIFY(!m_store->contains(alertSoundPrefKey(alert_sound_key::path, kEmail)));
        QCOMPARE(messages.last().first().toString(), alertSoundsText::restored());
        // The chosen file itself is never touched.
        QVERIFY(QFile::exists(m_dir->filePath(u"chime.wav"_s)));
    }

    void noChoiceOnlyEndsTheBusyPause()
    {
        QSignalSpy messages(m_controller.get(), &AlertSoundsController::message);
        m_next.reset();
        test::runTask(m_controller->chooseCustomSound());
        m_controller->onPickPauseEnded();
        // Closing the dialog is neither a success nor a failure, so the user is told nothing.
        QVERIFY(messages.isEmpty());
        QVERIFY(!m_controller->profile()->hasCustomSound());
    }

    void anUnreadableFileKeepsTheOldSound()
    {
        QSignalSpy messages(m_controller.get(), &AlertSoundsController::message);
        m_next = makeFile(m_dir->filePath(u"a.wav"_s));
        test::runTask(m_controller->chooseCustomSound());
        m_controller->onPickPauseEnded();
        const QString kept = *m_controller->profile()->customSoundPath;
        // This file is never created, so the copy fails before the store or the old sound is
        // touched.
        m_next = m_dir->filePath(u"missing.ogg"_s);
        test::runTask(m_controller->chooseCustomSound());
        m_controller->onPickPauseEnded();
        QCOMPARE(messages.last().first().toString(), alertSoundsText::unusable());
        QCOMPARE(*m_controller->profile()->customSoundPath, kept);
        QCOMPARE(m_store->getString(alertSoundPrefKey(alert_sound_key::path, kEmail)), std::optional(kept));
        QVERIFY(QFile::exists(kept));
    }

    // The copy runs on a worker: here it waits for a release that only this thread's event loop
    // can give, which a copy on this thread would never see.
    void theCopyRunsOffTheScreensThread()
    {
        QSemaphore release;
        // Atomic because the worker writes it and this thread reads it.
        std::atomic<QThread *> copiedOn{nullptr};
        m_controller->setSoundCopier([&](QString chosen, QString folder, qint64 micros) {
            copiedOn = QThread::currentThread();
            // If the copy ran on this thread, it would block the event loop and the timer below
            // could not fire. The 10 s limit then turns what would be a hang into a failed test.
            if (!release.tryAcquire(1, 10000))
                throw GeneralFailure(u"never released"_s);
            return copyAlertSoundFile(chosen, folder, micros);
        });
        m_next = makeFile(m_dir->filePath(u"bell.wav"_s));
        QSignalSpy messages(m_controller.get(), &AlertSoundsController::message);
        QCoro::Task<> choosing = m_controller->chooseCustomSound();
        QVERIFY(!choosing.isReady());
        // A zero timer fires only once the event loop turns, which first happens inside runTask,
        // after the check that the task is still waiting.
        QTimer::singleShot(0, this, [&release] { release.release(); });
        // The copier holds references to the semaphore and the thread pointer above, so the task
        // must finish before this function returns.
        test::runTask(std::move(choosing));
        QVERIFY(copiedOn.load() && copiedOn.load() != QThread::currentThread());
        QCOMPARE(messages.last().first().toString(), alertSoundsText::selected());
        QVERIFY(m_controller->profile()->hasCustomSound());
    }

    // Devices, FIFOs, folders and files over the cap: the message, the old sound kept, no copy left.
    void refusedFilesKeepTheOldSound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("2 GiB") << u"huge"_s;
        // Reading this device never reaches an end, so a copy that simply read to the end would
        // not stop.
        QTest::newRow("/dev/zero") << u"/dev/zero"_s;
        QTest::newRow("/dev/null") << u"/dev/null"_s;
        // Opening a FIFO for reading normally blocks until a writer appears, and none does here,
        // so a plain open could hang the worker.
        QTest::newRow("a FIFO") << u"fifo"_s;
        QTest::newRow("a directory") << u"directory"_s;
    }
    void refusedFilesKeepTheOldSound()
    {
        QFETCH(QString, kind);
        m_next = makeFile(m_dir->filePath(u"kept.wav"_s));
        test::runTask(m_controller->chooseCustomSound());
        m_controller->onPickPauseEnded();
        const QString kept = *m_controller->profile()->customSoundPath;

        // The two device rows use their kind as the path itself; the other rows replace it with
        // something made in the temporary folder.
        QString chosen = kind;
        if (kind == u"huge") {
            chosen = m_dir->filePath(u"huge.wav"_s);
            QFile file(chosen);
            // The cast comes before the shift because 2 << 30 is 2147483648, one more than a
            // 32-bit int can hold. Resizing sets the length without writing the data out.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(2) << 30));
        } else if (kind == u"fifo") {
            chosen = m_dir->filePath(u"pipe.wav"_s);
            QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
        } else if (kind == u"directory") {
            // The directory is named like a sound file, so the extension alone must not be enough
            // to accept it.
            chosen = m_dir->filePath(u"folder.wav"_s);
            QVERIFY(QDir().mkpath(chosen));
        }
        m_next = chosen;
        // Created after the first choice, so it holds only messages from the refused one.
        QSignalSpy messages(m_controller.get(), &AlertSoundsController::message);
        // Whether the copy ran off this thread is the worker test's; a quick refusal may finish first.
        test::runTask(m_controller->chooseCustomSound());
        m_controller->onPickPauseEnded();
        QCOMPARE(messages.last().first().toString(), alertSoundsText::unusable());
        QCOMPARE(*m_controller->profile()->customSoundPath, kept);
        // Comparing the whole listing also catches a partly written copy left under another name.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{QFileInfo(kept).fileName()});
    }

    // A device without any audio output is told as such, not as a sound that cannot be used.
    void previewFailureSaysWhy_data()
    {
        QTest::addColumn<bool>("noDevice");
        QTest::addColumn<QString>("message");
        QTest::newRow("no audio device") << true << alertSoundsText::noAudioDevice();
        QTest::newRow("a sound that does not play") << false << alertSoundsText::unusable();
    }
    void previewFailureSaysWhy()
    {
        QFETCH(bool, noDevice);
        QFETCH(QString, message);
        m_audio.noDevice = noDevice;
        // The default sound is unplayable in both rows, so there is nothing left to fall back to,
        // and a missing device must still be reported as the reason when both apply.
        m_audio.unplayable = {AlertSoundPlayer::defaultSoundSource()};
        QSignalSpy messages(m_controller.get(), &AlertSoundsController::message);
        test::runTask(m_controller->togglePreview());
        // init() does not replace m_audio, so these flags would carry over into the next row. They
        // are cleared before the checks because a failed check returns from the function.
        m_audio.noDevice = false;
        m_audio.unplayable.clear();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), message);
        QVERIFY(!m_controller->isPreviewing());
    }

    // A store that cannot write: the new copy goes, the old sound and its file stay.
    void aFailedStoreRemovesTheNewCopy()
    {
        const QString old = makeFile(QDir(m_folder).filePath(u"alert_1.wav"_s));
        // The file is written again once the folder is sure to exist, since makeFile cannot create
        // it.
        QVERIFY(QDir().mkpath(m_folder) && QFile::exists(makeFile(old)));
        // A file where the store's folder should be: no write can succeed.
        makeFile(m_dir->filePath(u"blocker"_s));
        PreferencesStore broken(m_dir->filePath(u"blocker/preferences.json"_s));
        // Setting a value does not throw here and the value can be read back from memory; the
        // failed write surfaces as an exception when the sound is adopted.
        broken.setString(alertSoundPrefKey(alert_sound_key::path, kEmail), old);
        const QString copy = makeFile(QDir(m_folder).filePath(u"alert_2.wav"_s));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 adoptCustomAlertSound(broken, kEmail, copy, u"new.wav"_s, m_folder));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(QFile::exists(old));
        // Both keys return to their earlier state: the path to its old value and the name to
        // absent, so the old file is not paired with the new file's name.
        QCOMPARE(broken.getString(alertSoundPrefKey(alert_sound_key::path, kEmail)), std::optional(old));
        QVERIFY(!broken.contains(alertSoundPrefKey(alert_sound_key::name, kEmail)));
    }

    void changesAreStoredAndUndoneOnFailure()
    {
        m_controller->setBeepCount(3);
        QCOMPARE(m_store->getInt(alertSoundPrefKey(alert_sound_key::beepCount, kEmail)), std::optional<qint64>(3));
        // Removed behind the controller's back, which still shows 3. A needless save would put the
        // key back and be noticed.
        m_store->remove(alertSoundPrefKey(alert_sound_key::beepCount, kEmail));
        m_controller->setBeepCount(3); // the value shown: nothing is saved
        QVERIFY(!m_store->contains(alertSoundPrefKey(alert_sound_key::beepCount, kEmail)));

        test::runTask(m_controller->chooseMute(u"1h"_s));
        QVERIFY(m_controller->isMuted());
        QVERIFY(m_store->contains(alertSoundPrefKey(alert_sound_key::mutedUntil, kEmail)));
        // Turning sounds off while muted keeps the stored mute.
        test::runTask(m_controller->setSoundEnabled(false));
        QCOMPARE(m_store->getBool(alertSoundPrefKey(alert_sound_key::enabled, kEmail)), std::optional(false));
        QVERIFY(m_store->contains(alertSoundPrefKey(alert_sound_key::mutedUntil, kEmail)));
        // Ending the mute removes the key instead of storing a time in the past.
        m_controller->resumeSound();
        QVERIFY(!m_controller->isMuted());
        QVERIFY(!m_store->contains(alertSoundPrefKey(alert_sound_key::mutedUntil, kEmail)));
    }

    void anUnreadableProfileShowsItsError()
    {
        // Text under a yes/no key makes the load fail, and the failure is kept as state for the
        // screen instead of being thrown at the caller.
        m_store->setString(alertSoundPrefKey(alert_sound_key::enabled, kEmail), u"yes"_s);
        m_controller->load();
        QVERIFY(m_controller->loadError());
        m_store->remove(alertSoundPrefKey(alert_sound_key::enabled, kEmail));
        m_controller->load(); // Retry
        // A successful load must clear the earlier error, or the screen would go on showing it
        // after a retry.
        QVERIFY(!m_controller->loadError());
    }

private:
    // What others refer to is declared first, so the reverse order of destruction takes the
    // controller before the player, session and stores. m_secure, m_audio and m_next are not
    // rebuilt in init() and keep their values between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    std::unique_ptr<PreferencesStore> m_store;
    MemorySecureStore m_secure;
    std::unique_ptr<SessionStore> m_session;
    test::FakeAudioLog m_audio;
    std::unique_ptr<AlertSoundPlayer> m_player;
    std::unique_ptr<AlertSoundsController> m_controller;
    std::optional<QString> m_next;
};

QTEST_GUILESS_MAIN(TestAlertSoundsController)
#include "test_alert_sounds_controller.moc"
