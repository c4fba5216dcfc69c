// The outside updater ("Pontel"), a stand-in. Started by the folder client,
// without arguments, from the program folder once the client has put the
// new files in place or listed them for it in "Pontel.txt" (one item a
// line: the client's program, the kick file, then source and destination
// pairs, the last one "Version.txt"). It waits for the client to end (at
// most a minute), copies each pair, removes "Pontel.txt" and starts the
// client again with the kick file. A destination outside the program folder
// is not written, nor the kick file, "Pontel.txt" or "Pontel.log"; a pair
// that is or replaces a program (the client, this updater) is copied only
// with a valid signature of the service's publisher. What it did goes to
// "Pontel.log" beside it.

#include "platform/paths.h"
#include "service/install/installer_signature.h"
#include "service/install/update_files.h"
#include "service/text/path_util.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace outside {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Log {
public:
    explicit Log(const std::string& path) : out(path, std::ios::app) {}
    void Line(const std::string& text) { out << text << '\n' << std::flush; }

private:
    std::ofstream out;
};

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether a process other than this one runs the program.
bool IsRunning(const std::string& program) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(::getpid()))
            continue;
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError && exe == program)
            return true;
    }
    return false;
}

int Run() {
    const std::string folder = platform::programDir();
    Log log(folder + "/Pontel.log");
    const std::vector<std::string> lines = ReadLines(folder + "/Pontel.txt");
    if (lines.size() < 4 || lines.size() % 2 != 0) {
        log.Line("no usable Pontel.txt");
        return 1;
    }
    const std::string& client = lines[0];
    const std::string& kick = lines[1];
    log.Line("client " + client);
    log.Line("kick " + kick);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (IsRunning(client) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    const std::string publisher = service::install::ReadPublisherKey();
    const std::string self = folder + "/Pontel";
    for (std::size_t i = 2; i + 1 < lines.size(); i += 2) {
        const std::string& source = lines[i];
        const std::string& target = lines[i + 1];
        std::string parent, name;
        service::SplitLocalPath(target, parent, name);
        if (service::StripTrailingSlash(parent) != folder || !service::IsSafePathElement(name) ||
            target == kick || name == "Pontel.txt" || name == "Pontel.log" ||
            !service::install::MayInstallUpdate(source, target, target == client || target == self,
                                                publisher)) {
            log.Line("refused " + target);
            continue;
        }
        const bool copied = service::install::InstallUpdateFile(
            source, target, target == client || target == self, publisher);
        log.Line((copied ? "copied " : "failed ") + source + " " + target);
        if (copied)
            std::remove(source.c_str());
    }
    std::remove((folder + "/Pontel.txt").c_str());
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(client.c_str()), const_cast<char*>(kick.c_str()), nullptr};
    // The client's own messages go to the log too; the channels this program
    // got may be pipes that close when it ends.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const std::string logPath = folder + "/Pontel.log";
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT,
                                       0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const bool started = ::posix_spawn(&pid, client.c_str(), &actions, nullptr, argv, environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    log.Line((started ? "started " : "cannot start ") + client + " " + kick);
    return started ? 0 : 1;
}

} // namespace
} // namespace outside

int main() {
    return outside::Run();
}
