#pragma once
// A whole simulation program started in a process of its own, as a pupil's
// launcher starts it: a private runtime folder (for the shared mutex), the
// offscreen platform, every question answered No, and its windows found in
// the window directory by their title.

#include "platform/testing/temp_dir.h"
#include "platform/window_directory/window_directory.h"

#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace simulations::common::test_support {

class SimulationProgramTest : public ::testing::Test {
protected:
    // program: the file name in the build's bin folder; titleUtf8: its
    // main window's title.
    SimulationProgramTest(std::string program, std::string titleUtf8)
        : m_program(std::move(program)), m_title(std::move(titleUtf8)) {}

    // Starts the program in the folder (its current folder).
    std::unique_ptr<QProcess> Run(const std::string& folder);
    // The program's live windows.
    std::vector<platform::WindowInfo> Windows() const;
    bool WaitForWindows(std::size_t count) const;
    static bool Ended(QProcess& p);
    // Sends the launcher's close request to every window of the program.
    void RequestCloseAll() const;
    // The one-simulation rule, as a pupil meets it: a second start beside a
    // running simulation ends at once; a killed one leaves no lock behind;
    // "ALLOW_DUP=1" in [INIT] of the INI file (iniName, in the program's
    // folder) starts beside it; the close request ends them without the
    // question.
    void ExpectOneSimulationRule(const std::string& iniName);

    platform::test_support::TempDir runtime;
    platform::test_support::ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.path()};
    platform::test_support::ScopedEnv offscreen{"QT_QPA_PLATFORM", "offscreen"};
    // A question would be answered No and keep the program open.
    platform::test_support::ScopedEnv answers{"VALTO_MSGBOX_ANSWERS", "no,no,no"};

private:
    std::string m_program;
    std::string m_title;
};

// Sends a window message with the command-line tool, as a launcher would;
// the event loop runs meanwhile. The tool's exit code, -1 when it hung.
int SendFromOutside(platform::WindowHandle to, const char* message, const char* wParam);

// The launcher's close request to `to`, sent from the event loop a file
// dialog of this process runs once one is up; without one after 30 s it goes
// all the same, so the test fails instead of waiting for good.
class CloseRequestInFileDialog {
public:
    explicit CloseRequestInFileDialog(platform::WindowHandle to);

    bool dialogSeen = false;
    int sent = -1; // the tool's exit code once sent

private:
    QTimer m_poll;
    int m_polls = 0;
};

} // namespace simulations::common::test_support
