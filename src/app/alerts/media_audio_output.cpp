/*
 * Plays alert sounds through a backend from a separately loaded module, turning its callbacks into
 * this object's signals. The first play() loads the module and makes the backend, which later
 * calls reuse; if either step fails, noDevice() is emitted instead.
 */
#include "alerts/alert_audio_output.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QLibrary>

#include "alerts/media_backend.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The sound module sits beside this library; it is opened once, at the first sound.
MakeMediaBackend mediaBackendMaker()
{
    // The static keeps a null result too, so a module that failed to load is not tried again in
    // this process.
    static const MakeMediaBackend maker = []() -> MakeMediaBackend {
        Dl_info info{};
        // The address of this very function leads dladdr to the file that contains it, and so to
        // the module's directory.
        if (dladdr(reinterpret_cast<void *>(&mediaBackendMaker), &info) == 0 || !info.dli_fname)
            return nullptr;
        // Destroying a QLibrary does not unload it, so the resolved function stays valid after
        // this local is gone.
        QLibrary module(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + u"/libvantorel_media.so"_s);
        if (!module.load())
            return nullptr;
        return reinterpret_cast<MakeMediaBackend>(module.resolve(kMakeMediaBackendSymbol));
    }();
    return maker;
}

// The player is made at the first play and only where an output device exists.
class MediaAudioOutput final : public AlertAudioOutput
{
public:
    void play(const QUrl &source) override
    {
        if (!m_backend && !makeBackend()) {
            Q_EMIT noDevice();
            return;
        }
        m_backend->play(source);
    }

    void stop() override
    {
        if (m_backend)
            m_backend->stop();
    }

private:
    bool makeBackend()
    {
        const MakeMediaBackend make = mediaBackendMaker();
        if (!make)
            return false;
        m_backend.reset(make());
        // Null means no output device was found; m_backend stays empty, so the next play() asks
        // again.
        if (!m_backend)
            return false;
        m_backend->onStarted = [this] { Q_EMIT started(); };
        m_backend->onFinished = [this] { Q_EMIT finished(); };
        m_backend->onFailed = [this](const QString &text) { Q_EMIT failed(text); };
        m_backend->onNoDevice = [this] { Q_EMIT noDevice(); };
        return true;
    }

    std::unique_ptr<MediaBackend> m_backend;
};
} // namespace

std::unique_ptr<AlertAudioOutput> makeMediaAudioOutput()
{
    return std::make_unique<MediaAudioOutput>();
}

// Loads the module if needed but makes no player, so true does not mean that an output device
// exists.
bool mediaBackendAvailable()
{
    return mediaBackendMaker() != nullptr;
}

} // namespace vantorel
