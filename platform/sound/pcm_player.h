#pragma once
// One voice of the sound server: plays one PCM source at a time on a
// PulseAudio stream of its own, fed from the client library's thread, so
// that a window's thread only hands sounds over. A new sound replaces the one
// that plays, as the Windows calls the programs were written for do.
//
// Make a player where soundServerAnswers() said yes; without a server it
// plays nothing and every call returns at once. A sound played after the
// server went away connects again, so a server that came back is heard.

#include "platform/sound/pcm_source.h"

#include <atomic>
#include <memory>

namespace platform::sound {

class PcmPlayer {
public:
    // Connects to the server in the background, so that the first sound
    // starts as quickly as the next.
    PcmPlayer();
    // Ends the sound that plays.
    ~PcmPlayer();
    PcmPlayer(const PcmPlayer&) = delete;
    PcmPlayer& operator=(const PcmPlayer&) = delete;

    // Returns at once; the sound plays until its source ends or it is stopped
    // or replaced.
    void play(std::unique_ptr<PcmSource> source);
    // Returns once the sound was heard to its end, or was stopped or
    // replaced, or the server stopped taking it.
    void playToEnd(std::unique_ptr<PcmSource> source);
    // Returns once nothing of this voice sounds any more.
    void stop();
    // Whether a sound is sounding: from its first sample handed to the
    // server until its end, a stop or a replacement.
    bool playing() const { return playing_; }

private:
    class Voice;

    std::atomic<bool> playing_{false};
    std::unique_ptr<Voice> voice_;
};

} // namespace platform::sound
