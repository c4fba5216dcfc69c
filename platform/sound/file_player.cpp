#include "platform/sound/file_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace platform::sound {

FilePlayer::FilePlayer()
    : m_output(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>()) {
    m_player->setAudioOutput(m_output.get());
}

FilePlayer::~FilePlayer() {
    stop();
    m_player->setAudioOutput(nullptr);
}

void FilePlayer::play(const QString& path) {
    stop();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void FilePlayer::stop() {
    m_player->stop();
    m_player->setSource(QUrl());
}

bool FilePlayer::playing() const {
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

} // namespace platform::sound
