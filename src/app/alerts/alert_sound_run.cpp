/*
 * Plays a source as a coroutine that waits in two phases: for the start, bounded by kStartWait,
 * then for the end, bounded by kPlayCap. Output signals, timers and requestStop() set a flag and
 * call wake(), which queues the resumption; the loops in playSoundOnce then judge the flags.
 * playSoundRepeatedly chains such plays until one reports a stop or throws.
 */
#include "alerts/alert_sound_run.h"

#include <coroutine>

#include <QPointer>
#include <QTimer>

#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The play's wait: resumed from the event loop after any wake, never inside the call that woke
// it, so a player or a run that goes away there is not touched afterwards.
struct AlertSoundRunWake
{
    AlertSoundRun *run;
    bool await_ready() const noexcept { return false; }
    // There is room for one waiting coroutine, so two plays on the same run must not overlap.
    void await_suspend(std::coroutine_handle<> waiting) noexcept { run->m_waiting = waiting.address(); }
    void await_resume() const noexcept {}
};

AlertSoundRun::AlertSoundRun(std::unique_ptr<AlertAudioOutput> output, QObject *parent)
    : QObject(parent)
    , m_output(std::move(output))
    , m_startTimer(new QTimer(this))
    , m_capTimer(new QTimer(this))
{
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(kStartWait);
    connect(m_startTimer, &QTimer::timeout, this, &AlertSoundRun::onStartWaitExpired);
    m_capTimer->setSingleShot(true);
    m_capTimer->setInterval(kPlayCap);
    connect(m_capTimer, &QTimer::timeout, this, &AlertSoundRun::onPlayCapReached);
    if (m_output) {
        connect(m_output.get(), &AlertAudioOutput::started, this, [this] {
            m_started = true;
            wake();
        });
        connect(m_output.get(), &AlertAudioOutput::finished, this, [this] {
            m_finished = true;
            wake();
        });
        connect(m_output.get(), &AlertAudioOutput::failed, this, [this](const QString &message) {
            m_failed = true;
            m_failure = message;
            wake();
        });
        connect(m_output.get(), &AlertAudioOutput::noDevice, this, [this] {
            // Set together with m_noDevice because the wait loops test only m_failed; m_noDevice
            // later chooses the exception.
            m_failed = true;
            m_noDevice = true;
            wake();
        });
    }
}

AlertSoundRun::~AlertSoundRun() = default;

void AlertSoundRun::wake()
{
    if (!m_waiting)
        return;
    // Emptying the slot first means a second wake before the resumption does nothing, so the
    // coroutine is not resumed twice. Its flag stays set and is seen by the loop.
    const auto waiting = std::coroutine_handle<>::from_address(std::exchange(m_waiting, nullptr));
    QMetaObject::invokeMethod(this, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
}

bool AlertSoundRun::isWaitingForStart() const
{
    return m_startTimer->isActive();
}

bool AlertSoundRun::isPlaying() const
{
    return m_capTimer->isActive();
}

void AlertSoundRun::onStartWaitExpired()
{
    // Called directly, this finds the timer still running, and isWaitingForStart() would stay true
    // without the stop.
    m_startTimer->stop();
    m_startTimedOut = true;
    wake();
}

void AlertSoundRun::onPlayCapReached()
{
    m_capTimer->stop();
    m_capReached = true;
    wake();
}

void AlertSoundRun::requestStop()
{
    if (m_stopped)
        return;
    // Never reset, so a stopped run stays stopped and later plays return true at once.
    m_stopped = true;
    if (m_output)
        m_output->stop();
    wake();
}

void AlertSoundRun::release()
{
    m_startTimer->stop();
    m_capTimer->stop();
    if (m_output) {
        m_output->stop();
        // With the output gone, a later play on a run that was not stopped throws instead of
        // waiting.
        m_output.reset();
    }
}

QCoro::Task<bool> AlertSoundRun::playSoundOnce(QUrl source)
{
    QPointer self(this);
    if (m_stopped)
        co_return true;
    if (!m_output)
        throw GeneralFailure(u"No audio player"_s);
    // Results of the previous repetition are cleared; m_stopped is left out so that a stop holds
    // across repetitions.
    m_started = m_finished = m_failed = m_noDevice = m_startTimedOut = m_capReached = false;
    ++m_plays;
    // Started before play(), so the time play() itself takes counts too. An output that reports
    // its start inside play() has set the flag already, and the loop is skipped.
    m_startTimer->start();
    m_output->play(source);
    while (!m_started && !m_failed && !m_startTimedOut && !m_stopped) {
        co_await AlertSoundRunWake{this};
        if (!self)
            co_return true;
    }
    m_startTimer->stop();
    // A stop outranks a failure or timeout that arrived with it: the play returns true and does
    // not throw.
    if (m_stopped)
        co_return true;
    // Tested before m_failed, since a missing device sets both flags.
    if (m_noDevice)
        throw NoAudioDeviceFailure();
    if (m_failed)
        throw GeneralFailure(m_failure);
    if (m_startTimedOut)
        throw GeneralFailure(u"The sound did not start"_s);
    // The cap counts from the start of the sound, so one call can wait about 5 + 15 = 20 seconds.
    m_capTimer->start();
    while (!m_finished && !m_failed && !m_capReached && !m_stopped) {
        co_await AlertSoundRunWake{this};
        if (!self)
            co_return true;
    }
    m_capTimer->stop();
    if (m_noDevice && !m_stopped)
        throw NoAudioDeviceFailure();
    if (m_failed && !m_stopped)
        throw GeneralFailure(m_failure);
    // Reaching the cap is no failure: like a natural end it gives false, and the next repetition
    // follows.
    co_return m_stopped;
}

QCoro::Task<> AlertSoundRun::playSoundRepeatedly(QUrl source, int count)
{
    for (int i = 0; i < count; ++i) {
        QCoro::Task<bool> once = playSoundOnce(source);
        // With a count of 3 and a stop during the second play, the third never begins. A count of
        // 0 or less plays nothing.
        if (co_await once)
            co_return;
    }
}

} // namespace vantorel
