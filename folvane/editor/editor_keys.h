#pragma once
// The child view's keys, characters, input method and object clipboard.
// While a text frame is edited they go to its text; otherwise Tab walks the
// objects, Enter edits the selection, the arrows move it (ten pixels with
// Shift) unless it is all move- or fully locked, and Delete removes it after
// asking (a fully locked selection is refused). Copy, cut and paste carry
// the selected objects through the clipboard file of the work root; every
// successful paste moves its objects 30 pixels further than the last.

#include <QString>
#include <QVariant>

#include <optional>
#include <string>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace folvane {

class CPageDocument;
class CPageEditWindow;
class EditorView;
class PRIM_RichTEXT;
class TextEditSession;
struct ChangeKey;
struct DocumentContext;

class EditorKeys {
public:
    EditorKeys(CPageDocument& document, CPageEditWindow& editWindow, EditorView& view,
               QWidget& keyWindow);

    // A key the view got: true when it was taken (no default handling).
    bool KeyDown(QKeyEvent& event);
    // The input method's events and questions for the view.
    void InputMethod(QInputMethodEvent& event);
    QVariant InputMethodQuery(Qt::InputMethodQuery query) const;

    // The clipboard commands.
    void Copy();
    void Cut();
    void Paste();
    // Whether a copy has filled the object clipboard.
    bool ObjectClipboardFilled() const { return objectClipboardFilled_; }

    // The text frame being edited, while it is selected; null when none is.
    PRIM_RichTEXT* EditedFrame() const;

private:
    bool TextKey(QKeyEvent& event);
    TextEditSession& Text() const;
    ChangeKey TypingKey(const PRIM_RichTEXT& frame) const;
    void DeleteKey();
    bool ArrowKey(int dx, int dy);

    CPageDocument& document_;
    DocumentContext& context_;
    CPageEditWindow& editWindow_;
    EditorView& view_;
    QWidget& keyWindow_;
    bool objectClipboardFilled_ = false;
};

} // namespace folvane
