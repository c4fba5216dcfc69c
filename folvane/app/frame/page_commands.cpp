/*
 * Changes the document's pages on command and keeps the page list in step. Run ends the edit modes
 * and calls one handler; the handlers that insert, delete or move have the page store do the work
 * under a wait cursor and stop with a message when its status is not 0. Thumbnails are cached by
 * page index, so those handlers also shift or swap the cache to match the new order.
 * ShowChangedPages or its like then lays out the view again and shows the resulting page.
 */
#include "folvane/app/frame/page_commands.h"

#include "folvane/app/dialogs/canvas_size_dialog.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/editor_commands.h"
#include "folvane/editor/tool_bar.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QMenu>

namespace folvane {

namespace {

// One unit is held back from this length, so at most 63 UTF-16 units of material reach the store.
constexpr int kQuestionMaterialLength = 64;

// These are the commands that IsEnabled ties to the chooser.
bool IsQuestionCommand(int command) {
    return command == kCmdQuestionMenu || command == kCmdQuestionPage ||
           command == kCmdSealedQuestionPage;
}

void ShowStatus(CChildView& view, int status) {
    ShowMessageByKind(&view, MessageKind::Exclamation, XFILE::GetStatusText(status));
}

} // namespace

PageCommands::PageCommands(CChildView& view, CPageDocument& document)
    : view_(view), document_(document) {}

// The range test takes in whatever lies between the two ids. An id added between them is claimed
// at once, and Run answers true without doing anything until it gets a case of its own.
bool PageCommands::Builds(int command) {
    return command == kCmdPageSize || (command >= kCmdInsertPage && command <= kCmdPageDown) ||
           command == kCmdInsertPlainPage || command == kCmdCopyPage || IsQuestionCommand(command);
}

// An empty std::function tests as false, which keeps the question commands off until
// SetQuestionChooser has been given one.
bool PageCommands::IsEnabled(int command) const {
    return Builds(command) && (!IsQuestionCommand(command) || chooseQuestion_);
}

bool PageCommands::Run(int command) {
    if (!IsEnabled(command)) {
        return false;
    }
    // Opening the menu changes no page, so the edit modes may go on. The item chosen comes back
    // through Run with its own id and ends them then.
    if (command != kCmdQuestionMenu) {
        view_.EndTextEditing();
        view_.EndDrawEditing();
    }
    switch (command) {
    case kCmdInsertPage:
    case kCmdInsertPlainPage:
        InsertPage(false);
        break;
    case kCmdCopyPage:
        InsertPage(true);
        break;
    case kCmdDeletePage:
        DeletePage();
        break;
    case kCmdClearPage:
        ClearPage();
        break;
    case kCmdPageUp:
        MovePage(-1);
        break;
    case kCmdPageDown:
        MovePage(1);
        break;
    case kCmdQuestionMenu:
        ShowQuestionMenu();
        break;
    case kCmdQuestionPage:
        InsertQuestionPage(1);
        break;
    case kCmdSealedQuestionPage:
        InsertQuestionPage(2);
        break;
    case kCmdPageSize:
        ChangePageSize();
        break;
    default:
        break;
    }
    return true;
}

// Shows the message itself, so a caller only has to return when this is true.
bool PageCommands::RefuseWhenFull() const {
    if (document_.pageCount() < CPageDocument::kMaxPages) {
        return false;
    }
    ShowMessageByKind(&view_, MessageKind::Exclamation,
                      platform::sjis("これ以上ページをふやせません"));
    return true;
}

// The layout comes first, so that the list is drawn and the page shown with the new page count.
// repaint draws the list at once and does not wait for the event loop.
void PageCommands::ShowChangedPages(int page) {
    view_.LayoutChildren(view_.width(), view_.height(), true);
    view_.PageList()->viewport()->repaint();
    view_.RefreshAll();
    view_.ShowPage(page);
}

void PageCommands::InsertPage(bool copy) {
    if (RefuseWhenFull()) {
        return;
    }
    const int c = document_.currentPage();
    document_.SetModified(true);
    int status = 0;
    {
        const platform::ScopedWaitCursor wait;
        status = document_.store().InsertPage(copy);
    }
    // Leaves before the thumbnails are touched, because no page was added that they would have to
    // make room for.
    if (status != 0) {
        if (copy) {
            ShowMessageByKind(&view_, MessageKind::Exclamation,
                              platform::sjis("これ以上ページをふやせません"));
        } else {
            ShowStatus(view_, status);
        }
        return;
    }
    // Each page keeps its thumbnail; the new page starts with the one it
    // came after.
    PageThumbnailCache& thumbnails = document_.thumbnails();
    // The order matters: with page 2 current, entries from 3 on first move to 4 on, and then 2 is
    // copied into the free place 3. Copying first would overwrite the thumbnail of the old page 3.
    thumbnails.MoveUp(c + 1);
    thumbnails.Copy(c, c + 1);
    ShowChangedPages(c + 1);
}

void PageCommands::DeletePage() {
    // The document keeps at least one page, so there is always one left to show after a deletion.
    if (document_.pageCount() == 1) {
        ShowMessageByKind(&view_, MessageKind::Exclamation,
                          platform::sjis("１ページしかないときはページを消せません"));
        return;
    }
    if (ShowMessageByKind(&view_, MessageKind::YesNo,
                          platform::sjis("このページを消してよいですか？")) != platform::BoxYes) {
        return;
    }
    const int c = document_.currentPage();
    document_.SetModified(true);
    document_.thumbnails().MoveDown(c);
    int status = 0;
    {
        const platform::ScopedWaitCursor wait;
        status = document_.store().DeleteCurrentPage();
    }
    if (status != 0) {
        ShowStatus(view_, status);
        return;
    }
    // The count is read after the deletion. Of 5 pages, deleting index 1 shows index 1 again, now
    // the page that followed; deleting index 4 leaves 4 pages and shows index 3.
    ShowChangedPages(c < document_.pageCount() ? c : c - 1);
}

void PageCommands::ClearPage() {
    if (ShowMessageByKind(&view_, MessageKind::YesNo,
                          platform::sjis("ページを白紙にもどしてよいですか？")) !=
        platform::BoxYes) {
        return;
    }
    // Neither the number nor the order of the pages changes, so the thumbnail cache needs no
    // shifting and a refresh of the view is enough.
    document_.store().ClearCurrentPage();
    view_.RefreshAll();
    document_.SetModified(true);
}

// step is -1 or 1. A move past either end returns quietly, before the document is marked as
// modified.
void PageCommands::MovePage(int step) {
    const int c = document_.currentPage();
    const int other = c + step;
    if (other < 0 || other >= document_.pageCount()) {
        return;
    }
    document_.SetModified(true);
    // Neighbours trade places, so swapping two entries is enough and the rest of the cache stays
    // put.
    document_.thumbnails().Swap(c, other);
    int status = 0;
    {
        const platform::ScopedWaitCursor wait;
        status = step > 0 ? document_.store().MovePageDown() : document_.store().MovePageUp();
    }
    if (status != 0) {
        ShowStatus(view_, status);
        return;
    }
    ShowChangedPages(other);
}

void PageCommands::ShowQuestionMenu() {
    view_.RefreshAll();
    QMenu menu(&view_);
    menu.setObjectName("pageAdd");
    // Both ids have to stay in the editor command table, since the entry's text is read directly.
    // A chosen item calls Run while exec is still waiting, so the menu object is alive throughout.
    for (const int command : {kCmdQuestionPage, kCmdSealedQuestionPage}) {
        const EditorCommand* entry = FindEditorCommand(command);
        QAction* action = menu.addAction(QString::fromUtf8(entry->text));
        action->setData(command);
        QObject::connect(action, &QAction::triggered, &view_, [this, command] { Run(command); });
    }
    menu.exec(CabsToolBar::MenuPlace());
}

// kind is 1 for the plain question page and 2 for the sealed one. The page limit is tested before
// the chooser opens, so nobody picks material for a page that cannot be added.
void PageCommands::InsertQuestionPage(int kind) {
    if (RefuseWhenFull()) {
        return;
    }
    // Calling an empty std::function would throw; Run has already refused the command through
    // IsEnabled when no chooser is set.
    const std::optional<std::string> material = chooseQuestion_();
    if (!material) {
        return;
    }
    std::u16string wide = platform::cp932ToUtf16(*material);
    // Measured after the conversion, so the limit counts UTF-16 units and not code page 932 bytes:
    // 64 units are cut to 63, and 63 stay as they are.
    if (wide.size() >= kQuestionMaterialLength) {
        wide.resize(kQuestionMaterialLength - 1);
    }
    const int c = document_.currentPage();
    int status = 0;
    {
        const platform::ScopedWaitCursor wait;
        status = document_.store().InsertQuestionPage(wide, kind);
    }
    if (status != 0) {
        ShowStatus(view_, status);
        return;
    }
    // The pages after it keep their thumbnails; its own is drawn when it
    // is shown.
    document_.thumbnails().MoveUp(c + 1);
    view_.LayoutChildren(view_.width(), view_.height(), true);
    view_.RefreshAll();
    document_.SetModified(true);
    view_.ShowPage(c + 1);
}

void PageCommands::ChangePageSize() {
    CCanvasSizeDialog dialog(&view_);
    dialog.m_width = document_.pageWidth();
    dialog.m_height = document_.pageHeight();
    if (dialog.DoModal() == 1) {
        const platform::ScopedWaitCursor wait;
        // Has to be compared before SetPageSize, after which the sizes would no longer differ.
        // Accepting the dialog unchanged does not mark the document here.
        if (dialog.m_width != document_.pageWidth() || dialog.m_height != document_.pageHeight()) {
            document_.SetModified(true);
        }
        document_.SetPageSize(dialog.m_width, dialog.m_height);
        // The entry layout and the fitting work on the current page, so the loop makes each page
        // current in turn. A page that cannot be reached is reported and ends the loop.
        for (int i = 0; i < document_.pageCount(); ++i) {
            if (const int status = document_.GoToPage(i)) {
                ShowStatus(view_, status);
                break;
            }
            document_.store().LayoutCurrentPageEntry();
            document_.page().arrangement().FitObjectsToPage(document_.GetPageWidth(),
                                                            document_.GetPageHeight());
        }
        // The loop leaves a later page current, so the first one is made current again and the
        // list and pad scroll back to their start.
        document_.GoToPage(0);
        view_.PageList()->OnVScroll(ScrollCode::Top, 0);
        view_.PagePad()->ResetScroll();
    }
    // Runs after a cancelled dialog as well.
    view_.LayoutChildren(view_.width(), view_.height(), true);
    view_.PrepareThumbnails();
    view_.RefreshAll();
}

} // namespace folvane
