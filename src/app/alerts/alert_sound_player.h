#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "alerts/alert_audio_output.h"
#include "foundation/observable.h"

namespace vantorel {

class AlertSoundRun;
class PreferencesStore;

// The process-wide alert sound: plays a user's sound as their profile says (re-read for every
// sound), can be stopped at any moment and tells whether an alert sound is playing. Previews
// have their own slot: a preview and an alert may sound together and neither stops the other.
class AlertSoundPlayer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSoundPlayer)
public:
    // Created on first use; lives for the whole process.
    static AlertSoundPlayer &instance();
    explicit AlertSoundPlayer(QObject *parent = nullptr);
    ~AlertSoundPlayer() override;

    // The application's chime (the asset that stands for "sounds/default_sound.mp3").
    static QUrl defaultSoundSource();

    // Tests hand in fakes; the defaults are the platform's player and the shared store.
    void setAudioFactory(AlertAudioFactory factory) { m_factory = std::move(factory); }
    void setPreferencesStore(PreferencesStore *store) { m_store = store; }

    // Plays the user's sound defaultBeepCount times; nothing when sounds are off or muted (a
    // running sound is left alone). Completes when the sequence ends or is stopped. A custom file
    // that fails is logged and the default sound plays instead; any other failure propagates.
    QCoro::Task<> play(QString email);
    // Stops the alert sequence, if any.
    QCoro::Task<> stop();
    const Observable<bool> &playing() const { return m_playing; }

    // Plays the user's sound also when sounds are off or muted; completes when the preview ends.
    QCoro::Task<> previewAlertSound(QString email);
    QCoro::Task<> stopAlertSoundPreview();
    bool isPreviewing() const;

    // The running sequence's and preview's runs, for tests that drive their timers.
    AlertSoundRun *activeRun() const;
    AlertSoundRun *previewRun() const;

private:
    std::unique_ptr<AlertAudioOutput> makeOutput() const;
    PreferencesStore &store() const;
    // Custom file first (logged with `customFailure` and replaced by the default on failure).
    QCoro::Task<> playProfileSound(AlertSoundRun *run, QString customPath, int count, QString customFailure);

    AlertAudioFactory m_factory;
    PreferencesStore *m_store = nullptr;
    QPointer<AlertSoundRun> m_active;
    QPointer<AlertSoundRun> m_preview;
    Observable<bool> m_playing{false};
};

} // namespace vantorel
