#pragma once
// The windows a program started by a test shows, as the window system
// exposes them, noted by a Qt plugin of the tests (window_report/) that the
// program loads through Qt's generic plugins (the program itself runs as it
// is). Library platform_testing_wayland. (x_input.h's shownWindows() asks an
// X server instead.)

#include "platform/testing/fresh_process.h"

#include <string>
#include <vector>

namespace platform::test_support {

struct ReportedWindow {
    std::string platform; // QGuiApplication::platformName()
    long pid = 0;
    std::string desktopFileName; // QGuiApplication::desktopFileName(): its Wayland app id
    std::string title;           // UTF-8
};

// What a program's environment needs for its windows to be noted in file.
Environment windowReportEnvironment(const std::string& file);

// The windows noted in file so far, in their order.
std::vector<ReportedWindow> reportedWindows(const std::string& file);

} // namespace platform::test_support
