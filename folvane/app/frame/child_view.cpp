/*
 * Holds the tool bars, the page list and the page pad together and routes commands and keys
 * between them. A command from a bar or an accelerator reaches OnCommand, which finds its family
 * in kCommandFamilies and runs it inside a history step, or after a flush for history, viewer and
 * file commands. RefreshAll then brings bars, page and list in line with the document. The parts
 * are made in stages: the constructor makes the history, CreateToolBars the bars, and
 * CreatePageWindows the windows and the families that need them, which is why many methods test
 * for null.
 */
#include "folvane/app/frame/child_view.h"

#include "folvane/app/dialogs/wait_box.h"
#include "folvane/app/format/format_commands.h"
#include "folvane/app/frame/arrange_commands.h"
#include "folvane/app/frame/draw_tool_commands.h"
#include "folvane/app/frame/edit_history_commands.h"
#include "folvane/app/frame/object_commands.h"
#include "folvane/app/frame/page_commands.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/question/select_mondai_dialog.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/dialogs/color_std_dialog.h"
#include "folvane/editor/editor_keys.h"
#include "folvane/editor/page_accessible.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/editor_commands.h"
#include "folvane/editor/rules/tool_bar_state.h"
#include "folvane/editor/rules/tool_bar_tables.h"
#include "folvane/editor/tool_bar.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace folvane {

namespace {

// The button table of each bar, in the order of ToolBarIndex (the page bar's
// is chosen by SetPageBarTable).
const std::array<const ToolBarTable*, kToolBarCount> kBarTables = {
    &kFileBarTable,  &kObjectBarTable,     &kPageBarTable,     &kEmptyBarTable,
    &kTextBarTable,  &kRichTextBarTable,   &kPeelSealBarTable, &kEmptyBarTable,
    &kShapeBarTable, &kStickyNoteBarTable, &kQuestionBarTable, &kPictureBarTable,
    &kEmptyBarTable, &kArrangeBarTable,    &kEmptyBarTable,
};

// What readers call each bar, in the order of ToolBarIndex (the empty bars
// stay out of their tree).
const std::array<const char*, kToolBarCount> kBarNames = {
    "ファイル", "つくる", "ページ",       "",     "文字", "文字", "めくりシール",
    "リンク",   "図形",   "ふせんシール", "問題", "絵",   "",     "回転・ならべかえ",
    "",
};

// The bar of each context place choice.
ToolBarIndex ContextBarIndex(ContextBar bar) {
    // Empty leaves the switch for the return below, so a value without a case of its own also gets
    // the empty bar.
    switch (bar) {
    case ContextBar::Text:
        return kTextBar;
    case ContextBar::RichText:
        return kRichTextBar;
    case ContextBar::PeelSeal:
        return kPeelSealBar;
    case ContextBar::Link:
        return kLinkBar;
    case ContextBar::Shape:
        return kShapeBar;
    case ContextBar::StickyNote:
        return kStickyNoteBar;
    case ContextBar::Question:
        return kQuestionBar;
    case ContextBar::Picture:
        return kPictureBar;
    case ContextBar::Empty:
        break;
    }
    return kEmptyContextBar;
}

// The bars that share the context place. UpdateToolBars shows one of them and hides the rest, so a
// new context bar must be listed here or it is left out of that switch.
constexpr std::array kContextBars = {kTextBar,     kRichTextBar, kPeelSealBar,
                                     kLinkBar,     kShapeBar,    kStickyNoteBar,
                                     kQuestionBar, kPictureBar,  kEmptyContextBar};

} // namespace

// Copy, cut and paste of the selection or the edited text.
class ClipboardCommands final : public CommandFamily {
public:
    explicit ClipboardCommands(EditorKeys& keys) : keys_(keys) {}

