#pragma once
// The circuit program: its start-up under the simulations' scheme, its main
// frame with the fixed 640 by 480 client area, the menu items that load and
// save circuit files when the INI enables them, the quit question and the
// outside close request.

#include "simulations/science/solvend/app/circuit_view.h"
#include "simulations/science/solvend/app/solvend_settings.h"

#include "simulations/common/resources.h"
#include "simulations/common/sim_window.h"
#include "simulations/common/sound_device.h"

#include <QWidget>

#include <memory>
#include <optional>

class QMenu;

namespace simulations::solvend {

// Menu command ids of the two circuit-file items.
enum : unsigned { ID_SYS_CIRCUIT_SAVE = 0x0100, ID_SYS_CIRCUIT_LOAD = 0x0110 };

class CSolvendApp;

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    CMainFrame(CSolvendApp& app, const SolvendSettings& settings, common::ResourceModule module);

    CMyView* activeView() { return m_view; }
    // The window menu's items beyond the close item; empty unless the INI
    // enables them (load above save).
    QMenu* systemMenu() { return m_systemMenu; }
    void OnSysCommand(unsigned id);
    // The close request: only with the magic does the frame close, without
    // the question. Answers 0.
    long OnRequestClose(unsigned long long wParam);
    // Lists the frame in the window directory under its title.
    void RegisterWindow();
    platform::WindowHandle directoryHandle() const { return m_entry.handle(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CSolvendApp& m_app;
    CMyView* m_view;
    QMenu* m_systemMenu;
    common::SimulationWindowEntry m_entry;
};

class CSolvendApp {
public:
    // Reads the settings, claims the shared mutex and builds and shows the
    // frame. False ends the program: another simulation runs (silently), or
    // the program's bitmaps cannot be loaded (after a message).
    bool InitInstance(int argc, const char* const* argv,
                      common::ResourceModule module = common::ResourceModule());
    int ExitInstance();

    int m_bCloseRequested = 0;
    const SolvendSettings& settings() const { return m_settings; }
    CMainFrame* mainFrame() { return m_frame.get(); }
    bool holdsMutex() const { return m_hSingleInstanceMutex && m_hSingleInstanceMutex->holds(); }

private:
    SolvendSettings m_settings;
    std::optional<common::SimulationMutex> m_hSingleInstanceMutex;
    // The program's sounds are heard from its start to its end.
    std::optional<common::SoundDevice> m_sound;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace simulations::solvend
