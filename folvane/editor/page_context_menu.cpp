/*
 * Builds and runs the right-click menus and carries out their commands on the current selection.
 * Open settles the selection, gathers its state and builds the menu; RunMenu reads the command
 * number stored in the chosen action and hands it to Run, which sends it to one handler. Attribute
 * handlers put one stated value into a fresh SelectionInfo and let the document apply it. Handlers
 * that must respect a full lock ask Refused before they change anything.
 */
#include "folvane/editor/page_context_menu.h"

#include "folvane/document/editing/text_edit_session.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/attachment_dialog_interface.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/context_menu_state.h"
#include "folvane/editor/rules/page_gesture.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <span>
#include <tuple>

namespace folvane {

namespace {

// Menus open this far right of and below the click.
constexpr QPoint kMenuOffset{8, 8};

// The text is UTF-8 and is null for separators, which are handled before it is read.
struct MenuEntry {
    int command; // 0: a separator; -1, -2: the stacking and lock submenus
    const char* text;
};

constexpr MenuEntry kObjectMenu[] = {
    {kCmdObjectCopy, "コピー"},
    {kCmdObjectPaste, "はりつけ"},
    {0, nullptr},
    {kCmdObjectDelete, "消す"},
    {0, nullptr},
    {kCmdAddLink, "リンクをはる"},
    {kCmdRemoveLink, "リンクのさくじょ"},
    {kCmdAddFile, "ファイルをはる"},
    {kCmdRemoveFile, "ファイルのさくじょ"},
    {kCmdAddSound, "おとをつける"},
    {kCmdRemoveSound, "おとのさくじょ"},
    {0, nullptr},
    {kCmdGroup, "グループ化する"},
    {kCmdUngroup, "グループ化かいじょ"},
    {0, nullptr},
    {-1, "重ね合わせ"},
    {0, nullptr},
    {-2, "ロック"},
};
constexpr MenuEntry kStackingMenu[] = {
    {kCmdObjectForward, "ひとつ前へ"},
    {kCmdObjectBackward, "ひとつ後ろへ"},
    {kCmdObjectToFront, "いちばん前へ"},
    {kCmdObjectToBack, "いちばん後ろへ"},
};
constexpr MenuEntry kLockMenu[] = {
    {kCmdUnlock, "ロックしない"},
    {kCmdMoveLock, "いどうロック"},
    {kCmdFullLock, "かんぜんロック"},
};

// An entry that is not present is left out; one that is present but not enabled is still shown,
// greyed.
void AddItems(QMenu& menu, std::span<const MenuEntry> entries, const ObjectMenuState& state) {
    for (const MenuEntry& entry : entries) {
        const MenuItemState& item = state.Item(entry.command);
        if (!item.present) {
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(entry.text));
        action->setData(entry.command);
        action->setEnabled(item.enabled);
        // An action is made checkable just when it carries the mark, so unmarked entries get no
        // empty check box.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
}

// The link as the dialog edits it: the uniform link, else empty.
std::u16string UniformLink(const SelectionInfo& info) {
    return info.link.state == 1 ? std::u16string(WideView(info.link.value)) : std::u16string();
}

// Gives the dialogs a starting number: the shared index, or 0 when the selection is mixed.
int UniformNumber(const StatedValue<int32_t>& number) {
    return number.state == 1 ? number.value : 0;
}

} // namespace

// Both references are kept, so the window and the document must outlive this object.
PageContextMenu::PageContextMenu(PageMenuWindow& window, CPageDocument& document)
    : window_(window), document_(document) {}

// Both entries are shown in any case; without a history, or with nothing to undo or redo, they are
// disabled.
void PageContextMenu::AddHistoryItems(QMenu& menu) {
    const DocumentHistory* history = document_.context().history;
    for (const auto& [command, text, enabled] :
         {std::tuple{kCmdUndo, "元にもどす", history != nullptr && history->CanUndo()},
          std::tuple{kCmdRedo, "やりなおし", history != nullptr && history->CanRedo()}}) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(command);
        action->setEnabled(enabled);
    }
    menu.addSeparator();
}

// Blocks until the menu closes, then runs the command while the menu and its actions still exist.
// A click at (100, 50) puts the menu at (108, 58) in the window before the mapping to the screen.
void PageContextMenu::RunMenu(QMenu& menu, QPoint at) {
    const QPoint place = window_.MenuOwner().mapToGlobal(at + kMenuOffset);
    QAction* chosen = runner_ ? runner_(menu, place) : menu.exec(place);
    // A dismissed menu gives no action, and an action without stored data carries no command;
    // neither runs anything.
    if (chosen != nullptr && chosen->data().isValid()) {
        Run(chosen->data().toInt());
    }
}

std::unique_ptr<QMenu> PageContextMenu::BuildObjectMenu(const ObjectMenuState& state) {
    // The window is the parent for placing and ownership, but the returned pointer normally
    // deletes the menu first, which takes it off the parent.
    auto menu = std::make_unique<QMenu>(&window_.MenuOwner());
    AddHistoryItems(*menu);
    for (const MenuEntry& entry : kObjectMenu) {
        if (entry.command == 0) {
            // Separators go in even when the entries around them were left out; QMenu by default
            // collapses those that end up side by side.
            menu->addSeparator();
        } else if (entry.command < 0) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(entry.text));
            const std::span<const MenuEntry> items = entry.command == -1
                                                         ? std::span<const MenuEntry>(kStackingMenu)
                                                         : std::span<const MenuEntry>(kLockMenu);
            AddItems(*sub, items, state);
        } else {
            // Wraps the one entry as a span of length 1, so that single entries and submenus share
            // the same state handling.
            AddItems(*menu, std::span(&entry, 1), state);
        }
    }
    return menu;
}

