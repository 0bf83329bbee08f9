/*
 * Carries out what the user does on the alert sounds screen and reports back through two signals:
 * changed() for new state and message() for a short text. Simple settings go straight to the save
 * functions, with the old value kept for a rollback. A custom sound takes a longer path: the
 * picker gives a path, the copier copies the file on a worker thread, and adoptCustomAlertSound()
 * stores the copy as the user's sound. load() has to run once before isLoading() turns false. The
 * coroutines hold a QPointer to the controller, because it can be destroyed while they are
 * suspended.
 */
#include "alerts/alert_sounds_controller.h"

#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include "alerts/alert_sound_files.h"
#include "alerts/alert_sound_player.h"
#include "alerts/alert_sound_settings.h"
#include "foundation/clock.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/platform/platform_channel.h"
#include "foundation/platform/platform_services.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/values/off_thread.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace alertSoundsText {
QString unusable()
{
    return AppLocalizations::current().pick(u"Unable to use this alert sound.", u"Tidak dapat menggunakan bunyi amaran ini.",
                                            u"无法使用此提示音。", u"無法使用此提示音。");
}
QString noAudioDevice()
{
    return AppLocalizations::current().pick(u"No audio device is available, so the sound cannot play.",
                                            u"Tiada peranti audio tersedia, jadi bunyi tidak dapat dimainkan.",
                                            u"没有可用的音频设备，无法播放提示音。", u"沒有可用的音訊裝置，無法播放提示音。");
}
QString selected()
{
    return AppLocalizations::current().pick(u"Alert sound selected", u"Bunyi amaran dipilih", u"已选择提示音",
                                            u"已選擇提示音");
}
QString restored()
{
    return AppLocalizations::current().pick(u"Default alert sound restored", u"Bunyi amaran lalai dipulihkan",
                                            u"已恢复默认提示音", u"已還原預設提示音");
}
} // namespace alertSoundsText

// Sends "openFile" over the platform channel with a list of one type group, which names the same
// audio formats by MIME type and by extension.
QCoro::Task<std::optional<QString>> pickAlertSoundFile()
{
    const QVariantMap group{
        {u"label"_s, u"Audio"_s},
        {u"mimeTypes"_s, QStringList{u"audio/mpeg"_s, u"audio/wav"_s, u"audio/mp4"_s, u"audio/aac"_s, u"audio/ogg"_s,
                                     u"audio/aiff"_s, u"audio/x-aiff"_s, u"audio/x-caf"_s}},
        {u"extensions"_s,
         QStringList{u"mp3"_s, u"wav"_s, u"m4a"_s, u"aac"_s, u"ogg"_s, u"aiff"_s, u"aif"_s, u"caf"_s}}};
    const PlatformChannel channel(platform::kFileSelector);
    QCoro::Task<QVariant> asking = channel.invokeMethod(u"openFile"_s, {{u"acceptedTypeGroups"_s, QVariantList{group}}});
    const QVariant answer = co_await asking;
    // A null answer and an empty path both end as nullopt, so the caller has a single "nothing
    // chosen" case.
    const QString path = answer.isNull() ? QString() : answer.toString();
    co_return path.isEmpty() ? std::nullopt : std::optional(path);
}

