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
        : m_f(fluid), m_path(std::move(path)), m_settings(nullptr, {&fluid}),
          m_synth(nullptr, {&fluid}), m_player(nullptr, {&fluid}) {}

    PcmFormat format() const override { return {kRate, 2, 16}; }

    std::size_t read(char* data, std::size_t max) override {
        if (m_ended)
            return 0;
        if (!m_synth && !load()) {
            m_ended = true;
            return 0;
        }
        const int frames = static_cast<int>(max / 4);
        if (frames == 0)
            return 0;
        // The tune is over when its last event has passed (the player
        // itself reports so only a while later).
        const int total = m_f.playerTotalTicks(m_player.get());
        const bool tail = m_f.playerStatus(m_player.get()) != FLUID_PLAYER_PLAYING ||
                          (total > 0 && m_f.playerCurrentTick(m_player.get()) >= total);
        if (tail &&
            (m_f.synthActiveVoiceCount(m_synth.get()) == 0 || m_tailFrames >= kTailLimitFrames)) {
            m_ended = true;
            return 0;
        }
        // The player's events are timed by the samples rendered.
        auto* samples = reinterpret_cast<std::int16_t*>(data);
        if (m_f.synthWriteS16(m_synth.get(), frames, samples, 0, 2, samples, 1, 2) != FLUID_OK) {
            m_ended = true;
            return 0;
        }
        if (tail) {
            m_tailFrames += frames;
            // What is left of the notes' release is no longer heard.
            if (std::all_of(samples, samples + 2 * frames,
                            [](std::int16_t v) { return std::abs(v) < kInaudible; }))
                m_tailFrames = kTailLimitFrames;
        }
        return static_cast<std::size_t>(frames) * 4;
    }

private:
    bool load() {
        m_settings.reset(m_f.newSettings());
        if (!m_settings)
            return false;
        m_f.settingsSetnum(m_settings.get(), "synth.sample-rate", kRate);
        // Only the instruments the tune uses are read from the large font.
        m_f.settingsSetint(m_settings.get(), "synth.dynamic-sample-loading", 1);
        m_synth.reset(m_f.newSynth(m_settings.get()));
        const std::string font = generalMidiSoundFont();
        if (!m_synth || font.empty() || m_f.synthSfload(m_synth.get(), font.c_str(), 1) < 0)
            return false;
        m_player.reset(m_f.newPlayer(m_synth.get()));
        return m_player && m_f.playerAdd(m_player.get(), m_path.c_str()) == FLUID_OK &&
               m_f.playerPlay(m_player.get()) == FLUID_OK;
    }

    const FluidSynthApi& m_f;
    std::string m_path;
    // Declared in the order they depend on each other: freed the other way.
    std::unique_ptr<fluid_settings_t, SettingsFree> m_settings;
    std::unique_ptr<fluid_synth_t, SynthFree> m_synth;
    std::unique_ptr<fluid_player_t, PlayerFree> m_player;
    int m_tailFrames = 0;
    bool m_ended = false;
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
