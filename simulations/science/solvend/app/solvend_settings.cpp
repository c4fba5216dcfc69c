/*
 * Reads the program's start-up switches from the INI file into one struct; topSwitch keeps its
 * false, as it comes from the command line.
 */
#include "simulations/science/solvend/app/solvend_settings.h"

#include "platform/ascii.h"
#include "platform/ini_file.h"

namespace simulations::solvend {

namespace {

bool yes(const std::string& path, const char* key) {
    std::string value = platform::readIniString(path, "DATA", key, "no");
    // A cut value still has 255 characters, so it cannot turn into "yes".
    if (value.size() > 255) // the 256-byte buffer it is read into
        value.resize(255);
    return platform::equalsIgnoringAsciiCase(value, "yes");
}

} // namespace

SolvendSettings ReadStartupSettings(const std::string& iniPath) {
    SolvendSettings s;
    s.window = common::ReadWindowSwitches(iniPath, common::AllowDupSection::Init);
    s.loadItem = yes(iniPath, "LOAD");
    s.saveItem = yes(iniPath, "SAVE");
    s.debugWalk = yes(iniPath, "DEBUG");
    return s;
}

} // namespace simulations::solvend