AlertSoundsController::AlertSoundsController(SessionStore &session, PreferencesStore &store, AlertSoundPlayer &player,
                                             QString folder, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_store(store)
    , m_player(player)
    , m_folder(std::move(folder))
    , m_picker(pickAlertSoundFile)
    , m_copier(copyAlertSoundFile)
    , m_pickPause(new QTimer(this))
{
    // Single shot: each start() gives one onPickPauseEnded() call, 350 ms later.
    m_pickPause->setSingleShot(true);
    m_pickPause->setInterval(kPickPause);
    connect(m_pickPause, &QTimer::timeout, this, &AlertSoundsController::onPickPauseEnded);
}

AlertSoundsController::~AlertSoundsController() = default;

QString AlertSoundsController::email() const
{
    // Asked of the session at each use, so a save goes to the keys of the user signed in at that
    // moment. Without an email the keys are built from an empty string.
    return m_session.email().value_or(QString());
}

bool AlertSoundsController::isMuted() const
{
    // The end itself no longer counts as muted: with an end of 14:00:00, 13:59:59 is muted and
    // 14:00:00 is not. An expired value may stay in m_mutedUntil, so test isMuted() rather than
    // the optional.
    return m_mutedUntil && Clock::now() < *m_mutedUntil;
}

void AlertSoundsController::load()
{
    try {
        // Read into a local first, so that a throw leaves the fields as the last good load set
        // them.
        const AlertSoundProfile profile = loadAlertSoundProfile(m_store, email());
        m_profile = profile;
        m_beepCount = profile.defaultBeepCount;
        m_soundEnabled = profile.soundEnabled;
        m_mutedUntil = profile.mutedUntil;
        m_loadError.reset();
    } catch (const std::exception &error) {
        m_loadError = failureText(error);
    }
    // Cleared after a failure too; the screen tests loading before the error and would otherwise
    // never show the error text.
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> AlertSoundsController::setSoundEnabled(bool on)
{
    QPointer self(this);
    // Kept in the coroutine's frame, so the catch below can put it back after a suspension.
    const bool old = m_soundEnabled;
    m_soundEnabled = on;
    Q_EMIT changed();
    try {
        QCoro::Task<> saving = saveAlertSoundEnabled(m_store, m_player, email(), on);
        co_await saving;
        // Two separate stops: saveAlertSoundEnabled() has already stopped the alert through
        // stop(), and this one ends a preview.
        if (!on) {
            QCoro::Task<> stopping = m_player.stopAlertSoundPreview();
            co_await stopping;
        }
    } catch (const std::exception &) {
        if (self) {
            m_soundEnabled = old;
            Q_EMIT changed();
        }
    }
}

QCoro::Task<> AlertSoundsController::chooseMute(QString choice)
{
    QPointer self(this);
    const std::optional<QDateTime> old = m_mutedUntil;
    m_mutedUntil = muteEnd(choice, Clock::now());
    Q_EMIT changed();
    try {
        // Passes on the end computed above rather than computing it again, so the saved moment is
        // the one on screen.
        QCoro::Task<> saving = saveAlertSoundMute(m_store, m_player, email(), *m_mutedUntil);
        co_await saving;
        QCoro::Task<> stopping = m_player.stopAlertSoundPreview();
        co_await stopping;
    } catch (const std::exception &) {
        if (self) {
            m_mutedUntil = old;
            Q_EMIT changed();
        }
    }
}

void AlertSoundsController::resumeSound()
{
    // Nothing in this function suspends, so the rollback needs no QPointer check, unlike in
    // chooseMute().
    const std::optional<QDateTime> old = m_mutedUntil;
    m_mutedUntil.reset();
    Q_EMIT changed();
    try {
        clearAlertSoundMute(m_store, email());
    } catch (const std::exception &) {
        m_mutedUntil = old;
        Q_EMIT changed();
    }
}

void AlertSoundsController::setBeepCount(int count)
{
    // Choosing the count already shown causes neither a write nor a signal.
    if (count == m_beepCount)
        return;
    m_beepCount = count;
    Q_EMIT changed();
    try {
        saveDefaultBeepCount(m_store, email(), count);
    } catch (const std::exception &) {
        try {
            // The rollback asks the store instead of keeping an old value. If that read throws as
            // well, the field keeps the count just chosen.
            m_beepCount = loadAlertSoundProfile(m_store, email()).defaultBeepCount;
        } catch (const std::exception &) {
        }
        Q_EMIT changed();
    }
}

QCoro::Task<> AlertSoundsController::chooseCustomSound()
{
    QPointer self(this);
    // The flag is set before the first co_await, so a second call made while the dialog is open
    // returns here and opens no second one.
    if (m_busy)
        co_return;
    m_busy = true;
    Q_EMIT changed();
    try {
        QCoro::Task<std::optional<QString>> picking = m_picker();
        const std::optional<QString> chosen = co_await picking;
        if (self && chosen) {
            // Off this thread: a large file or a slow disk must not freeze the screen.
            const QString folder = m_folder;
            // The lambda owns copies of all it needs, since the worker may still run after the
            // controller is gone. The local folder serves the same case in the cleanup below,
            // where m_folder can no longer be read. The stamp is milliseconds times 1000:
            // 1700000000123 becomes 1700000000123000, so its last three digits are always zero.
            QCoro::Task<std::pair<QString, QString>> copying = runOffThread<std::pair<QString, QString>>(
                [copier = m_copier, chosenPath = *chosen, folder, micros = QDateTime::currentMSecsSinceEpoch() * 1000] {
                    return copier(chosenPath, folder, micros);
                });
            const auto [path, name] = co_await copying;
            if (!self) {
                // Nobody adopts the copy any more.
                deleteAlertSoundCopy(path, folder);
                co_return;
            }
            // If this throws, it has already removed the new copy and m_profile still holds the
            // former sound; only the message below follows.
            const AlertSoundProfile profile = adoptCustomAlertSound(m_store, email(), path, name, m_folder);
            m_profile = profile;
            Q_EMIT changed();
            Q_EMIT message(alertSoundsText::selected());
        }
    } catch (const std::exception &) {
        if (self)
            Q_EMIT message(alertSoundsText::unusable());
    }
    // Success, failure and a cancelled dialog all come through here. m_busy stays set until the
    // timer fires, so clicks in the next 350 ms are still refused.
    if (self)
        m_pickPause->start();
}

void AlertSoundsController::onPickPauseEnded()
{
    // A direct call may come while the timer runs; stopping it prevents a second run from the
    // timeout.
    m_pickPause->stop();
    m_busy = false;
    Q_EMIT changed();
}

void AlertSoundsController::useDefaultSound()
{
    if (m_busy)
        return;
    m_busy = true;
    Q_EMIT changed();
    try {
        clearCustomAlertSound(m_store, email(), m_folder);
        // Reached only once the keys are removed, so a failed write leaves the old sound on
        // screen. m_beepCount is a field of its own and keeps the user's count.
        m_profile = AlertSoundProfile();
        Q_EMIT message(alertSoundsText::restored());
    } catch (const std::exception &) {
    }
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<> AlertSoundsController::togglePreview()
{
    QPointer self(this);
    // The first call is still suspended in previewAlertSound() when a second one gets here, so the
    // same action both starts and stops a preview.
    if (m_previewing) {
        QCoro::Task<> stopping = m_player.stopAlertSoundPreview();
        co_await stopping;
        if (self) {
            m_previewing = false;
            Q_EMIT changed();
        }
        co_return;
    }
    m_previewing = true;
    Q_EMIT changed();
    try {
        QCoro::Task<> previewing = m_player.previewAlertSound(email());
        // Handlers are tried in order, so this narrower one has to stand before std::exception to
        // get its own message.
        co_await previewing;
    } catch (const NoAudioDeviceFailure &error) {
        debugLog(u"Unable to play alert sound preview: "_s + QString::fromUtf8(error.what()));
        if (self)
            Q_EMIT message(alertSoundsText::noAudioDevice());
    } catch (const std::exception &error) {
        debugLog(u"Unable to play alert sound preview: "_s + failureText(error));
        if (self)
            Q_EMIT message(alertSoundsText::unusable());
    }
    if (self) {
        m_previewing = false;
        Q_EMIT changed();
    }
}

void AlertSoundsController::stopActiveSound()
{
    // Not awaited: a QCoro task starts running when it is called, and dropping the Task object
    // does not cancel it.
    QCoro::Task<> stopping = m_player.stop();
}

} // namespace vantorel
