#include "plandra/app/main_frame.h"

#include "plandra/app/cmd_bar.h"
#include "plandra/app/commands.h"
#include "plandra/app/plandra_app.h"
#include "plandra/app/resources.h"
#include "plandra/app/tool_menu.h"
#include "plandra/app/tray_icon.h"
#include "plandra/paint/paint_manager.h"
#include "platform/first_paint.h"
#include "platform/screen_picture.h"
#include "platform/virtual_keys.h"
#include "platform/whole_screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace plandra {
namespace {

unsigned FlagsOf(const QMouseEvent* event) {
    unsigned flags = 0;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// The virtual key of a Qt key: the arrows, Home, End and Delete, letters
// and digits; 0 for others.
unsigned VirtualKeyOf(int key) {
    if (const int code = platform::virtualKeyOf(key); code != 0)
        return static_cast<unsigned>(code);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
    return 0;
}

QRect ScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QRect(QPoint(0, 0), screen->geometry().size()) : QRect(0, 0, 0, 0);
}

} // namespace

CMainFrame::CMainFrame(CPlandraApp& app)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), app_(app) {
    setWindowTitle(FrameTitle());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // No input method on the presentation.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Right-button presses and releases come to the frame itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setGeometry(-1, -1, 1, 1);
    startTimer_.setSingleShot(true);
    QObject::connect(&startTimer_, &QTimer::timeout, this, [this] { StartPresentation(); });
}

CMainFrame::~CMainFrame() {
    for (platform::WidgetWindowEntry& window : windows_)
        window.close();
    if (created_)
        Engine().DetachWindow(this);
    created_ = false;
    cmdBar_.reset();
    tray_.reset();
}

CPaintManager& CMainFrame::Engine() const {
    return *app_.Engine();
}

std::uintptr_t CMainFrame::Handle() const {
    return created_ ? reinterpret_cast<std::uintptr_t>(this) : 0;
}

bool CMainFrame::Create() {
    created_ = true;
    cmdBar_ = std::make_unique<CCmdBar>(app_, *this);
    if (!cmdBar_->Create()) {
        created_ = false;
        return false;
    }
    Engine().AttachWindow(this);
    Engine().SetCurrentWindow(this);
    Engine().SetNotifyWindow(cmdBar_.get());
    cmdBar_->move(5, 5);
    cmdBar_->hide();
    tray_ = std::make_unique<CTrayIcon>(*this);
    tray_->SetIdle(true);
    windows_[0].open(*this);
    windows_[1].open(*cmdBar_);
    if (tray_->StandIn())
        windows_[2].open(*tray_->StandIn());
    return true;
}

void CMainFrame::SetCursor(int cursorNumber) {
    setCursor(LoadCursorNumber(cursorNumber));
}

QPoint CMainFrame::CursorPos() const {
    return mapFromGlobal(QCursor::pos());
}

void CMainFrame::Route(PaintMsg id, unsigned wParam, std::uint32_t lParam) {
    PaintMessage message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    Engine().HandleMessage(this, message);
    if (cmdBar_)
        cmdBar_->UpdateCommandUI();
}

void CMainFrame::RouteMouse(PaintMsg id, const QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Route(id, FlagsOf(event), MakeLParam(at.x(), at.y()));
}

void CMainFrame::PlaceFullScreen(const QRect& rect) {
    setGeometry(rect);
    // A hidden window hears of its new size only when shown; the canvas
    // must have it now.
    Route(PaintMsg::Size, 0, MakeLParam(rect.width(), rect.height()));
}

void CMainFrame::StartPresentation() {
    // A start asked for while the photo is awaited is that start.
    if (awaitingPhoto_)
        return;
    hide();
    cmdBar_->hide();
    tray_->SetIdle(false);
    awaitingPhoto_ = true;
    // On Wayland the desktop's portal takes the photo, and may ask the
    // teacher first: the presentation starts when it has answered.
    platform::takeScreenPicture(QGuiApplication::primaryScreen(), this,
                                [this](const QImage& photo) {
                                    awaitingPhoto_ = false;
                                    ShowPresentation(photo);
                                });
}

void CMainFrame::ShowPresentation(const QImage& photo) {
    const QRect screen = ScreenRect();
    PlaceFullScreen(screen);
    if (capture_.HasContext())
        capture_.Resize(screen.width(), screen.height());
    else
        capture_.Create(screen.width(), screen.height(), CBitmapDC::kScreenCompatible);
    CBitmapDC* canvas = Engine().GetCanvasBitmap(this);
    // Without a photo of the screen's size the canvas keeps what it shows;
    // without a photo at all (refused, say) the capture stays white.
    if (capture_.HasContext() && capture_.Size() == screen.size()) {
        if (!photo.isNull()) {
            QPainter painter(&capture_.Image());
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, photo);
        }
        if (canvas)
            canvas->BitBlt(0, 0, canvas->GetWidth(), canvas->GetHeight(), capture_, 0, 0);
        Engine().SetBackground(&capture_);
    }
    presenting_ = true;
    PrepareUndoAfterPaint();
    platform::showOverWholeScreen(*this, QGuiApplication::primaryScreen());
    raise();
    activateWindow();
    setFocus();
    cmdBar_->show();
    cmdBar_->raise();
    cmdBar_->UpdateCommandUI();
}

