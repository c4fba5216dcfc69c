#pragma once
// A Standard MIDI File rendered by FluidSynth with the General MIDI sound
// font, as PCM for a voice (pcm_player.h): 44100 Hz, two channels, 16 bits.

#include "platform/sound/pcm_source.h"

#include <memory>
#include <string>

namespace platform::sound {

// The sound font FluidSynth plays with: VALTO_SOUND_FONT when set, else the
// system's General MIDI font (fluid-soundfont-gm).
std::string generalMidiSoundFont();

// nullptr when the file is no MIDI file (or FluidSynth is not installed;
// it is loaded at the first call). The sound font is loaded at the first
// read, on the voice's thread; without one the sound is silent and ends at
// once.
std::unique_ptr<PcmSource> makeMidiSource(const std::string& path);

} // namespace platform::sound
