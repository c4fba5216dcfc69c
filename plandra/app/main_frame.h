#pragma once
// The presentation frame: hidden and 1 x 1 while the program waits in the
// tray; during a presentation a borderless topmost window over the whole
// screen showing the photographed screen, which the paint engine draws on.
// It passes its messages to the engine (the right button excepted, whose
// release opens the tool menu) and carries out the commands of the command
// bar, the tool menu and the tray menu.

#include "plandra/paint/bitmap_dc.h"
#include "plandra/paint/paint_types.h"
#include "platform/window_directory/widget_window.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

namespace plandra {

class CCmdBar;
class CPaintManager;
class CPlandraApp;
class CTrayIcon;

class CMainFrame : public QWidget, public IPaintWindow {
public:
    explicit CMainFrame(CPlandraApp& app);
    ~CMainFrame() override;

    // Makes the command bar and the tray icon and attaches the frame to the
    // engine; false when the program cannot run.
    bool Create();
    void StartPresentation();
    // Hides everything and forgets the drawing.
    void StopPresentation();
    // The six actions, 0 to 5.
    void OnCmdBarAction(int index);
    void OnCommand(int command);

    bool IsPresenting() const { return presenting_; }
    bool IsToolMenuOpen() const { return toolMenuOpen_ != 0; }
    CCmdBar& CmdBar() const { return *cmdBar_; }
    CTrayIcon& Tray() const { return *tray_; }
    const CBitmapDC& Capture() const { return capture_; }
    const QTimer& StartTimer() const { return startTimer_; }

    // IPaintWindow
    std::uintptr_t Handle() const override;
    QSize ClientSize() const override { return size(); }
    void Invalidate(const QRect& rect) override { update(rect); }
    void InvalidateAll() override { update(); }
    void SetCapture() override {}
    void ReleaseCapture() override {}
    void SetCursor(int cursorNumber) override;
    QPoint CursorPos() const override;

protected:
    // The frame's close (WM_CLOSE from another program among them) ends the
    // program, as the main frame's does on Windows.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    CPaintManager& Engine() const;
    // Hands a message to the engine, then brings the bar's buttons up to date.
    void Route(PaintMsg id, unsigned wParam, std::uint32_t lParam);
    void RouteMouse(PaintMsg id, const QMouseEvent* event);
    void PlaceFullScreen(const QRect& rect);
    // The frame over the screen showing the photo, and the bar.
    void ShowPresentation(const QImage& photo);
    // The undo picture of the next stroke, made once the next paint has
    // gone to the screen rather than by the stroke's press.
    void PrepareUndoAfterPaint();
    void DrawPresentationMarks(QPainter& painter) const;
    void ShowToolMenu(const QPoint& globalPosition);
    void EraseToCapture();
    void BlankPage();
    void SaveAsJpeg();
    bool Ask(const char* text) const;

    // The frame's handlers of the tool, colour, width and stamp commands.
    void OnToolCommand(int command);
    void OnColorCommand(int command);
    void OnWidthCommand(int command);
    void OnStampCommand(int command);

    CPlandraApp& app_;
    std::unique_ptr<CCmdBar> cmdBar_;
    CBitmapDC capture_;
    std::unique_ptr<CTrayIcon> tray_;
    int toolMenuOpen_ = 0;
    // The frame, the command bar and the tray's stand-in in the window
    // directory.
    std::array<platform::WidgetWindowEntry, 3> windows_;
    QTimer startTimer_;
    bool created_ = false;
    bool presenting_ = false;
    // While the photo of the screen is awaited (the desktop's portal).
    bool awaitingPhoto_ = false;
};

} // namespace plandra
