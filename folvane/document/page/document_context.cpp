/*
 * Passes each request on to the view or the text-editing session when there is one; without it the
 * call does nothing, or answers null, so callers need no null check.
 */
#include "folvane/document/page/document_context.h"

#include "folvane/document/page/document_host.h"
#include "folvane/document/page/text_frame_editor.h"

namespace folvane {

void DocumentContext::RefreshAll() const {
    if (host) {
        host->RefreshAll();
    }
}

PRIM_RichTEXT* DocumentContext::EditedTextFrame() const {
    return textEditor ? textEditor->EditedFrame() : nullptr;
}

void DocumentContext::EndTextEditing() const {
    if (textEditor) {
        textEditor->EndEditing();
    }
}

void DocumentContext::ShowTextCaret(bool show) const {
    if (textEditor) {
        textEditor->ShowCaret(show);
    }
}

} // namespace folvane
