/*
 * Starts a geometry program, hosts its view in a fixed frame and decides when that frame may
 * close. InitInstance reads the switches, claims the mutex and only then builds the frame around
 * the view from the factory. Mouse events are reduced to client coordinates and handed to the
 * view's virtual handlers. A close passes through closeEvent, which asks the quit question unless
 * the application's close-requested flag is already set.
 */
#include "simulations/geometry/shell/geometry_shell.h"

#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace simulations::geometry {

CGeometryView::CGeometryView(QWidget* parent) : QWidget(parent) {
    setFixedSize(kClientWidth, kClientHeight);
    // Qt no longer clears the background before a paint, so a pixel the view leaves out would keep
    // stale content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CGeometryView::ShowProgramMessage(std::string_view caption, std::string_view text,
                                       bool question) {
    platform::MessageBoxRequest request;
    request.owner = this;
    request.caption = platform::sjis(caption);
    request.text = platform::sjis(text);
    request.buttons = question ? platform::BoxButtons::YesNo : platform::BoxButtons::Ok;
    request.icon = question ? platform::BoxIcon::Question : platform::BoxIcon::Information;
    platform::showMessageBox(request);
}

void CGeometryView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        OnLButtonDown(at.x(), at.y());
    }
}

void CGeometryView::mouseReleaseEvent(QMouseEvent* event) {
    // Qt keeps sending mouse events to the widget where the button went down, so the release can
    // carry coordinates outside the view.
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        OnLButtonUp(at.x(), at.y());
    }
}

void CGeometryView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    OnMouseMove(at.x(), at.y());
}

CMainFrame::CMainFrame(CGeometryApp& app, CGeometryView* view) : m_app(app), m_view(view) {
    // The frame becomes the view's Qt parent and deletes it with its other children; m_view is a
    // plain pointer that owns nothing.
    m_view->setParent(this);
    common::ApplyWindowSwitches(*this, app.switches(), app.topSwitch());
    common::PlaceFixedWindow(*this, QSize(kClientWidth, kClientHeight), !app.switches().topMost);
    m_view->setGeometry(0, 0, kClientWidth, kClientHeight);
    setWindowTitle(platform::qsjis(app.program().caption));
}

long CMainFrame::OnRequestClose(unsigned long long wParam) {
    // Hands over the same flag that closeEvent tests, which is how a requested close can skip the
    // question.
    return common::HandleCloseRequest(*this, wParam, m_app.m_bCloseRequested);
}

void CMainFrame::RegisterWindow() {
    m_entry.Open(*this, [this](unsigned long long wParam) { OnRequestClose(wParam); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_app.m_bCloseRequested != 0) {
        event->accept();
        return;
    }
    platform::MessageBoxRequest request;
    request.owner = this;
    request.caption = platform::sjis(m_app.program().caption);
    request.text = platform::sjis(m_app.program().quitText);
    request.buttons = platform::BoxButtons::YesNo;
    request.icon = platform::BoxIcon::Question;
    // Any answer but Yes, not just No, keeps the window open.
    if (platform::showMessageBox(request) != platform::BoxYes) {
        event->ignore();
        return;
    }
    // Reached only after a Yes; a close through the flag returns earlier and doesn't notify the
    // view.
    m_view->OnCloseConfirmed();
    event->accept();
}

CGeometryApp::CGeometryApp(ShellProgram program, ViewFactory makeView)
    : m_program(std::move(program)), m_makeView(std::move(makeView)) {}

CGeometryApp::~CGeometryApp() = default;

bool CGeometryApp::InitInstance(int argc, const char* const* argv) {
    m_switches = common::ReadWindowSwitches(common::ResolveIniPath(m_program.iniName));
    m_hMutex = common::SimulationMutex::Claim(m_switches.allowDup);
    if (!m_hMutex) {
        return false;
    }
    // Both switch members must be set before the frame is built, because its constructor reads
    // them.
    m_topSwitch = common::HasTopSwitch(common::CommandLineText(argc, argv));
    m_frame = std::make_unique<CMainFrame>(*this, m_makeView(nullptr));
    m_frame->show();
    m_frame->RegisterWindow();
    return true;
}

int CGeometryApp::ExitInstance() {
    // Empty when InitInstance failed to get its claim, so there is nothing to release.
    if (m_hMutex) {
        m_hMutex->Release();
    }
    return 0;
}

} // namespace simulations::geometry
