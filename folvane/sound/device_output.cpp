/*
 * Plays each alias on a channel of its own, with one player for MIDI and another for the other
 * kinds, both made at first use and kept for later starts.
 */
#include "folvane/sound/device_output.h"

#include "platform/sound/file_player.h"
#include "platform/sound/midi_source.h"
#include "platform/sound/pcm_player.h"

namespace folvane {

DeviceSoundOutput::DeviceSoundOutput() = default;
// Defined here, where the player types are complete; the header only declares them, and unique_ptr
// cannot delete an incomplete type.
DeviceSoundOutput::~DeviceSoundOutput() = default;

void DeviceSoundOutput::Start(const std::string& alias, const std::string& path,
                              SoundFileKind kind) {
    // An alias can change from MIDI to WAV, so both players are stopped; starting one would leave
    // the other sounding.
    Stop(alias);
    Channel& channel = channels_[alias];
    if (kind == SoundFileKind::Midi) {
        if (!channel.voice)
            channel.voice = std::make_unique<platform::sound::PcmPlayer>();
        channel.voice->play(platform::sound::makeMidiSource(path));
        return;
    }
    if (!channel.file)
        channel.file = std::make_unique<platform::sound::FilePlayer>();
    channel.file->play(QString::fromStdString(path));
}

void DeviceSoundOutput::Stop(const std::string& alias) {
    const auto it = channels_.find(alias);
    if (it == channels_.end())
        return;
    if (it->second.file)
        it->second.file->stop();
    if (it->second.voice)
        it->second.voice->stop();
}

void PrepareSoundOutput() {
    platform::sound::prepareVoices();
}

std::unique_ptr<SoundOutput> OpenSoundOutput() {
    return std::make_unique<DeviceSoundOutput>();
}

} // namespace folvane
