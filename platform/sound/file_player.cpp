#include "platform/sound/file_player.h"

#include "platform/sound/sound_file_source.h"

#include <QFile>

namespace platform::sound {

void FilePlayer::play(const QString& path) {
    std::unique_ptr<PcmSource> source = makeSoundFileSource(QFile::encodeName(path).toStdString());
    if (!source) {
        stop();
        return;
    }
    m_voice.play(std::move(source));
}

void FilePlayer::stop() {
    m_voice.stop();
}

bool FilePlayer::playing() const {
    return m_voice.playing();
}

} // namespace platform::sound
