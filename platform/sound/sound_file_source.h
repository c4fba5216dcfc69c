#pragma once
// A sound file (WAV in any of its encodings, MP3) decoded by libsndfile as
// the voice pulls it (pcm_player.h): 16 bits, the file's rate and channels.

#include "platform/sound/pcm_source.h"

#include <memory>
#include <string>

namespace platform::sound {

// nullptr when the file is missing, is no sound file libsndfile can read, or
// libsndfile cannot be opened.
std::unique_ptr<PcmSource> makeSoundFileSource(const std::string& path);

} // namespace platform::sound
