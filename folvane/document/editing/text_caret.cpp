/*
 * Keeps the state of a text caret and passes input-method requests on to an edit window. The caret
 * must be created before it can be shown, and changes to its shape, place or display are announced
 * to the window, which can then read the new state. Losing the focus saves position, height and
 * visibility and destroys the caret; regaining it makes a new one and restores what was saved. The
 * input-method calls fail or do nothing while they have no window.
 */
#include "folvane/document/editing/text_caret.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/rich_text.h"

namespace folvane {

namespace {

constexpr int32_t kCaretThickness = 2;
constexpr int32_t kStartHeight = 10;

} // namespace

// A new caret starts hidden with visible_ cleared, so callers have to show it again after making
// one.
void CCaret::make(int32_t width, int32_t height) {
    made_ = true;
    shown_ = false;
    drawnWidth_ = width;
    drawnHeight_ = height;
    visible_ = 0;
    window_.CaretChanged();
}

void CCaret::destroy() {
    made_ = shown_ = false;
    window_.CaretChanged();
}

void CCaret::place(IntPoint at) {
    position_ = at;
    window_.CaretChanged();
}

// A caret that has been destroyed cannot be put on the screen, whatever is asked for.
void CCaret::setShown(bool shown) {
    shown_ = shown && made_;
    window_.CaretChanged();
}

void CCaret::Create() {
    created_ = 1;
    height_ = kStartHeight;
    make(kCaretThickness, kStartHeight);
    Update();
}

void CCaret::Release() {
    if (created_) {
        destroy();
    }
    created_ = 0;
    visible_ = 0;
    height_ = 0;
    restorePending_ = 0;
    keptPosition_ = {};
    keptHeight_ = 0;
    keptVisible_ = 0;
}

void CCaret::Deactivate() {
    if (!created_) {
        return;
    }
    keptPosition_ = position_;
    keptHeight_ = height_;
    keptVisible_ = visible_;
    restorePending_ = 1;
    destroy();
}

void CCaret::Activate() {
    if (!created_) {
        return;
    }
    height_ = kStartHeight;
    make(kCaretThickness, kStartHeight);
    Update();
}

void CCaret::Update() {
    // After a first Create nothing has been saved yet, so the new caret stays hidden at its
    // starting height.
    if (!created_ || !restorePending_) {
        return;
    }
    // A saved height of 24 against the starting 10 makes the caret again at 24. This comes before
    // the visibility step because make() hides it.
    if (keptHeight_ != height_) {
        height_ = keptHeight_;
        make(kCaretThickness, height_);
    }
    place(keptPosition_);
    if (keptVisible_ != visible_) {
        setShown(keptVisible_ != 0);
        visible_ = keptVisible_;
    }
}

void CCaret::Show(const CaretRect* rect, bool vertical) {
    if (!created_) {
        ShowDocumentMessage("CCaret::Show m_pWnd == NULL", DocumentMessageIcon::None);
        return;
    }
    if (rect) {
        if (vertical) {
            // In vertical writing the caret lies flat: as wide as the given rectangle and only the
            // thickness high.
            height_ = kCaretThickness;
            make(rect->width, kCaretThickness);
        } else {
            height_ = rect->height;
            make(kCaretThickness, rect->height);
        }
        place({rect->x, rect->y});
    }
    // With a rectangle, make() has just cleared visible_, so the caret is shown anew; without one,
    // a visible caret is left alone.
    if (!visible_) {
        setShown(true);
    }
    visible_ = 1;
}

void CCaret::Hide() {
    if (created_ && visible_) {
        setShown(false);
    }
    visible_ = 0;
}

int CIme::SetCompositionArea(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                             int32_t bottom) {
    if (!window_) {
        ShowDocumentMessage("CIme::SetCompositionArea is NULL!", DocumentMessageIcon::None);
        return 0;
    }
    ImeCompositionForm form;
    form.position = {x, y};
    // Four zeros mean that no area is given, and only the position is passed on.
    if (left != 0 || top != 0 || right != 0 || bottom != 0) {
        form.hasArea = true;
        form.area = {left, top, right, bottom};
    }
    return window_->SetCompositionWindow(form) ? 1 : 0;
}

int CIme::GetResultString(std::string& out) {
    if (!window_) {
        return 0;
    }
    std::optional<std::string> result = window_->CompositionResult();
    // Having no result is reported and leaves the caller's string untouched.
    if (!result) {
        ShowDocumentMessage("ERROR ImmGetCompositionString", DocumentMessageIcon::None);
        return 0;
    }
    out = std::move(*result);
    return 1;
}

bool CIme::IsOpen() const {
    return window_ && window_->ImeOpen();
}

void CIme::SetOpen(bool open) {
    if (window_) {
        window_->SetImeOpen(open);
    }
}

void CIme::SetFont(const ImeFont& font) {
    if (window_) {
        window_->SetCompositionFont(font);
    }
}

void CIme::EndComposition() {
    if (window_) {
        window_->EndComposition();
    }
}

} // namespace folvane
