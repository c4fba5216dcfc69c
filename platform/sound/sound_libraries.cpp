#include "platform/sound/sound_libraries.h"

namespace platform::sound {

LazyLibrary& PulseLibrary() {
    static LazyLibrary library(VALTO_PULSE_LIBRARY);
    return library;
}

LazyLibrary& SndfileLibrary() {
    static LazyLibrary library(VALTO_SNDFILE_LIBRARY);
    return library;
}

} // namespace platform::sound
