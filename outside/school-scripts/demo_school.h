#pragma once
// The demo school of the folder client's demo: school 1 below the WebDAV
// root of a server with the script stand-ins, and the start values of its
// teacher or pupil. Tests open the client on the same values.

#include "outside/school-server/school_server_core.h"

#include <map>
#include <string>

namespace outside {

// The demo's shared folders, the personal folders of its two users and its
// empty resource room.
void PutDemoSchool(SchoolServer& server);

// The start-command values of the demo's teacher (or pupil): every script of
// the server, and the logins the server takes for them.
std::map<std::string, std::string> DemoStartValues(const SchoolServer& server, bool pupil);

} // namespace outside