// The order matters: the selection is settled first, then painted, then summarised for the menu,
// so the entries describe what the click selected.
void PageContextMenu::Open(QPoint at, Qt::KeyboardModifiers modifiers) {
    CPageData& page = document_.page();
    DocumentContext& context = document_.context();
    if (page.kyozaiFlag != 0) {
        return;
    }
    EditorView* view = window_.View();
    // While a text is being edited the click does not touch the selection, and the object menu
    // opens for the edited text.
    if (!context.TextEditing()) {
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool ctrl = modifiers & Qt::ControlModifier;
        // The draw target is passed just while a drawing tool is active; otherwise an empty
        // reference goes in.
        const int32_t hit = page.selection().SelectAtPoint(
            PageGesture::PagePoint(at), 1.0f, context.freeRotation != 0, shift, ctrl,
            context.drawTool != 0 ? window_.DrawTarget() : ObjectRef{});
        // A hit on a body widens the selection to whole groups. A hit that is neither body nor
        // none goes on to the object menu with the selection as SelectAtPoint left it.
        if (hit == HIT_BODY) {
            page.arrangement().SelectWholeGroups();
        } else if (hit == HIT_NONE) {
            // With Shift or Ctrl held, a click on empty space keeps what was selected.
            if (!shift && !ctrl) {
                page.selection().DeselectAll();
            }
            if (view != nullptr) {
                view->EndTextEditing();
            }
            // repaint draws at once, where update would wait for the event loop, so the selection
            // is up to date before the menu blocks.
            window_.MenuOwner().repaint();
            Refresh();
            QMenu menu(&window_.MenuOwner());
            AddHistoryItems(menu);
            QAction* paste = menu.addAction(QString::fromUtf8("はりつけ"));
            paste->setData(kCmdObjectPaste);
            // Status 0 means that the clipboard file can be read, hence the comparison.
            paste->setEnabled(document_.store().TestClipboardFile(PageStore::kObjectClipboard) ==
                              0);
            RunMenu(menu, at);
            return;
        }
    }
    window_.MenuOwner().repaint();
    Refresh();
    SelectionInfo info;
    // The input points to this summary, so it has to live until ComputeObjectMenu has run.
    page.selection().GetInfo(info);
    ObjectMenuInput input;
    input.info = &info;
    input.selectedCount = page.selection().CountSelected();
    input.singleGroup =
        SelectionFormsOneGroup(page, document_.GetPageWidth(), document_.GetPageHeight());
    input.ungroupedSelection = page.arrangement().CanGroupSelection(false);
    input.textEditing = context.TextEditing();
    input.clipboardReadable = document_.store().TestClipboardFile(PageStore::kObjectClipboard) == 0;
    // The computed state is a temporary; the menu copies what it needs into its actions, so
    // nothing refers to the state afterwards.
    const std::unique_ptr<QMenu> menu = BuildObjectMenu(ComputeObjectMenu(input));
    RunMenu(*menu, at);
}

