#pragma once
// A geometry program in the test process: a private runtime folder (for the
// shared mutex) and current folder (for the INI file), message boxes recorded
// and answered from a queue, and the program started and shown.

#include "simulations/geometry/shell/geometry_shell.h"

#include "simulations/common/testing/window_fixture.h"

#include <QTest>

#include <fstream>
#include <memory>

namespace simulations::geometry::test_support {

template <class App> class GeometryProgramTest : public common::test_support::SimulationWindowTest {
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
