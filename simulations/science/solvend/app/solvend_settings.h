#pragma once
// The circuit program's start-up switches: the simulations' window switches
// and its own [DATA] keys, read once from ".\Solvend.ini" in the current
// folder, and the "/TOP" switch of its command line.

#include "simulations/common/startup.h"

#include <string>

namespace simulations::solvend {

struct SolvendSettings {
    common::WindowSwitches window; // TOPMOST, MINIMIZE, ALLOW_DUP
    bool loadItem = false;         // [DATA] LOAD = "yes": the menu item that loads a circuit file
    bool saveItem = false;         // [DATA] SAVE = "yes"
    bool debugWalk = false;        // [DATA] DEBUG = "yes": the board shows every walk step
    bool topSwitch = false;        // "/TOP" on the command line
};

// [DATA] keys are on exactly when their value is "yes", case ignored.
SolvendSettings ReadStartupSettings(const std::string& iniPath);

} // namespace simulations::solvend
