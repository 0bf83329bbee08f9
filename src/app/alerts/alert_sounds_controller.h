#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include "alerts/alert_sound_profile.h"

class QTimer;

namespace vantorel {

class AlertSoundPlayer;
class PreferencesStore;
class SessionStore;

// The Alert Sounds screen's state: each change is shown first, saved at once and undone when the
// save fails. Choosing a file and restoring the default hold `busy`; a preview runs on its own.
class AlertSoundsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSoundsController)
public:
    static constexpr std::chrono::milliseconds kPickPause{350};
    using FilePicker = std::function<QCoro::Task<std::optional<QString>>()>;
    // (chosen path, folder, microseconds) -> (copy's path, chosen name); runs on a worker thread.
    using SoundCopier = std::function<std::pair<QString, QString>(QString, QString, qint64)>;

    AlertSoundsController(SessionStore &session, PreferencesStore &store, AlertSoundPlayer &player, QString folder,
                          QObject *parent = nullptr);
    ~AlertSoundsController() override;

    // The platform's file-open dialog with the one "Audio" group, by default.
    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }
    // copyAlertSoundFile, by default.
    void setSoundCopier(SoundCopier copier) { m_copier = std::move(copier); }

    const std::optional<AlertSoundProfile> &profile() const { return m_profile; }
    int beepCount() const { return m_beepCount; }
    bool soundEnabled() const { return m_soundEnabled; }
    const std::optional<QDateTime> &mutedUntil() const { return m_mutedUntil; }
    bool isMuted() const;
    bool isPreviewing() const { return m_previewing; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    // The text of a profile that could not be read, shown with Retry.
    const std::optional<QString> &loadError() const { return m_loadError; }

    void load();
    QCoro::Task<> setSoundEnabled(bool on);
    QCoro::Task<> chooseMute(QString choice);
    void resumeSound();
    void setBeepCount(int count);
    QCoro::Task<> chooseCustomSound();
    void useDefaultSound();
    QCoro::Task<> togglePreview();
    void stopActiveSound();
    // The end of the short pause after a file choice, named so tests need not wait.
    void onPickPauseEnded();

Q_SIGNALS:
    void changed();
    void message(const QString &text);

private:
    QString email() const;

    SessionStore &m_session;
    PreferencesStore &m_store;
    AlertSoundPlayer &m_player;
    QString m_folder;
    FilePicker m_picker;
    SoundCopier m_copier;
    QTimer *m_pickPause = nullptr;
    std::optional<AlertSoundProfile> m_profile;
    std::optional<QString> m_loadError;
    std::optional<QDateTime> m_mutedUntil;
    int m_beepCount = 1;
    bool m_soundEnabled = true;
    bool m_previewing = false;
    bool m_loading = true;
    bool m_busy = false;
};

// Asks the shell's file selector for one file of the "Audio" group.
QCoro::Task<std::optional<QString>> pickAlertSoundFile();

namespace alertSoundsText {
QString unusable();
// When the sound failed because there is no audio output at all.
QString noAudioDevice();
QString selected();
QString restored();
} // namespace alertSoundsText

} // namespace vantorel
