#pragma once
// What the demo launchers share: the program they open runs as a child of
// theirs, with the launcher's interrupt and termination passed on to it.

#include <string>
#include <vector>

namespace outside {

// Runs the program with the arguments and waits for it; its exit code, 1
// when it could not start or did not exit, 127 when it could not be run.
// While it runs SIGINT and SIGTERM go to it.
int RunDemoProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace outside
