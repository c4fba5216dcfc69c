/*
 * Keeps a text caret in step with the system caret of its window, and passes input method requests
 * on to a window. CCaret remembers height and visibility itself. Deactivate saves them with the
 * position before the system caret is destroyed, and Activate makes a new caret that Update brings
 * back to the saved state. Create must come first, since the other caret calls need an owner. CIme
 * holds no composition state here and asks its window each time.
 */
#include "folvane/document/page/text_caret.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/rich_text.h"

namespace folvane {

namespace {

// The width of the caret in horizontal text and its height in vertical text.
constexpr int32_t kCaretThickness = 2;
constexpr int32_t kStartHeight = 10;

} // namespace

// A new system caret starts hidden, so visible_ is cleared with it. Callers set height_
// themselves.
void CCaret::makeCaret(int32_t width, int32_t height) {
    owner_->CreateSystemCaret(width, height);
    visible_ = 0;
}

void CCaret::Create(TextEditWindow* owner) {
    if (!owner) {
        ShowDocumentMessage("NULL pointer!  CCaret::Create( CWnd *pOwnerWnd )",
                            DocumentMessageIcon::None);
        return;
    }
    owner_ = owner;
    height_ = kStartHeight;
    makeCaret(kCaretThickness, kStartHeight);
    // Does nothing on a first Create, as restorePending_ is set only by Deactivate.
    Update();
}

void CCaret::Release() {
    if (owner_) {
        owner_->DestroySystemCaret();
    }
    *this = CCaret{};
}

void CCaret::Deactivate() {
    if (!owner_) {
        return;
    }
    // The position must be read while the caret still exists. The owner is kept so that Activate
    // can make a new one.
    const IntPoint at = owner_->SystemCaretPos();
    x_ = at.x;
    y_ = at.y;
    wantedHeight_ = height_;
    wantedVisible_ = visible_;
    restorePending_ = 1;
    owner_->DestroySystemCaret();
}

void CCaret::Activate() {
    if (!owner_) {
        return;
    }
    // With a saved height of 24, the caret is first made 10 high; Update sees the difference and
    // makes it again at 24.
    height_ = kStartHeight;
    makeCaret(kCaretThickness, kStartHeight);
    Update();
}

void CCaret::Update() {
    if (!owner_ || !restorePending_) {
        return;
    }
    // Size comes first: making the caret anew hides it, and the visibility check below then sees
    // that and shows it again.
    if (wantedHeight_ != height_) {
        height_ = wantedHeight_;
        makeCaret(kCaretThickness, height_);
    }
    owner_->SetSystemCaretPos(x_, y_);
    if (wantedVisible_ != visible_) {
        if (wantedVisible_) {
            owner_->ShowSystemCaret();
        } else {
            owner_->HideSystemCaret();
        }
        visible_ = wantedVisible_;
    }
}

void CCaret::Show(const CaretRect* rect, bool vertical) {
    if (!owner_) {
        ShowDocumentMessage("CCaret::Show m_pWnd == NULL", DocumentMessageIcon::None);
        return;
    }
    // Without a rectangle the caret keeps its size and place. With one it is made anew, which
    // clears visible_, so the new caret is shown below even if the old one was visible.
    if (rect) {
        if (vertical) {
            height_ = kCaretThickness;
            makeCaret(rect->width, kCaretThickness);
        } else {
            height_ = rect->height;
            makeCaret(kCaretThickness, rect->height);
        }
        owner_->SetSystemCaretPos(rect->x, rect->y);
    }
    if (!visible_) {
        owner_->ShowSystemCaret();
    }
    visible_ = 1;
}

void CCaret::Hide() {
    // On Windows, hide requests add up, so one is sent only for a visible caret.
    if (owner_ && visible_) {
        owner_->HideSystemCaret();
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
    // Four zeros mean no area, and only the position is sent. One nonzero value, as in 0, 0, 200,
    // 40, is enough to send it.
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
    // On failure out keeps its old content, so callers must check for 1 before using it.
    std::optional<std::string> result = window_->CompositionResult();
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
