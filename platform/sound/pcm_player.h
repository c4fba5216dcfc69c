#pragma once
// One voice of the sound server: plays one PCM source at a time on a
// PulseAudio stream of its own, fed from the client library's thread, so
// that a window's thread only hands sounds over. A new sound replaces the one
// that plays, as the Windows calls the programs were written for do.
//
// Without a server it plays nothing and every call returns at once. Each
// sound that finds no connection connects again, without waiting for it, so
// a server that came up after the player or came back is heard.
//
// No call waits for a server that does not answer: a wait ends once the
// server has said nothing for kServerPatience (a window misses a frame or
// two), and the sound plays on or is let go as it would have been.

#include "platform/sound/pcm_source.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace platform::sound {

// How long a call waits for a server that says nothing. One that runs
// answers within a millisecond or two, on a loaded machine within tens.
inline constexpr std::chrono::milliseconds kServerPatience{50};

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
    // replaced, or the server stopped taking it; or once the server has said
    // nothing for kServerPatience, the sound playing on.
    void playToEnd(std::unique_ptr<PcmSource> source);
    // Returns once nothing of this voice sounds any more, or once the server
    // has said nothing for kServerPatience: what it holds of this voice then
    // ends when it answers again.
    void stop();
    // Whether a sound is sounding: from its first sample handed to the
    // server until its end, a stop or a replacement.
    bool playing() const { return playing_; }

private:
    class Voice;

    std::atomic<bool> playing_{false};
    std::unique_ptr<Voice> voice_;
};

// Opens the client library on a thread of its own, so that a program's
// first voice does not wait for the loader: call it at the start of a
// program that is likely to play. A second call changes nothing.
void prepareVoices();

} // namespace platform::sound
