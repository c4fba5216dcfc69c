#pragma once
// The simulations' sounds made heard: while a SoundDevice lives, the
// process-wide output (sound.h) is a voice of the desktop's sound server,
// where one answers; elsewhere the output stays silent. The server is asked
// at the device's making, on a thread of its own, so that a start does not
// wait for its answer; the first sound does when it comes before it. A
// program holds one from its start to its end, so its sounds end with it.

#include <memory>

namespace simulations::common {

class SoundOutput;

class SoundDevice {
public:
    SoundDevice();
    // Ends what plays and puts the previous output back.
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Whether a sound server answered and sounds are heard (once it has
    // answered).
    bool audible() const;

    class Answer;

private:
    std::shared_ptr<Answer> m_answer;
    std::unique_ptr<SoundOutput> m_previous;
};

} // namespace simulations::common
