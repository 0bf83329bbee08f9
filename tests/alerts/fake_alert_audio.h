#pragma once

#include <memory>

#include <QList>
#include <QTimer>
#include <QUrl>

#include "alerts/alert_audio_output.h"

namespace vantorel::test {

// What every fake player of a test did, kept after the players are gone.
struct FakeAudioLog
{
    QList<QUrl> plays;   // every start, in order
    int stops = 0;       // stop() calls
    int created = 0;
    int alive = 0;
    bool noDevice = false;                 // every play fails at once
    QList<QUrl> unplayable;                // these sources fail to start
    bool finishAtOnce = false;             // a started source ends on the next turn of the loop
};

// A player that starts on the next turn of the event loop and plays until told otherwise.
class FakeAlertAudio final : public AlertAudioOutput
{
public:
    explicit FakeAlertAudio(FakeAudioLog &log)
        : m_log(log)
    {
        ++m_log.created;
        ++m_log.alive;
    }
    ~FakeAlertAudio() override { --m_log.alive; }

    void play(const QUrl &source) override
    {
        if (m_log.noDevice) {
            Q_EMIT noDevice();
            return;
        }
        m_log.plays.append(source);
        QTimer::singleShot(0, this, [this, source] {
            if (m_log.unplayable.contains(source)) {
                Q_EMIT failed(QStringLiteral("cannot decode"));
                return;
            }
            Q_EMIT started();
            if (m_log.finishAtOnce)
                QTimer::singleShot(0, this, [this] { Q_EMIT finished(); });
        });
    }

    void stop() override { ++m_log.stops; }

private:
    FakeAudioLog &m_log;
};

inline AlertAudioFactory fakeAudioFactory(FakeAudioLog &log)
{
    return [&log] { return std::make_unique<FakeAlertAudio>(log); };
}

} // namespace vantorel::test
