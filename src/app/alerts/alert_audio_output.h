#pragma once

#include <exception>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>

namespace vantorel {

// A sound could not play because the device has no audio output at all (not the sound's fault).
class NoAudioDeviceFailure final : public std::exception
{
public:
    const char *what() const noexcept override { return "No audio output device"; }
};

// One audio player of the platform: plays one source at a time from its start and reports when
// playback has started, reached its end or failed; noDevice() is the failure of a device without
// any audio output. A failure may be reported from within play().
class AlertAudioOutput : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertAudioOutput)
public:
    using QObject::QObject;
    ~AlertAudioOutput() override = default;

    virtual void play(const QUrl &source) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void started();
    void finished();
    void failed(const QString &message);
    void noDevice();
};

using AlertAudioFactory = std::function<std::unique_ptr<AlertAudioOutput>()>;

// QMediaPlayer with a QAudioOutput on the default device. Without any output device every play
// fails at once.
std::unique_ptr<AlertAudioOutput> makeMediaAudioOutput();
// Whether the player's module beside this library can be opened (it is, at the first call).
bool mediaBackendAvailable();

} // namespace vantorel
