/*
 * Lifts a rectangle off the canvas and keeps it floating over a saved background until it is
 * committed. Meanwhile background_ holds the canvas without the floating picture, floating_ its
 * unscaled pixels and selection_ its place; moving, stretching and nudging restore the background
 * around the old place, then draw at the new one. A press sets dragMode_: 0 to 7 stretches, 8
 * moves, and -1 starts the base's rubber band, whose release lifts a new piece. Lift saves an undo
 * state; the steps after it save none.
 */
#include "plandra/paint/select_tool.h"

#include "plandra/paint/color_key_blit.h"
#include "plandra/paint/paint_manager.h"

namespace plandra {
namespace {

// Also the margin that RestoreAround clears and the smallest side a resize leaves. The margin must
// cover the handles, or erased ones would leave traces.
constexpr int kHandleSize = 5;

const Pen kDottedBlack{0x000000, 1, PenStyle::Dot};

} // namespace

// The modes of ResizedRect and the cursor table rely on this order: corners clockwise from the top
// left, then the top, right, bottom and left middles. For (10, 20, 25, 15) the middles start at e
// = 10 + (25 - 5) / 2 = 20 and m = 20 + (15 - 5) / 2 = 25.
std::array<QRect, 8> CSelectTool::Handles(const QRect& rect) {
    const int a = rect.left();
    const int b = rect.top();
    const int c = rect.left() + rect.width();
    const int d = rect.top() + rect.height();
    const int e = a + (c - a - kHandleSize) / 2;
    const int m = b + (d - b - kHandleSize) / 2;
    const int s = kHandleSize;
    return {QRect(a - s, b - s, s, s), QRect(c, b - s, s, s), QRect(c, d, s, s),
            QRect(a - s, d, s, s),     QRect(e, b - s, s, s), QRect(c, m, s, s),
            QRect(e, d, s, s),         QRect(a - s, m, s, s)};
}

QRect CSelectTool::ResizedRect(const QRect& rect, int mode, int dx, int dy) {
    int l = rect.left();
    int t = rect.top();
    int w = rect.width();
    int h = rect.height();
    const int r = l + w;
    const int b = t + h;
    switch (mode) {
    case 0:
        l += dx, t += dy, w -= dx, h -= dy;
        break;
    case 1:
        t += dy, h -= dy, w += dx;
        break;
    case 2:
        w += dx, h += dy;
        break;
    case 3:
        l += dx, w -= dx, h += dy;
        break;
    case 4:
        t += dy, h -= dy;
        break;
    case 5:
        w += dx;
        break;
    case 6:
        h += dy;
        break;
    case 7:
        l += dx, w -= dx;
        break;
    default:
        break;
    }
    // A left edge pushed too far stops 5 short of the right one: left 10, width 25 and dx 30 in
    // mode 0 give l 40 and w -5, which become 30 and 5, so the right edge stays at 35.
    if (r < l + kHandleSize)
        l = r - kHandleSize;
    if (b < t + kHandleSize)
        t = b - kHandleSize;
    if (w < kHandleSize)
        w = kHandleSize;
    if (h < kHandleSize)
        h = kHandleSize;
    return QRect(l, t, w, h);
}

int CSelectTool::HitTest(const QPoint& point) const {
    // Without a floating picture there is nothing to hit.
    if (!active_)
        return -1;
    if (!PtInRect(selection_.adjusted(-kHandleSize, -kHandleSize, kHandleSize, kHandleSize), point))
        return -1;
    const auto handles = Handles(selection_);
    for (int i = 0; i < 8; ++i) {
        if (PtInRect(handles[static_cast<std::size_t>(i)], point))
            return i;
    }
    // This takes in the gaps between the handles in the 5 pixel margin too, so a press there moves
    // the picture.
    return 8;
}

void CSelectTool::DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef) {
    const QRect spanned = NormalizedRect(x1, y1, x2, y2);
    // One less each way, as OnLButtonUp passes to Lift, so the band is drawn with the rectangle to
    // be lifted: (10, 10) to (30, 25) gives 20 x 15.
    target.Rectangle(
        QRect(spanned.left(), spanned.top(), spanned.width() - 1, spanned.height() - 1),
        kDottedBlack, Brush());
    InvalidateCanvas();
}

void CSelectTool::DrawSelection(const QRect& rect, bool withFrame) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas)
        return;
    // Each call scales from the pixels as first lifted, so repeated stretching does not add up
    // losses.
    if (rect != QRect(0, 0, 0, 0) && floating_ && floating_->HasContext()) {
        if (floating_->transparent)
            StretchTransparentBlit(*canvas, rect.x(), rect.y(), rect.width(), rect.height(),
                                   *floating_, 0, 0, floating_->GetWidth(), floating_->GetHeight(),
                                   floating_->transparentColor);
        else
            canvas->StretchBlt(rect.x(), rect.y(), rect.width(), rect.height(), *floating_, 0, 0,
                               floating_->GetWidth(), floating_->GetHeight());
    }
    if (!withFrame)
        return;
    canvas->Rectangle(rect, kDottedBlack, Brush());
    for (const QRect& handle : Handles(rect))
        canvas->Rectangle(handle, Pen{0xFFFFFF, 1, PenStyle::Solid}, Brush(0x000000));
}

void CSelectTool::RestoreAround(const QRect& rect) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas || !background_)
        return;
    const QRect area = rect.adjusted(-kHandleSize, -kHandleSize, kHandleSize, kHandleSize);
    canvas->BitBlt(area.x(), area.y(), area.width(), area.height(), *background_, area.x(),
                   area.y());
}

