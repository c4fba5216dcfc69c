/*
 * Carries out the arrangement commands on the page's arrangement and tells the user when a lock
 * refuses one. Run settles the switching off of free rotation first, then the lock of a single
 * selected object, and only then picks the call. Turning and mirroring pass their result to Turn,
 * while restacking goes through Restack, which has a lock rule of its own and checks it before the
 * call.
 */
#include "folvane/app/frame/arrange_commands.h"

#include "folvane/app/frame/child_view.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/editor_commands.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/text.h"

namespace folvane {

namespace {

void ShowLocked(CChildView& view) {
    ShowMessageByKind(&view, MessageKind::Exclamation,
                      platform::sjis("ロック中のため、へんこうできません"));
}

} // namespace

ArrangeCommands::ArrangeCommands(CChildView& view, CPageDocument& document)
    : view_(view), document_(document) {}

// Two closed ranges: an id between kCmdFlipHorizontal and kCmdUndoRotation is not taken. IsEnabled
// and Run compare ids by order too, so renumbering them changes all three.
bool ArrangeCommands::Builds(int command) {
    return (command >= kCmdFreeRotation && command <= kCmdFlipHorizontal) ||
           (command >= kCmdUndoRotation && command <= kCmdToBack);
}

bool ArrangeCommands::IsEnabled(int command) const {
    const int selected = document_.page().selection().CountSelected();
    // Counts on the restacking ids being numbered from kCmdForward up. With two objects selected,
    // turning is offered but restacking and free rotation are not.
    if (command >= kCmdForward || command == kCmdFreeRotation) {
        return selected == 1;
    }
    return selected != 0;
}

bool ArrangeCommands::SingleObjectLocked() const {
    CPageData& page = document_.page();
    if (page.selection().CountSelected() != 1) {
        return false;
    }
    SelectionInfo info;
    page.selection().GetInfo(info);
    return info.lock.value == LOCK_MOVE || info.lock.value == LOCK_FULL;
}

// A result of 0 means the arrangement refused, so the document is not marked as modified.
void ArrangeCommands::Turn(int result) {
    if (result == 0) {
        ShowLocked(view_);
        return;
    }
    document_.SetModified(true);
    view_.RefreshAll();
}

void ArrangeCommands::Restack(void (*restack)(CPageData&)) {
    CPageData& page = document_.page();
    SelectionInfo info;
    page.selection().GetInfo(info);
    // Tested before the count, so several objects that are all fully locked get the message too. A
    // selection of several that passes is left unmoved and only repainted.
    if (info.lock.state == 1 && info.lock.value == LOCK_FULL) {
        ShowMessageByKind(&view_, MessageKind::Exclamation,
                          platform::sjis("かんぜんロック中のため、へんこうできません"));
        return;
    }
    if (page.selection().CountSelected() == 1) {
        restack(page);
        document_.SetModified(true);
    }
    view_.RefreshAll();
}

bool ArrangeCommands::Run(int command) {
    if (!Builds(command)) {
        return false;
    }
    DocumentContext& context = document_.context();
    CPageData& page = document_.page();
    // Stands before the lock check, so free rotation can be switched off even when the selected
    // object is locked.
    if (command == kCmdFreeRotation && context.freeRotation != 0) {
        context.freeRotation = 0;
        view_.RefreshAll();
        return true;
    }
    // The restacking ids lie above kCmdUndoRotation and skip this check: an object with LOCK_MOVE
    // refuses to turn here but can still be restacked.
    if (command <= kCmdUndoRotation && SingleObjectLocked()) {
        ShowLocked(view_);
        return true;
    }
    switch (command) {
    case kCmdFreeRotation:
        context.freeRotation = 1;
        view_.RefreshAll();
        break;
    case kCmdRotateRight:
        Turn(page.arrangement().RotateSelection(90.0f));
        break;
    case kCmdRotateLeft:
        Turn(page.arrangement().RotateSelection(-90.0f));
        break;
    case kCmdFlipVertical:
        Turn(page.arrangement().FlipSelectionVertically());
        break;
    case kCmdFlipHorizontal:
        Turn(page.arrangement().FlipSelectionHorizontally());
        break;
    case kCmdUndoRotation:
        page.arrangement().ResetSelectionTransform();
        context.freeRotation = 0;
        // With nothing selected the flag keeps its value; an unmodified document stays unmodified.
        document_.SetModified(page.selection().HasSelection() || document_.modified());
        view_.RefreshAll();
        break;
    case kCmdForward:
        Restack([](CPageData& p) { p.arrangement().BringSelectionForward(); });
        break;
    case kCmdBackward:
        Restack([](CPageData& p) { p.arrangement().SendSelectionBackward(); });
        break;
    case kCmdToFront:
        Restack([](CPageData& p) { p.arrangement().BringSelectionToFront(); });
        break;
    case kCmdToBack:
        Restack([](CPageData& p) { p.arrangement().SendSelectionToBack(); });
        break;
    default:
        break;
    }
    return true;
}

} // namespace folvane
