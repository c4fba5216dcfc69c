#pragma once
// The simulations' sounds made heard: while a SoundDevice lives, the
// process-wide output (sound.h) is a voice of the desktop's sound server,
// where one answers at its construction; elsewhere the output stays silent.
// A program holds one from its start to its end, so its sounds end with it.

#include <memory>

namespace simulations::common {

class SoundOutput;

// Starts asking whether the sound server answers on a thread of its own, so
// that the question overlaps the program's start; the SoundDevice made later
// takes that answer. Call it once the application object exists.
void PrepareSoundDevice();

class SoundDevice {
public:
    SoundDevice();
    // Ends what plays and puts the previous output back.
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Whether a sound server answered and sounds are heard.
    bool audible() const { return m_audible; }

private:
    std::unique_ptr<SoundOutput> m_previous;
    bool m_audible = false;
};

} // namespace simulations::common
