#pragma once
// The shell the cube-cutting and the solids-of-revolution programs share: the
// start-up under the simulations' scheme, an empty document, the frame with
// its fixed 640 by 480 view, the quit question and the outside close request.
// Everything the pupil sees and does lives in the program's view.

#include "simulations/common/sim_window.h"
#include "simulations/common/startup.h"

#include <QObject>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace simulations::geometry {

inline constexpr int kClientWidth = 640;
inline constexpr int kClientHeight = 480;

// A click region of a view's face, bounds inclusive.
struct ClickRegion {
    int left, top, right, bottom;
    constexpr bool contains(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    // The region as a rectangle of its pixels (the bounds included).
    constexpr QRect rect() const { return QRect(left, top, right - left + 1, bottom - top + 1); }
};

// What the shell asks of a program's view, and what the views share: the
// left button and the mouse's moves in client coordinates, and the boxes.
class CGeometryView : public QWidget {
public:
    // A fixed 640 by 480 view that paints every pixel itself, follows the
    // mouse without a button held and takes the focus.
    explicit CGeometryView(QWidget* parent = nullptr);
    // The quit question was answered Yes: the view goes to its closing mode
    // (clicks ignored from now on) with no button pressed.
    virtual void OnCloseConfirmed() = 0;

protected:
    virtual void OnLButtonDown(int x, int y) = 0;
    virtual void OnLButtonUp(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    // A box with the program's caption (UTF-8 texts): OK with the
    // information icon, or Yes/No with the question icon.
    void ShowProgramMessage(std::string_view caption, std::string_view text, bool question);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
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
