/*
 * Starts and ends the circuit program and holds its main frame. InitInstance reads the settings,
 * claims the shared mutex, builds the frame with its view and shows it once the view's surfaces
 * have loaded; a false result ends the program before the event loop. Closing runs through
 * closeEvent, which asks the view, and the flag m_bCloseRequested tells the view whether the close
 * came as an outside request.
 */
#include "simulations/science/solvend/app/solvend_app.h"

#include "simulations/science/solvend/view/solvend_strings.h"

#include "simulations/common/sim_window.h"

#include "platform/first_paint.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>

namespace simulations::solvend {

CMainFrame::CMainFrame(CSolvendApp& app, const SolvendSettings& settings,
                       common::ResourceModule module)
    : m_app(app), m_view(new CMyView(std::move(module), settings.debugWalk, this)),
      m_systemMenu(new QMenu(this)) {
    // The frame is parent of both the view and the menu, so Qt deletes them with it.
    common::ApplyWindowSwitches(*this, settings.window, settings.topSwitch);
    common::PlaceFixedWindow(*this, QSize(640, 480), !settings.window.topMost);
    m_view->move(0, 0);
    // Focus given to the frame passes to the view, so the view's focusInEvent runs.
    setFocusProxy(m_view);

    // The window menu: the close item, then the circuit-file items the INI
    // enables, load above save.
    m_systemMenu->addAction(QStringLiteral("閉じる(&C)\tAlt+F4"), this, &QWidget::close);
    // The separator appears only when an item may follow. An enabled item whose text is empty is
    // left out.
    if (settings.loadItem || settings.saveItem) {
        m_systemMenu->addSeparator();
        if (const std::string& text = LoadString(IDS_MENU_LOAD);
            settings.loadItem && !text.empty()) {
            m_systemMenu->addAction(platform::toQString(text), this,
                                    [this] { OnSysCommand(ID_SYS_CIRCUIT_LOAD); });
        }
        if (const std::string& text = LoadString(IDS_MENU_SAVE);
            settings.saveItem && !text.empty()) {
            m_systemMenu->addAction(platform::toQString(text), this,
                                    [this] { OnSysCommand(ID_SYS_CIRCUIT_SAVE); });
        }
    }
}

void CMainFrame::OnSysCommand(unsigned id) {
    if (!m_view)
        return;
    // The low four bits are dropped before the comparison, as Windows programs do with system
    // commands: 0x0113 counts as 0x0110.
    if ((id & 0xFFF0) == ID_SYS_CIRCUIT_LOAD)
        m_view->OnCircuitLoad();
    else if ((id & 0xFFF0) == ID_SYS_CIRCUIT_SAVE)
        m_view->OnCircuitSave();
}

long CMainFrame::OnRequestClose(unsigned long long wParam) {
    return common::HandleCloseRequest(*this, wParam, m_app.m_bCloseRequested);
}

void CMainFrame::RegisterWindow() {
    m_entry.Open(*this, [this](unsigned long long wParam) { OnRequestClose(wParam); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Only the answer 1 closes the window; another answer ignores the event, which keeps the frame
    // open.
    if (!m_view || m_view->OnQueryClose(m_app.m_bCloseRequested != 0) == 1)
        event->accept();
    else
        event->ignore();
}

// The view has the focus, and keys it does not take travel up to the frame as its parent.
void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // Alt+Space opens the window menu, as the system menu opens on Windows.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
        m_systemMenu->popup(mapToGlobal(QPoint(0, 0)));
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CSolvendApp::InitInstance(int argc, const char* const* argv, common::ResourceModule module) {
    m_settings = ReadStartupSettings(common::ResolveIniPath(".\\Solvend.ini"));
    // The claim needs the INI's allow-duplicate switch, so the settings are read first. Without
    // the mutex nothing else has been built yet.
    m_hSingleInstanceMutex = common::SimulationMutex::Claim(m_settings.window.allowDup);
    if (!m_hSingleInstanceMutex)
        return false;
    m_sound.emplace(common::SoundDevice::AskLater{});
    // Set after ReadStartupSettings, whose result replaces the whole struct, and before the frame,
    // whose constructor reads it.
    m_settings.topSwitch = common::HasTopSwitch(common::CommandLineText(argc, argv));

    m_frame = std::make_unique<CMainFrame>(*this, m_settings, std::move(module));
    m_frame->setWindowTitle(platform::toQString(LoadString(IDS_APP_TITLE)));
    if (!m_frame->activeView()->InitSurfaces()) {
        // A bitmap of the program is missing: say so and end, instead of
        // asking the quit question on every paint.
        platform::MessageBoxRequest request;
        request.caption = LoadString(IDS_APP_TITLE);
        request.text = LoadString(IDS_RESOURCE_FAILED);
        platform::showMessageBox(request);
        m_frame.reset();
        return false;
    }
    // The title is set and the window shown before it is listed, since the directory entry goes by
    // the title.
    m_frame->show();
    m_frame->RegisterWindow();
    platform::afterFirstPaint(*m_frame, [this] { m_sound->Ask(); });
    return true;
}

int CSolvendApp::ExitInstance() {
    // The sound device goes before the mutex is released. The frame is left to the destructor.
    m_sound.reset();
    if (m_hSingleInstanceMutex)
        m_hSingleInstanceMutex->Release();
    return 0;
}

} // namespace simulations::solvend
