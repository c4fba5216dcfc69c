#pragma once
// CPageEditWindow: the canvas on which the editor shows the current page at
// full size, 20 pixels in from its top-left corner, with 300 pixels of grey
// beyond the page on the right and below. The mouse selects, moves,
// resizes and turns the page's objects, draws freehand into the picture
// frame being drawn on and places the caret in the text frame being
// edited; a double click edits what is selected. Every change ends with the
// child view's refresh.
//
// It is the window the document's text frames are edited in (the
// TextEditWindow of its text session): it draws their caret where the
// session's caret is and shows the input method's composition. The keys and the input method's
// events reach the child view, which takes the keys of the editor; the window enables the input
// method on that window.
//
// A drag or a drawing tool paints through three buffers of 1600 x 1344
// pixels: the frame buffer keeps the frame and the page as rendered when it
// began, so that each step copies it and draws only what moves. A plain
// paint draws the frame straight onto the screen and the page into a buffer
// of the page's size, which the page list's thumbnail is taken from.
//
// What the left button does with the page, and the drawing and text
// targets, are the window-free rules of rules/page_gesture.h; the window
// hands them its mouse events and shows what they ask for.

#include "folvane/document/editing/text_edit_session.h"
#include "folvane/document/geometry/geometry.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/objects/object_ref.h"
#include "folvane/editor/page_accessible.h"
#include "folvane/editor/page_context_menu.h"
#include "folvane/editor/rules/page_gesture.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace folvane {

class CPageData;
class CPageDocument;
class EditorView;
struct DocumentContext;

