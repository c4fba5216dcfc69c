#pragma once
// A geometry program in the test process: a private runtime folder (for the
// shared mutex) and current folder (for the INI file), message boxes recorded
// and answered from a queue, and the program started and shown.

#include "simulations/geometry/shell/geometry_shell.h"

#include "platform/message_box.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace simulations::geometry::test_support {

// The folders and the recorded boxes, for any program.
class ProgramTestBase : public ::testing::Test {
protected:
    ProgramTestBase();
    ~ProgramTestBase() override;

    std::vector<std::string> boxes;
    std::deque<int> answers;
    platform::test_support::TempDir runtime;
    platform::test_support::ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.path()};
    platform::test_support::TempDir work;

private:
    std::string m_previousFolder;
    platform::ScopedMessageBoxHandler m_boxes;
};

template <class App> class GeometryProgramTest : public ProgramTestBase {
protected:
    ~GeometryProgramTest() override {
        for (auto* one : {&app, &second}) {
            if (*one) {
                if (CMainFrame* frame = (*one)->mainFrame()) {
                    (*one)->m_bCloseRequested = 1;
                    frame->close();
                }
                (*one)->ExitInstance();
            }
            one->reset();
        }
    }

    // Writes the INI file when given, starts the program and waits until it
    // is shown.
    bool Start(const char* iniName = nullptr, const char* ini = nullptr) {
        if (ini != nullptr) {
            std::ofstream(work.path() + "/" + iniName) << ini;
        }
        app = std::make_unique<App>();
        const char* argv[] = {"program"};
        return app->InitInstance(1, argv) && QTest::qWaitForWindowExposed(app->mainFrame());
    }

    std::unique_ptr<App> app;
    std::unique_ptr<App> second;
};

} // namespace simulations::geometry::test_support
