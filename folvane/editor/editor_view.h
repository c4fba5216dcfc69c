#pragma once
// What the page windows call back in the child view: the refresh after
// every change, the page switch, the ending of the edit modes and the
// shape-properties command of a double click on a shape.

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
};

} // namespace folvane
