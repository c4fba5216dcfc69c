/*
 * Points a program at the Qt plugin that notes its windows, and reads the notes back from the
 * tab-separated file.
 */
#include "platform/testing/window_report.h"

#include <fstream>
#include <sstream>

namespace platform::test_support {

Environment windowReportEnvironment(const std::string& file) {
    // Qt gives the plugin what follows the first ':' of its entry.
    return {{"QT_PLUGIN_PATH", VALTO_TEST_PLUGIN_DIR},
            {"QT_QPA_GENERIC_PLUGINS", "valto-shown-windows:" + file}};
}

std::vector<ReportedWindow> reportedWindows(const std::string& file) {
    std::vector<ReportedWindow> windows;
    std::ifstream notes(file);
    for (std::string line; std::getline(notes, line);) {
        std::istringstream fields(line);
        ReportedWindow window;
        std::string pid;
        if (std::getline(fields, window.platform, '\t') && std::getline(fields, pid, '\t') &&
            std::getline(fields, window.desktopFileName, '\t')) {
            // Read to the end of the line, not to a tab, so a title may hold tabs itself:
            // "wayland\t7\tapp\tA\tB" has the title "A\tB".
            std::getline(fields, window.title);
            window.pid = std::stol(pid);
            windows.push_back(window);
        }
    }
    return windows;
}

} // namespace platform::test_support
