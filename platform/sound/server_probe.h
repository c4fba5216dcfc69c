#pragma once
// Whether the desktop's sound server answers: a PulseAudio server, or
// PipeWire's PulseAudio service, found as every PulseAudio client finds it
// (PULSE_SERVER, the client configuration, the user's runtime folder). The
// programs ask once at start and play silently where none answers.

#include <chrono>

namespace platform::sound {

inline constexpr std::chrono::milliseconds kProbeLimit{1000};

// Connects and disconnects within the limit. Where no server runs the
// answer comes at once; the limit is for one that takes the connection but
// does not answer, and lies far above what a busy machine's server takes
// (over 100 ms under load). Never starts a server (a client may otherwise
// spawn one of its own) and writes nothing to the terminal. No server
// answers where the client library cannot be opened.
//
// After startSoundServerProbe() the answer is that probe's, waited for.
bool soundServerAnswers(std::chrono::milliseconds limit = kProbeLimit);

// Asks soundServerAnswers() on a thread of its own, so that the question
// (opening the client library, connecting) overlaps the program's start.
// Call it once the application object exists, when the program will ask;
// a second call changes nothing.
void startSoundServerProbe();

} // namespace platform::sound
