#include "platform/sound/midi_source.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace platform::sound {

namespace {

constexpr int kRate = 44100;
// After the last event: the notes' release and the reverb, at most this long.
constexpr int kTailLimitFrames = kRate * 2;
// Of 32767: below this a rendered block counts as silence.
constexpr int kInaudible = 16;

// FluidSynth, opened when the first MIDI file is asked for: a program that
// plays none never loads it (with the libraries it brings, tens of
// milliseconds of every start).
struct FluidSynth {
    decltype(&new_fluid_settings) newSettings;
    decltype(&delete_fluid_settings) deleteSettings;
    decltype(&fluid_settings_setnum) settingsSetnum;
    decltype(&fluid_settings_setint) settingsSetint;
    decltype(&new_fluid_synth) newSynth;
    decltype(&delete_fluid_synth) deleteSynth;
    decltype(&fluid_synth_sfload) synthSfload;
    decltype(&fluid_synth_write_s16) synthWriteS16;
    decltype(&fluid_synth_get_active_voice_count) synthActiveVoiceCount;
    decltype(&new_fluid_player) newPlayer;
    decltype(&delete_fluid_player) deletePlayer;
    decltype(&fluid_player_add) playerAdd;
    decltype(&fluid_player_play) playerPlay;
    decltype(&fluid_player_get_status) playerStatus;
    decltype(&fluid_player_get_total_ticks) playerTotalTicks;
    decltype(&fluid_player_get_current_tick) playerCurrentTick;
    decltype(&fluid_is_midifile) isMidiFile;
    decltype(&fluid_set_log_function) setLogFunction;
};

template <typename Function> bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Null when the library or one of its functions is missing (no MIDI then).
const FluidSynth* fluidSynth() {
    static const std::optional<FluidSynth> opened = []() -> std::optional<FluidSynth> {
        void* library = ::dlopen(VALTO_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        FluidSynth f{};
        if (!library || !resolve(library, "new_fluid_settings", f.newSettings) ||
            !resolve(library, "delete_fluid_settings", f.deleteSettings) ||
            !resolve(library, "fluid_settings_setnum", f.settingsSetnum) ||
            !resolve(library, "fluid_settings_setint", f.settingsSetint) ||
            !resolve(library, "new_fluid_synth", f.newSynth) ||
            !resolve(library, "delete_fluid_synth", f.deleteSynth) ||
            !resolve(library, "fluid_synth_sfload", f.synthSfload) ||
            !resolve(library, "fluid_synth_write_s16", f.synthWriteS16) ||
            !resolve(library, "fluid_synth_get_active_voice_count", f.synthActiveVoiceCount) ||
            !resolve(library, "new_fluid_player", f.newPlayer) ||
            !resolve(library, "delete_fluid_player", f.deletePlayer) ||
            !resolve(library, "fluid_player_add", f.playerAdd) ||
            !resolve(library, "fluid_player_play", f.playerPlay) ||
            !resolve(library, "fluid_player_get_status", f.playerStatus) ||
            !resolve(library, "fluid_player_get_total_ticks", f.playerTotalTicks) ||
            !resolve(library, "fluid_player_get_current_tick", f.playerCurrentTick) ||
            !resolve(library, "fluid_is_midifile", f.isMidiFile) ||
            !resolve(library, "fluid_set_log_function", f.setLogFunction))
            return std::nullopt;
        // FluidSynth writes its complaints to the terminal; a program has
        // none. The library stays for the life of the process.
        for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            f.setLogFunction(level, nullptr, nullptr);
        return f;
    }();
    return opened ? &*opened : nullptr;
}

struct SettingsFree {
    const FluidSynth* f;
    void operator()(fluid_settings_t* s) const { f->deleteSettings(s); }
};
struct SynthFree {
    const FluidSynth* f;
    void operator()(fluid_synth_t* s) const { f->deleteSynth(s); }
};
struct PlayerFree {
    const FluidSynth* f;
    void operator()(fluid_player_t* p) const { f->deletePlayer(p); }
};

class MidiSource final : public PcmSource {
public:
    MidiSource(const FluidSynth& fluid, std::string path)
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

    const FluidSynth& m_f;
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
    const FluidSynth* fluid = fluidSynth();
    if (!fluid || !fluid->isMidiFile(path.c_str()))
        return nullptr;
    return std::make_unique<MidiSource>(*fluid, path);
}

} // namespace platform::sound