bool PageContextMenu::Run(int command) {
    // Handled before the change step below is opened, since these move through the history instead
    // of adding a change. The command counts as taken even without a view to run it.
    if (command == kCmdUndo || command == kCmdRedo) {
        if (EditorView* view = window_.View(); view != nullptr) {
            if (command == kCmdUndo) {
                view->UndoChange();
            } else {
                view->RedoChange();
            }
        }
        return true;
    }
    // Foreign commands leave here, before a change step is opened for them.
    if (!IsObjectMenuCommand(command)) {
        return false;
    }
    // Stays in scope until the command returns, so the dialogs and every change of one command
    // fall into one step. After a right click it nests in the step that mousePressEvent holds
    // around Open.
    const ChangeStep step(document_.context(), ChangeReach::Page);
    switch (command) {
    case kCmdUnlock:
        Lock(LOCK_NONE);
        break;
    case kCmdMoveLock:
        Lock(LOCK_MOVE);
        break;
    case kCmdFullLock:
        Lock(LOCK_FULL);
        break;
    case kCmdObjectForward:
    case kCmdObjectBackward:
    case kCmdObjectToFront:
    case kCmdObjectToBack:
        Stack(command);
        break;
    case kCmdAddLink:
    case kCmdRemoveLink:
        EditLink(command == kCmdRemoveLink);
        break;
    case kCmdAddFile:
    case kCmdRemoveFile:
        EditFile(command == kCmdRemoveFile);
        break;
    case kCmdAddSound:
    case kCmdRemoveSound:
        EditSound(command == kCmdRemoveSound);
        break;
    case kCmdObjectDelete:
        Delete();
        break;
    case kCmdObjectCopy:
        Copy();
        break;
    case kCmdObjectPaste:
        Paste();
        break;
    case kCmdGroup:
        document_.SetModified(true);
        document_.page().arrangement().GroupSelection();
        Refresh();
        break;
    case kCmdUngroup:
        document_.SetModified(true);
        document_.page().arrangement().UngroupSelection();
        // Ungrouping clears the selection, while grouping leaves the new group selected.
        document_.page().selection().DeselectAll();
        Refresh();
        break;
    default:
        return false;
    }
    return true;
}

// Shows the message itself, so callers just return on true. Call it before marking the document
// modified.
bool PageContextMenu::Refused() {
    SelectionInfo info;
    document_.page().selection().GetInfo(info);
    if (!IsFullyLocked(info)) {
        return false;
    }
    ShowMessageByKind(&window_.MenuOwner(), MessageKind::Exclamation,
                      platform::sjis("かんぜんロック中のため、へんこうできません"));
    return true;
}

// With a view everything it shows is refreshed; without one just the edit window is scheduled for
// repainting.
void PageContextMenu::Refresh() {
    if (EditorView* view = window_.View(); view != nullptr) {
        view->RefreshAll();
    } else {
        window_.MenuOwner().update();
    }
}

// Does not ask Refused: a full lock could otherwise never be lifted from here.
void PageContextMenu::Lock(int value) {
    // Nothing but the lock is set in this fresh info, so it does not carry the selection's other
    // values along.
    SelectionInfo info;
    info.lock.Set(static_cast<uint16_t>(value));
    document_.SetModified(true);
    document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
    Refresh();
}

void PageContextMenu::Stack(int command) {
    if (Refused()) {
        return;
    }
    document_.SetModified(true);
    CPageData& page = document_.page();
    switch (command) {
    case kCmdObjectForward:
        page.arrangement().BringSelectionForward();
        break;
    case kCmdObjectBackward:
        page.arrangement().SendSelectionBackward();
        break;
    case kCmdObjectToFront:
        page.arrangement().BringSelectionToFront();
        break;
    // Stands for kCmdObjectToBack, the last of the four commands that Run passes here.
    default:
        page.arrangement().SendSelectionToBack();
        break;
    }
    Refresh();
}

void PageContextMenu::EditLink(bool remove) {
    // The lock is tested first, so its message appears even when no dialogs were set.
    if (Refused() || dialogs_ == nullptr) {
        return;
    }
    SelectionInfo current;
    document_.page().selection().GetInfo(current);
    std::u16string link = UniformLink(current);
    if (remove) {
        if (dialogs_->ConfirmLinkRemoval(&window_.MenuOwner(), link)) {
            SelectionInfo info;
            // State 1 marks the link as given, and the value is left as the fresh info holds it;
            // that is how a link is removed.
            info.link.state = 1;
            document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
        }
        return;
    }
    if (dialogs_->EditLink(&window_.MenuOwner(), link)) {
        SelectionInfo info;
        info.link.state = 1;
        // Cuts a long link to one unit less than the array, leaving the last unit untouched: an
        // array of 10 would take 9 units of a 12-unit link.
        const std::size_t length = std::min(link.size(), info.link.value.size() - 1);
        std::copy_n(link.begin(), length, info.link.value.begin());
        document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
    }
    Refresh();
}

