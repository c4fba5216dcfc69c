#pragma once
// Whether the desktop's sound server answers: a PulseAudio server, or
// PipeWire's PulseAudio service, found as every PulseAudio client finds it
// (PULSE_SERVER, the client configuration, the user's runtime folder). The
// voices do not ask it (each connects at a sound that finds no connection);
// it is for what wants an answer now, such as a test or a benchmark.

#include <chrono>

namespace platform::sound {

inline constexpr std::chrono::milliseconds kProbeLimit{1000};

// Connects and disconnects within the limit. Where no server runs the
// answer comes at once; the limit is for one that takes the connection but
// does not answer, and lies far above what a busy machine's server takes
// (over 100 ms under load). Never starts a server (a client may otherwise
// spawn one of its own) and writes nothing to the terminal. No server
// answers where the client library cannot be opened. Each call asks again.
bool soundServerAnswers(std::chrono::milliseconds limit = kProbeLimit);

} // namespace platform::sound
