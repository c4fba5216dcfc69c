#pragma once
// The boxes a job shows from its worker thread: over the job's dialog, with
// the client's caption, on the user-interface thread.

#include <string>

namespace dokubox {

class IJobProgress;

// A warning box with the text (code page 932).
void JobWarning(IJobProgress& progress, const std::string& text);

} // namespace dokubox
