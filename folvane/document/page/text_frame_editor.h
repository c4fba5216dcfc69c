#pragma once
// What the page asks of the editor of the text frame in edit mode: the
// session that keeps the frame's caret and selection
// (folvane/document/editing/text_edit_session.h). While one lives it is the
// textEditor of the document's context; the page's formatting, its deletion
// of objects and the window's focus reach the edited frame through it.

#include "folvane/document/objects/text_attribute.h"

namespace folvane {

class PRIM_RichTEXT;
struct PRIM_PARAM_RichTEXT;

class TextFrameEditor {
public:
    virtual ~TextFrameEditor() = default;
    // A formatting command's one attribute on the frame being edited: on
    // its selection, the caret and the composition put back afterwards.
    virtual void ApplyAttribute(PRIM_RichTEXT& frame, const PRIM_PARAM_RichTEXT& info,
                                TextAttribute attribute) = 0;
    // The frame leaves edit mode (when it is the one being edited): the
    // caret hidden, the input method closed, the frame restored.
    virtual void EndEditing(PRIM_RichTEXT& frame) = 0;
    // The window gained (show) or lost the focus: the caret of the edited
    // frame shown, or hidden with its composition ended.
    virtual void ShowCaret(bool show) = 0;
};

} // namespace folvane
