#include "alerts/alert_audio_output.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The media player is made at the first play and only where an output device exists: without
// one the platform's pipeline cannot be built at all.
class MediaAudioOutput final : public AlertAudioOutput
{
public:
    void play(const QUrl &source) override
    {
        if (!m_player && !makePlayer()) {
            Q_EMIT noDevice();
            return;
        }
        if (m_player->source() == source && m_player->playbackState() == QMediaPlayer::PlayingState) {
            // A restart of the running source: no state change will say it started.
            m_player->setPosition(0);
            Q_EMIT started();
            return;
        }
        m_player->setSource(source);
        m_player->setPosition(0);
        m_player->play();
    }

    void stop() override
    {
        if (m_player)
            m_player->stop();
    }

private:
    bool makePlayer()
    {
        if (QMediaDevices::audioOutputs().isEmpty())
            return false;
        m_player = new QMediaPlayer(this);
        m_player->setAudioOutput(new QAudioOutput(m_player));
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            if (state == QMediaPlayer::PlayingState)
                Q_EMIT started();
        });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                Q_EMIT finished();
            else if (status == QMediaPlayer::InvalidMedia)
                Q_EMIT failed(u"The sound file cannot be played"_s);
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
            // The last output may have gone since the player was made.
            if (QMediaDevices::audioOutputs().isEmpty())
                Q_EMIT noDevice();
            else
                Q_EMIT failed(text.isEmpty() ? u"The sound cannot be played"_s : text);
        });
        return true;
    }

    QMediaPlayer *m_player = nullptr;
};
} // namespace

std::unique_ptr<AlertAudioOutput> makeMediaAudioOutput()
{
    return std::make_unique<MediaAudioOutput>();
}

} // namespace vantorel