    static bool Builds(int command) {
        return command == kCmdCopy || command == kCmdCut || command == kCmdPaste;
    }
    // Enabled whatever is selected; Run hands the command to the keys without a test of its own.
    bool IsEnabled(int command) const override { return Builds(command); }
    bool Run(int command) override {
        switch (command) {
        case kCmdCopy:
            keys_.Copy();
            return true;
        case kCmdCut:
            keys_.Cut();
            return true;
        case kCmdPaste:
            keys_.Paste();
            return true;
        default:
            return false;
        }
    }

private:
    // Not owned. CreatePageWindows makes the keys first and builds this family on them.
    EditorKeys& keys_;
};

namespace {

// The family a member of the view holds, made by the view or handed to it.
template <auto member> CommandFamily* HeldFamily(const CChildView& view) {
    // Members are either smart pointers or plain pointers, and the requires test picks the branch
    // at compile time. The reference matters, as a unique_ptr cannot be copied. The result is null
    // while the member is not set.
    const auto& held = view.*member;
    if constexpr (requires { held.get(); }) {
        return held.get();
    } else {
        return held;
    }
}

} // namespace

// Each row pairs the test for a command with the member that runs it. The rows are tried in order
// and the first match wins, so two families must not claim the same id unless the earlier one is
// meant to have it.
const CChildView::CommandFamilyRow CChildView::kCommandFamilies[] = {
    {&EditHistoryCommands::Builds, &HeldFamily<&CChildView::historyCommands_>},
    {&ViewerCommands::Builds, &HeldFamily<&CChildView::viewer_>},
    {&IsFileCommand, &HeldFamily<&CChildView::fileCommands_>},
    {&FormatCommands::Builds, &HeldFamily<&CChildView::format_>},
    {&ObjectCommands::Builds, &HeldFamily<&CChildView::objects_>},
    {&ArrangeCommands::Builds, &HeldFamily<&CChildView::arrange_>},
    {&DrawToolCommands::Builds, &HeldFamily<&CChildView::drawTools_>},
    {&PageCommands::Builds, &HeldFamily<&CChildView::pages_>},
    {&ClipboardCommands::Builds, &HeldFamily<&CChildView::clipboard_>},
};

// history_ must be declared before historyCommands_ in the class, since members are initialised in
// the order of declaration and the commands are built on *history_.
CChildView::CChildView(QWidget* frame, CPageDocument& document, const ApplicationState& app)
    : QWidget(frame), document_(document), app_(app),
      history_(std::make_unique<DocumentHistory>(document)),
      historyCommands_(std::make_unique<EditHistoryCommands>(*this, *history_)),
      format_(std::make_unique<FormatCommands>(document, *this, this)),
      viewer_(std::make_unique<ViewerCommands>(document, app, *this, this)) {
    setObjectName("childView");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The context gets a plain pointer to a history that the view owns; the destructor takes it
    // back.
    document_.context().history = history_.get();
    history_->SetThumbnailPainter([this](int n) { DrawThumbnail(n); });
}

CChildView::~CChildView() {
    // Cleared only if it is still this view's history, so a pointer that was set later by someone
    // else survives.
    if (document_.context().history == history_.get()) {
        document_.context().history = nullptr;
    }
}

// The bar is a child of the view, so Qt deletes it and bars_ keeps plain pointers. The index picks
// the table and the name, so both arrays must follow the order of ToolBarIndex.
CabsToolBar& CChildView::CreateToolBar(ToolBarIndex index, const ToolBarPlace& place) {
    auto* bar = new CabsToolBar(this);
    // The length is passed along, so the member name needs no terminating zero.
    bar->setObjectName(
        QString::fromUtf8(place.member.data(), static_cast<int>(place.member.size())));
    bar->setAccessibleName(QString::fromUtf8(kBarNames[index]));
    const FrameRect& r = place.rect;
    bar->Create(QRect(r.left, r.top, r.Width(), r.Height()), *kBarTables[index], place.bitmap,
                place.buttonHeight, [this](int command) { OnCommand(command); });
    // The gate looks only at the tests in the table, not at the families, so it already gives its
    // answer before CreatePageWindows has made them.
    bar->buttons().SetCommandGate(&CChildView::IsCommandBuilt);
    bars_[index] = bar;
    // The page bar's table is a choice that may have been made before the bar existed; loading it
    // here makes an earlier SetPageBarTable count. It has to follow the entry in bars_, where
    // LoadPageBar looks the bar up.
    if (index == kPageBar) {
        LoadPageBar();
    }
    return *bar;
}

