#pragma once
// Whether the desktop's sound server answers: a PulseAudio server, or
// PipeWire's PulseAudio service, found as every PulseAudio client finds it
// (PULSE_SERVER, the client configuration, the user's runtime folder). The
// programs ask once at start and play silently where none answers.

#include <chrono>

namespace platform::sound {

// Connects and disconnects within the limit. Where no server runs the
// answer comes at once; the limit is for one that takes the connection but
// does not answer, and lies far above what a busy machine's server takes
// (over 100 ms under load). Never starts a server (a client may otherwise
// spawn one of its own) and writes nothing to the terminal.
bool soundServerAnswers(std::chrono::milliseconds limit = std::chrono::seconds(1));

} // namespace platform::sound
