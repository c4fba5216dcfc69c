#pragma once
// Which tool bars the editor shows for the selection and what their
// buttons show, decided without a window. The child view asks after every
// change: a question page shows the empty bars; otherwise the selection's
// kind chooses the one context bar of the shared place and whether the
// arrangement bar stands beside it, and the bar's buttons show the
// selection's common attributes (on, off or mixed; sizes, faces, colours).

#include "folvane/document/objects/prim.h"
#include "folvane/editor/rules/tool_buttons.h"

#include <cstdint>

namespace folvane {

struct DocumentContext;
struct DrawUndoState;
struct SelectionInfo;

// The bars that share the context place; one shows at a time.
enum class ContextBar {
    Empty,
    Text, // old-format text
    RichText,
    PeelSeal,
    Link,
    Shape,
    StickyNote,
    Question,
    Picture,
};

// What stands in the arrangement place.
enum class ArrangePlace {
    Empty, // the empty arrangement bar
    Bar,   // the arrangement bar
    None,  // neither: the ground shows
};

struct ToolBarChoice {
    ContextBar context = ContextBar::Empty;
    ArrangePlace arrange = ArrangePlace::Empty;
    // The kinds that cannot turn freely end the free-rotation mode.
    bool endFreeRotation = false;
    friend bool operator==(const ToolBarChoice&, const ToolBarChoice&) = default;
};

// The bars for a selection of kind (0 nothing, a kind code, 8 several
// kinds) on a page without question material.
ToolBarChoice ChooseToolBars(PRIM_KIND kind, const DocumentContext& context);

// Whether the freehand undo state holds a step to undo or to redo on the
// picture frame drawTarget (kind << 16 | slot, -1 for none).
struct FreehandSteps {
    bool undo = false;
    bool redo = false;
};
FreehandSteps FreehandStepsFor(const DrawUndoState& state, int32_t drawTarget);

// Sets the buttons of the chosen context bar from the selection; the
// picture bar's undo and redo from steps.
void SetContextButtons(ContextBar bar, const SelectionInfo& info, const DocumentContext& context,
                       FreehandSteps steps, ToolButtonSet& buttons);

// The arrangement bar for selected objects (0, 1, or 2 for several).
void SetArrangeButtons(int selected, bool freeRotation, ToolButtonSet& buttons);

// Whether the button shows on and off (a style, an alignment, a drawing
// tool, the free rotation) rather than doing one thing per press.
bool IsToggleButton(int command);

// What a size button reads: the whole points, "0" when the sizes differ;
// a face button: a blank and the face, a blank and "？？" when they differ.
std::u16string SizeButtonText(const StatedValue<float>& size);
std::u16string FaceButtonText(uint8_t state, std::u16string_view face);

} // namespace folvane
