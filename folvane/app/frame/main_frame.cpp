/*
 * Builds the editor's top-level window and steers its life: creation, activation, wheel scrolling,
 * thumbnail preparation and closing. Create must succeed before the frame is used, because closing
 * and the thumbnail timer use the child view without testing for it. A close request passes
 * through closeEvent to OnClose, which asks the user and may run a save command; m_closeAfterSave
 * carries that save's outcome back. Commands go on to the child view, and wheel events reach the
 * frame through an event filter on the page windows.
 */
#include "folvane/app/frame/main_frame.h"

#include "folvane/app/dialogs/location_dialogs.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/app/frame/program_icon.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/editing/text_caret.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>

namespace folvane {

// Only prepares the timer; the view and its windows are made in Create.
CMainFrame::CMainFrame(CPageDocument& document, ApplicationState& app)
    : QWidget(nullptr), document_(document), app_(app) {
    setObjectName("mainFrame");
    thumbnailTimer_.setInterval(kThumbnailDelayMs);
    connect(&thumbnailTimer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

// Covers a frame destroyed without having gone through closeEvent, which closes the entry too.
CMainFrame::~CMainFrame() {
    window_.close();
}

QString CMainFrame::MainTitle() {
    return platform::qsjis("ヴァルト カルミナ ソレイユ フォルヴァン　Version 4.21-");
}

bool CMainFrame::Create(const ScreenInfo& screen) {
    place_ = FramePlacement(screen.width, screen.workArea);
    // The frame's margins are not known yet, so the whole place is used as the inner size for now;
    // showEvent corrects it.
    resize(place_.Width(), place_.Height());
    move(place_.left, place_.top); // the window with its frame
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    setMinimumSize(kMinimumClientWidth, kMinimumClientHeight + scrollBar);
    setWindowTitle(MainTitle());
    setWindowIcon(MakeProgramIcon());

    // A window here fails to be made only when memory runs out.
    try {
        // The frame is passed to the view as its parent widget, and view_ is a plain pointer that
        // the frame does not delete itself.
        view_ = new CChildView(this, document_, app_);
        view_->setGeometry(rect());
        view_->CreateToolBars();
        view_->SetPageBarTable(PageBarTableFor(app_.teacherMode, app_.standAlone));
        view_->CreatePageWindows();
    } catch (const std::bad_alloc&) {
        ShowMessageByKind(this, MessageKind::Stop,
                          platform::sjis("メインウィンドウを作成できません(初期化時)"));
        return false;
    }
    view_->SetThumbnailsPrepared([this] { thumbnailTimer_.stop(); });
    // Scroll areas receive wheel events on their viewports, so the filter goes there and not on
    // the list and pad themselves.
    for (QWidget* window : {view_->PageList()->viewport(), view_->PagePad()->viewport(),
                            static_cast<QWidget*>(view_->PageEdit())}) {
        window->installEventFilter(this);
    }
    view_->LayoutChildren(width(), height(), false);
    view_->RefreshAll();
    // A new frame starts without a known save place, so OnClose shows CSelectlocation2 until one
    // is recorded.
    app_.saveLocation.hasSaveLocation = false;
    // Other programs reach the binder through its entry; without one it
    // still works.
    window_.open(*this);
    return true;
}

bool CMainFrame::OnCommand(int command) {
    return view_ != nullptr && view_->OnCommand(command);
}

// OnClose sets m_closeAfterSave before calling this. The flag must still be set afterwards for the
// frame to close, so a handled command that cleared it keeps the window open.
bool CMainFrame::RunSaveCommand(int command) {
    // A save that is not there is a save that did not happen.
    if (!OnCommand(command)) {
        m_closeAfterSave = false;
    }
    return m_closeAfterSave;
}

bool CMainFrame::OnClose() {
    // Both edit modes end before modified() is read, so that changes made by ending them count in
    // the question below.
    view_->EndTextEditing();
    view_->EndDrawEditing();
    if (!document_.modified()) {
        return ShowMessageByKind(this, MessageKind::YesNo,
                                 platform::sjis("終了してもよいですか？")) == platform::BoxYes;
    }
    switch (ShowMessageByKind(this, MessageKind::YesNoCancel,
                              platform::sjis("変更があります。保存して終了しますか？"))) {
    case platform::BoxNo:
        return true;
    case platform::BoxYes:
        break;
    // Cancel, or any answer other than yes or no, keeps the window open.
    default:
        return false;
    }
    m_closeAfterSave = true;
    if (app_.standAlone) {
        return RunSaveCommand(kCmdSaveLocal);
    }
    const bool known = app_.saveLocation.hasSaveLocation;
    // Stays at -1 when the dialog is cancelled.
    int choice = -1;
    if (known) {
        CSelectLocationBox dialog(this);
        if (dialog.DoModal() == 1) {
            choice = dialog.m_choice;
        }
    } else {
        CSelectlocation2 dialog(this);
        if (dialog.DoModal() == 1) {
            choice = dialog.m_choice;
        }
    }
    // The choice is read together with known because each value of known had its own dialog.
    // Without a command for the choice, the close is called off and the flag cleared.
    const std::optional<int> command = SaveCommandForChoice(choice, known);
    if (!command) {
        m_closeAfterSave = false;
        return false;
    }
    return RunSaveCommand(*command);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Once closed, a further close is accepted at once, without asking or calling the quit handler
    // again.
    if (closed_) {
        event->accept();
        return;
    }
    // A second close while the first one asks waits for its answer.
    if (closing_) {
        event->ignore();
        return;
    }
    // The questions in OnClose can let other events in while they wait, among them another close.
    // The flag is up for just that time.
    closing_ = true;
    const bool close = OnClose();
    closing_ = false;
    if (!close) {
        event->ignore();
        return;
    }
    // Set before the quit handler runs, so IsClosed already answers true there.
    closed_ = true;
    thumbnailTimer_.stop();
    thumbnailWaitBox_.DestroyWindow();
    window_.close();
    event->accept();
    if (quitHandler_) {
        quitHandler_();
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The place is the window's with its frame: once the window system
    // knows the frame, the inside gives way to it.
    const QWindow* window = windowHandle();
    // The correction is made once. Later shows must not undo a size or position the user has
    // chosen.
    if (placed_ || window == nullptr) {
        return;
    }
    placed_ = true;
    const QMargins frame = window->frameMargins();
    // With a place of 1024 x 768 and margins of, say, 8 at the left, right and bottom and 31 at
    // the top, the inside becomes 1008 x 729.
    resize(place_.Width() - frame.left() - frame.right(),
           place_.Height() - frame.top() - frame.bottom());
    // For a top-level window Qt's move places the outer frame, so the position needs no correction
    // for the margins.
    move(place_.left, place_.top);
}

void CMainFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) {
        return;
    }
    // The view takes the keys, unless one of its panes had them.
    if (const QWidget* last = focusWidget();
        isActiveWindow() && view_ != nullptr && (last == nullptr || !view_->isAncestorOf(last))) {
        view_->setFocus();
    }
    // Activation can change before Create has made the page windows; then there is no caret to
    // handle.
    if (view_ == nullptr || view_->PageEdit() == nullptr) {
        return;
    }
    CCaret& caret = view_->PageEdit()->TextEditor().Caret();
    if (isActiveWindow()) {
        // Focus: a caret of 2 x 10 pixels, hidden, then what a deactivation
        // kept.
        if (!caret.created()) {
            caret.Create();
        } else {
            caret.Activate();
        }
    } else {
        caret.Deactivate();
    }
}

void CMainFrame::StartThumbnailPreparation() {
    thumbnailsPending_ = true;
    // The first turn comes after kThumbnailDelayMs, 2000 ms, with the wait box showing until then.
    thumbnailTimer_.start();
    thumbnailWaitBox_.Show(platform::sjis("サムネイルの準備中です"));
}

void CMainFrame::OnTimer() {
    // The frame's box goes first, because PrepareThumbnails puts up a wait box of its own.
    thumbnailWaitBox_.DestroyWindow();
    view_->PrepareThumbnails();
    // The timer repeats by itself, so it is stopped here as well as in the callback given to the
    // view. One start thus leads to one preparation.
    thumbnailTimer_.stop();
    thumbnailsPending_ = false;
}

void CMainFrame::resizeEvent(QResizeEvent*) {
    if (view_ != nullptr) {
        view_->setGeometry(rect());
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) {
        return QWidget::eventFilter(watched, event);
    }
    OnMouseWheel(*static_cast<QWheelEvent*>(event));
    // The event ends here even when nothing scrolls; passed on, it would also set off the
    // viewport's own wheel scrolling.
    return true;
}

void CMainFrame::OnMouseWheel(const QWheelEvent& event) {
    const QPoint angle = event.angleDelta();
    // A vertical turn wins, and the sideways one counts only when there is none: (0, 120) gives
    // 120 and (-120, 0) gives -120.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    if (delta == 0 || view_ == nullptr) {
        return;
    }
    const QPoint at = event.globalPosition().toPoint();
    // Tests the pointer's screen position, so the window under the pointer scrolls whichever one
    // has the focus.
    const auto over = [&at](const QWidget* window) {
        return window->rect().contains(window->mapFromGlobal(at));
    };
    CPageListWindow* list = view_->PageList();
    CPagePadWindow* pad = view_->PagePad();
    if (list != nullptr && over(list)) {
        // No code means nothing to scroll for this turn, and the list stays where it is.
        if (const auto code = WheelScrollCode(delta, list->VerticalScroll())) {
            list->OnVScroll(*code, 0);
        }
    } else if (pad != nullptr && over(pad)) {
        // Shift turns the wheel sideways over the pad; over the list it makes no difference.
        if ((event.modifiers() & Qt::ShiftModifier) != 0) {
            if (const auto code = WheelScrollCode(delta, pad->HorizontalScroll())) {
                pad->OnHScroll(*code, 0);
            }
        } else if (const auto code = WheelScrollCode(delta, pad->VerticalScroll())) {
            pad->OnVScroll(*code, 0);
        }
    }
}

} // namespace folvane
