#pragma once
// The start-up scheme every simulation shares: the window switches of its
// INI file in the current folder, the "/TOP" switch of its command line and
// the one mutex that lets only one simulation run at a time.

#include "platform/named_mutex.h"

#include <optional>
#include <string>
#include <string_view>

namespace simulations::common {

// The mutex all simulations share; it is held while one runs.
inline constexpr std::string_view kSimulationMutexName = "MIRAKEL_VER2.0_SHORT_PROGRAM";

// Where ALLOW_DUP stands: [INIT] in most simulations, [WINDOW] in two of them.
enum class AllowDupSection { Init, Window };

struct WindowSwitches {
    bool topMost = false;     // [WINDOW] TOPMOST: caption-less window above all others
    bool minimizeBox = false; // [WINDOW] MINIMIZE: the captioned window gets a minimise box
    bool allowDup = false;    // ALLOW_DUP: the shared mutex is neither checked nor held
};

// The path of a simulation's INI file, given by its Windows name (".\Solvend.ini"
// or "Solvend.ini"), in folder (the current folder when empty). Windows finds
// the file whatever the case of its name: when no file of exactly that name
// exists, an entry of the folder whose name equals it ignoring ASCII case is
// taken. A missing file gives the exact path, which reads as all defaults.
std::string ResolveIniPath(std::string_view windowsName, const std::string& folder = {});

// Each key is read as an integer with default 0; any value other than 0 is on.
WindowSwitches ReadWindowSwitches(const std::string& iniPath,
                                  AllowDupSection allowDupSection = AllowDupSection::Init);

// The command-line text the switch is looked for in: the arguments after the
// program name, joined by blanks. The program's own path is left out: on
// Linux a folder named "/TOPICS" would otherwise set the switch.
std::string CommandLineText(int argc, const char* const* argv);
// "/TOP" anywhere in the text, exact case ("/TOPMOST" counts, "/top" does not).
bool HasTopSwitch(std::string_view commandLine);

// The shared mutex as one simulation holds it.
class SimulationMutex {
public:
    // With allowDup nothing is checked or held and the start goes on. Else
    // nullopt when another simulation holds the mutex (or it cannot be made):
    // the program then ends at once, without a window or a message.
    static std::optional<SimulationMutex> Claim(bool allowDup,
                                                std::string_view name = kSimulationMutexName);

    bool holds() const { return m_mutex.owned(); }
    // What the program's exit does; the process end releases it as well.
    void Release() { m_mutex.release(); }

private:
    SimulationMutex() = default;
    platform::NamedMutex m_mutex;
};

} // namespace simulations::common