void CSelectTool::Lift(const QRect& rect, int mode) {
    // An earlier floating picture must land on the canvas before the new one is copied from it.
    Commit();
    const QRect lifted = rect.normalized();
    CBitmapDC* canvas = GetCanvasBitmap();
    if (lifted.width() <= 0 || lifted.height() <= 0 || !canvas)
        return;
    auto background = std::make_unique<CBitmapDC>();
    auto floating = std::make_unique<CBitmapDC>();
    // Both bitmaps are created before the canvas is touched, so a failure here lifts nothing and
    // saves no undo state.
    if (!floating->Create(lifted.width(), lifted.height(), CBitmapDC::kDibSection) ||
        !background->Create(canvas->GetWidth(), canvas->GetHeight(), CBitmapDC::kDibSection))
        return;
    SaveUndoState();
    floating->BitBlt(0, 0, lifted.width(), lifted.height(), *canvas, lifted.x(), lifted.y());
    if (mode == 1)
        canvas->FillRect(lifted, 0xFFFFFF);
    // Copied after the fill, so in mode 1 moving the picture uncovers white; in other modes it
    // uncovers the original pixels.
    background->BitBlt(0, 0, canvas->GetWidth(), canvas->GetHeight(), *canvas, 0, 0);
    selection_ = lifted;
    background_ = std::move(background);
    floating_ = std::move(floating);
    DrawSelection(selection_, true);
    InvalidateCanvas();
    active_ = 1;
}

void CSelectTool::Commit() {
    if (selection_.width() <= 0 || selection_.height() <= 0)
        return;
    // Wipes the frame and handles, then puts down the bare picture; both steps need the bitmaps
    // freed below. Emptying selection_ makes a repeated call return at once.
    RestoreAround(selection_);
    DrawSelection(selection_, false);
    background_.reset();
    floating_.reset();
    selection_ = QRect(0, 0, 0, 0);
    dragMode_ = -1;
    active_ = 0;
    InvalidateCanvas();
}

// Measures from the press and from selection_, which OnMouseMove leaves alone, so a size clamped
// in one move does not carry over to the next.
QRect CSelectTool::DraggedRect(int x, int y) const {
    const int dx = x - start_.x();
    const int dy = y - start_.y();
    if (dragMode_ == 8)
        return selection_.translated(dx, dy);
    return ResizedRect(selection_, dragMode_, dx, dy);
}

void CSelectTool::OnLButtonDown(unsigned flags, int x, int y) {
    dragMode_ = HitTest(QPoint(x, y));
    if (dragMode_ >= 0) {
        CaptureMouse();
        start_ = QPoint(x, y);
        // The first move restores the background around dragRect_, so it must start as the place
        // where the picture is now drawn.
        dragRect_ = selection_;
        return;
    }
    Commit();
    dragRect_ = QRect(x, y, 0, 0);
    OnButtonDown(flags, x, y);
}

void CSelectTool::OnMouseMove(unsigned flags, int x, int y) {
    if (dragMode_ < 0) {
        CPaintTool::OnMouseMove(flags, x, y);
        return;
    }
    RestoreAround(dragRect_);
    const QRect moved = DraggedRect(x, y);
    DrawSelection(moved, true);
    dragRect_ = moved;
    InvalidateCanvas();
}

void CSelectTool::OnLButtonUp(unsigned flags, int x, int y) {
    if (dragMode_ < 0) {
        if (dragging_) {
            // The base's OnButtonUp would draw the dotted frame into the canvas for good, so the
            // drag ends here instead. The band must come off before Lift copies the pixels.
            dragging_ = 0;
            if (CBitmapDC* canvas = GetCanvasBitmap())
                XorBand(*canvas, last_);
            // Shift keeps the point: the base's constraint.
            const QPoint end = (flags & MK_SHIFT)
                                   ? CPaintTool::ConstrainPoint(start_.x(), start_.y(), x, y)
                                   : QPoint(x, y);
            const QRect spanned = NormalizedRect(start_, end);
            Lift(QRect(spanned.left(), spanned.top(), spanned.width() - 1, spanned.height() - 1),
                 manager_->selectionMode);
            ReleaseMouse();
        }
    } else {
        ReleaseMouse();
        RestoreAround(dragRect_);
        selection_ = DraggedRect(x, y);
        DrawSelection(selection_, true);
        InvalidateCanvas();
    }
    dragMode_ = -1;
}

void CSelectTool::OnKeyDown(unsigned key, unsigned, unsigned) {
    if (selection_.width() == 0 && selection_.height() == 0)
        return;
    switch (key) {
    case VK_LEFT:
        Nudge(-1, 0);
        break;
    case VK_UP:
        Nudge(0, -1);
        break;
    case VK_RIGHT:
        Nudge(1, 0);
        break;
    case VK_DOWN:
        Nudge(0, 1);
        break;
    default:
        break;
    }
}

void CSelectTool::Nudge(int dx, int dy) {
    if (!active_ || (dx == 0 && dy == 0))
        return;
    RestoreAround(selection_);
    selection_.translate(dx, dy);
    DrawSelection(selection_, true);
    InvalidateCanvas();
}

void CSelectTool::OnSetCursor(IPaintWindow* window) {
    // Indexed by handle number in the order of Handles; opposite handles share a cursor.
    static constexpr int kHandleCursors[8] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE,
                                              IDC_SIZENESW, IDC_SIZENS,   IDC_SIZEWE,
                                              IDC_SIZENS,   IDC_SIZEWE};
    if (!window)
        return;
    const int hit = HitTest(window->CursorPos());
    if (hit < 0)
        SetCursor(window, kCursorCross);
    else if (hit == 8)
        SetCursor(window, IDC_SIZEALL);
    else
        SetCursor(window, kHandleCursors[hit]);
}

} // namespace plandra
