#pragma once
// The libraries of the sound output, opened at their first call
// (platform/lazy_library.h); their names come from the build.

#include "platform/lazy_library.h"

namespace platform::sound {

LazyLibrary& PulseLibrary();
LazyLibrary& SndfileLibrary();

} // namespace platform::sound
