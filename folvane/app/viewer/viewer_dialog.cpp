/*
 * Runs the viewer window in which a binder is read, answered and judged page by page. The first
 * show lays the window out and loads page 0. After that the buttons, the wheel and the canvas's
 * host calls share a few handlers, which change `page_`, the document's current page and
 * `scroll_`, then refit the canvas and refresh labels and buttons. `page_` and the document's page
 * have to move together, and a refit must follow a page load because it reads the loaded page's
 * kind and height. Study results go out through the document's host at the start, after a judged
 * page and on closing.
 */
#include "folvane/app/viewer/viewer_dialog.h"

#include "folvane/app/dialogs/binder_file_save.h"
#include "folvane/app/start/session_file.h"
#include "folvane/app/util/attachment_opener.h"
#include "folvane/app/viewer/viewer_start.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/document_host.h"
#include "folvane/messages/message_by_kind.h"
#include "folvane/sound/mci_sound.h"
#include "platform/dialog_units.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/window_directory/window_messages.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <string>

namespace folvane {

namespace {

// The dialog template: its client size and the canvas's rectangle, in
// dialog units.
constexpr int kTemplateWidth = 382;
constexpr int kTemplateHeight = 236;
// In dialog units, not pixels. InitialLayout turns them into margins, so the canvas keeps its
// distance from the window edges at other window sizes.
constexpr int kCanvasX = 10, kCanvasY = 35, kCanvasWidth = 360, kCanvasHeight = 195;
// The canvas starts below the button row and its labels.
constexpr int kBelowButtons = 80;
constexpr int kScrollBarWidth = 20;
constexpr int kFrameIds[] = {1101, 1102, 1103, 1104, 1105, 1106, 1108};
// The controls full screen hides, in the order it hides them.
constexpr int kFullScreenHidden[] = {1102, 1103, 1104, 1106, 1105, 1101, 1108, 1051, 1052,
                                     1100, 1107, 1080, 1062, 1061, 1084, 1056, 1055, 2};
// How long after a restart further requests still count as the same one.
constexpr int kRestartQuietMs = 100;

// Falls back to the primary screen, then to 1024 x 768 when there is no screen at all, so the
// callers never have to handle an empty size.
QSize ScreenSize(const QWidget* widget) {
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

const std::string& ViewerWindowTitle() {
    return platform::sjis("ヴァルト カルミナ ソレイユ フォルヴァン ビュアー　Version 4.21-");
}

// Only builds the controls and enters them in `controls_` by id; no page is loaded here. The first
// show does that, so SetMode has to be called before exec.
CFovinaViewerDialog::CFovinaViewerDialog(CPageDocument& document, const ApplicationState& state,
                                         MciSound& sound, ViewerServices services, QWidget* parent)
    : QDialog(parent), document_(document), state_(state), sound_(sound) {
    // What a binder carries never runs as a program: files and links open
    // through the guarded opener, after the user agreed.
    services.openLink = [this](const std::string& link) {
        // Replaces whatever opener the caller passed in. It must be set before `services` is moved
        // into the canvas below. Links are CP932 bytes and are converted before Qt sees them.
        AskAndOpenLink(this, QString::fromStdString(platform::cp932ToUtf8(link)));
    };
    // The handler captures this dialog, so the one it replaces is kept and put back by the
    // destructor. Viewers that overlap must therefore be destroyed in reverse order of their
    // creation.
    previousOpener_ = SetShellOpenHandler([this](const std::string& localPath) {
        return AskAndOpenAttachedFile(this, QString::fromStdString(localPath)) ? 1 : 0;
    });
    setWindowTitle(platform::qsjis("プレビュー"));
    // Set before any DialogUnits is made from font(): the template's size in pixels depends on
    // this font.
    setFont(platform::makeFont(QString::fromUtf8("ＭＳ ゴシック"), -12));
    setSizeGripEnabled(false);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    for (const int id : kFrameIds) {
        auto* frame = new QGroupBox(this);
        frames_[id] = frame;
        controls_[id] = frame;
    }
    canvas_ = new CFovinaViewerStatic(document_, *this, std::move(services), this);
    controls_[kCanvas] = canvas_;
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->hide();
    controls_[kScrollBar] = scrollBar_;
    // Programmatic setValue calls arrive here too. OnWheel relies on that to scroll, and
    // SetUpScroll blocks it while it resets the bar.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) { OnScroll(value); });

    connect(AddButton(kSave, "保存"), &QAbstractButton::clicked, this, [this] { OnSave(); });
    connect(AddButton(kEdit, "編集"), &QAbstractButton::clicked, this, [this] { OnEdit(); });
    connect(AddButton(kFirst, "最初に"), &QAbstractButton::clicked, this,
            [this] { OnFirstPage(); });
    connect(AddButton(kPrevious, "もどる"), &QAbstractButton::clicked, this,
            [this] { OnPreviousPage(); });
    connect(AddButton(kNext, "すすむ"), &QAbstractButton::clicked, this, [this] { OnNextPage(); });
    connect(AddButton(kPen, "かく", true), &QAbstractButton::clicked, this,
            [this] { OnPenToggle(); });
    connect(AddButton(kErase, "消す"), &QAbstractButton::clicked, this, [this] { OnErase(); });
    connect(AddButton(kJudge, "判定"), &QAbstractButton::clicked, this, [this] { OnJudge(); });
    // Qt also sends Esc and the title bar's close button through reject(), so every one of these
    // ways out asks about unanswered questions and submits the result.
    connect(AddButton(kClose, "とじる"), &QAbstractButton::clicked, this, [this] { reject(); });

    for (QLabel** label : {&pageLabel_, &scoreLine_}) {
        *label = new QLabel(this);
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    controls_[kPageLabel] = pageLabel_;
    controls_[kScoreLine] = scoreLine_;

    const platform::DialogUnits units(font());
    resize(units.size(kTemplateWidth, kTemplateHeight));
}

CFovinaViewerDialog::~CFovinaViewerDialog() {
    SetShellOpenHandler(std::move(previousOpener_));
}

// autoDefault is switched off because Enter in a QDialog would otherwise press a button. With
// TabFocus a mouse click on a button does not take the keyboard focus away from the canvas.
QAbstractButton* CFovinaViewerDialog::AddButton(int id, const char* text, bool checkable) {
    auto* button = new QPushButton(platform::qsjis(text), this);
    button->setCheckable(checkable);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    controls_[id] = button;
    return button;
}

// Null for an id that has no control here. Code walking the layout or full-screen tables must
// check for it; ids made in the constructor can be used directly.
QWidget* CFovinaViewerDialog::ControlById(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

bool CFovinaViewerDialog::QuestionPage() const {
    return document_.page().kyozaiFlag != 0;
}

// Show events also come when a minimised window is restored, so the set-up is guarded to run once.
// The window entry is tried on each show, since hiding the dialog closes it.
void CFovinaViewerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    OpenWindowEntry();
}

void CFovinaViewerDialog::hideEvent(QHideEvent* event) {
    // A closed viewer is no longer found; a minimised one still is.
    if (!event->spontaneous()) {
        window_.close();
    }
    QDialog::hideEvent(event);
}

// Does nothing while an entry is open. If opening fails, the viewer still works but receives no
// restart or path messages.
void CFovinaViewerDialog::OpenWindowEntry() {
    if (window_.handle() != 0 || !window_.open(*this)) {
        return;
    }
    platform::WindowHost& host = window_.host();
    host.setHandler(kWmViewerRestart, [this](const platform::ReceivedMessage&) {
        RequestRestart();
        return std::int64_t{0};
    });
    // Answers 1 only when the path was taken; without a writable state, without data or with
    // another id it answers 0. The path is merely stored here, and nothing is loaded until a
    // restart is requested.
    host.setHandler(platform::kWmCopyData, [this](const platform::ReceivedMessage& message) {
        if (writable_ == nullptr || !message.copyData ||
            message.copyData->id != kViewerStartPathData) {
            return std::int64_t{0};
        }
        // The text and its terminating zero.
        const std::string& bytes = message.copyData->bytes;
        writable_->pendingViewerPath = bytes.substr(0, bytes.find('\0'));
        return std::int64_t{1};
    });
}

// Mode 0 replaces the preview title given by the constructor. The status -2 is submitted at this
// start and again after each restart.
void CFovinaViewerDialog::OnInitDialog() {
    fullScreen_ = false;
    if (mode_ == 0) {
        setWindowTitle(platform::toQString(ViewerWindowTitle()));
    }
    InitialLayout();
    RefreshButtons();
    Submit(-2);
}

bool CFovinaViewerDialog::EditShown() const {
    return mode_ == 0 && ViewerShowsEdit(state_.session.KyozaiPath, state_.standAlone);
}

void CFovinaViewerDialog::InitialLayout() {
    // The canvas's margins from the template, measured with the dialog's
    // own font.
    const platform::DialogUnits units(font());
    const QRect canvas = units.rect(kCanvasX, kCanvasY, kCanvasWidth, kCanvasHeight);
    const QSize client = units.size(kTemplateWidth, kTemplateHeight);
    // Left and top are distances from the window's origin, while right and bottom are offsets from
    // the far edges and come out negative. Across, in dialog units: 10 + 360 - 382 = -12.
    // FitCanvas adds that back: 382 - 10 - 12 = 360, the template's canvas width. The + 1 is there
    // because QRect::right() is the last pixel inside.
    margins_ = QMargins(std::max(canvas.left(), 1), std::max(canvas.top(), kBelowButtons),
                        canvas.right() + 1 - client.width(), canvas.bottom() + 1 - client.height());

    page_ = 0;
    document_.judging().CountQuestions();
    document_.GoToPage(0); // the host loads a question page's material
    FitCanvas();
    RefreshLabels();

    const QSize screen = ScreenSize(this);
    // `laidOut_` is still false, so resize events from this first placing do not refit the canvas.
    // The explicit FitCanvas at the end is needed because setting an unchanged geometry sends no
    // resize event.
    setGeometry(ViewerWindowPlace(screen, client.width()));
    PlaceControls();
    setMinimumSize(ViewerMinimumClientSize(mode_, EditShown()));
    laidOut_ = true;
    setGeometry(ViewerWindowPlace(screen, client.width()));
    FitCanvas();
}

// Sets both place and visibility from the table, so it also overrides what leaving full screen has
// just shown again.
void CFovinaViewerDialog::PlaceControls() {
    const bool editShown = EditShown();
    for (const ViewerControlPlace& place : ViewerControlPlaces(mode_, editShown)) {
        QWidget* control = ControlById(place.id);
        if (control == nullptr) {
            continue;
        }
        control->setGeometry(place.rect);
        control->setVisible(place.shown);
    }
    // Frames sit behind their buttons.
    for (const auto& [id, frame] : frames_) {
        frame->lower();
    }
    // atoi gives 0 for an empty or non-numeric ExID, so saving is enabled then; "12" disables it.
    if (mode_ == 0) {
        // Saving is for a binder that reports no exercise.
        ControlById(kSave)->setEnabled(std::atoi(state_.session.ExID.c_str()) == 0);
    }
}

// Goes back to the top of the page. A question page may be taller than its visible part, with its
// height looked up by the document's current page; any other page is exactly as tall as what is
// visible, so it has nothing to scroll.
void CFovinaViewerDialog::SetUpScroll() {
    scroll_.position = 0;
    if (QuestionPage()) {
        scroll_.pageWidth = CPageDocument::kQuestionPageWidth;
        scroll_.totalHeight =
            document_.viewerPageHeights[static_cast<std::size_t>(document_.currentPage())];
        scroll_.visibleHeight = CPageDocument::kQuestionPageHeight;
    } else {
        scroll_.pageWidth = document_.pageWidth();
        scroll_.visibleHeight = document_.pageHeight();
        scroll_.totalHeight = document_.pageHeight();
    }
    // Without the blocker, setRange and setValue could call OnScroll while the bar is only half
    // set up.
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setRange(0, scroll_.MaxPosition());
    scrollBar_->setPageStep(scroll_.visibleHeight);
    scrollBar_->setSingleStep(std::max(scroll_.visibleHeight / 8, 1));
    scrollBar_->setValue(0);
    scrollBar_->setVisible(scroll_.HasRoom());
}

// In a normal window this sizes the canvas, its strokes and the scroll bar. In full screen the
// canvas stays where ToggleFullScreen put it, and only the bar's place is worked out.
void CFovinaViewerDialog::FitCanvas() {
    SetUpScroll();
    if (fullScreen_) {
        const int pageHeight = QuestionPage() ? 976 : height();
        const double aspect =
            static_cast<double>(scroll_.visibleHeight) / std::max(scroll_.pageWidth, 1);
        int h = RoundHalfAway(static_cast<double>(pageHeight) * width() /
                              std::max(scroll_.pageWidth, 1));
        int w = width();
        // Too tall for the window: use its full height and derive the width. For an ordinary 800 x
        // 1000 page in a 1920 x 1080 window, h starts as 2592 and becomes 1080, w becomes 1080 /
        // 1.25 = 864, and the left edge is (1920 - 864) / 2 = 528.
        if (h > height()) {
            h = height();
            w = RoundHalfAway(height() / aspect);
        }
        PlaceScrollBar(QRect((width() - w) / 2, (height() - h) / 2, w, h));
        canvas_->DropPicture();
        canvas_->update();
        return;
    }
    const QRect area(margins_.left(), margins_.top(), width() - margins_.left() + margins_.right(),
                     height() - margins_.top() + margins_.bottom());
    const QRect fitted = FitViewerCanvas(area, scroll_);
    canvas_->setGeometry(fitted);
    // Follows setGeometry so that pen strokes are scaled to the canvas's new size.
    canvas_->Rescale(fitted.size());
    PlaceScrollBar(fitted);
    canvas_->update();
}

void CFovinaViewerDialog::PlaceScrollBar(const QRect& beside) {
    scrollBar_->setGeometry(beside.right() + 1, beside.top(), kScrollBarWidth, beside.height());
    scrollBar_->raise();
}

// Only repaints. The cached picture is kept, as scrolling does not change the page's content.
void CFovinaViewerDialog::OnScroll(int position) {
    scroll_.position = std::clamp(position, 0, scroll_.MaxPosition());
    canvas_->update();
}

void CFovinaViewerDialog::resizeEvent(QResizeEvent* event) {
    StopSound();
    QDialog::resizeEvent(event);
    if (laidOut_) {
        FitCanvas();
    }
}

void CFovinaViewerDialog::wheelEvent(QWheelEvent* event) {
    OnWheel(event->angleDelta().y());
    event->accept();
}

// Shared by turns over the dialog and over the canvas. DecideWheel chooses between scrolling and
// turning the page; a scroll goes through the bar, whose signal then updates `scroll_`.
void CFovinaViewerDialog::OnWheel(int delta) {
    StopSound();
    const WheelResult result =
        DecideWheel(scroll_, QuestionPage(), delta, page_, document_.pageCount());
    switch (result.action) {
    case WheelAction::Scroll:
        scrollBar_->setValue(result.position);
        break;
    case WheelAction::PreviousPage:
        OnPreviousPage();
        break;
    case WheelAction::NextPage:
        OnNextPage();
        break;
    case WheelAction::Nothing:
        break;
    }
    setFocus();
}

// The flag makes repeated calls cheap, which is why nearly every handler can begin with this. Both
// aliases are stopped and closed, whichever of them was playing.
void CFovinaViewerDialog::StopSound() {
    if (document_.soundStarted == 0) {
        return;
    }
    for (const char* command : {"stop music", "close music", "stop bgm", "close bgm"}) {
        sound_.SendCommand(command);
    }
    document_.soundStarted = 0;
}

// Callers may pass an index out of range: on page 0, Previous passes -1, which stops the sound and
// refreshes the buttons but turns no page. Asking for the current page does the same, so this
// cannot be used to reload it.
void CFovinaViewerDialog::ChangePage(int index) {
    StopSound();
    if (index >= 0 && index < document_.pageCount() && index != page_) {
        canvas_->ClearDrawing();
        page_ = index;
        document_.GoToPage(index); // a page that cannot load keeps the index
        FitCanvas();
        // FitCanvas drops the picture only in full screen. In a window the old page's picture has
        // to be dropped here.
        canvas_->DropPicture();
        canvas_->update();
        RefreshLabels();
    }
    RefreshButtons();
}

void CFovinaViewerDialog::OnFirstPage() {
    if (page_ > 0) {
        ChangePage(0);
    } else {
        RefreshButtons();
    }
}

void CFovinaViewerDialog::OnPreviousPage() {
    ChangePage(page_ - 1);
}

void CFovinaViewerDialog::OnNextPage() {
    ChangePage(page_ + 1);
}

// `clicked` arrives after the check has changed, so isChecked() is the wanted state. It is
// compared with the canvas's mode so that a mode already in force is not started or ended twice.
void CFovinaViewerDialog::OnPenToggle() {
    StopSound();
    const bool checked = static_cast<QAbstractButton*>(ControlById(kPen))->isChecked();
    if (checked && !canvas_->PenMode()) {
        canvas_->StartPen();
    } else if (!checked && canvas_->PenMode()) {
        canvas_->EndPen();
    }
    RefreshButtons();
    canvas_->update();
}

void CFovinaViewerDialog::OnErase() {
    StopSound();
    canvas_->ClearDrawing();
    canvas_->update();
}

// A page with unanswered questions is refused and stays unjudged. Otherwise it is marked before
// the result is submitted, and RefreshButtons then disables the judge button for it.
void CFovinaViewerDialog::OnJudge() {
    StopSound();
    if (!document_.judging().IsCurrentPageAnswered()) {
        ShowMessageByKind(this, MessageKind::Exclamation,
                          platform::sjis("こたえていない問題があります"));
        return;
    }
    document_.judging().MarkCurrentPageJudged();
    Submit(0);
    RefreshButtons();
    canvas_->DropPicture();
    canvas_->update();
    RefreshLabels();
}

// Answering anything but Yes keeps the viewer open with nothing judged or submitted. Otherwise all
// pages are judged first and status 1 is sent last, before the dialog ends.
void CFovinaViewerDialog::reject() {
    StopSound();
    if (document_.judging().CountUnansweredPages() > 0 &&
        ShowMessageByKind(
            this, MessageKind::YesNo,
            platform::sjis("こたえていない問題があります。採点し記録してもよいですか？")) !=
            platform::BoxYes) {
        return;
    }
    for (int n = 0; n < document_.pageCount(); ++n) {
        document_.judging().JudgePage(n); // each page not judged yet is reported
    }
    Submit(1);
    QDialog::done(QDialog::Rejected);
}

void CFovinaViewerDialog::OnSave() {
    if (writable_ == nullptr) {
        return;
    }
    const std::optional<std::string> picked = AskBinderPath(this, true);
    if (!picked) {
        return;
    }
    // The document's path changes only after a successful save, so a cancelled or failed one
    // leaves the old location in force.
    if (SaveBinderFile(this, document_, *picked)) {
        writable_->saveLocation.documentPath.SetLocalFile(*picked);
    }
}

void CFovinaViewerDialog::OnEdit() {
    StopSound();
    if (writable_ == nullptr) {
        return;
    }
    // The earlier file is removed first, so a failed save cannot leave an old document for the
    // editor to open. This handler ends with done() rather than reject(), so going to the editor
    // neither judges pages nor submits a result.
    const std::string path = state_.places.restartDocument;
    std::remove(path.c_str());
    writable_->restartDocumentPath = path;
    // Not checked: the editor opens what was written.
    document_.Save(path);
    writable_->restartMode = true;
    std::remove(state_.places.restartFile.c_str());
    WriteSessionOpenPath(state_.places.restartFile, path);
    QDialog::done(QDialog::Rejected);
}

// Status is -2 at a start or restart, 0 after one page is judged and 1 on closing. Without a host
// nothing is sent.
void CFovinaViewerDialog::Submit(int status) {
    if (DocumentHost* host = document_.context().host) {
        host->SubmitStudyResult(status);
    }
}

// setChecked does not emit `clicked`, so following the canvas's mode does not run OnPenToggle
// again.
void CFovinaViewerDialog::SetDrawCheck(bool checked) {
    static_cast<QAbstractButton*>(ControlById(kPen))->setChecked(checked);
}

// The text is formatted in CP932 and converted to UTF-8 for the label. `page_` counts from 0, so
// the first of 10 pages reads 1 / 10. Screen readers are told here as well, which covers page
// turns, judging and restarts.
void CFovinaViewerDialog::RefreshLabels() {
    char text[200];
    if (document_.judging().questionTotal > 0) {
        std::snprintf(text, sizeof text, platform::sjis("問題ページ=%d 正解=%d 不正解=%d").c_str(),
                      document_.judging().questionPages, document_.judging().CountCorrectPages(),
                      document_.judging().CountWrongPages());
        scoreLine_->setText(platform::qsjis(platform::cp932ToUtf8(text)));
    } else {
        scoreLine_->clear();
    }
    std::snprintf(text, sizeof text, platform::sjis("%d / %d ページ").c_str(), page_ + 1,
                  document_.pageCount());
    pageLabel_->setText(platform::qsjis(platform::cp932ToUtf8(text)));
    canvas_->TellReaders();
}

// Takes its state from `page_`, the canvas and the judging, so call it after changing any of them.
// With 5 pages and `page_` 4, Next is off; with no pages `last` is -1 and all three page buttons
// are off.
void CFovinaViewerDialog::RefreshButtons() {
    const int last = document_.pageCount() - 1;
    ControlById(kFirst)->setEnabled(page_ > 0);
    ControlById(kPrevious)->setEnabled(page_ > 0);
    ControlById(kNext)->setEnabled(page_ < last);
    SetDrawCheck(canvas_->PenMode());
    ControlById(kErase)->setEnabled(canvas_->PenMode());
    ControlById(kJudge)->setEnabled(document_.judging().CurrentPageHasQuestion() &&
                                    !document_.judging().IsCurrentPageJudged());
}

void CFovinaViewerDialog::ToggleFullScreen() {
    if (!fullScreen_) {
        savedGeometry_ = geometry();
        hiddenForFullScreen_.clear();
        for (const int id : kFullScreenHidden) {
            QWidget* control = ControlById(id);
            // Only controls visible now are remembered, so leaving full screen does not reveal
            // ones that were already hidden.
            if (control != nullptr && control->isVisible()) {
                control->hide();
                hiddenForFullScreen_.push_back(control);
            }
        }
        // Set before showFullScreen, because the resize events that follow call FitCanvas, which
        // picks its branch by this flag. The way back clears it before showNormal for the same
        // reason.
        fullScreen_ = true;
        showFullScreen();
        const QSize screen = ScreenSize(this);
        setGeometry(QRect(QPoint(0, 0), screen));
        const bool question = QuestionPage();
        const int pageWidth = question ? CPageDocument::kQuestionPageWidth : document_.pageWidth();
        const int pageHeight =
            question
                ? document_.viewerPageHeights[static_cast<std::size_t>(document_.currentPage())]
                : document_.pageHeight();
        const QRect place = FullScreenCanvas(screen, pageWidth, pageHeight);
        canvas_->setGeometry(place);
        canvas_->Rescale(place.size());
        FitCanvas();
    } else {
        fullScreen_ = false;
        showNormal();
        setGeometry(savedGeometry_);
        for (QWidget* control : hiddenForFullScreen_) {
            control->show();
        }
        hiddenForFullScreen_.clear();
        // Comes before FitCanvas, which has the last word on the canvas's size and on whether the
        // scroll bar shows.
        PlaceControls();
        FitCanvas();
    }
    canvas_->DropPicture();
    canvas_->update();
}

// The restart is queued, so the message handler can answer its sender before any page is reloaded.
void CFovinaViewerDialog::RequestRestart() {
    if (restartPending_) {
        return; // one restart already waits: this one is the same
    }
    restartPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { RunRestart(); }, Qt::QueuedConnection);
}

void CFovinaViewerDialog::RunRestart() {
    if (restart_) {
        restart_();
    }
    // Set directly instead of through ChangePage, which would skip loading when the viewer is
    // already on page 0. The callback has run by now, so questions are counted and page 0 loaded
    // from the document as it left it.
    page_ = 0;
    canvas_->ClearDrawing();
    document_.judging().CountQuestions();
    document_.GoToPage(0);
    FitCanvas();
    RefreshLabels();
    RefreshButtons();
    Submit(-2);
    // Requests that queued up while it ran are this one.
    QTimer::singleShot(kRestartQuietMs, this, [this] { restartPending_ = false; });
}

} // namespace folvane
