#pragma once
// The shell the cube-cutting and the solids-of-revolution programs share: the
// start-up under the simulations' scheme, an empty document, the frame with
// its fixed 640 by 480 view, the quit question and the outside close request.
// Everything the pupil sees and does lives in the program's view.

#include "simulations/common/sim_window.h"
#include "simulations/common/startup.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace simulations::geometry {

inline constexpr int kClientWidth = 640;
inline constexpr int kClientHeight = 480;

// What the shell asks of a program's view.
class CGeometryView : public QWidget {
public:
    using QWidget::QWidget;
    // The quit question was answered Yes: the view goes to its closing mode
    // (clicks ignored from now on) with no button pressed.
    virtual void OnCloseConfirmed() = 0;
};

// The names the two programs differ by (UTF-8).
struct ShellProgram {
    std::string iniName;  // in the current folder, ".\Roverad.ini"
    std::string caption;  // the frame's title
    std::string quitText; // the quit question
};

// The document: the programs read and write no file.
class CGeometryDoc {};

class CGeometryApp;

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    CMainFrame(CGeometryApp& app, CGeometryView* view);

    CGeometryView* activeView() { return m_view; }
    // WM_REQUEST_CLOSE: with the magic, close without the question. Always 0.
    long OnRequestClose(unsigned long long wParam);
    void RegisterWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CGeometryApp& m_app;
    CGeometryView* m_view;
    common::SimulationWindowEntry m_entry;
};

class CGeometryApp : public QObject {
    Q_OBJECT
public:
    using ViewFactory = std::function<CGeometryView*(QWidget* parent)>;
    CGeometryApp(ShellProgram program, ViewFactory makeView);
    ~CGeometryApp() override;

    // Reads the INI switches, claims the shared mutex unless duplicates are
    // allowed, builds and shows the frame. False ends the program silently.
    bool InitInstance(int argc, const char* const* argv);
    int ExitInstance();

    int m_bCloseRequested = 0;
    CMainFrame* mainFrame() { return m_frame.get(); }
    const ShellProgram& program() const { return m_program; }
    const common::WindowSwitches& switches() const { return m_switches; }
    bool topSwitch() const { return m_topSwitch; }

private:
    ShellProgram m_program;
    ViewFactory m_makeView;
    common::WindowSwitches m_switches;
    bool m_topSwitch = false;
    std::optional<common::SimulationMutex> m_hMutex;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace simulations::geometry
