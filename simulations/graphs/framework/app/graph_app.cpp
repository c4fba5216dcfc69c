/*
 * Hosts a graph screen in Qt widgets and runs the program's start and shutdown. InitInstance reads
 * the switches, claims the instance mutex, builds the frame with its view, and starts the screen
 * only once its surfaces are ready. The view turns Qt's mouse, key, focus and timer events into
 * calls on the screen, and the screen calls back into the view for repaints, the cursor, the panel
 * and closing. Drawing goes into the screen's own surfaces, which the paint events copy out.
 * Closing the frame asks the user first unless the application's close flag is set.
 */
#include "simulations/graphs/framework/app/graph_app.h"

#include "simulations/graphs/framework/model/constant_entry.h"

#include "platform/image_reading.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace simulations::graphs {

namespace {

// The virtual key of a key press; 0 for keys the screen does not know.
int VirtualKeyOf(const QKeyEvent& event) {
    // Qt gives a pad key and its main-row twin the same key code and tells them apart by this
    // modifier. The pad's 7 becomes VK_NUMPAD0 + 7, the main row's becomes '7'.
    const bool pad = event.modifiers().testFlag(Qt::KeypadModifier);
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return pad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Minus:
        return pad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return pad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return pad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    default:
        return 0;
    }
}

} // namespace

// ---- panel ------------------------------------------------------------------

CPanelDlg::CPanelDlg(GraphScreenInput& screen, QWidget* parent)
    : QWidget(parent), m_screen(screen) {
    // Mouse events over the panel go to the view beneath it, so the screen receives all pointer
    // input through one path and in view coordinates.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void CPanelDlg::paintEvent(QPaintEvent*) {
    // The picture is brought up to date on each paint, so RepaintPanel only has to schedule one.
    m_screen.DrawPanelPicture();
    QPainter p(this);
    // a thin border around the client area
    p.setPen(Qt::black);
    p.drawRect(0, 0, width() - 1, height() - 1);
    // The border takes one pixel on each side. PlacePanel allows for it: a client of 100 by 50
    // gives a widget of 102 by 52, and the picture starts at (1, 1).
    p.drawImage(QPoint(1, 1), m_screen.panelSurface(), QRect(0, 0, width() - 2, height() - 2));
}

// ---- view -------------------------------------------------------------------

CMyView::CMyView(const GraphProgram& program, common::ResourceModule module, QWidget* parent)
    : QWidget(parent), common::SkinControls(static_cast<QWidget&>(*this)), m_program(program),
      m_screen(program.makeScreen ? program.makeScreen(*this, program, module)
                                  : std::make_unique<GraphScreen>(*this, program, module)),
      m_module(module), m_panel(new CPanelDlg(*m_screen, this)) {
    setFixedSize(640, 480);
    // Without tracking, Qt reports moves only while a button is held, and both hovering and the
    // stored pointer position would go stale.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed region from
    // the window surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_screen->OnTimer(); });
    for (common::SkinControl& control : m_screen->AccessibleControls())
        AddSkinControl(std::move(control));
}

void CMyView::Start(const std::string& iniPath) {
    // The screen starts before the timer, so no tick reaches a screen that has not started.
    m_screen->Start(iniPath);
    m_timer.start();
}

void CMyView::Update(const QRect& area) {
    update(area);
}

void CMyView::SetCursorShape(int index) {
    // An index outside 0 to 4 takes the nearest cursor entry, while m_cursorShown keeps the index
    // as given. A picture that is missing or cannot be decoded ends in unsetCursor below.
    const CursorResource& cursor = m_program.cursors[std::clamp(index, 0, 4)];
    m_cursorShown = index;
    QPixmap picture;
    if (const auto png = m_module.Find("cursor", cursor.id))
        picture = QPixmap::fromImage(platform::readImageAs(*png, QByteArrayLiteral("png")));
    if (!picture.isNull())
        setCursor(QCursor(picture, cursor.hotSpot.x(), cursor.hotSpot.y()));
    else
        unsetCursor();
}

