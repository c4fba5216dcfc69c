#pragma once
// DocumentContext: what the binder application gives its document. The view
// the document refreshes and switches pages through (DocumentHost), the
// session that edits its text frames (TextFrameEditor: the page edit
// window's, with that window's caret and input method), and the
// editor-wide values that the child view's commands and the page windows
// share. There is one per binder: the application makes one before it
// constructs its document and fills in its windows once they exist; each
// test makes its own. Two binders in one process share nothing.

#include "folvane/document/objects/prim.h"

#include <cstdint>

namespace folvane {

class DocumentHistory;
class DocumentHost;
class PRIM_RichTEXT;
class TextFrameEditor;

struct DocumentContext {
    DocumentContext() = default;
    DocumentContext(const DocumentContext&) = delete;
    DocumentContext& operator=(const DocumentContext&) = delete;

    // The child view; null while there is none.
    DocumentHost* host = nullptr;
    // The session that edits the page's text frames (the page edit
    // window's); null while there is none.
    TextFrameEditor* textEditor = nullptr;
    // The history of the document's changes, which the editor's commands,
    // keys and gestures record their changes in
    // (folvane/document/history/); null while there is none.
    DocumentHistory* history = nullptr;

    // The editor-wide values.
    // The freehand tool: 0 none (selection mode), 1 pencil, 2 line, 3 arrow,
    // 4 fill, 5 eraser, 6 dropper.
    int32_t drawTool = 0;
    // The tool to return to after the dropper.
    int32_t previousDrawTool = 0;
    // The freehand line colour (COLORREF) and line-width index (its two low
    // bits).
    uint32_t lineColor = 0;
    int32_t lineWidth = 0;
    uint8_t freeRotation = 0;
    // The object kind that chooses the context tool bar.
    PRIM_KIND contextKind = PRIM_KIND::None;
    // The colour the rich-text bar's colour button shows: the colour last
    // chosen for a text frame, or the text colour at the edited frame's
    // caret; 0 again whenever the page's text frames are reset.
    uint32_t lastTextColor = 0;

    // Editing state of the document that only the application's commands
    // read and write.
    // Added to the place of every created or pasted object (30 each time);
    // 0 again after a move or resize in the page edit window.
    int32_t pasteOffsetX = 0;
    int32_t pasteOffsetY = 0;
    // The viewer-drawing flag handed to CPageData::Render: 1 around
    // printing, picture export and the preview, and for a binder opened for
    // the viewer.
    int32_t outputFlag = 0;

    // Refreshes the view when there is one.
    void RefreshAll() const;
    // The text frame being edited, as its session says; null when none is.
    PRIM_RichTEXT* EditedTextFrame() const;
    // Whether a text frame is being edited.
    bool TextEditing() const { return EditedTextFrame() != nullptr; }
    // The text frame being edited leaves edit mode (through its session).
    void EndTextEditing() const;
    // The caret of the frame being edited follows the window's focus, when
    // a frame is edited.
    void ShowTextCaret(bool show) const;
};

} // namespace folvane
