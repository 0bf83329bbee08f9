// The alert sounds' module: a QMediaPlayer with a QAudioOutput on the default device.
#include "alerts/media_backend.h"

#include <memory>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
class QtMediaBackend final : public MediaBackend
{
public:
    QtMediaBackend()
        : m_player(std::make_unique<QMediaPlayer>())
    {
        m_player->setAudioOutput(new QAudioOutput(m_player.get()));
        QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, [this](QMediaPlayer::PlaybackState state) {
            if (state == QMediaPlayer::PlayingState && onStarted)
                onStarted();
        });
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia && onFinished)
                onFinished();
            else if (status == QMediaPlayer::InvalidMedia && onFailed)
                onFailed(u"The sound file cannot be played"_s);
        });
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error, const QString &text) {
            // The last output may have gone since the player was made.
            if (QMediaDevices::audioOutputs().isEmpty()) {
                if (onNoDevice)
                    onNoDevice();
            } else if (onFailed) {
                onFailed(text.isEmpty() ? u"The sound cannot be played"_s : text);
            }
        });
    }

    void play(const QUrl &source) override
    {
        if (m_player->source() == source && m_player->playbackState() == QMediaPlayer::PlayingState) {
            // A restart of the running source: no state change will say it started.
            m_player->setPosition(0);
            if (onStarted)
                onStarted();
            return;
        }
        m_player->setSource(source);
        m_player->setPosition(0);
        m_player->play();
    }

    void stop() override { m_player->stop(); }

private:
    std::unique_ptr<QMediaPlayer> m_player;
};
} // namespace
} // namespace vantorel

// Without any output device the platform's pipeline cannot be built at all: no player then.
extern "C" Q_DECL_EXPORT vantorel::MediaBackend *vantorel_make_media_backend()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return nullptr;
    return new vantorel::QtMediaBackend();
}
