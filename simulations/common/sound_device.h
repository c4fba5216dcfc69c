#pragma once
// The simulations' sounds made heard: while a SoundDevice lives, the
// process-wide output (sound.h) is a voice of the desktop's sound server.
// Where none answers the sounds are silent and each looks for the server
// again, without waiting, so a server that comes up later is heard from the
// next sound on; a server that hangs holds no sound up (pcm_player.h). The
// voice is opened on a thread of its own, so that a start does not wait for
// the sound library; the first sound does when it comes before it. A
// program holds one from its start to its end, so its sounds end with it.

#include <memory>

namespace simulations::common {

class SoundOutput;

class SoundDevice {
public:
    struct AskLater {};

    // Opens the voice at once.
    SoundDevice();
    // Opens it at Ask() or at the first sound, whichever comes first: a
    // start that asks after its first window has painted does not pay for
    // opening the sound library before it.
    explicit SoundDevice(AskLater);
    // Ends what plays and puts the previous output back.
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void Ask();

    // Whether a sound server answers now, asked at the call (at most a
    // second).
    bool audible() const;

    class Opening;

private:
    std::shared_ptr<Opening> m_opening;
    std::unique_ptr<SoundOutput> m_previous;
};

} // namespace simulations::common
