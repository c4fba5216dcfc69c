#pragma once
// What the page asks of the editor of the text frame in edit mode: the
// session that owns the edit, the frame's caret and selection
// (folvane/document/editing/text_edit_session.h). While one lives it is the
// textEditor of the document's context; which frame is edited is its answer
// alone, and the page's formatting, its reading and emptying of text frames
// and the window's focus reach the edited frame through it.

#include "folvane/document/objects/text_attribute.h"

namespace folvane {

class PRIM_RichTEXT;
struct PRIM_PARAM_RichTEXT;
struct TextFrameStart;

class TextFrameEditor {
public:
    virtual ~TextFrameEditor() = default;
    // The frame being edited; null when none is.
    virtual PRIM_RichTEXT* EditedFrame() const = 0;
    // Its place, size and turn when its edit began, which ending the edit
    // puts back (and a write of the page writes).
    virtual const TextFrameStart& EditStart() const = 0;
    // A formatting command's one attribute on the frame being edited: on
    // its selection, the caret and the composition put back afterwards.
    virtual void ApplyAttribute(PRIM_RichTEXT& frame, const PRIM_PARAM_RichTEXT& info,
                                TextAttribute attribute) = 0;
    // The frame being edited (any; frame: when it is that one) leaves edit
    // mode: the caret hidden, the input method closed, the frame restored.
    virtual void EndEditing() = 0;
    virtual void EndEditing(PRIM_RichTEXT& frame) = 0;
    // The window gained (show) or lost the focus: the caret of the edited
    // frame shown, or hidden with its composition ended.
    virtual void ShowCaret(bool show) = 0;
};

} // namespace folvane
