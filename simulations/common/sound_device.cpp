#include "simulations/common/sound_device.h"

#include "simulations/common/sound.h"

#include "platform/sound/pcm_player.h"
#include "platform/sound/server_probe.h"

namespace simulations::common {

namespace {

// The Windows call's flags on one voice: a new sound replaces the one that
// plays; SND_LOOP repeats only an asynchronous sound, as there.
class VoiceOutput final : public SoundOutput {
public:
    void Play(const WaveFormat& wave, unsigned flags) override {
        const bool async = (flags & SND_ASYNC) != 0;
        auto source =
            platform::sound::makeClipSource({wave.sampleRate, wave.channels, wave.bitsPerSample},
                                            wave.samples, async && (flags & SND_LOOP) != 0);
        if (async)
            m_voice.play(std::move(source));
        else
            m_voice.playToEnd(std::move(source));
    }
    void Stop() override { m_voice.stop(); }

private:
    platform::sound::PcmPlayer m_voice;
};

} // namespace

void PrepareSoundDevice() {
    platform::sound::startSoundServerProbe();
}

SoundDevice::SoundDevice() {
    if (!platform::sound::soundServerAnswers())
        return;
    m_previous = SetSoundOutput(std::make_unique<VoiceOutput>());
    m_audible = true;
}

SoundDevice::~SoundDevice() {
    if (m_audible)
        SetSoundOutput(std::move(m_previous));
}

} // namespace simulations::common
