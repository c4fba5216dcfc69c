/*
 * Works out what a simulation needs to know before it opens a window. ResolveIniPath gives a path
 * ReadWindowSwitches can read, and the allowDup found there is the kind of answer Claim takes.
 * CommandLineText makes the text HasTopSwitch searches. No state is kept here apart from the mutex
 * a successful Claim hands out.
 */
#include "simulations/common/startup.h"

#include "platform/ascii.h"
#include "platform/ini_file.h"

#include <filesystem>
#include <system_error>

namespace simulations::common {

namespace fs = std::filesystem;

std::string ResolveIniPath(std::string_view windowsName, const std::string& folder) {
    std::string_view name = windowsName;
    if (name.starts_with(".\\") || name.starts_with("./"))
        name.remove_prefix(2);
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::current_path(ec) : fs::path(folder);
    const fs::path exact = dir / std::string(name);
    if (fs::exists(exact, ec))
        return exact.string();
    // An unreadable folder sets ec and ends the loop, so the exact path is returned as for a
    // missing file.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (platform::equalsIgnoringAsciiCase(entry, name) && it->is_regular_file(ec))
            return it->path().string();
    }
    return exact.string();
}

WindowSwitches ReadWindowSwitches(const std::string& iniPath, AllowDupSection allowDupSection) {
    WindowSwitches s;
    s.topMost = platform::readIniInt(iniPath, "WINDOW", "TOPMOST", 0) != 0;
    s.minimizeBox = platform::readIniInt(iniPath, "WINDOW", "MINIMIZE", 0) != 0;
    // The choice of section touches ALLOW_DUP alone; the other two keys stay in [WINDOW].
    const char* section = allowDupSection == AllowDupSection::Window ? "WINDOW" : "INIT";
    s.allowDup = platform::readIniInt(iniPath, section, "ALLOW_DUP", 0) != 0;
    return s;
}

std::string CommandLineText(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

bool HasTopSwitch(std::string_view commandLine) {
    return commandLine.find("/TOP") != std::string_view::npos;
}

std::optional<SimulationMutex> SimulationMutex::Claim(bool allowDup, std::string_view name) {
    SimulationMutex held;
    // A filled result does not prove the mutex is held: here holds() is false.
    if (allowDup)
        return held;
    // Only the mutex's existence matters: a live holder means another
    // simulation runs. Check and claim are two steps, as they are on Windows.
    if (platform::NamedMutex::isHeld(name))
        return std::nullopt;
    // Catches a simulation that took the mutex after the check above.
    if (!held.m_mutex.tryAcquire(name))
        return std::nullopt;
    return held;
}

} // namespace simulations::common