// This is the clipped position of the last mouse event, not a query of the system; it is (-1, -1)
// after the pointer has left an unclipped view.
QPoint CMyView::CursorPos() const {
    return m_pointer;
}

bool CMyView::IsActive() const {
    return isActiveWindow();
}

void CMyView::ClipCursor(const LayoutRect* area) {
    if (area) {
        // The area's right and bottom lie outside it, but a QRect built from two points includes
        // both, so a right of 100 makes 99 the last column allowed.
        m_clip = QRect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1));
        // The grab keeps events coming when the pointer is outside the view. The pointer itself
        // stays free; only the reported coordinates are held in by Clipped. A later call with null
        // must end the grab.
        grabMouse();
    } else {
        m_clip = QRect();
        releaseMouse();
    }
}

QPoint CMyView::Clipped(QPoint p) const {
    // A null rectangle means no confinement. With a clip from 10 to 99, an x of 130 is reported as
    // 99.
    if (m_clip.isNull())
        return p;
    return {std::clamp(p.x(), m_clip.left(), m_clip.right()),
            std::clamp(p.y(), m_clip.top(), m_clip.bottom())};
}

void CMyView::PlacePanel(QPoint position, QSize client) {
    // the outer window one border pixel around the client area
    m_panel->setGeometry(QRect(position, client + QSize(2, 2)));
}

void CMyView::ShowPanel() {
    m_panel->show();
    m_panel->raise();
    // Keys must go on reaching the view's keyPressEvent while the panel is up.
    setFocus();
}

void CMyView::HidePanel() {
    m_panel->hide();
}

bool CMyView::PanelVisible() const {
    return m_panel->isVisible();
}

void CMyView::RepaintPanel() {
    m_panel->update();
}

void CMyView::PostClose() {
    // The close is queued because closeEvent may open the quit question, which should not run
    // inside the screen's own call. A view without a frame is its own window and is left alone.
    if (QWidget* frame = window(); frame != this)
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void CMyView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Source and target share coordinates, so each exposed rectangle is copied from the same place
    // on the surface.
    for (const QRect& r : event->region())
        p.drawImage(r.topLeft(), m_screen->windowSurface(), r);
}

void CMyView::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = Clipped(event->position().toPoint());
    // Stored before the screen is called, so CursorPos already gives this event's position inside
    // the handler.
    m_pointer = pt;
    if (event->button() == Qt::LeftButton)
        m_screen->OnLButtonDown(pt);
    else if (event->button() == Qt::RightButton)
        m_screen->OnRButtonDown();
}

void CMyView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pt = Clipped(event->position().toPoint());
    m_pointer = pt;
    if (event->button() == Qt::LeftButton)
        m_screen->OnLButtonUp(pt);
    else if (event->button() == Qt::RightButton)
        m_screen->OnRButtonUp();
}

void CMyView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pt = Clipped(event->position().toPoint());
    m_pointer = pt;
    // Qt delivers the second press of a double-click as a press, then this
    // event; together they make the one double-click message of the layout.
    if (event->button() == Qt::LeftButton)
        m_screen->OnDoubleClickAfterPress();
}

void CMyView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = Clipped(event->position().toPoint());
    m_pointer = pt;
    m_screen->OnMouseMove(pt);
}

void CMyView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // While a clip is set, the last confined position stays valid although the pointer is outside.
    if (m_clip.isNull())
        m_pointer = QPoint(-1, -1);
}

void CMyView::keyPressEvent(QKeyEvent* event) {
    if (const int key = VirtualKeyOf(*event); key != 0)
        m_screen->OnKey(key);
    else
        m_screen->OnKey(0x100 + (event->key() & 0xFF)); // only redraws the entry
}

