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
            m_voice.play(std::move(source));
        else
            m_voice.playToEnd(std::move(source));
    }
    void Stop() override { m_voice.stop(); }

private:
    platform::sound::PcmPlayer m_voice;
};

} // namespace

// The server's answer, asked on a thread of its own: a voice where it
// answered, none where it did not.
class SoundDevice::Answer {
public:
    void Ask() {
        std::call_once(m_askedOnce, [this] {
            m_asked = std::async(std::launch::async, []() -> std::unique_ptr<VoiceOutput> {
                if (!platform::sound::soundServerAnswers())
                    return nullptr;
                return std::make_unique<VoiceOutput>();
            });
        });
    }

    // Asks if nobody has, and waits for the answer the first time.
    SoundOutput* Voice() {
        Ask();
        std::call_once(m_taken, [this] { m_voice = m_asked.get(); });
        return m_voice.get();
    }

private:
    std::once_flag m_askedOnce;
    std::future<std::unique_ptr<VoiceOutput>> m_asked;
    std::once_flag m_taken;
    std::unique_ptr<VoiceOutput> m_voice;
};

namespace {

// The device's output: the voice once the server answered, silence where it
// did not.
class AnsweredOutput final : public SoundOutput {
public:
    explicit AnsweredOutput(std::shared_ptr<SoundDevice::Answer> answer)
        : m_answer(std::move(answer)) {}
    void Play(const WaveFormat& wave, unsigned flags) override {
        if (SoundOutput* voice = m_answer->Voice())
            voice->Play(wave, flags);
    }
    void Stop() override {
        if (SoundOutput* voice = m_answer->Voice())
            voice->Stop();
    }

private:
    std::shared_ptr<SoundDevice::Answer> m_answer;
};

} // namespace

SoundDevice::SoundDevice() : SoundDevice(AskLater{}) {
    Ask();
}

SoundDevice::SoundDevice(AskLater) : m_answer(std::make_shared<Answer>()) {
    m_previous = SetSoundOutput(std::make_unique<AnsweredOutput>(m_answer));
}

void SoundDevice::Ask() {
    m_answer->Ask();
}

SoundDevice::~SoundDevice() {
    SetSoundOutput(std::move(m_previous));
}

bool SoundDevice::audible() const {
    return m_answer->Voice() != nullptr;
}

} // namespace simulations::common
