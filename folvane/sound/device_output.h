#pragma once
// The binder's sounds heard: a SoundOutput on the desktop's sound server,
// one channel per alias. WAV and MP3 files are decoded by libsndfile, MIDI
// files rendered with the General MIDI sound font, each on a voice of its
// own; the window thread only hands them over.

#include "folvane/sound/mci_sound.h"

#include <map>
#include <memory>
#include <string>

namespace platform::sound {
class FilePlayer;
class PcmPlayer;
} // namespace platform::sound

namespace folvane {

class DeviceSoundOutput final : public SoundOutput {
public:
    DeviceSoundOutput();
    // Ends every sound that plays.
    ~DeviceSoundOutput() override;

    void Start(const std::string& alias, const std::string& path, SoundFileKind kind) override;
    void Stop(const std::string& alias) override;

private:
    struct Channel {
        std::unique_ptr<platform::sound::FilePlayer> file;
        std::unique_ptr<platform::sound::PcmPlayer> voice;
    };
    std::map<std::string, Channel> m_channels;
};

// Starts asking whether the sound server answers on a thread of its own, so
// that the question overlaps the binder's start; OpenSoundOutput() takes that
// answer. Call it once the application object exists.
void PrepareSoundOutput();

// What the binder plays on, chosen once at its start: the sound server's
// output where one answers, silence where none does (no box, no wait).
std::unique_ptr<SoundOutput> OpenSoundOutput();

// The same output, opened at the first sound the binder starts: the answer
// of the probe PrepareSoundOutput() began is in by then, and the start does
// not wait for it.
std::unique_ptr<SoundOutput> OpenSoundOutputAtFirstSound();

} // namespace folvane
