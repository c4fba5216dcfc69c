#pragma once
// The simulations' sounds made heard: while a SoundDevice lives, the
// process-wide output (sound.h) is a voice of the desktop's sound server,
// where one answers; elsewhere the output stays silent. The server is asked
// on a thread of its own, so that a start does not wait for its answer; the
// first sound does when it comes before it. A program holds one from its
// start to its end, so its sounds end with it.

#include <memory>

namespace simulations::common {

class SoundOutput;

class SoundDevice {
public:
    struct AskLater {};

    // Asks the server at once.
    SoundDevice();
    // Asks it at Ask() or at the first sound, whichever comes first: a start
    // that asks after its first window has painted does not pay for opening
    // the sound library before it.
    explicit SoundDevice(AskLater);
    // Ends what plays and puts the previous output back.
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void Ask();

    // Whether a sound server answered and sounds are heard (once it has
    // answered).
    bool audible() const;

    class Answer;

private:
    std::shared_ptr<Answer> m_answer;
    std::unique_ptr<SoundOutput> m_previous;
};

} // namespace simulations::common
