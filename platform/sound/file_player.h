#pragma once
// A sound file (WAV, MP3) played on the desktop's sound server: decoded by
// libsndfile (sound_file_source.h) on a voice of its own (pcm_player.h),
// which plays nothing where no server answers.

#include "platform/sound/pcm_player.h"

#include <QString>

namespace platform::sound {

class FilePlayer {
public:
    FilePlayer() = default;
    // Ends the sound that plays.
    ~FilePlayer() = default;
    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;

    // Returns at once; the file plays from its start to its end, or until
    // stopped or replaced. A file that cannot be read plays nothing and ends
    // what played.
    void play(const QString& path);
    void stop();
    // Whether a file is sounding: from its first sample handed to the server
    // until its end, a stop or a replacement.
    bool playing() const;

private:
    PcmPlayer voice_;
};

} // namespace platform::sound