void CChildView::CreateToolBars() {
    // kToolBarPlaces is read with the same index, so it too must follow the order of ToolBarIndex.
    for (int i = 0; i < kToolBarCount; ++i) {
        CreateToolBar(static_cast<ToolBarIndex>(i), kToolBarPlaces[i]);
    }
}

void CChildView::SetPageBarTable(PageBarTable table) {
    pageBarTable_ = table;
    LoadPageBar();
}

void CChildView::LoadPageBar() {
    // Without a bar the choice just stays in pageBarTable_ until CreateToolBar comes here.
    if (CabsToolBar* bar = bars_[kPageBar]; bar != nullptr) {
        bar->buttons().Load(pageBarTable_ == PageBarTable::Teacher ? kTeacherPageBarTable
                                                                   : kPageBarTable);
        // The newly loaded buttons get the same gate as in CreateToolBar, and readers are told
        // that the drawn buttons were exchanged.
        bar->buttons().SetCommandGate(&CChildView::IsCommandBuilt);
        bar->update();
        platform::notifyDrawnControlsReplaced(bar);
    }
}

// The order matters: the page window is a child of the pad, the keys and the object commands take
// a reference to the page window, and the clipboard commands take one to the keys.
void CChildView::CreatePageWindows() {
    pageList_ = new CPageListWindow(this, document_);
    // The height of 80, like the 80 by 80 of the pad, lasts until a resize of the view brings
    // LayoutChildren to size both.
    pageList_->setGeometry(0, kBandHeight, kListWidth, 80);
    pagePad_ = new CPagePadWindow(this, document_);
    pagePad_->setGeometry(kListWidth, kBandHeight, 80, 80);
    pageEdit_ = new CPageEditWindow(pagePad_, document_);
    pageEdit_->SetView(this);
    pageEdit_->SetKeyWindow(this);
    pagePad_->SetEditWindow(pageEdit_);
    keys_ = std::make_unique<EditorKeys>(document_, *pageEdit_, *this, *this);
    clipboard_ = std::make_unique<ClipboardCommands>(*keys_);
    objects_ = std::make_unique<ObjectCommands>(document_, *pageEdit_, *this, *this);
    arrange_ = std::make_unique<ArrangeCommands>(*this, document_);
    drawTools_ = std::make_unique<DrawToolCommands>(*this, document_);
    pages_ = std::make_unique<PageCommands>(*this, document_);
    drawTools_->SetColourChooser(
        [this](uint32_t start) { return ChooseChipColor(this, true, start); });
    pages_->SetQuestionChooser(
        [this] { return SelectQuestionMaterial(app_, document_, window()); });
    pageList_->SetShowPage([this](int page) { ShowPage(page); });
    pageList_->SetRefresh([this] { RefreshAll(); });
    // A full paint of the page also serves as its thumbnail, so the list follows the editing
    // without rendering the page a second time.
    pageEdit_->SetFullPaintHandler(
        [this](const QImage& page) { pageList_->UpdateCurrentThumbnail(page); });
}

// Call after any change to the page or the selection. It first writes the page's name back to its
// list entry, then sets the bars, which can itself end a text edit, and only then asks for the
// repaints.
void CChildView::RefreshAll() {
    const int current = document_.currentPage();
    PageListEntry& entry = document_.store().entry(current);
    entry.TakePageName(document_.page());
    // Makes sure the name ends inside its array, whatever was copied into it.
    entry.name.back() = 0;
    UpdateToolBars();
    update();
    // CreatePageWindows makes the three windows together, so testing the pad covers the page
    // window and the list.
    if (pagePad_ != nullptr) {
        pagePad_->viewport()->update();
        pageEdit_->update();
        pageList_->viewport()->update();
        TellReadersPageChanged(pageEdit_);
        pageList_->TellReaders();
    }
}

