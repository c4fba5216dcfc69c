#pragma once
// The application object and main frame of both equation programs: the
// simulations' start-up scheme (INI switches, the shared mutex, "/TOP"),
// the fixed 640 by 480 frame around the view, the quit question and the
// outside close request.

#include "simulations/equations/shared/app/equation_view.h"
#include "simulations/equations/shared/view/equation_program.h"

#include "simulations/common/sim_window.h"
#include "simulations/common/startup.h"

#include "simulations/equations/engine/equation_messages.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace simulations::equations {

class CMyApp;

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    CMainFrame(CMyApp& app, const EquationProgram& program, std::string dataFolder);

    CMyView* activeView() { return m_view; }
    // Only with the magic does the frame close, without the question.
    long OnRequestClose(unsigned long long wParam);
    void RegisterWindow();
    platform::WindowHandle directoryHandle() const { return m_entry.handle(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CMyApp& m_app;
    const EquationProgram& m_program;
    CMyView* m_view;
    common::SimulationWindowEntry m_entry;
};

class CMyApp {
public:
    explicit CMyApp(const EquationProgram& program);
    ~CMyApp();

    // Reads the switches, claims the shared mutex, builds and shows the
    // frame. False ends the program: another simulation runs (silently), or
    // the artwork is missing (after its message). dataFolder: the slot
    // files' folder, by default "DATA/" of the program folder (or of the
    // user's data folder when that is not writable).
    bool InitInstance(int argc, const char* const* argv, std::string dataFolder = {});
    int ExitInstance();

    int m_bCloseRequested = 0;
    CMainFrame* mainFrame() { return m_frame.get(); }
    const common::WindowSwitches& switches() const { return m_switches; }
    bool topSwitch() const { return m_bTopSwitch; }

private:
    const EquationProgram& m_program;
    common::WindowSwitches m_switches;
    bool m_bTopSwitch = false;
    std::optional<common::SimulationMutex> m_hMutex;
    std::unique_ptr<CMainFrame> m_frame;
    std::optional<ScopedEquationMessageSink> m_sink;
};

} // namespace simulations::equations
