#include "simulations/common/sound_device.h"

#include "simulations/common/sound.h"

#include "platform/sound/pcm_player.h"
#include "platform/sound/server_probe.h"

#include <future>
#include <mutex>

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
            voice_.play(std::move(source));
        else
            voice_.playToEnd(std::move(source));
    }
    void Stop() override { voice_.stop(); }

private:
    platform::sound::PcmPlayer voice_;
};

} // namespace

// The voice, opened on a thread of its own.
class SoundDevice::Opening {
public:
    void Ask() {
        std::call_once(askedOnce_, [this] {
            opened_ =
                std::async(std::launch::async, [] { return std::make_unique<VoiceOutput>(); });
        });
    }

    // Opens it if nobody has, and waits for it the first time.
    SoundOutput& Voice() {
        Ask();
        std::call_once(taken_, [this] { voice_ = opened_.get(); });
        return *voice_;
    }

private:
    std::once_flag askedOnce_;
    std::future<std::unique_ptr<VoiceOutput>> opened_;
    std::once_flag taken_;
    std::unique_ptr<VoiceOutput> voice_;
};

namespace {

// The device's output: the voice once it is open.
class OpenedOutput final : public SoundOutput {
public:
    explicit OpenedOutput(std::shared_ptr<SoundDevice::Opening> opening)
        : m_opening(std::move(opening)) {}
    void Play(const WaveFormat& wave, unsigned flags) override {
        m_opening->Voice().Play(wave, flags);
    }
    void Stop() override { m_opening->Voice().Stop(); }

private:
    std::shared_ptr<SoundDevice::Opening> m_opening;
};

} // namespace

SoundDevice::SoundDevice() : SoundDevice(AskLater{}) {
    Ask();
}

SoundDevice::SoundDevice(AskLater) : m_opening(std::make_shared<Opening>()) {
    m_previous = SetSoundOutput(std::make_unique<OpenedOutput>(m_opening));
}

void SoundDevice::Ask() {
    m_opening->Ask();
}

SoundDevice::~SoundDevice() {
    SetSoundOutput(std::move(m_previous));
}

bool SoundDevice::audible() const {
    return platform::sound::soundServerAnswers();
}

} // namespace simulations::common
