#include "folvane/app/frame/edit_history_commands.h"

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/history/document_history.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/wait_cursor.h"

namespace folvane {

EditHistoryCommands::EditHistoryCommands(CChildView& view, DocumentHistory& history)
    : view_(view), history_(history) {}

bool EditHistoryCommands::Builds(int command) {
    return command == kCmdUndo || command == kCmdRedo;
}

bool EditHistoryCommands::IsEnabled(int command) const {
    return command == kCmdUndo ? history_.CanUndo() : command == kCmdRedo && history_.CanRedo();
}

bool EditHistoryCommands::Run(int command) {
    if (!Builds(command)) {
        return false;
    }
    // The typing or drawing so far ends as it is, then its edit mode: what
    // leaving the mode changes is a step of its own, taken back first.
    history_.Flush();
    {
        const ChangeStep step(&history_, ChangeReach::Page);
        view_.EndTextEditing();
        view_.EndDrawEditing();
    }
    int status = XFILE_STATUS_OK;
    {
        const platform::ScopedWaitCursor wait;
        status = command == kCmdUndo ? history_.Undo() : history_.Redo();
    }
    if (status == XFILE_STATUS_BAD_VALUE) {
        return true; // nothing to take back or do again
    }
    if (status != XFILE_STATUS_OK) {
        ShowMessageByKind(&view_, MessageKind::Exclamation, XFILE::GetStatusText(status));
    }
    // The pictures may be others than the freehand undo remembers.
    if (CPageEditWindow* edit = view_.PageEdit(); edit != nullptr) {
        edit->ForgetDrawTarget();
    }
    view_.LayoutChildren(view_.width(), view_.height(), true);
    if (CPageListWindow* list = view_.PageList(); list != nullptr) {
        list->viewport()->repaint();
    }
    view_.RefreshAll();
    return true;
}

} // namespace folvane