// Sets which bars show and what their buttons offer from the current page and selection. It also
// changes state: it can end free rotation, drop text frames from the selection and end a text
// edit. Once the bars exist it needs the page windows as well, because the branch for ordinary
// pages uses pageEdit_.
void CChildView::UpdateToolBars() {
    // The file bar is tested for all of them, which counts on CreateToolBars making the bars in
    // one pass.
    if (bars_[kFileBar] == nullptr) {
        return;
    }
    DocumentContext& context = document_.context();
    CPageData& page = document_.page();
    const auto showOnly = [this](ToolBarIndex shown) {
        for (const ToolBarIndex bar : kContextBars) {
            bars_[bar]->setVisible(bar == shown);
        }
    };
    if (page.kyozaiFlag != 0) {
        // A question page has no object, context or arrangement buttons.
        bars_[kObjectBar]->hide();
        bars_[kEmptyObjectBar]->show();
        showOnly(kEmptyContextBar);
        bars_[kArrangeBar]->hide();
        bars_[kEmptyArrangeBar]->show();
        // The arrangement bar is hidden here, so the mode must not stay on without its button.
        context.freeRotation = 0;
    } else {
        bars_[kObjectBar]->show();
        bars_[kEmptyObjectBar]->hide();
        SelectionInfo info;
        const int selected = page.selection().CountSelected();
        // One call gives both: the kind as the result and the details, used further down for the
        // context buttons, in info.
        const PRIM_KIND kind = page.selection().GetInfo(info);
        if (kind != PRIM_KIND::RichText && context.TextEditing()) {
            // A selection of other kinds leaves the text frames, and the
            // edited one its edit.
            const PRIM& edited = context.EditedTextFrame()->prim;
            // Read before DeselectKind, which takes the selection from the text frames; afterwards
            // the flag could no longer tell whether the edited frame was among them.
            const bool editedSelected = edited.inUse && edited.selected;
            page.selection().DeselectKind(PRIM_KIND::RichText);
            if (editedSelected) {
                pageEdit_->TextEditor().EndEditing();
            }
        }
        // Skipped only while exactly one object is selected and the kind is the same as last time.
        // Going from a picture to a shape updates the draw target, and so does an empty or a
        // multiple selection.
        if (kind != lastSelectionKind_ || selected != 1) {
            pageEdit_->UpdateDrawTarget();
        }
        lastSelectionKind_ = kind;
        const ToolBarChoice choice = ChooseToolBars(kind, context);
        // Applied before SetArrangeButtons below, which reads freeRotation to draw its button.
        if (choice.endFreeRotation) {
            context.freeRotation = 0;
        }
        const ToolBarIndex shown = ContextBarIndex(choice.context);
        showOnly(shown);
        SetContextButtons(choice.context, info, context,
                          FreehandStepsFor(pageEdit_->Freehand(), pageEdit_->DrawTargetId()),
                          bars_[shown]->buttons());
        bars_[kArrangeBar]->setVisible(choice.arrange == ArrangePlace::Bar);
        bars_[kEmptyArrangeBar]->setVisible(choice.arrange == ArrangePlace::Empty);
        SetArrangeButtons(selected, context.freeRotation != 0, bars_[kArrangeBar]->buttons());
    }
    // Any of these bars may just have been shown or hidden under the pointer, so a remembered
    // hover could mark the wrong button.
    for (const ToolBarIndex bar : kContextBars) {
        bars_[bar]->ForgetHover();
        bars_[bar]->update();
    }
    bars_[kArrangeBar]->ForgetHover();
    bars_[kArrangeBar]->update();
}

