#pragma once

#include <chrono>
#include <memory>

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include "alerts/alert_audio_output.h"

class QTimer;

namespace vantorel {

// One alert sequence or one preview: its audio player, its one-shot stop signal and the two
// timers that bound a play. Each play lasts at most 15 s; a source that has not started within
// 5 s counts as failed.
class AlertSoundRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertSoundRun)
public:
    static constexpr std::chrono::milliseconds kPlayCap{15000};
    static constexpr std::chrono::milliseconds kStartWait{5000};

    AlertSoundRun(std::unique_ptr<AlertAudioOutput> output, QObject *parent = nullptr);
    ~AlertSoundRun() override;

    // Plays the source up to count times; ends early on a stop. A failed play raises
    // GeneralFailure (NoAudioDeviceFailure without any output) and ends the repetition.
    QCoro::Task<> playSoundRepeatedly(QUrl source, int count);
    // One play from the start; true when a stop was asked for.
    QCoro::Task<bool> playSoundOnce(QUrl source);

    // Fires the stop signal (once) and tells the player to stop.
    void requestStop();
    bool stopRequested() const { return m_stopped; }
    // Stops and lets the player go; the run plays nothing afterwards.
    void release();

    AlertAudioOutput *output() const { return m_output.get(); }
    int plays() const { return m_plays; }
    bool isWaitingForStart() const;
    bool isPlaying() const;

    // The timers' actions, named so a test can end a wait at once.
    void onStartWaitExpired();
    void onPlayCapReached();

private:
    friend struct AlertSoundRunWake;
    void wake();

    // The suspended play's coroutine address (kept untyped so this header stays plain for moc).
    void *m_waiting = nullptr;
    std::unique_ptr<AlertAudioOutput> m_output;
    QTimer *m_startTimer = nullptr;
    QTimer *m_capTimer = nullptr;
    bool m_stopped = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_noDevice = false;
    bool m_startTimedOut = false;
    bool m_capReached = false;
    QString m_failure;
    int m_plays = 0;
};

} // namespace vantorel
