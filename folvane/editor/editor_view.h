#pragma once
// What the page windows call back in the child view: the refresh after
// every change, the page switch, the ending of the edit modes, the
// shape-properties command of a double click on a shape, and the taking
// back and doing again of a change (the page's menus offer both).

namespace folvane {

struct SelectionInfo;

class EditorView {
public:
    virtual ~EditorView() = default;
    virtual void RefreshAll() = 0;
    virtual void ShowPage(int page) = 0;
    virtual void EndTextEditing() = 0;
    virtual void EndDrawEditing() = 0;
    virtual void EditShapeProperties(SelectionInfo& info) = 0;
    virtual void UndoChange() = 0;
    virtual void RedoChange() = 0;
};

} // namespace folvane