// Both edits are ended while the old page is still current, since they work on the document's
// current page. When the change fails the message is shown, and layout and refresh still run for
// the page that is current then.
void CChildView::ShowPage(int page) {
    EndTextEditing();
    EndDrawEditing();
    // The typing or drawing on the page left is a step of its own.
    history_->Flush();
    if (const int status = document_.GoToPage(page); status != 0) {
        ShowMessageByKind(this, MessageKind::Exclamation, XFILE::GetStatusText(status));
    }
    LayoutChildren(width(), height(), true);
    RefreshAll();
}

// A resize passes false and sizes the list and the pad from the view. A change of page passes
// true: the list keeps its place and the pad is only laid out anew for the page. A width of 0
// skips the bars, a height of 0 the windows.
void CChildView::LayoutChildren(int width, int height, bool keepListAndPad) {
    if (bars_[kFileBar] != nullptr && width != 0) {
        // Only these four stretch with the view; the other bars keep the width they were created
        // with.
        for (const ToolBarIndex wide :
             {kObjectBar, kArrangeBar, kEmptyObjectBar, kEmptyArrangeBar}) {
            CabsToolBar* bar = bars_[wide];
            bar->resize(width, bar->height());
        }
    }
    if (pageList_ == nullptr || height == 0) {
        return;
    }
    const int below = height - kBandHeight;
    if (!keepListAndPad) {
        pageList_->setGeometry(0, kBandHeight, kListWidth, below);
    }
    document_.store().LayoutCurrentPageEntry();
    // The list's frame takes its width at the top and at the bottom: a list 600 high with a frame
    // of 2 leaves 596 for the scrolling.
    pageList_->SetupScroll(pageList_->geometry().height() - 2 * pageList_->frameWidth());
    pagePad_->ResetScroll();
    // The pad is laid out by a direct call here, as setGeometry with an unchanged size sends no
    // resize event.
    if (keepListAndPad) {
        pagePad_->Layout(width - kListWidth, below);
    } else {
        pagePad_->setGeometry(kListWidth, kBandHeight, width - kListWidth, below);
    }
}

void CChildView::EndTextEditing() {
    if (pageEdit_ == nullptr) {
        return;
    }
    // The commands leave the frame unselected.
    TextEditSession& text = pageEdit_->TextEditor();
    // The frame is null while no text is edited, and nothing changes then. It is unselected while
    // the session still names it.
    if (PRIM_RichTEXT* frame = text.Frame(); frame != nullptr) {
        frame->prim.selected = 0;
        text.EndEditing();
    }
}

void CChildView::EndDrawEditing() {
    // If no picture was being edited, the chosen drawing tool stays as it is.
    if (!document_.page().EndPictureEditing()) {
        return;
    }
    document_.context().drawTool = 0;
    if (pageEdit_ != nullptr) {
        pageEdit_->UpdateDrawTarget();
        pageEdit_->EndStroke();
    }
}

void CChildView::EditShapeProperties(SelectionInfo& info) {
    format_->EditShapeProperties(info);
}

void CChildView::SetPreviewing(bool previewing) {
    if (pageEdit_ != nullptr) {
        pageEdit_->SetPreview(previewing);
    }
}

// Renders whichever page is current into place n, so the caller must have gone to page n before.
// It uses repaint because a loop such as the one in PrepareThumbnails does not return to the event
// loop, where an update would wait.
void CChildView::DrawThumbnail(int n) {
    RefreshAll();
    RenderPageThumbnail(document_.page(), document_.GetPageWidth(), document_.GetPageHeight(), n,
                        document_.thumbnails());
    if (pageEdit_ != nullptr) {
        pageEdit_->repaint();
    }
    if (pageList_ != nullptr) {
        pageList_->viewport()->repaint();
    }
}

