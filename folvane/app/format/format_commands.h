#pragma once
// FormatCommands: the child view's formatting commands. Each reads the
// selection's summary, changes the attributes it is about (by a toggle,
// a value, a pop-up or a property dialog) and has the page write them back
// into every selected object that is not fully locked; the view refreshes
// after each. A command for another kind than the selection's does nothing.

#include "folvane/document/objects/prim.h"
#include "folvane/document/objects/text_attribute.h"
#include "folvane/editor/command_family.h"

#include <cstdint>

class QWidget;

namespace folvane {

class CPageDocument;
class EditorView;
struct FormatCommandSpec;
struct SelectionInfo;

class FormatCommands : public CommandFamily {
public:
    // owner: the window the pop-ups and dialogs belong to.
    FormatCommands(CPageDocument& document, EditorView& view, QWidget* owner);

    static bool Builds(int command);
    // True when the command was one of these.
    bool Run(int command) override;
    bool IsEnabled(int command) const override;

    // The shape properties: its command and the double click on a shape.
    void EditShapeProperties(SelectionInfo& info);

private:
    // The full-lock refusal; true when the selection is fully locked.
    bool RefusedByLock(const SelectionInfo& info) const;
    void Apply(const SelectionInfo& info, TextAttribute attribute);
    void Toggle(const FormatCommandSpec& spec, SelectionInfo& info, PRIM_KIND kind);
    void Align(const FormatCommandSpec& spec, SelectionInfo& info, PRIM_KIND kind);
    void ChooseSize(SelectionInfo& info, PRIM_KIND kind);
    void ShowFacePopup();
    void ChooseTextColour(SelectionInfo& info, PRIM_KIND kind);
    void EditFrameAndBackground(SelectionInfo& info);
    void EditPictureFrame(SelectionInfo& info);
    void EditCardColours(SelectionInfo& info, PRIM_KIND kind);
    void ChooseBalloonKind(SelectionInfo& info);
    void EditQuestionColours(SelectionInfo& info);

    CPageDocument& document_;
    EditorView& view_;
    QWidget* owner_;
};

} // namespace folvane
