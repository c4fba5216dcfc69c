#pragma once
// A graph program's windows: the application with the simulations' start-up
// rules, the main frame with its fixed 640 by 480 client area, the quit
// question and the outside close request, the view that hands the graph
// screen its input and shows what it drew, and the floating panel of kept
// graphs.

#include "simulations/graphs/framework/view/graph_screen.h"

#include "simulations/common/sim_window.h"
#include "simulations/common/skin_controls.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace simulations::graphs {

class CGraphApp;

// The kept-graph list floating over the plane; the pointer passes through it
// to the view, which moves it aside.
class CPanelDlg : public QWidget {
    Q_OBJECT
public:
    CPanelDlg(GraphScreenInput& screen, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GraphScreenInput& m_screen;
};

class CMyView : public QWidget, public GraphHost, public common::SkinControls {
    Q_OBJECT
public:
    CMyView(const GraphProgram& program, common::ResourceModule module, QWidget* parent);

    bool InitSurfaces() { return m_screen->InitSurfaces(); }
    // Reads the start parameters, draws the first screen and starts the timer.
    void Start(const std::string& iniPath);
    GraphScreenInput& input() { return *m_screen; }
    // The screen as the program's own type (the framework's: GraphScreen).
    template <class Screen> Screen& screenAs() { return dynamic_cast<Screen&>(*m_screen); }
    GraphScreen& screen() { return screenAs<GraphScreen>(); }
    CPanelDlg* panel() { return m_panel; }
    bool timerActive() const { return m_timer.isActive(); }
    // The 100 ms update timer (its ticks move the buttons and the animation).
    const QTimer& timer() const { return m_timer; }
    void KillTimer() { m_timer.stop(); }
    // The pointer is confined to this area (empty: free).
    QRect clipArea() const { return m_clip; }
    int shownCursor() const { return m_cursorShown; }

    void Update(const QRect& area) override;
    void SetCursorShape(int index) override;
    QPoint CursorPos() const override;
    bool IsActive() const override;
    void ClipCursor(const LayoutRect* area) override;
    void PlacePanel(QPoint position, QSize client) override;
    void ShowPanel() override;
    void HidePanel() override;
    bool PanelVisible() const override;
    void RepaintPanel() override;
    void PostClose() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Enter commits a constant field that is typed into.
    bool SkinKeyForProgram(const QKeyEvent& event) const override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPoint Clipped(QPoint p) const;

    const GraphProgram& m_program;
    std::unique_ptr<GraphScreenInput> m_screen;
    common::ResourceModule m_module;
    CPanelDlg* m_panel;
    QTimer m_timer;
    QRect m_clip;
    QPoint m_pointer{-1, -1};
    int m_cursorShown = 0;
};

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    CMainFrame(CGraphApp& app, const GraphProgram& program, common::ResourceModule module,
               const common::WindowSwitches& switches, bool topSwitch);

    CMyView* activeView() { return m_view; }
    // The close request: only with the magic does the frame close, without
    // the question. Answers 0.
    long OnRequestClose(unsigned long long wParam);
    void RegisterWindow();
    platform::WindowHandle directoryHandle() const { return m_entry.handle(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    CGraphApp& m_app;
    const GraphProgram& m_program;
    CMyView* m_view;
    common::SimulationWindowEntry m_entry;
};

class CGraphApp {
public:
    explicit CGraphApp(const GraphProgram& program) : m_program(program) {}

    // Reads the window switches, claims the shared mutex and builds and shows
    // the frame. False ends the program: another simulation runs (silently),
    // or the skin cannot be loaded (after a message).
    bool InitInstance(int argc, const char* const* argv,
                      common::ResourceModule module = common::ResourceModule());
    int ExitInstance();

    int m_bCloseRequested = 0;
    CMainFrame* mainFrame() { return m_frame.get(); }
    bool holdsMutex() const { return m_hSingleInstanceMutex && m_hSingleInstanceMutex->holds(); }
    const common::WindowSwitches& switches() const { return m_switches; }
    bool topSwitch() const { return m_topSwitch; }

private:
    const GraphProgram& m_program;
    common::WindowSwitches m_switches;
    bool m_topSwitch = false;
    std::optional<common::SimulationMutex> m_hSingleInstanceMutex;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace simulations::graphs
