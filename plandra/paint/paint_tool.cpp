/*
 * Runs a drag from press to release with a rubber band, then draws the finished shape. The band
 * lives in the canvas pixels, so a move or release first draws it again to last_, which removes
 * it. Derived tools change the result by overriding DrawShape and ConstrainPoint. The current
 * canvas and window are asked of the manager at each step, and either may be null.
 */
#include "plandra/paint/paint_tool.h"

#include "plandra/paint/paint_manager.h"

#include <algorithm>

namespace plandra {

// QRect takes its second point as the last pixel inside, so (10, 20) and (4, 25) give left 4, top
// 20, width 7 and height 6.
QRect NormalizedRect(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)));
}

QRect NormalizedRect(const QPoint& a, const QPoint& b) {
    return NormalizedRect(a.x(), a.y(), b.x(), b.y());
}

QRect Grown(const QRect& rect, int n) {
    return rect.adjusted(-n, -n, n, n);
}

QRect PointRect(int x, int y, int n) {
    return Grown(QRect(x, y, 1, 1), n);
}

// Adds the width to the left edge because QRect::right() is the last column inside: left 10 and
// width 5 take in 10 to 14.
bool PtInRect(const QRect& rect, const QPoint& point) {
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() &&
           point.y() >= rect.top() && point.y() < rect.top() + rect.height();
}

void CPaintTool::DrawShape(int, int, int, int, CBitmapDC&, ColorRef) {}

QPoint CPaintTool::ConstrainPoint(int, int, int x2, int y2) {
    return QPoint(x2, y2);
}

void CPaintTool::OnSetCursor(IPaintWindow* window) {
    SetCursor(window, kCursorCross);
}

IPaintWindow* CPaintTool::GetCurrentWindow() const {
    return manager_->GetCurrentWindow();
}

CBitmapDC* CPaintTool::GetCanvasBitmap() const {
    CPaintCanvas* canvas = manager_->GetCurrentCanvas();
    return canvas ? &canvas->bitmap : nullptr;
}

int CPaintTool::GetPenWidth() const {
    return manager_->penWidth;
}

ColorRef CPaintTool::GetColor() const {
    return manager_->GetColor();
}

void CPaintTool::SetColor(ColorRef color) {
    manager_->SetColor(color);
}

ColorRef CPaintTool::GetBackColor() const {
    return manager_->GetBackColor();
}

void CPaintTool::SetBackColor(ColorRef color) {
    manager_->SetBackColor(color);
}

void CPaintTool::InvalidateCanvas(const QRect* rect) {
    IPaintWindow* window = GetCurrentWindow();
    if (!window)
        return;
    if (rect)
        window->Invalidate(*rect);
    else
        window->InvalidateAll();
}

ColorRef CPaintTool::StrokeColor(unsigned flags) const {
    return (flags & MK_RBUTTON) ? GetBackColor() : GetColor();
}

void CPaintTool::CaptureMouse() {
    if (IPaintWindow* window = GetCurrentWindow())
        window->SetCapture();
}

void CPaintTool::ReleaseMouse() {
    if (IPaintWindow* window = GetCurrentWindow())
        window->ReleaseCapture();
}

void CPaintTool::SetModified() {
    manager_->SetModified(1);
}

void CPaintTool::SaveUndoState() {
    manager_->SaveUndoState();
}

void CPaintTool::SetCursor(IPaintWindow* window, int cursor) {
    if (window)
        window->SetCursor(cursor);
}

QPoint CPaintTool::BandEnd(unsigned flags, int x, int y) {
    return (flags & MK_SHIFT) ? ConstrainPoint(start_.x(), start_.y(), x, y) : QPoint(x, y);
}

void CPaintTool::XorBand(CBitmapDC& canvas, const QPoint& end) {
    // Under not-xor a black pen inverts what it touches, so 0xFF turns to 0x00 and a second pass
    // brings 0xFF back.
    const RasterOp previous = canvas.SetROP2(RasterOp::NotXorPen);
    DrawShape(start_.x(), start_.y(), end.x(), end.y(), canvas, 0);
    canvas.SetROP2(previous);
}

void CPaintTool::OnButtonDown(unsigned, int x, int y) {
    // A second button pressed during a drag is ignored; otherwise start_ would move and the first
    // band could no longer be erased.
    if (dragging_)
        return;
    start_ = last_ = QPoint(x, y);
    dragging_ = 1;
    CaptureMouse();
    // This zero-length band gives the first mouse move something to erase at last_.
    if (CBitmapDC* canvas = GetCanvasBitmap())
        XorBand(*canvas, start_);
}

void CPaintTool::OnMouseMove(unsigned flags, int x, int y) {
    if (!dragging_)
        return;
    const QPoint end = BandEnd(flags, x, y);
    if (CBitmapDC* canvas = GetCanvasBitmap()) {
        XorBand(*canvas, last_);
        XorBand(*canvas, end);
    }
    last_ = end;
}

void CPaintTool::OnButtonUp(unsigned flags, int x, int y) {
    if (!dragging_)
        return;
    const QPoint end = BandEnd(flags, x, y);
    if (CBitmapDC* canvas = GetCanvasBitmap()) {
        // The band goes before the undo state is saved, or the snapshot would hold it; the save
        // comes before DrawShape so that an undo removes the shape.
        XorBand(*canvas, last_);
        const ColorRef color = StrokeColor(flags);
        SaveUndoState();
        DrawShape(start_.x(), start_.y(), end.x(), end.y(), *canvas, color);
        SetModified();
    }
    last_ = end;
    ReleaseMouse();
    dragging_ = 0;
}

} // namespace plandra
