/*
 * Opens a path as a PCM source and hands it over to the one voice.
 */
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
    voice_.play(std::move(source));
}

void FilePlayer::stop() {
    // May block until the server lets the stream go or stays silent for kServerPatience.
    voice_.stop();
}

bool FilePlayer::playing() const {
    return voice_.playing();
}

} // namespace platform::sound
