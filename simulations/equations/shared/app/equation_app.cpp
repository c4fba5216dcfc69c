/*
 * Runs an equation program from start to exit. InitInstance reads the switches, claims the mutex,
 * builds the frame with its view, installs the message sink and loads the view; ExitInstance takes
 * these down. The frame reads the app's switches while it is built, so they must be read first.
 * Closing goes through closeEvent, which asks the user unless the app's m_bCloseRequested is set.
 */
#include "simulations/equations/shared/app/equation_app.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt_text.h"

#include <QApplication>
#include <QCloseEvent>

namespace simulations::equations {

CMainFrame::CMainFrame(CMyApp& app, const EquationProgram& program, std::string dataFolder)
    : m_app(app), m_program(program), m_view(new CMyView(program, std::move(dataFolder), this)) {
    common::ApplyWindowSwitches(*this, app.switches(), false);
    const int height = app.switches().topMost ? 480 - common::SM_CYMENU : 480;
    common::PlaceFixedWindow(*this, QSize(640, height), !app.switches().topMost);
    m_view->move(0, 0);
    // Queued, so the view's handler finishes before the close and its question begin.
    connect(m_view, &CMyView::exitRequested, this, &QWidget::close, Qt::QueuedConnection);
}

long CMainFrame::OnRequestClose(unsigned long long wParam) {
    return common::HandleCloseRequest(*this, wParam, m_app.m_bCloseRequested);
}

void CMainFrame::RegisterWindow() {
    m_entry.Open(*this, [this](unsigned long long wParam) { OnRequestClose(wParam); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_app.m_bCloseRequested) {
        event->accept();
        return;
    }
    platform::MessageBoxRequest request;
    request.owner = this;
    request.caption = m_program.strings.Load(IDS_APP_TITLE);
    request.text = m_program.strings.Load(IDS_QUIT_QUESTION);
    request.buttons = platform::BoxButtons::YesNo;
    request.icon = platform::BoxIcon::Question;
    if (platform::showMessageBox(request) == platform::BoxYes)
        event->accept();
    else
        event->ignore();
}

// Only a reference is kept, so program must outlive the app.
CMyApp::CMyApp(const EquationProgram& program) : m_program(program) {}

CMyApp::~CMyApp() = default;

bool CMyApp::InitInstance(int argc, const char* const* argv, std::string dataFolder) {
    m_switches = common::ReadWindowSwitches(common::ResolveIniPath(m_program.iniName));
    m_hMutex = common::SimulationMutex::Claim(m_switches.allowDup);
    // An empty claim ends the start before a window exists.
    if (!m_hMutex)
        return false;
    // Recorded, as the scheme asks; the equation programs' frame does not
    // use it.
    m_bTopSwitch = common::HasTopSwitch(common::CommandLineText(argc, argv));
    if (dataFolder.empty())
        dataFolder = platform::writableProgramDir() + "/DATA/";

    m_frame = std::make_unique<CMainFrame>(*this, m_program, std::move(dataFolder));
    const std::string& title = m_program.strings.Load(IDS_APP_TITLE);
    m_frame->setWindowTitle(platform::toQString(title));
    // The engine's refusals: an OK box over the window in front.
    m_sink.emplace([this](const std::string& text) {
        platform::MessageBoxRequest request;
        // An open modal dialog blocks the frame, so the box must belong to that dialog to be in
        // front and usable.
        request.owner =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_frame.get();
        request.caption = m_program.strings.Load(IDS_APP_TITLE);
        request.text = text;
        platform::showMessageBox(request);
    });
    m_frame->show();
    // A failed load still returns true: the queued close needs the running event loop to be
    // delivered.
    if (!m_frame->activeView()->OnInitialUpdate()) {
        platform::MessageBoxRequest request;
        request.owner = m_frame.get();
        request.caption = title;
        request.text = m_program.strings.Load(IDS_RESOURCE_FAILED);
        platform::showMessageBox(request);
        // The close asks the quit question, as a posted WM_CLOSE would.
        QMetaObject::invokeMethod(m_frame.get(), &QWidget::close, Qt::QueuedConnection);
    }
    m_frame->RegisterWindow();
    return true;
}

// The mutex goes last, so another simulation cannot claim it while this frame still exists. It is
// empty if InitInstance failed to claim it.
int CMyApp::ExitInstance() {
    m_frame.reset();
    m_sink.reset();
    if (m_hMutex)
        m_hMutex->Release();
    return 0;
}

} // namespace simulations::equations
