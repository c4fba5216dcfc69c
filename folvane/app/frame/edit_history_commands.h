#pragma once
// The history commands of the child view: 元にもどす (Ctrl+Z, Alt+Backspace)
// takes the binder back one step of its history, やりなおし (Ctrl+Y,
// Ctrl+Shift+Z) forward one step. Each first ends the text and drawing
// edit modes (the typing or drawing they ended is the step taken back),
// then shows the page of the step with its selection and lays the page
// windows out again.

#include "folvane/editor/command_family.h"

namespace folvane {

class CChildView;
class DocumentHistory;

class EditHistoryCommands : public CommandFamily {
public:
    EditHistoryCommands(CChildView& view, DocumentHistory& history);

    static bool Builds(int command);
    bool IsEnabled(int command) const override;
    bool Run(int command) override;

private:
    CChildView& view_;
    DocumentHistory& history_;
};

} // namespace folvane