// Visits the pages in turn, since a thumbnail can only be drawn of the current page: three pages
// are shown as 0, 1, 2 and then 0 again. The wait box goes only after the first page is back on
// the screen, and the callback runs last.
void CChildView::PrepareThumbnails() {
    CWaitDlgBox box;
    box.Show({});
    for (int i = 0; i < document_.pageCount(); ++i) {
        document_.GoToPage(i);
        DrawThumbnail(i);
    }
    // The pass may have laid the pad out for another page's size.
    document_.GoToPage(0);
    LayoutChildren(width(), height(), true);
    RefreshAll();
    pagePad_->viewport()->repaint();
    pageEdit_->repaint();
    pageList_->viewport()->repaint();
    box.DestroyWindow();
    if (thumbnailsPrepared_) {
        thumbnailsPrepared_();
    }
}

std::span<const CChildView::CommandFamilyRow> CChildView::CommandFamilies() {
    return kCommandFamilies;
}

// Tells whether some family claims the command, even if that family has not been made yet.
// IsCommandEnabled also asks the family itself.
bool CChildView::IsCommandBuilt(int command) {
    return std::ranges::any_of(
        kCommandFamilies, [command](const CommandFamilyRow& row) { return row.builds(command); });
}

// Null has two meanings: no row claims the command, or the family that does is not there yet.
// Callers treat both as a command that cannot run.
CommandFamily* CChildView::FamilyFor(int command) const {
    for (const CommandFamilyRow& row : kCommandFamilies) {
        if (row.builds(command)) {
            return row.family(*this);
        }
    }
    return nullptr;
}

// The result is false when no family could be found, otherwise what the family's Run returns.
bool CChildView::OnCommand(int command) {
    CommandFamily* family = FamilyFor(command);
    if (family == nullptr) {
        return false;
    }
    // Undo and redo also need the flush first, so that typing still under way is closed as a step
    // before the history moves.
    if (EditHistoryCommands::Builds(command) || ViewerCommands::Builds(command) ||
        IsFileCommand(command)) {
        // Files are opened, saved and shown whole: none of it is a step.
        history_->Flush();
        return family->Run(command);
    }
    // Page commands can touch more than the current page, so their step has the wider reach.
    const ChangeReach reach =
        PageCommands::Builds(command) ? ChangeReach::Pages : ChangeReach::Page;
    // Only a drawing command takes the key of the page window's drawing; the others, or a drawing
    // command before that window exists, get an empty key.
    const ChangeKey key = DrawToolCommands::Builds(command) && pageEdit_ != nullptr
                              ? pageEdit_->DrawingKey()
                              : ChangeKey{};
    // The step must stay a named local: it lives until the function returns, so all of Run falls
    // inside it.
    const ChangeStep step(history_.get(), reach, key);
    return family->Run(command);
}

// Goes through OnCommand and not straight to the history, so that it gets the same flush as the
// button and the key.
void CChildView::UndoChange() {
    OnCommand(kCmdUndo);
}

void CChildView::RedoChange() {
    OnCommand(kCmdRedo);
}

bool CChildView::IsCommandEnabled(int command) const {
    const CommandFamily* family = FamilyFor(command);
    return family != nullptr && family->IsEnabled(command);
}

QImage CChildView::StandAloneBanner() {
    QImage banner(289, 36, QImage::Format_RGB32);
    banner.fill(QColor(0, 0, 128));
    QPainter painter(&banner);
    QFont font = platform::makeFont(QString::fromUtf8("ＭＳ ゴシック"), -22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(banner.rect(), Qt::AlignCenter, platform::qsjis("スタンドアロンモード"));
    return banner;
}

// The view is marked as painting opaquely, so the exposed area has to be filled completely here
// before anything is drawn on it.
void CChildView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(192, 192, 192));
    if (app_.standAlone) {
        // Drawn once, at the first paint in stand-alone mode, and kept for the later ones. At 289
        // by 36 the banner is within both limits below, so it appears whole.
        static const QImage banner = StandAloneBanner();
        painter.drawImage(
            QPoint(kBannerX, kBannerY), banner,
            QRect(0, 0, std::min(banner.width(), 600), std::min(banner.height(), 36)));
    }
}

