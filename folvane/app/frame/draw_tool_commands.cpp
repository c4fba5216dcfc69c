/*
 * Carries out the picture bar's freehand commands. Run turns away commands outside its range, then
 * changes the tool, line width or line colour kept in the document's context and tells the page
 * edit window, which has to exist by then. Tool changes and stroke undo or redo take effect only
 * while one picture frame is selected. Once a command is accepted, the view is refreshed and true
 * returned, even if the selection or a cancelled dialog left everything as it was.
 */
#include "folvane/app/frame/draw_tool_commands.h"

#include "folvane/app/dialogs/pen_size_dialog.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"

namespace folvane {

namespace {

constexpr int32_t kDropperTool = 6;
constexpr int32_t kUndoOperation = 7;
constexpr int32_t kRedoOperation = 8;

} // namespace

DrawToolCommands::DrawToolCommands(CChildView& view, CPageDocument& document)
    : view_(view), document_(document) {}

bool DrawToolCommands::Builds(int command) {
    // A range test, so the ids from pencil to line colour must stay in one run; the last branch of
    // Run takes whatever is left as the line colour.
    return command >= kCmdToolPencil && command <= kCmdLineColour;
}

int32_t DrawToolCommands::ToolOf(int command) {
    // Pencil, line, arrow, eraser, fill, dropper.
    constexpr int32_t kTools[] = {1, 2, 3, 5, 4, kDropperTool};
    // The id's distance from the pencil indexes the table: kCmdToolPencil + 3 gives tool 5, and +
    // 4 gives tool 4.
    return command >= kCmdToolPencil && command <= kCmdToolDropper
               ? kTools[command - kCmdToolPencil]
               : 0;
}

bool DrawToolCommands::OnePictureFrameSelected() const {
    ObjectRef one;
    return document_.page().selection().FindSingleSelected(one) == 1 && one.kind == PRIM_KIND::Draw;
}

bool DrawToolCommands::IsEnabled(int command) const {
    if (command == kCmdLineColour) {
        return static_cast<bool>(chooseColour_);
    }
    if (command >= kCmdToolPencil && command <= kCmdToolDropper) {
        // Tool 0 means that no tool is in use, and then none can be picked.
        return document_.context().drawTool != 0;
    }
    return Builds(command);
}

bool DrawToolCommands::Run(int command) {
    if (!Builds(command) || (command == kCmdLineColour && !chooseColour_)) {
        return false;
    }
    DocumentContext& context = document_.context();
    CPageEditWindow& edit = *view_.PageEdit();
    if (command >= kCmdToolPencil && command <= kCmdToolFill) {
        if (OnePictureFrameSelected()) {
            context.drawTool = ToolOf(command);
            edit.UpdateDrawTarget();
        }
    } else if (command == kCmdToolDropper) {
        // A second dropper command changes nothing; otherwise the dropper would be stored as its
        // own previous tool and the real one lost.
        if (context.drawTool != kDropperTool && OnePictureFrameSelected()) {
            context.previousDrawTool = context.drawTool;
            context.drawTool = kDropperTool;
            edit.UpdateDrawTarget();
        }
    } else if (command == kCmdUndoStroke || command == kCmdRedoStroke) {
        if (OnePictureFrameSelected()) {
            edit.ApplyToolOnce(command == kCmdUndoStroke ? kUndoOperation : kRedoOperation);
            document_.SetModified(true);
        }
    } else if (command == kCmdLineWidth) {
        ChooseLineWidth();
    } else {
        ChooseLineColour();
    }
    view_.RefreshAll();
    return true;
}

void DrawToolCommands::ChooseLineWidth() {
    DocumentContext& context = document_.context();
    CPenSizeSelectDialog dialog(&view_);
    // The mask keeps the index within 0 to 3 on the way in and out; a stored 5 would open the
    // dialog at 1.
    dialog.m_index = context.lineWidth & 3;
    if (dialog.DoModal() == 1) {
        context.lineWidth = dialog.m_index & 3;
        view_.PageEdit()->ApplyPenStyle();
    }
}

void DrawToolCommands::ChooseLineColour() {
    DocumentContext& context = document_.context();
    // Run has already checked that a chooser is set, as calling an empty std::function throws. No
    // colour back leaves the pen as it was.
    if (const std::optional<uint32_t> colour = chooseColour_(context.lineColor)) {
        context.lineColor = *colour;
        view_.PageEdit()->ApplyPenStyle();
    }
}

} // namespace folvane
