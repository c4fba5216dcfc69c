#pragma once
// A sound file (WAV, MP3) played by Qt Multimedia's media player on the
// desktop's sound server. It lives on the thread that makes it, which must
// run an event loop (a program's window thread). Make one only where
// soundServerAnswers() said yes.

#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace platform::sound {

class FilePlayer {
public:
    FilePlayer();
    // Ends the sound that plays.
    ~FilePlayer();
    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;

    // Returns at once; the file plays from its start to its end, or until
    // stopped or replaced. A file the player cannot read plays nothing.
    void play(const QString& path);
    void stop();
    bool playing() const;

private:
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace platform::sound
