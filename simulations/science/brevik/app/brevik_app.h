#pragma once
// The food-chain program: its start-up under the simulations' scheme, the
// frame with the fixed 600 by 472 view, the close question, the outside
// close request and the Enter key that runs the focused button's action.

#include "simulations/science/brevik/app/brevik_view.h"

#include "simulations/common/resources.h"
#include "simulations/common/sim_window.h"
#include "simulations/common/sound_device.h"
#include "simulations/common/startup.h"

#include <QObject>
#include <QWidget>

#include <memory>
#include <optional>

namespace simulations::brevik {

class CBrevikApp;

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    CMainFrame(CBrevikApp& app, common::ResourceModule module);

    CBrevikView* activeView() { return m_view; }
    long OnRequestClose(unsigned long long wParam);
    void RegisterWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CBrevikApp& m_app;
    CBrevikView* m_view;
    common::SimulationWindowEntry m_entry;
};

class CBrevikApp : public QObject {
    Q_OBJECT
public:
    // A random source and clock other than the C library's may be given
    // (tests replay runs with them).
    explicit CBrevikApp(RandomSource* random = nullptr,
                        std::function<std::time_t()> clock = nullptr);
    ~CBrevikApp() override;

    // Reads ".\veder.ini", claims the shared mutex, builds and shows the
    // frame. False ends the program silently.
    bool InitInstance(int argc, const char* const* argv,
                      common::ResourceModule module = common::ResourceModule());
    int ExitInstance();

    int m_bCloseRequested = 0;
    CMainFrame* mainFrame() { return m_frame.get(); }
    RandomSource& random() { return *m_random; }
    const std::function<std::time_t()>& clock() const { return m_clock; }
    const common::WindowSwitches& switches() const { return m_switches; }
    bool topSwitch() const { return g_bTopSwitch; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CLibraryRandom m_libraryRandom;
    RandomSource* m_random;
    std::function<std::time_t()> m_clock;
    common::WindowSwitches m_switches;
    bool g_bTopSwitch = false;
    std::optional<common::SimulationMutex> m_hSingleInstanceMutex;
    // The program's sounds are heard from its start to its end.
    std::optional<common::SoundDevice> m_sound;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace simulations::brevik