void CChildView::resizeEvent(QResizeEvent*) {
    LayoutChildren(width(), height(), false);
}

// A move that reaches the view means the pointer has left these bars. The context and arrangement
// bars are reset in UpdateToolBars.
void CChildView::mouseMoveEvent(QMouseEvent* event) {
    for (const ToolBarIndex bar : {kFileBar, kObjectBar, kPageBar}) {
        if (bars_[bar] != nullptr) {
            bars_[bar]->ForgetHover();
        }
    }
    QWidget::mouseMoveEvent(event);
}

// Names the base class on purpose: the view's own focusNextPrevChild refuses while the view has
// the focus, and the pane keys would then do nothing.
void CChildView::MovePane(bool next) {
    QWidget::focusNextPrevChild(next);
}

// Tries the pane keys first, then the accelerators, then the page. An accelerator is used up even
// if its command could not run, so it never reaches the page as typing.
void CChildView::keyPressEvent(QKeyEvent* event) {
    // Whatever the page does with Tab, Ctrl+Tab and F6 go on to the next
    // pane (a tool bar, the page list, the page), with Shift back.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (modifiers & Qt::ControlModifier) != 0) {
        // Shift with Tab can arrive as Backtab or as Tab with the Shift modifier; both go back.
        MovePane(event->key() == Qt::Key_Tab && (modifiers & Qt::ShiftModifier) == 0);
        return;
    }
    if (const auto command = AcceleratorCommand(event->key(), event->modifiers())) {
        // Moving between panes is a matter of focus, so these two are handled here and get no
        // history step.
        if (*command == kCmdNextPane || *command == kCmdPreviousPane) {
            MovePane(*command == kCmdNextPane);
            return;
        }
        OnCommand(*command);
        return;
    }
    if (event->key() == Qt::Key_Tab && QApplication::focusWidget() != this) {
        // A pane's key left unused (the window's Tab): not the page's.
        return;
    }
    const bool taken = keys_ != nullptr && keys_->KeyDown(*event);
    // Tab is the page's: never the window's, which would take the keys to
    // the next pane.
    if (!taken && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        QWidget::keyPressEvent(event);
    }
}

void CChildView::inputMethodEvent(QInputMethodEvent* event) {
    if (keys_ != nullptr) {
        keys_->InputMethod(*event);
    }
}

QVariant CChildView::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (keys_ != nullptr) {
        // The editor answers first; an invalid answer means it has none for this query, and the
        // widget's default is used.
        if (QVariant answer = keys_->InputMethodQuery(query); answer.isValid()) {
            return answer;
        }
    }
    return QWidget::inputMethodQuery(query);
}

void CChildView::focusInEvent(QFocusEvent* event) {
    document_.context().ShowTextCaret(true);
    QWidget::focusInEvent(event);
    // The view's keys are the page's: after the view's own focus event,
    // readers move on to the page, or to its selected object.
    QTimer::singleShot(0, this, [this] {
        // Checked again because this runs after the event, when the focus may have moved on.
        // Passing the view as context to the timer drops the call if the view is destroyed before
        // it.
        if (!hasFocus() || pageEdit_ == nullptr || !QAccessible::isActive()) {
            return;
        }
        if (pageEdit_->KeyItem() != 0) {
            pageEdit_->TellKeyItem();
        } else {
            QAccessibleEvent focus(pageEdit_, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    });
}

void CChildView::focusOutEvent(QFocusEvent* event) {
    document_.context().ShowTextCaret(false);
    QWidget::focusOutEvent(event);
}

bool CChildView::focusNextPrevChild(bool next) {
    // In the page Tab walks its objects; a pane's Tab goes on to the next.
    if (QApplication::focusWidget() == this) {
        // Returning false makes Qt deliver Tab to keyPressEvent, which hands it to the page;
        // returning true would use it up as a change of focus.
        return false;
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace folvane