class CPageEditWindow : public QWidget,
                        public TextEditWindow,
                        public PageMenuWindow,
                        public ShownPage {
public:
    // The page lies this far right of and below the window's origin; the
    // window is this much wider and higher than the page.
    static constexpr int kMargin = PageGesture::kPageMargin;
    static constexpr int kExtent = 320;
    static constexpr int kBufferWidth = 1600;
    static constexpr int kBufferHeight = 1344;

    // From the main window's client coordinates, which put the page at
    // (236, 148), to this window's, which put it at (20, 20).
    static QPoint MainToWindow();

    CPageEditWindow(QWidget* parent, CPageDocument& document);
    ~CPageEditWindow() override;
    CPageEditWindow(const CPageEditWindow&) = delete;
    CPageEditWindow& operator=(const CPageEditWindow&) = delete;

    // The child view: its refresh, page switch and edit-mode ends.
    void SetView(EditorView* view) { view_ = view; }
    EditorView* View() const override { return view_; }
    // The window that takes the editor's keys and the input method's events.
    void SetKeyWindow(QWidget* window);

    // The session of the text frame being edited in this window.
    TextEditSession& TextEditor() override { return textEditor_; }

    // The right-click menus and their object commands, which open over
    // this window.
    PageContextMenu& ContextMenu() { return *contextMenu_; }
    QWidget& MenuOwner() override { return *this; }

    // The double click's action: edits the selected object by its kind.
    void EditSelection();
    // The one selected picture frame becomes the target of freehand drawing
    // with the current pen; anything else leaves no target.
    void UpdateDrawTarget() override { gesture_.UpdateDrawTarget(); }
    // The current pen into the drawing target.
    void ApplyPenStyle() { gesture_.ApplyPenStyle(); }
    // A one-shot freehand operation (DRAW_TOOL_UNDO, DRAW_TOOL_REDO) on the
    // drawing target.
    void ApplyToolOnce(int32_t operation);
    // Drawing stops: no stroke in progress, no drag moved.
    void EndStroke();

    const ObjectRef& DrawTarget() const override { return gesture_.DrawTarget(); }
    ObjectRef TextTarget() const { return gesture_.TextTarget(); }
    // The drawing target as the freehand undo state names it; -1 for none.
    int32_t DrawTargetId() const { return gesture_.DrawTargetId(); }
    const DrawUndoState& Freehand() const { return gesture_.Freehand(); }
    // What a change of the drawing tools makes one step with: the drawing
    // in the frame being drawn in; a step of its own otherwise.
    ChangeKey DrawingKey() const;
    // What a change of the mouse in the page makes one step with: the
    // editing of the text edited, the drawing in the frame drawn in.
    ChangeKey EditingKey() const;
    // After the document was put back: the drawing target is taken as new
    // at its next update.
    void ForgetDrawTarget() { gesture_.ForgetDrawTarget(); }

    // The composition in progress (empty when none), drawn where the input
    // method was told to draw it.
    void SetPreedit(const QString& preedit);
    QString Preedit() const { return preedit_; }
    // The result of the composition being committed, for CompositionResult.
    void SetCompositionResult(std::optional<std::string> result) {
        pendingResult_ = std::move(result);
    }
    // Where the composition or the caret is, in the coordinates of window.
    QRect InputRect(const QWidget* window) const;

    // While set the window is white only: the viewer of the preview moves
    // the document through its pages meanwhile, and the page it holds is
    // not the one this window shows. Nothing of it goes into a thumbnail.
    void SetPreview(bool preview);
    bool Preview() const { return preview_; }

    // The page as the last full paint drew it (the page area, page size).
    QImage PageImage() const;
    // Told after every paint that drew the page afresh, with the buffer
    // that holds the page at its top-left corner (the page list takes its
    // thumbnail from it).
    void SetFullPaintHandler(std::function<void(const QImage& page)> handler) {
        fullPaint_ = std::move(handler);
    }

    // ShownPage: the current page, at full size 20 pixels in; the keys are
    // on the one selected object while the key window has them.
    const CPageData* PageShown() const override;
    QString PageTitle() const override;
    bool ShownAsOutput() const override { return false; }
    QRect PageToWindow(const IntRect& bounds) const override;
    uint64_t KeyItem() const override;
    QObject* drawnWidgetParent() const override;

    // TextEditWindow.
    void CaretChanged() override { update(); }
    void SetImeOpen(bool open) override;
    bool ImeOpen() const override;
    bool SetCompositionWindow(const ImeCompositionForm& form) override;
    void SetCompositionFont(const ImeFont& font) override;
    void EndComposition() override;
    std::optional<std::string> CompositionResult() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The change under way begins a run of key (page_edit_mouse.cpp).
    void ContinueStep(ChangeKey key);

    // Painting (page_edit_paint.cpp).
    // The ground around the page, its outline and its shadow, within clip.
    void DrawFrame(QImage& buffer, const QRect& clip) const;
    void DrawFrame(QPainter& p) const;
    void RenderPage(QImage& buffer) const;
    // The page buffer for the page's present size.
    QImage& PageBuffer();
    // The edit target over the kept page, within clip (page pixels).
    void RenderPageOverlay(QImage& buffer, const QRect& clip) const;
    void DrawSelectionFeedback(int mode, QImage& buffer) const;
    void DrawDragFrames(QPainter& painter) const;
    void DrawLinePreview(QPainter& painter) const;
    void DrawCaretAndComposition(QPainter& painter) const;

    // On a flashcard page: the caption of a card in its dialog
    // (page_edit_mouse.cpp).
    void AskFlashcardCaption(int card);

    void Refresh();
    CPageData& Page() const;
    int PageWidth() const;
    int PageHeight() const;

    CPageDocument& document_;
    DocumentContext& context_;
    EditorView* view_ = nullptr;
    QWidget* keyWindow_ = nullptr;
    TextEditSession textEditor_;
    PageGesture gesture_;

    QImage frameBuffer_;
    QImage scratchBuffer_;
    QImage compositionBuffer_;
    // The page as a full paint renders it, rows of the page's width over a
    // store that only grows: a paint touches the page's pixels alone, not
    // the rows of the window-wide buffers (a first paint's fresh memory).
    std::unique_ptr<uchar[]> pageStore_;
    std::size_t pageStoreSize_ = 0;
    QImage pageBuffer_;
    bool dragBackgroundReady_ = false;
    bool toolBackgroundReady_ = false;
    bool preview_ = false;

    // The input method, as the system keeps it for a window.
    bool imeOpen_ = false;
    ImeCompositionForm compositionForm_;
    ImeFont compositionFont_;
    QString preedit_;
    std::optional<std::string> pendingResult_;
    std::function<void(const QImage&)> fullPaint_;
    std::unique_ptr<PageContextMenu> contextMenu_;
};

// The question material of page (number pageNumber) with that page's own
// answer records: what the document asks of the application after it
// inserted, deleted, moved or loaded a page.
void LoadPageKyozai(CPageDocument& document, CPageData& page, int pageNumber);
// Caption n of the current page's flashcards (at most 63 characters), its
// question material loaded again to show it.
void SetFlashcardCaption(CPageDocument& document, std::u16string_view text, int n);

} // namespace folvane
