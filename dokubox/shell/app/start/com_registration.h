#pragma once
// The folder client's COM server switches. The client serves no class; its
// registration is its application id in the registry store's class root
// (local machine, "Software\Classes"):
//   AppID\{6BD07E23-8A20-4B0C-A3A2-3AEE58C12CAB}   (default) = "dokubix3b"
//   AppID\dokubix3b.EXE                             "AppID" = that id

#include <string>

namespace dokubox {

inline constexpr const char* kAppId = "{6BD07E23-8A20-4B0C-A3A2-3AEE58C12CAB}";

enum class ComSwitch {
    None,        // an ordinary start: the line is the start-command path
    RegServer,   // register, then end
    UnregServer, // remove the registration, then end
    ServerMode,  // "Automation" or "Embedding"
};

// A switch is "-" or "/" at the start of the line or after a blank, followed
// by the whole rest of the line, compared without regard to case. Only the
// start of an argument counts, so a path such as "/home/u/RegServer" is a
// start-command path and no switch.
ComSwitch ScanComSwitch(const std::string& commandLine);

// 0 on success, 1 when the registry store could not be written.
int RegisterAppId();
// Removes both keys and keeps "AppID" itself; 0 on success, else 1.
int UnregisterAppId();

} // namespace dokubox
