#pragma once

#include <functional>

#include <QString>
#include <QUrl>

namespace vantorel {

// The platform player behind the alert sounds, built as a module of its own that is opened at
// the first sound: QtMultimedia and the dozen libraries it brings are then not loaded at start.
// Plain callbacks, no Qt object, so the module needs nothing of the application library.
class MediaBackend
{
public:
    virtual ~MediaBackend() = default;
    // Plays the source from its start; a restart of the running source reports started at once.
    virtual void play(const QUrl &source) = 0;
    virtual void stop() = 0;

    std::function<void()> onStarted;
    std::function<void()> onFinished;
    std::function<void(const QString &)> onFailed;
    std::function<void()> onNoDevice;
};

// The module's one entry: a new player, or null when the device has no audio output.
using MakeMediaBackend = MediaBackend *(*)();
inline constexpr char kMakeMediaBackendSymbol[] = "vantorel_make_media_backend";

} // namespace vantorel
