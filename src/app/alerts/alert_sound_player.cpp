/*
 * Runs alerts and previews as coroutines, each with its own AlertSoundRun, kept in m_active or
 * m_preview. Both load the profile, play the custom file or the chime through playProfileSound,
 * clear their slot if it still holds their run, and release that run. Stopping only signals a run;
 * the coroutine that started it does the tidying when it resumes. After a wait, QPointers tell
 * whether the player and the run still exist.
 */
#include "alerts/alert_sound_player.h"

#include <exception>

#include "alerts/alert_sound_profile.h"
#include "alerts/alert_sound_run.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AlertSoundPlayer &AlertSoundPlayer::instance()
{
    // Held by pointer and never deleted, so no destructor runs at process exit, when the
    // application object may already be gone.
    static auto *player = new AlertSoundPlayer();
    return *player;
}

AlertSoundPlayer::AlertSoundPlayer(QObject *parent)
    : QObject(parent)
{
}

AlertSoundPlayer::~AlertSoundPlayer() = default;

AlertSoundRun *AlertSoundPlayer::activeRun() const
{
    return m_active;
}

AlertSoundRun *AlertSoundPlayer::previewRun() const
{
    return m_preview;
}

bool AlertSoundPlayer::isPreviewing() const
{
    return !m_preview.isNull();
}

QUrl AlertSoundPlayer::defaultSoundSource()
{
    return QUrl(u"qrc:/assets/sounds/default_sound.wav"_s);
}

std::unique_ptr<AlertAudioOutput> AlertSoundPlayer::makeOutput() const
{
    // Each call makes a new output, because a run owns its output and drops it in release().
    return m_factory ? m_factory() : makeMediaAudioOutput();
}

PreferencesStore &AlertSoundPlayer::store() const
{
    return m_store ? *m_store : PreferencesStore::shared();
}

QCoro::Task<> AlertSoundPlayer::playProfileSound(AlertSoundRun *run, QString customPath, int count,
                                                 QString customFailure)
{
    bool fallBack = customPath.isEmpty();
    if (!fallBack) {
        try {
            const QUrl custom = QUrl::fromLocalFile(customPath);
            QCoro::Task<> playing = run->playSoundRepeatedly(custom, count);
            co_await playing;
        } catch (const NoAudioDeviceFailure &) {
            // The default sound has no output either.
            throw;
        } catch (const std::exception &error) {
            debugLog(customFailure + failureText(error));
            // A stop asked for while the custom file was failing also rules out the chime.
            fallBack = !run->stopRequested();
        }
    }
    if (fallBack) {
        const QUrl chime = defaultSoundSource();
        QCoro::Task<> playing = run->playSoundRepeatedly(chime, clampBeepCount(count));
        co_await playing;
    }
}

QCoro::Task<> AlertSoundPlayer::play(QString email)
{
    QPointer self(this);
    const AlertSoundProfile profile = loadAlertSoundProfile(store(), email);
    // Checked before stop(), so an alert that may not sound does not cut off one that is sounding.
    if (!profile.shouldPlay(Clock::now()))
        co_return;
    // This does not wait for the old sound to end: stop() signals and completes at once, and the
    // earlier play() finishes later, after the new run has taken the slot.
    QCoro::Task<> stopping = stop();
    co_await stopping;
    if (!self)
        co_return;
    QPointer<AlertSoundRun> run = new AlertSoundRun(makeOutput(), this);
    m_active = run;
    m_playing.set(true);
    // A failure is kept and rethrown at the end, so the slot and the run are tidied up on failure
    // as well.
    std::exception_ptr failure;
    try {
        const QString custom = profile.hasCustomSound() ? *profile.customSoundPath : QString();
        const QString failure = u"Unable to play custom alert sound: "_s;
        QCoro::Task<> playing = playProfileSound(run, custom, profile.defaultBeepCount, failure);
        co_await playing;
    } catch (...) {
        failure = std::current_exception();
    }
    // If a second play() has replaced the run, the first finds another run in m_active and leaves
    // it alone. Without the comparison it would clear the newer run and report silence while that
    // one plays.
    if (self && m_active == run) {
        m_active = nullptr;
        m_playing.set(false);
    }
    if (run) {
        // The output goes at once, the run itself only from the event loop. run is null here if
        // the player, its parent, has been deleted.
        run->release();
        run->deleteLater();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AlertSoundPlayer::stop()
{
    // m_active and playing() keep their values until play() resumes, so awaiting this is not
    // awaiting the end of the sound.
    if (m_active)
        m_active->requestStop();
    co_return;
}

QCoro::Task<> AlertSoundPlayer::previewAlertSound(QString email)
{
    QPointer self(this);
    QCoro::Task<> stopping = stopAlertSoundPreview();
    co_await stopping;
    if (!self)
        co_return;
    // The profile is read before the player exists; a failure leaves no run behind.
    const AlertSoundProfile profile = loadAlertSoundProfile(store(), email);
    QPointer<AlertSoundRun> run = new AlertSoundRun(makeOutput(), this);
    m_preview = run;
    std::exception_ptr failure;
    try {
        const QString custom = profile.hasCustomSound() ? *profile.customSoundPath : QString();
        const QString failure = u"Unable to preview custom alert sound: "_s;
        QCoro::Task<> playing = playProfileSound(run, custom, profile.defaultBeepCount, failure);
        co_await playing;
    } catch (...) {
        failure = std::current_exception();
    }
    // The same test as in play() protects a newer preview. playing() is not touched, since it
    // reports alerts only.
    if (self && m_preview == run)
        m_preview = nullptr;
    if (run) {
        run->release();
        run->deleteLater();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AlertSoundPlayer::stopAlertSoundPreview()
{
    if (m_preview)
        m_preview->requestStop();
    co_return;
}

} // namespace vantorel
