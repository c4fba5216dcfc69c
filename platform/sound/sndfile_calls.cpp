// The libsndfile functions the file sources call, opened at the first of
// them: a program that plays no sound file never maps the library and the
// codecs it brings.

#include "platform/sound/sound_libraries.h"

#include <sndfile.h>

using platform::sound::SndfileLibrary;

VALTO_LAZY_FUNCTION(SndfileLibrary(), SNDFILE*, sf_open,
                    (const char* path, int mode, SF_INFO* sfinfo), (path, mode, sfinfo))
VALTO_LAZY_FUNCTION(SndfileLibrary(), sf_count_t, sf_readf_short,
                    (SNDFILE * file, short* ptr, sf_count_t frames), (file, ptr, frames))
VALTO_LAZY_FUNCTION(SndfileLibrary(), int, sf_close, (SNDFILE * file), (file))