void CMainFrame::PrepareUndoAfterPaint() {
    platform::afterFirstPaint(*this, [this] { Engine().PrepareUndoState(); });
}

void CMainFrame::StopPresentation() {
    if (!created_)
        return;
    presenting_ = false;
    hide();
    cmdBar_->hide();
    Engine().ClearHistories();
    Engine().SetModified(0);
    capture_.Free();
    tray_->SetIdle(true);
    cmdBar_->UpdateCommandUI();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    event->accept();
    OnCommand(kCmdAppExit);
}

void CMainFrame::resizeEvent(QResizeEvent*) {
    Route(PaintMsg::Size, 0, MakeLParam(width(), height()));
}

void CMainFrame::focusInEvent(QFocusEvent*) {
    Route(PaintMsg::SetFocus, 0, 0);
}

void CMainFrame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    PaintMessage paint;
    paint.id = PaintMsg::Paint;
    paint.painter = &painter;
    paint.clipBox = event->rect();
    Engine().HandleMessage(this, paint);
    DrawPresentationMarks(painter);
}

void CMainFrame::DrawPresentationMarks(QPainter& painter) const {
    // Red triangles with legs of 30 pixels in the four corners of the screen.
    const QSize screen = ScreenRect().size();
    const int sx = screen.width();
    const int sy = screen.height();
    const QPolygon triangles[4] = {
        QPolygon({QPoint(0, 0), QPoint(30, 0), QPoint(0, 30)}),
        QPolygon({QPoint(sx, 0), QPoint(sx - 30, 0), QPoint(sx, 30)}),
        QPolygon({QPoint(sx, sy), QPoint(sx, sy - 30), QPoint(sx - 30, sy)}),
        QPolygon({QPoint(0, sy), QPoint(0, sy - 30), QPoint(30, sy)}),
    };
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(0x0000FF));
    for (const QPolygon& triangle : triangles)
        painter.drawPolygon(triangle);
}

void CMainFrame::enterEvent(QEnterEvent*) {
    if (!toolMenuOpen_)
        Route(PaintMsg::SetCursor, 0, 0);
}

void CMainFrame::mouseMoveEvent(QMouseEvent* event) {
    if (!toolMenuOpen_)
        Route(PaintMsg::SetCursor, 0, 0);
    RouteMouse(PaintMsg::MouseMove, event);
}

void CMainFrame::mousePressEvent(QMouseEvent* event) {
    // The right button never reaches the tools. A double click arrives as a
    // second press: the frame asks for no double clicks.
    if (event->button() == Qt::LeftButton)
        RouteMouse(PaintMsg::LButtonDown, event);
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        RouteMouse(PaintMsg::LButtonUp, event);
    else if (event->button() == Qt::RightButton)
        ShowToolMenu(event->globalPosition().toPoint());
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // The menu key and Shift+F10 open the tool menu as the right button
    // does, in the middle of the screen: every tool, width, colour and
    // action of the command bar is there for the keyboard alone.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))) {
        if (IsPresenting() && !toolMenuOpen_)
            ShowToolMenu(mapToGlobal(rect().center()));
        return;
    }
    // One key press, repeated or not, is one message with a count of 1.
    Route(PaintMsg::KeyDown, VirtualKeyOf(event->key()), MakeLParam(1, 0));
}

void CMainFrame::ShowToolMenu(const QPoint& globalPosition) {
    const std::unique_ptr<QMenu> menu = LoadToolMenu(this);
    PrepareToolMenu(*menu, Engine().GetToolBit(), app_.Images());
    // The actions have their states as the bar's buttons.
    FindCommand(*menu, kCmdMenuUndo + kActionUndo)->setEnabled(Engine().CanUndo());
    FindCommand(*menu, kCmdMenuUndo + kActionRedo)->setEnabled(Engine().CanRedo());
    FindCommand(*menu, kCmdMenuUndo + kActionErase)->setEnabled(Engine().IsModified() != 0);
    toolMenuOpen_ = 1;
    const int command = CommandOf(menu->exec(globalPosition));
    toolMenuOpen_ = 0;
    if (command != 0)
        OnCommand(command);
}

} // namespace plandra
