#pragma once
// CFovinaViewerDialog: plays the open binder the way a pupil sees it, one
// page at a time on the scaled canvas, with buttons for the first, previous
// and next page, the pen and its eraser, judging the page and closing; in
// viewer mode (0) also saving and switching to the editor, in preview mode
// (1) neither. It shows the whole binder's score and reports study results
// through the document's host: status -2 at the start, 0 for each judged
// page, 1 when it closes. While it is up, attached files and links of a
// click open only through the guarded opener.
//
// The dialog lives in the window directory under its title while it is
// shown: WM_CLOSE closes it as its close box does (a restart of the editor
// closes the viewers so), WM_VIEWER_RESTART plays the pending viewer start
// again from its first page, and a WM_COPYDATA of a viewer start's path
// makes that path the pending one (a second viewer start hands it over).

#include "folvane/app/start/application_state.h"
#include "folvane/app/viewer/rules/viewer_rules.h"
#include "folvane/app/viewer/viewer_canvas.h"
#include "folvane/document/page/page_document.h"
#include "platform/window_directory/widget_window.h"

#include <QDialog>
#include <QMargins>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QScrollBar;

namespace folvane {

class MciSound;

// The viewer mode's title, under which a restart finds the viewers.
const std::string& ViewerWindowTitle();
// WM_VIEWER_RESTART: the viewer starts again on its pending start.
inline constexpr std::uint32_t kWmViewerRestart = 0xBFFF;
// The WM_COPYDATA id of a viewer start's path handed to an open viewer.
inline constexpr std::uint64_t kViewerStartPathData = 0x6B535233; // "kSR3"

class CFovinaViewerDialog : public QDialog, public ViewerCanvasHost {
public:
    // The controls' ids.
    enum Control {
        kCanvas = 1050,
        kScrollBar = 1088,
        kSave = 1100,
        kEdit = 1107,
        kFirst = 1080,
        kPrevious = 1051,
        kNext = 1052,
        kPen = 1062,
        kErase = 1061,
        kJudge = 1084,
        kClose = 2,
        kPageLabel = 1056,
        kScoreLine = 1055,
    };

    CFovinaViewerDialog(CPageDocument& document, const ApplicationState& state, MciSound& sound,
                        ViewerServices services, QWidget* parent = nullptr);
    ~CFovinaViewerDialog() override;

    // 0 viewer, 1 preview; set before the dialog is shown.
    void SetMode(int mode) { mode_ = mode; }
    // Where save and edit record the binder's new place and the editor's
    // restart (the viewer of a start file); without it they do nothing.
    void SetWritableState(ApplicationState* state) { writable_ = state; }
    int Mode() const { return mode_; }
    // What a restart request runs before the dialog shows the binder from
    // its first page again (the viewer start of the pending parameters).
    void SetRestart(std::function<void()> restart) { restart_ = std::move(restart); }
    // Asks for a restart; requests that come while one waits or runs, or
    // just after it ran, are the same one and dropped.
    void RequestRestart();
    platform::WindowHandle WindowHandle() const { return window_.handle(); }

    QWidget* ControlById(int id) const;
    CFovinaViewerStatic& Canvas() const { return *canvas_; }
    int CurrentPage() const { return page_; }

    // ViewerCanvasHost.
    const ViewerScroll& Scroll() const override { return scroll_; }
    bool QuestionPage() const override;
    bool FullScreen() const override { return fullScreen_; }
    void OnFirstPage() override;
    void OnPreviousPage() override;
    void OnNextPage() override;
    void OnJudge() override;
    void SetDrawCheck(bool checked) override;
    void RefreshLabels() override;
    void RefreshButtons() override;
    void StopSound() override;
    void ToggleFullScreen() override;
    void OnWheel(int delta) override;

    // Close (also Esc and the window's close box).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QAbstractButton* AddButton(int id, const char* text, bool checkable = false);
    void OnInitDialog();
    void InitialLayout();
    void PlaceControls();
    void SetUpScroll();
    void FitCanvas();
    void PlaceScrollBar(const QRect& beside);
    void ChangePage(int index);
    void OnPenToggle();
    void OnErase();
    void OnSave();
    void OnEdit();
    void OnScroll(int position);
    void Submit(int status);
    void RunRestart();
    void OpenWindowEntry();
    bool EditShown() const;

    CPageDocument& document_;
    const ApplicationState& state_;
    ApplicationState* writable_ = nullptr;
    MciSound& sound_;
    int mode_ = 1;
    int page_ = 0;
    // Between the canvas and the client edges (right and bottom negative);
    // empty until the first layout.
    QMargins margins_;
    bool laidOut_ = false;
    ViewerScroll scroll_;
    bool fullScreen_ = false;
    QRect savedGeometry_;
    std::vector<QWidget*> hiddenForFullScreen_;
    bool initialised_ = false;
    bool restartPending_ = false;
    std::function<void()> restart_;
    platform::WidgetWindowEntry window_;
    // The document's opener of attached files before this dialog's.
    std::function<int(const std::string&)> previousOpener_;
    std::map<int, QWidget*> controls_;
    std::map<int, QWidget*> frames_;
    CFovinaViewerStatic* canvas_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* scoreLine_ = nullptr;
};

} // namespace folvane
