#pragma once
// What the test servers share: their configuration files filled in, their
// login files, and their processes started on a free loopback port and
// stopped again.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace outside::server_process {

std::string ReadWhole(const std::string& path);
// Throws std::runtime_error when the file cannot be written.
void WriteWhole(const std::string& path, std::string_view content);
// The text with each @NAME@ replaced by the value of NAME.
std::string Substitute(std::string text, const std::map<std::string, std::string>& vars);
// "user:<SHA-512 crypt of the password>\n", a line of an htpasswd file.
std::string BasicLine(const char* user, const char* password);

// Starts the program (argv[0] its path) in a process group of its own that
// goes down with the calling process however it ends, its standard output
// and error into the log file, with the environment given added; its pid.
int Spawn(const std::vector<std::string>& argv, const std::string& logFile,
          const std::map<std::string, std::string>& environment = {});

enum class Listening { Yes, Exited, Silent };
// Waits up to ten seconds for 127.0.0.1:port to take connections. Exited
// (pid then -1) when the process ended first, Silent when it still runs but
// does not listen.
Listening AwaitListening(int& pid, int port);

// Kills the process group and waits until the port turns connections away
// (the children that hold the socket go with it); pid becomes -1.
void Stop(int& pid, int port);

} // namespace outside::server_process
