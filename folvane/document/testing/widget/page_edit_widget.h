#pragma once
// A page edit window for tests and demos: shows the current page of a
// document 20 pixels in, selects with clicks, Shift or Ctrl and the rubber
// band, drags the selection's trackers (move, resize, and the grip in
// rotation mode), and takes the object commands from keys and its context
// menu. A double click on a text frame edits it: keys, typed characters,
// the clipboard and the input method go to the frame, and a composition in
// progress is drawn where it will be inserted. While it lives it is the
// main window of the document's context (caret and input method), and it
// keeps its modes in the context's editor-wide values (free rotation, text
// editing), as the binder's page windows do.

#include "folvane/document/document_context.h"
#include "folvane/document/geometry.h"
#include "folvane/document/text_caret.h"
#include "folvane/document/tracker.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace folvane {

class CPageDocument;
class PRIM_RichTEXT;

class PageEditWidget : public QWidget, public TextEditWindow {
    Q_OBJECT
public:
    // The page lies this far right of and below the widget's origin.
    static constexpr int kMargin = 20;

    explicit PageEditWidget(CPageDocument& document, QWidget* parent = nullptr);
    ~PageEditWidget() override;
    PageEditWidget(const PageEditWidget&) = delete;
    PageEditWidget& operator=(const PageEditWidget&) = delete;

    bool rotationMode() const { return context_.freeRotation != 0; }
    bool textEditMode() const { return context_.textEditing != 0; }
    // The composition in progress ("" when none).
    QString preedit() const { return preedit_; }
    // The object commands, by object name: "centre", "group", "ungroup",
    // "rotateRight", "rotateLeft", "flipHorizontal", "flipVertical",
    // "resetTransform", "forward", "backward", "front", "back",
    // "rotationMode", and the attributes "bold", "lock", "unlock".
    QAction* command(const char* name) const;

    // TextEditWindow.
    void CreateSystemCaret(int32_t width, int32_t height) override;
    void DestroySystemCaret() override;
    void SetSystemCaretPos(int32_t x, int32_t y) override;
    IntPoint SystemCaretPos() const override;
    void ShowSystemCaret() override;
    void HideSystemCaret() override;
    void SetImeOpen(bool open) override;
    bool ImeOpen() const override;
    bool SetCompositionWindow(const ImeCompositionForm& form) override;
    void SetCompositionFont(const ImeFont& font) override;
    void EndComposition() override;
    std::optional<std::string> CompositionResult() override;

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Drag { None, Band, Move, Resize, Rotate, Text };

    PRIM_RichTEXT* editedFrame() const;
    void addCommand(const char* name, const QString& text, const QKeySequence& keys,
                    void (PageEditWidget::*run)());
    void updateCommands();
    void selectionChanged();
    void changed();
    bool selectionMoveLocked() const;
    bool editKey(QKeyEvent* event, PRIM_RichTEXT& frame);
    void startDrag(Drag drag, int32_t hit, QPoint at);
    void dragTo(QPoint at);
    void finishDrag(QPoint at);
    void paintTrackers(class QPainter& painter) const;

    void centre();
    void group();
    void ungroup();
    void rotateRight();
    void rotateLeft();
    void rotate(float degrees);
    void flipHorizontal();
    void flipVertical();
    void resetTransform();
    void forward();
    void backward();
    void front();
    void back();
    void toggleRotationMode();
    void bold();
    void lock();
    void unlock();
    void setLock(uint16_t value);

    CPageDocument& document_;
    DocumentContext& context_;
    TextEditWindow* previousMain_;
    std::vector<std::pair<QKeySequence, QAction*>> keys_;

    Drag drag_ = Drag::None;
    int32_t dragHit_ = 0;
    QPoint pressAt_;
    QPoint dragAt_;
    bool dragChanged_ = false;
    TrackerList items_{};

    // The caret and the input method, as the system keeps them for a window.
    bool caretExists_ = false;
    bool caretShown_ = false;
    QSize caretSize_;
    IntPoint caretPos_;
    bool imeOpen_ = false;
    ImeCompositionForm compositionForm_;
    ImeFont compositionFont_;
    QString preedit_;
    std::optional<std::string> pendingResult_;
};

} // namespace folvane
