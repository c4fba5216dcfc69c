#include "folvane/editor/page_edit_window.h"

#include "folvane/document/objects/rich_text.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/object_property_edit.h"
#include "folvane/editor/page_context_menu.h"
#include "folvane/editor/rules/page_reading.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/text.h"

#include <QAbstractScrollArea>

#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>
#include <array>

namespace folvane {

namespace {

// The pen cursor of freehand drawing and the text cursor of text editing.
constexpr Qt::CursorShape kPencilCursor = Qt::CrossCursor;
constexpr Qt::CursorShape kTextCursor = Qt::IBeamCursor;

} // namespace

QPoint CPageEditWindow::MainToWindow() {
    return {kMargin - PRIM_RichTEXT::kPageLeftInWindow, kMargin - PRIM_RichTEXT::kPageTopInWindow};
}

CPageEditWindow::CPageEditWindow(QWidget* parent, CPageDocument& document)
    : QWidget(parent), document_(document), context_(document.context()),
      textEditor_(context_, *this), gesture_(document, textEditor_),
      frameBuffer_(kBufferWidth, kBufferHeight, QImage::Format_RGB32),
      scratchBuffer_(kBufferWidth, kBufferHeight, QImage::Format_RGB32),
      compositionBuffer_(kBufferWidth, kBufferHeight, QImage::Format_RGB32),
      contextMenu_(std::make_unique<PageContextMenu>(*this, document)) {
    setObjectName("pageEdit");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keys stay with the child view.
    setFocusPolicy(Qt::NoFocus);
    // The cursor follows what lies under the mouse.
    setMouseTracking(true);
    context_.drawTool = 0;
    // A press beside the drawing target ends the drawing of the view's
    // frames, which comes back to this window's target and stroke; without
    // a view, of the target alone.
    gesture_.SetEndDrawing([this] {
        if (view_ != nullptr) {
            view_->EndDrawEditing();
            return;
        }
        Page().Slot<PRIM_DRAW>(DrawTarget().slot).editMode = 0;
        UpdateDrawTarget();
        EndStroke();
    });
}

CPageEditWindow::~CPageEditWindow() {
    // While the window can still be drawn on.
    textEditor_.EndEditing();
}

void CPageEditWindow::SetKeyWindow(QWidget* window) {
    keyWindow_ = window;
    // The key window's keys are the page's: the page has the focus while it
    // does, for readers too.
    setFocusProxy(window);
    if (keyWindow_ != nullptr) {
        keyWindow_->setAttribute(Qt::WA_InputMethodEnabled, imeOpen_);
    }
}

const CPageData* CPageEditWindow::PageShown() const {
    return preview_ ? nullptr : &document_.page();
}

QString CPageEditWindow::PageTitle() const {
    return QString::fromStdU16String(
        PageListCaption(document_.currentPage(), document_.page().Name()));
}

QRect CPageEditWindow::PageToWindow(const IntRect& bounds) const {
    return QRect(QPoint(bounds.left + kMargin, bounds.top + kMargin),
                 QPoint(bounds.right + kMargin - 1, bounds.bottom + kMargin - 1));
}

QObject* CPageEditWindow::drawnWidgetParent() const {
    // In a scroll area's viewport: the area, which readers meet instead.
    QWidget* up = parentWidget();
    auto* area = up != nullptr ? qobject_cast<QAbstractScrollArea*>(up->parentWidget()) : nullptr;
    return area != nullptr && area->viewport() == up ? area : nullptr;
}

uint64_t CPageEditWindow::KeyItem() const {
    if (preview_ || keyWindow_ == nullptr || !keyWindow_->hasFocus()) {
        return 0;
    }
    ObjectRef selected;
    return document_.page().selection().FindSingleSelected(selected) == 1
               ? ObjectReadKey(selected.kind, selected.slot)
               : 0;
}

CPageData& CPageEditWindow::Page() const {
    return document_.page();
}

int CPageEditWindow::PageWidth() const {
    return document_.GetPageWidth();
}

int CPageEditWindow::PageHeight() const {
    return document_.GetPageHeight();
}

void CPageEditWindow::Refresh() {
    if (view_ != nullptr) {
        view_->RefreshAll();
    } else {
        update();
    }
}

// The selection's editing.

void CPageEditWindow::EditSelection() {
    CPageData& page = Page();
    SelectionInfo info;
    const PRIM_KIND kind = page.selection().GetInfo(info);
    if (info.lock.state == 1 && info.lock.value == LOCK_FULL) {
        ShowMessageByKind(this, MessageKind::Exclamation,
                          platform::sjis("かんぜんロック中のため、へんこうできません"));
        return;
    }
    const int selected = page.selection().CountSelected();
    if (selected > 1) {
        return;
    }
    ObjectRef one;
    const bool single = page.selection().FindSingleSelected(one) == 1;
    switch (kind) {
    case PRIM_KIND::Draw:
        if (context_.drawTool == DRAW_TOOL_NONE && single) {
            setCursor(kPencilCursor);
            gesture_.StartDrawing(one.slot);
            ContinueStep(ChangeKey::Freehand(one.slot));
            Refresh();
        }
        break;
    case PRIM_KIND::Shape:
        if (view_ != nullptr) {
            view_->EditShapeProperties(info);
        }
        break;
    case PRIM_KIND::RichText:
        if (single) {
            setCursor(kTextCursor);
            gesture_.StartTextEditing();
            ContinueStep(ChangeKey::Typing(one.slot));
            Refresh();
        }
        break;
    default:
        // Seals, sticky notes and the question panel in their dialogs. No
        // selection is of old text: it becomes a text frame as its page is
        // read.
        if (EditObjectProperties(this, document_, info, kind)) {
            Refresh();
        }
        break;
    }
}

void CPageEditWindow::ApplyToolOnce(int32_t operation) {
    gesture_.ApplyToolOnce(operation);
    toolBackgroundReady_ = false;
}

void CPageEditWindow::EndStroke() {
    gesture_.EndStroke();
    toolBackgroundReady_ = false;
    unsetCursor();
}

// The caret and the input method.

void CPageEditWindow::SetImeOpen(bool open) {
    imeOpen_ = open;
    if (keyWindow_ == nullptr) {
        return;
    }
    keyWindow_->setAttribute(Qt::WA_InputMethodEnabled, open);
    if (keyWindow_->hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
}

bool CPageEditWindow::ImeOpen() const {
    return imeOpen_;
}

bool CPageEditWindow::SetCompositionWindow(const ImeCompositionForm& form) {
    compositionForm_ = form;
    if (keyWindow_ != nullptr && keyWindow_->hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    return true;
}

void CPageEditWindow::SetCompositionFont(const ImeFont& font) {
    compositionFont_ = font;
}

void CPageEditWindow::EndComposition() {
    if (!preedit_.isEmpty()) {
        preedit_.clear();
        QGuiApplication::inputMethod()->reset();
        update();
    }
}

std::optional<std::string> CPageEditWindow::CompositionResult() {
    return std::exchange(pendingResult_, std::nullopt);
}

void CPageEditWindow::SetPreedit(const QString& preedit) {
    if (preedit_ != preedit) {
        preedit_ = preedit;
        update();
    }
}

QRect CPageEditWindow::InputRect(const QWidget* window) const {
    const QPoint at =
        QPoint(compositionForm_.position.x, compositionForm_.position.y) + MainToWindow();
    const QRect here(at, QSize(2, std::max(textEditor_.Caret().DrawnHeight(), 10)));
    return window == nullptr ? here : QRect(mapTo(window, here.topLeft()), here.size());
}

// The services of the question pages.

void LoadPageKyozai(CPageDocument& document, CPageData& page, int pageNumber) {
    if (pageNumber < 0 || pageNumber >= CPageDocument::kMaxPages) {
        return;
    }
    std::array<AnswerRecord, CPageDocument::kAnswersPerPage> answers{};
    for (int k = 0; k < CPageDocument::kAnswersPerPage; ++k) {
        answers[static_cast<std::size_t>(k)] = document.judging().answer(pageNumber, k);
    }
    page.kyozai.Load(page.flashcards, page.kyozaiFlag, pageNumber, document.workFolder(), answers);
}

void SetFlashcardCaption(CPageDocument& document, std::u16string_view text, int n) {
    if (n < 0 || n >= FlashcardCaptions::kCount) {
        return;
    }
    CPageData& page = document.page();
    page.flashcards.Set(n, text);
    // A caption is the binder's: closing asks to save it.
    document.SetModified(true);
    LoadPageKyozai(document, page, document.currentPage());
}

} // namespace folvane