bool CMyView::SkinKeyForProgram(const QKeyEvent& event) const {
    // Claims Enter only while the screen reports typing. Both Enter keys are tested, as
    // VirtualKeyOf maps both to VK_RETURN.
    return m_screen->Typing() && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

void CMyView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_screen->OnSetFocus();
}

// ---- frame ------------------------------------------------------------------

CMainFrame::CMainFrame(CGraphApp& app, const GraphProgram& program, common::ResourceModule module,
                       const common::WindowSwitches& switches, bool topSwitch)
    : m_app(app), m_program(program), m_view(new CMyView(program, std::move(module), this)) {
    common::ApplyWindowSwitches(*this, switches, topSwitch);
    // The size equals the view's fixed size, so the view at (0, 0) fills the frame.
    common::PlaceFixedWindow(*this, QSize(640, 480), !switches.topMost);
    m_view->move(0, 0);
    // Focus given to the frame lands on the view, which handles the keys.
    setFocusProxy(m_view);
    setWindowTitle(platform::toQString(program.frameTitle));
}

long CMainFrame::OnRequestClose(unsigned long long wParam) {
    // The flag handed over here is the one closeEvent reads; once it is non-zero, no question is
    // asked.
    return common::HandleCloseRequest(*this, wParam, m_app.m_bCloseRequested);
}

void CMainFrame::RegisterWindow() {
    m_entry.Open(*this, [this](unsigned long long wParam) { OnRequestClose(wParam); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_app.m_bCloseRequested == 0) {
        platform::MessageBoxRequest request;
        request.owner = this;
        request.caption = m_program.strings(IDS_APP_TITLE);
        request.text = m_program.strings(IDS_QUIT_QUESTION);
        request.buttons = platform::BoxButtons::YesNo;
        request.icon = platform::BoxIcon::Question;
        // Any answer but Yes ignores the event and leaves the window open with its timer still
        // running; the timer is stopped only after this point.
        if (platform::showMessageBox(request) != platform::BoxYes) {
            event->ignore();
            return;
        }
    }
    if (m_view)
        m_view->KillTimer();
    event->accept();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The panel is a child of the view, so it moves with the frame; placing
    // it again keeps it beside the pointer rule.
    if (m_view)
        m_view->input().OnFrameMoved();
}

// ---- application --------------------------------------------------------------

bool CGraphApp::InitInstance(int argc, const char* const* argv, common::ResourceModule module) {
    const std::string iniPath = common::ResolveIniPath(m_program.iniName);
    m_switches = common::ReadWindowSwitches(iniPath, m_program.allowDupSection);
    // The switches have to be read first, since allowDup is an input to the claim. A null claim
    // ends the start before any window is built.
    m_hSingleInstanceMutex = common::SimulationMutex::Claim(m_switches.allowDup);
    if (!m_hSingleInstanceMutex)
        return false;
    m_topSwitch = common::HasTopSwitch(common::CommandLineText(argc, argv));

    m_frame =
        std::make_unique<CMainFrame>(*this, m_program, std::move(module), m_switches, m_topSwitch);
    // Start must not run without surfaces. On failure the frame is destroyed again, but the mutex
    // stays claimed until ExitInstance releases it.
    if (!m_frame->activeView()->InitSurfaces()) {
        platform::MessageBoxRequest request;
        request.caption = m_program.strings(IDS_APP_TITLE);
        request.text = m_program.strings(IDS_SKIN_FAILED);
        platform::showMessageBox(request);
        m_frame.reset();
        return false;
    }
    m_frame->activeView()->Start(iniPath);
    m_frame->show();
    // Registered last, so a close request finds a frame that is shown and a screen that has
    // started.
    m_frame->RegisterWindow();
    return true;
}

int CGraphApp::ExitInstance() {
    // The pointer is null when the claim failed, so this may also be called after an unsuccessful
    // start.
    if (m_hSingleInstanceMutex)
        m_hSingleInstanceMutex->Release();
    return 0;
}

} // namespace simulations::graphs
