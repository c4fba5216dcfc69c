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
    std::map<std::string, Channel> channels_;
};

// Opens the sound library on a thread of its own, so that the binder's first
// sound does not wait for it. Call it at the start.
void PrepareSoundOutput();

// What the binder plays on: the desktop's sound server. Where none answers
// the sounds are silent and do not wait, and each looks for the server again,
// so a server that comes up later is heard from the next sound on; a server
// that hangs holds no sound up.
std::unique_ptr<SoundOutput> OpenSoundOutput();

} // namespace folvane