void PageContextMenu::EditFile(bool remove) {
    if (Refused() || dialogs_ == nullptr) {
        return;
    }
    SelectionInfo current;
    document_.page().selection().GetInfo(current);
    // The number goes into the dialog as the starting value and is read back after a confirmed
    // attachment.
    int number = UniformNumber(current.fileIndex);
    if (remove) {
        if (dialogs_->RemoveFile(&window_.MenuOwner(), number)) {
            SelectionInfo info;
            // -1 is the index that stands for no file.
            info.fileIndex.Set(-1);
            document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
        }
        return;
    }
    if (dialogs_->AttachFile(&window_.MenuOwner(), number)) {
        SelectionInfo info;
        info.fileIndex.Set(number);
        document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
    }
    Refresh();
}

// Works as EditFile does, on the sound index: the dialog starts from the shared number or 0, and a
// removal stores -1.
void PageContextMenu::EditSound(bool remove) {
    if (Refused() || dialogs_ == nullptr) {
        return;
    }
    SelectionInfo current;
    document_.page().selection().GetInfo(current);
    int number = UniformNumber(current.soundIndex);
    if (remove) {
        if (dialogs_->RemoveSound(&window_.MenuOwner(), number)) {
            SelectionInfo info;
            info.soundIndex.Set(-1);
            document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
        }
        return;
    }
    if (dialogs_->AttachSound(&window_.MenuOwner(), number)) {
        SelectionInfo info;
        info.soundIndex.Set(number);
        document_.ApplySelectionInfo(info, TextAttribute::AllMarked);
    }
    Refresh();
}

// While a text is being edited this deletes inside the text, without the lock test or the
// question. For objects the lock is tested before the question, so nobody confirms a deletion that
// is then refused.
void PageContextMenu::Delete() {
    if (document_.context().TextEditing()) {
        window_.TextEditor().DeleteForward();
        document_.SetModified(true);
        Refresh();
        return;
    }
    if (Refused()) {
        return;
    }
    // Any answer but Yes, including a closed box, keeps the objects.
    if (ShowMessageByKind(&window_.MenuOwner(), MessageKind::YesNo,
                          platform::sjis("消してよいですか？")) != platform::BoxYes) {
        return;
    }
    document_.SetModified(true);
    document_.DeleteSelection(true);
    Refresh();
}

// Neither asks Refused nor marks the document modified, since copying leaves the objects as they
// are; a fully locked selection can be copied.
void PageContextMenu::Copy() {
    if (document_.context().TextEditing()) {
        window_.TextEditor().CopyToClipboard();
        return;
    }
    {
        const platform::ScopedWaitCursor wait;
        if (const int status = document_.store().CopySelectionToClipboard(); status != 0) {
            ShowMessageByKind(&window_.MenuOwner(), MessageKind::Exclamation,
                              XFILE::GetStatusText(status));
        }
    }
    Refresh();
}

void PageContextMenu::Paste() {
    DocumentContext& context = document_.context();
    if (context.TextEditing()) {
        TextEditSession& text = window_.TextEditor();
        // Here nonzero means that text was pasted, the opposite of the store's status below, where
        // 0 is success.
        if (text.PasteFromClipboard() != 0) {
            document_.SetModified(true);
        }
        text.RedrawInEditWindow();
        Refresh();
        return;
    }
    // Tested again, because the clipboard can change after the menu was built and Run can be
    // called without a menu.
    if (document_.store().TestClipboardFile(PageStore::kObjectClipboard) != 0) {
        return;
    }
    {
        const platform::ScopedWaitCursor wait;
        if (const int status = document_.store().PasteFromClipboard(PageStore::kObjectClipboard);
            status != 0) {
            ShowMessageByKind(&window_.MenuOwner(), MessageKind::Exclamation,
                              XFILE::GetStatusText(status));
            // What the failed paste added is the selection.
            document_.DeleteSelection(false);
        } else {
            // The shift adds up in the context, so that repeated pastes do not cover each other:
            // from 0, the first is offered 30, the second 60. A failed paste does not advance it.
            context.pasteOffsetX += 30;
            context.pasteOffsetY += 30;
            document_.SetModified(true);
            IntPoint offset{context.pasteOffsetX, context.pasteOffsetY};
            // Needs the pasted objects to be the selection, and takes the page size along with the
            // shift.
            document_.page().arrangement().OffsetOverlappingSelection(
                offset, document_.GetPageWidth(), document_.GetPageHeight());
        }
    }
    // Runs after success and failure alike, since both change the selection; the draw target is
    // renewed before the refresh paints it.
    window_.UpdateDrawTarget();
    Refresh();
}

} // namespace folvane
