#pragma once
// Starts a program as a process of its own, without a shell and without
// waiting for it: the arguments go to it as they are, it gets the caller's
// environment and current folder and none of the caller's open files, and
// it is no child of the caller (nothing is left to reap).

#include <string>
#include <vector>

namespace support::utility {

// True once the program runs (its exec succeeded), whatever it does then.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

} // namespace support::utility
