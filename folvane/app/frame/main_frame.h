#pragma once
// CMainFrame: the binder's one top-level window in editor mode. No menu bar;
// at (0, 0), 1024 x 768 on a screen wider than 1024 pixels, else the work
// area. It holds the child view that fills it and creates the view's tool
// bars and page windows, offers every command to the view first, turns
// wheel turns over the page list or the page pad into their scrolling, asks
// before it closes, and runs the thumbnail preparation after a binder was
// opened (timer 15421). The caret of the document's main window (the window
// in which text is edited) is made when the frame is activated and kept
// across its deactivations. Other programs reach it through its entry in
// the window directory.

#include "folvane/app/dialogs/wait_box.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "platform/window_directory/widget_window.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace folvane {

class CChildView;
class CPageDocument;
struct ApplicationState;

// The primary screen as start-up found it.
struct ScreenInfo {
    int width = 0;
    int height = 0;
    FrameRect workArea;
};

class CMainFrame : public QWidget {
public:
    static constexpr int kThumbnailTimer = 15421; // TIMER_PREPARE_THUMBNAILS
    static constexpr int kThumbnailDelayMs = 2000;

    CMainFrame(CPageDocument& document, ApplicationState& app);
    ~CMainFrame() override;

    // The placement and the creation sequence: the title, the view, its
    // fifteen tool bars and its three page windows, then a refresh. False,
    // after its message, when the view or a page window cannot be made.
    bool Create(const ScreenInfo& screen);

    static QString MainTitle();
    CChildView& View() const { return *view_; }
    platform::WindowHandle WindowHandle() const { return window_.handle(); }
    // The frame's window in the directory, for the messages of other programs.
    platform::WindowHost& Host() { return window_.host(); }

    // A command from a tool bar, a menu or an accelerator: the view first.
    // True when it was handled.
    bool OnCommand(int command);

    // WM_CLOSE: ends the edit modes and asks; true when the window may go.
    bool OnClose();
    // After a binder was opened: the wait box "サムネイルの準備中です" and
    // timer 15421, whose first turn prepares the thumbnails.
    void StartThumbnailPreparation();
    // The timer's turn.
    void OnTimer();
    bool ThumbnailsPending() const { return thumbnailsPending_; }

    // Set by a close before it runs a save command; a save that fails or is
    // cancelled clears it, and the frame closes only while it stays set.
    bool m_closeAfterSave = false;

    // What ends the program once the frame has closed (the application's
    // event loop; tests leave it empty).
    void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
    bool IsClosed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Wheel turns over the page windows come to the frame.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RunSaveCommand(int command);
    void OnMouseWheel(const QWheelEvent& event);

    CPageDocument& document_;
    ApplicationState& app_;
    CChildView* view_ = nullptr;
    platform::WidgetWindowEntry window_;
    QTimer thumbnailTimer_;
    CWaitDlgBox thumbnailWaitBox_;
    // The window's place with its frame (FramePlacement).
    FrameRect place_;
    bool placed_ = false;
    bool thumbnailsPending_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::function<void()> quitHandler_;
};

} // namespace folvane
