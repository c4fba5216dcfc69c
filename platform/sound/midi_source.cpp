#include "platform/sound/midi_source.h"

#include "platform/sound/sound_libraries.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace platform::sound {

namespace {

constexpr int kRate = 44100;
// After the last event: the notes' release and the reverb, at most this long.
constexpr int kTailLimitFrames = kRate * 2;
// Of 32767: below this a rendered block counts as silence.
constexpr int kInaudible = 16;

struct SettingsFree {
    const FluidSynthApi* f;
    void operator()(fluid_settings_t* s) const { f->deleteSettings(s); }
};
struct SynthFree {
    const FluidSynthApi* f;
    void operator()(fluid_synth_t* s) const { f->deleteSynth(s); }
};
struct PlayerFree {
    const FluidSynthApi* f;
    void operator()(fluid_player_t* p) const { f->deletePlayer(p); }
};

class MidiSource final : public PcmSource {
public:
    MidiSource(const FluidSynthApi& fluid, std::string path)
        : f_(fluid), path_(std::move(path)), settings_(nullptr, {&fluid}),
          synth_(nullptr, {&fluid}), player_(nullptr, {&fluid}) {}

    PcmFormat format() const override { return {kRate, 2, 16}; }

    std::size_t read(char* data, std::size_t max) override {
        if (ended_)
            return 0;
        if (!synth_ && !load()) {
            ended_ = true;
            return 0;
        }
        const int frames = static_cast<int>(max / 4);
        if (frames == 0)
            return 0;
        // The tune is over when its last event has passed (the player
        // itself reports so only a while later).
        const int total = f_.playerTotalTicks(player_.get());
        const bool tail = f_.playerStatus(player_.get()) != FLUID_PLAYER_PLAYING ||
                          (total > 0 && f_.playerCurrentTick(player_.get()) >= total);
        if (tail &&
            (f_.synthActiveVoiceCount(synth_.get()) == 0 || tailFrames_ >= kTailLimitFrames)) {
            ended_ = true;
            return 0;
        }
        // The player's events are timed by the samples rendered.
        auto* samples = reinterpret_cast<std::int16_t*>(data);
        if (f_.synthWriteS16(synth_.get(), frames, samples, 0, 2, samples, 1, 2) != FLUID_OK) {
            ended_ = true;
            return 0;
        }
        if (tail) {
            tailFrames_ += frames;
            // What is left of the notes' release is no longer heard.
            if (std::all_of(samples, samples + 2 * frames,
                            [](std::int16_t v) { return std::abs(v) < kInaudible; }))
                tailFrames_ = kTailLimitFrames;
        }
        return static_cast<std::size_t>(frames) * 4;
    }

private:
    bool load() {
        settings_.reset(f_.newSettings());
        if (!settings_)
            return false;
        f_.settingsSetnum(settings_.get(), "synth.sample-rate", kRate);
        // Only the instruments the tune uses are read from the large font.
        f_.settingsSetint(settings_.get(), "synth.dynamic-sample-loading", 1);
        synth_.reset(f_.newSynth(settings_.get()));
        const std::string font = generalMidiSoundFont();
        if (!synth_ || font.empty() || f_.synthSfload(synth_.get(), font.c_str(), 1) < 0)
            return false;
        player_.reset(f_.newPlayer(synth_.get()));
        return player_ && f_.playerAdd(player_.get(), path_.c_str()) == FLUID_OK &&
               f_.playerPlay(player_.get()) == FLUID_OK;
    }

    const FluidSynthApi& f_;
    std::string path_;
    // Declared in the order they depend on each other: freed the other way.
    std::unique_ptr<fluid_settings_t, SettingsFree> settings_;
    std::unique_ptr<fluid_synth_t, SynthFree> synth_;
    std::unique_ptr<fluid_player_t, PlayerFree> player_;
    int tailFrames_ = 0;
    bool ended_ = false;
};

} // namespace

std::string generalMidiSoundFont() {
    if (const char* font = std::getenv("VALTO_SOUND_FONT"); font && *font)
        return font;
    for (const char* path :
         {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (::access(path, R_OK) == 0)
            return path;
    return {};
}

std::unique_ptr<PcmSource> makeMidiSource(const std::string& path) {
    // FluidSynth is opened when the first MIDI file is asked for.
    const FluidSynthApi* fluid = fluidSynthApi();
    if (!fluid || !fluid->isMidiFile(path.c_str()))
        return nullptr;
    return std::make_unique<MidiSource>(*fluid, path);
}

} // namespace platform::sound
