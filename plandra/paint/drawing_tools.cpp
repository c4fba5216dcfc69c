/*
 * Turns mouse presses, moves and releases into changes of the canvas bitmap. The dragging tools
 * share one pattern: a press takes the undo snapshot before the first pixel changes, captures the
 * mouse and sets dragging_, and the release undoes the capture and the flag. In between, last_
 * holds the previous point, from which the next segment or repaint area is worked out. The line,
 * arrow and shape tools supply only the drawing and constraining of a pair of points, while fill
 * and colour pick finish within the press. The airbrush paints from timer ticks, and the stamp
 * moves by putting back a saved copy of the canvas.
 */
#include "plandra/paint/drawing_tools.h"

#include "plandra/paint/color_key_blit.h"
#include "plandra/paint/dib_image.h"
#include "plandra/paint/paint_manager.h"

#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace plandra {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;

// The offset of a head or band point, cut toward zero.
int Trunc(double value) {
    // Cutting toward zero keeps opposite offsets mirror images: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(value);
}

Pen SolidPen(ColorRef color, int width) {
    return Pen{color, width, PenStyle::Solid};
}

// A filled disc of diameter d centred on (x, y), in one colour.
void Dot(CBitmapDC& canvas, int x, int y, int d, ColorRef color) {
    // At x = 10 a diameter of 5 covers columns 8 to 12; an even 4 covers 8 to 11, one more to the
    // left than to the right.
    canvas.Ellipse(QRect(x - d / 2, y - d / 2, d, d), SolidPen(color, 1), color);
}

} // namespace

// Free line -----------------------------------------------------------------

void CFreeLineTool::OnSetCursor(IPaintWindow* window) {
    SetCursor(window, kCursorFreeLine);
}

void CFreeLineTool::OnButtonDown(unsigned flags, int x, int y) {
    // A second button pressed during a drag must not take another undo snapshot in the middle of
    // the stroke.
    if (dragging_)
        return;
    dragging_ = 1;
    SaveUndoState();
    CaptureMouse();
    start_ = last_ = QPoint(x, y);
    if (CBitmapDC* canvas = GetCanvasBitmap()) {
        Dot(*canvas, x, y, GetPenWidth(), StrokeColor(flags));
        // OnMouseMove draws from the canvas's current position; without this the first segment
        // would start wherever earlier drawing left it.
        canvas->MoveTo(x, y);
    }
    InvalidateCanvas(PointRect(x, y, GetPenWidth()));
}

void CFreeLineTool::OnMouseMove(unsigned flags, int x, int y) {
    if (!dragging_)
        return;
    if (CBitmapDC* canvas = GetCanvasBitmap())
        canvas->LineTo(x, y, SolidPen(StrokeColor(flags), GetPenWidth()));
    // The stroke is wider than the rectangle between its end points, so the repaint area grows by
    // the pen width. last_ is still the segment's start here and moves on afterwards.
    InvalidateCanvas(Grown(NormalizedRect(last_, QPoint(x, y)), GetPenWidth()));
    last_ = QPoint(x, y);
}

void CFreeLineTool::OnButtonUp(unsigned, int x, int y) {
    if (!dragging_)
        return;
    // The release adds no ink of its own; the stroke is what the press and the moves have drawn.
    if (CBitmapDC* canvas = GetCanvasBitmap())
        canvas->MoveTo(x, y);
    SetModified();
    InvalidateCanvas(PointRect(x, y, GetPenWidth()));
    last_ = QPoint(x, y);
    ReleaseMouse();
    dragging_ = 0;
}

// Line and arrow -------------------------------------------------------------

void CLineTool::DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color) {
    const int width = GetPenWidth();
    target.MoveTo(x1, y1);
    target.LineTo(x2, y2, SolidPen(color, width));
    InvalidateCanvas(Grown(NormalizedRect(x1, y1, x2, y2), width));
}

QPoint CLineTool::ConstrainPoint(int x1, int y1, int x2, int y2) {
    const int w = std::abs(x2 - x1);
    const int h = std::abs(y2 - y1);
    // Snaps to the axis with the longer reach, a tie going to the horizontal: from (10, 10), the
    // point (40, 18) becomes (40, 10) and (14, 30) becomes (10, 30).
    return w < h ? QPoint(x1, y2) : QPoint(x2, y1);
}

void CArrowTool::DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color) {
    // Two equal points give no direction to aim the head; atan2(0, 0) would still return an angle
    // and a head would appear.
    if (x1 == x2 && y1 == y2)
        return;
    const int width = GetPenWidth();
    const double h = 3.0 * width;
    // From the tip back to the start; the head's half angle is 0.785, not
    // quite pi / 4.
    const double a = std::atan2(y1 - y2, x1 - x2);
    const QPoint tip(x2, y2);
    // For a line from (0, 0) to (10, 0) with width 2, h is 6 and a is pi; each offset of about
    // 4.24 is cut to 4, so the head's ends are (6, -4) and (6, 4).
    const QPoint p1(x2 + Trunc(h * std::cos(a + 0.785)), y2 + Trunc(h * std::sin(a + 0.785)));
    const QPoint p2(x2 + Trunc(h * std::cos(a - 0.785)), y2 + Trunc(h * std::sin(a - 0.785)));
    const Pen pen = SolidPen(color, width);
    target.MoveTo(x2, y2);
    target.LineTo(p1.x(), p1.y(), pen);
    target.MoveTo(x2, y2);
    target.LineTo(p2.x(), p2.y(), pen);
    // Drawn last, so that the current position ends at the tip, as it does after
    // CLineTool::DrawShape.
    target.MoveTo(x1, y1);
    target.LineTo(x2, y2, pen);
    // The head can stand out sideways from the shaft's rectangle, so the three lines are joined
    // into one repaint area.
    const QRect changed = Grown(NormalizedRect(tip, p1), width) |
                          Grown(NormalizedRect(tip, p2), width) |
                          Grown(NormalizedRect(x1, y1, x2, y2), width);
    InvalidateCanvas(changed);
}

// Shapes ---------------------------------------------------------------------

void CShapeTool::DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color) {
    const int width = GetPenWidth();
    const Pen pen = SolidPen(color, width);
    // Indexes from 3 up are the filled forms of 0 to 2, in the pen's own colour; the remainder by
    // 3 picks the outline, so 4 is a filled ellipse.
    const Brush brush = shapeIndex_ >= 3 ? Brush(color) : Brush();
    const QRect spanned = NormalizedRect(x1, y1, x2, y2);
    // The shape covers [left, right) x [top, bottom) of the two points.
    const QRect box(spanned.left(), spanned.top(), spanned.width() - 1, spanned.height() - 1);
    switch (shapeIndex_ % 3) {
    case 1:
        target.Ellipse(box, pen, brush);
        break;
    case 2:
        target.RoundRect(box, 20, 20, pen, brush);
        break;
    default:
        target.Rectangle(box, pen, brush);
        break;
    }
    InvalidateCanvas(Grown(spanned, width));
}

QPoint CShapeTool::ConstrainPoint(int x1, int y1, int x2, int y2) {
    // Makes the box square with the shorter side and keeps the direction of the drag: from (10,
    // 10) to (30, 4), e is 6 and the result is (16, 4).
    const int e = std::min(std::abs(x2 - x1), std::abs(y2 - y1));
    return QPoint(x2 < x1 ? x1 - e : x1 + e, y2 < y1 ? y1 - e : y1 + e);
}

// Fill and colour pick -------------------------------------------------------

void CFillTool::OnSetCursor(IPaintWindow* window) {
    SetCursor(window, kCursorFill);
}

void CFillTool::OnButtonDown(unsigned flags, int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas)
        return;
    SaveUndoState();
    const ColorRef surface = canvas->GetPixel(x, y) & 0xFFFFFF;
    canvas->FloodFillSurface(x, y, surface, StrokeColor(flags));
    SetModified();
    // The flood can reach any part of the canvas and reports no extent, so everything is
    // repainted.
    InvalidateCanvas();
}

void CColorPickTool::OnSetCursor(IPaintWindow* window) {
    SetCursor(window, kCursorColorPick);
}

void CColorPickTool::OnButtonDown(unsigned flags, int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas)
        return;
    // Outside the bitmap GetPixel gives CLR_INVALID, which the mask turns into white, 0xFFFFFF.
    const ColorRef color = canvas->GetPixel(x, y) & 0xFFFFFF;
    if (flags & MK_LBUTTON)
        SetColor(color);
    else
        SetBackColor(color);
}

// Eraser ---------------------------------------------------------------------

void CEraserTool::OnSetCursor(IPaintWindow* window) {
    SetCursor(window, kCursorEraser);
}

// Gives null for a background without a bitmap as well, so callers need one test to choose between
// bringing back the background and painting white.
const CBitmapDC* CEraserTool::Background() const {
    const CBitmapDC* background = manager_->GetBackground();
    return background && background->HasContext() ? background : nullptr;
}

// Joins a disc at the end point with a band along the segment. The start gets no disc because the
// press or the previous segment has already erased there.
QRegion CEraserTool::StrokeRegion(int x1, int y1, int x2, int y2, int d) const {
    const int e = GetPenWidth() / 2 - 1;
    const double a = std::atan2(y1 - y2, x1 - x2);
    // 1.57 is just short of a right angle. With a pen width of 10, e is 4; for a segment from (0,
    // 0) to (20, 0) the sideways offset of 3.99 is cut to 3, so the band runs from y = -3 to y =
    // 3.
    const int dxPlus = Trunc(e * std::cos(a + 1.57));
    const int dyPlus = Trunc(e * std::sin(a + 1.57));
    const int dxMinus = Trunc(e * std::cos(a - 1.57));
    const int dyMinus = Trunc(e * std::sin(a - 1.57));
    QPolygon band;
    // The corners go round the band in order; swapping the last two would cross its sides and,
    // with the odd-even fill, leave two triangles.
    band << QPoint(x1 + dxPlus, y1 + dyPlus) << QPoint(x1 + dxMinus, y1 + dyMinus)
         << QPoint(x2 + dxMinus, y2 + dyMinus) << QPoint(x2 + dxPlus, y2 + dyPlus);
    const QRegion disc(QRect(x2 - d / 2, y2 - d / 2, d, d), QRegion::Ellipse);
    return disc.united(QRegion(band, Qt::OddEvenFill));
}

void CEraserTool::EraseSegment(int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas)
        return;
    if (const CBitmapDC* background = Background()) {
        const QRegion region = StrokeRegion(last_.x(), last_.y(), x, y, GetPenWidth());
        const QRect box = region.boundingRect();
        // BitBlt copies a whole rectangle; the clip region cuts that down to the shape of the
        // stroke. Source and target use the same coordinates, so the background has to line up
        // with the canvas pixel for pixel.
        canvas->SelectClipRgn(region);
        canvas->BitBlt(box.x(), box.y(), box.width(), box.height(), *background, box.x(), box.y());
        // The clip stays on the canvas until it is removed and would limit later drawing by other
        // tools.
        canvas->SelectClipRgn(std::nullopt);
        InvalidateCanvas(box);
    } else {
        // Starts from the canvas's current position, set at the press and carried on by each
        // LineTo, whereas the background branch works from last_.
        canvas->LineTo(x, y, SolidPen(kWhite, manager_->eraserWidth));
        InvalidateCanvas(Grown(NormalizedRect(last_, QPoint(x, y)), GetPenWidth()));
    }
}

// Leaves the repaint to its callers, unlike EraseSegment.
void CEraserTool::EraseDot(int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas)
        return;
    const int d = manager_->eraserWidth;
    if (const CBitmapDC* background = Background()) {
        const QRect box(x - d / 2, y - d / 2, d, d);
        canvas->SelectClipRgn(QRegion(box, QRegion::Ellipse));
        canvas->BitBlt(box.x(), box.y(), box.width(), box.height(), *background, box.x(), box.y());
        canvas->SelectClipRgn(std::nullopt);
    } else {
        Dot(*canvas, x, y, d, kWhite);
    }
}

void CEraserTool::OnButtonDown(unsigned, int x, int y) {
    if (dragging_)
        return;
    SaveUndoState();
    CaptureMouse();
    dragging_ = 1;
    EraseDot(x, y);
    if (CBitmapDC* canvas = GetCanvasBitmap())
        canvas->MoveTo(x, y);
    last_ = QPoint(x, y);
    InvalidateCanvas(PointRect(x, y, GetPenWidth()));
}

void CEraserTool::OnMouseMove(unsigned, int x, int y) {
    if (!dragging_)
        return;
    EraseSegment(x, y);
    // Only after EraseSegment, which reads last_ as the start of the stretch.
    last_ = QPoint(x, y);
}

void CEraserTool::OnButtonUp(unsigned, int x, int y) {
    if (!dragging_)
        return;
    if (Background())
        EraseSegment(x, y);
    else
        EraseDot(x, y);
    last_ = QPoint(x, y);
    ReleaseMouse();
    SetModified();
    InvalidateCanvas(PointRect(x, y, GetPenWidth()));
    dragging_ = 0;
}

// Airbrush -------------------------------------------------------------------

void CAirbrushTool::OnSetCursor(IPaintWindow* window) {
    SetCursor(window, kCursorAirbrush);
}

void CAirbrushTool::OnMouseMove(unsigned, int x, int y) {
    // Moving paints nothing, it only sets the point around which the next OnTimer sprays.
    last_ = QPoint(x, y);
}

void CAirbrushTool::OnButtonDown(unsigned flags, int x, int y) {
    if (dragging_)
        return;
    SaveUndoState();
    dragging_ = 1;
    // Fixed for the whole drag, because OnTimer receives no button flags.
    sprayColor_ = StrokeColor(flags);
    CaptureMouse();
    last_ = QPoint(x, y);
    if (CPaintTimerWnd* timer = manager_->GetTimerWindow())
        timer->StartTimer(100);
}

void CAirbrushTool::OnTimer() {
    if (!dragging_)
        return;
    const int r = manager_->airbrushRadius;
    CBitmapDC* canvas = GetCanvasBitmap();
    // A radius of 0 would make the remainder below a division by zero.
    if (!canvas || r <= 0)
        return;
    for (int i = 0; i < manager_->airbrushDots; ++i) {
        // With r = 5 the offsets run from -5 to 4. Those outside the circle are dropped, not drawn
        // again, so a tick usually sets fewer pixels than airbrushDots: (3, 3) gives 18 and is
        // kept, (-4, -4) gives 32 and is not.
        const int dx = std::rand() % (2 * r) - r;
        const int dy = std::rand() % (2 * r) - r;
        if (dx * dx + dy * dy < r * r)
            canvas->SetPixel(last_.x() + dx, last_.y() + dy, sprayColor_);
    }
    InvalidateCanvas();
}

void CAirbrushTool::OnButtonUp(unsigned, int, int) {
    if (!dragging_)
        return;
    // Should a tick still arrive after this, OnTimer ignores it once dragging_ is 0.
    if (CPaintTimerWnd* timer = manager_->GetTimerWindow())
        timer->StopTimer();
    ReleaseMouse();
    dragging_ = 0;
}

// Stamp ----------------------------------------------------------------------

CStampTool::CStampTool(CPaintManager* manager) : CPaintTool(manager) {
    // Gives the tool a small white picture to draw until SetStamp loads another.
    stamp_.Create(10, 10, CBitmapDC::kDibSection);
}

void CStampTool::OnSetCursor(IPaintWindow* window) {
    SetCursor(window, kCursorStamp);
}

int CStampTool::SetStamp(const CStampImage& stamp) {
    if (const CDibImage* image = stamp.Image())
        stamp_.LoadFromDib(*image);
    return 1;
}

// Drawing and restoring both use this rectangle, so the stamp's size must not change during a drag
// or the old print would not be covered exactly. An 11 x 10 stamp at (50, 50) starts at (45, 45).
QRect CStampTool::StampRect(int x, int y) const {
    const int w = stamp_.GetWidth();
    const int h = stamp_.GetHeight();
    return QRect(x - w / 2, y - h / 2, w, h);
}

QRect CStampTool::DrawStamp(CBitmapDC& canvas, int x, int y) {
    const QRect rect = StampRect(x, y);
    if (stamp_.transparent)
        TransparentBlit(canvas, rect.x(), rect.y(), rect.width(), rect.height(), stamp_, 0, 0,
                        stamp_.transparentColor);
    else
        canvas.BitBlt(rect.x(), rect.y(), rect.width(), rect.height(), stamp_, 0, 0);
    return rect;
}

QRect CStampTool::RestoreUnder(CBitmapDC& canvas, int x, int y) {
    const QRect rect = StampRect(x, y);
    // saveUnder_ copies the entire canvas, so the same coordinates serve for source and target.
    if (saveUnder_)
        canvas.BitBlt(rect.x(), rect.y(), rect.width(), rect.height(), *saveUnder_, rect.x(),
                      rect.y());
    return rect;
}

void CStampTool::OnButtonDown(unsigned, int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (dragging_ || !canvas)
        return;
    auto saveUnder = std::make_unique<CBitmapDC>();
    // Copied into a local first: if memory runs out, the press is dropped before any undo
    // snapshot, flag or capture is touched.
    if (!saveUnder->CopyFrom(*canvas))
        return;
    saveUnder_ = std::move(saveUnder);
    SaveUndoState();
    const QRect covered = DrawStamp(*canvas, x, y);
    last_ = QPoint(x, y);
    dragging_ = 1;
    CaptureMouse();
    SetModified();
    InvalidateCanvas(covered);
}

void CStampTool::OnMouseMove(unsigned, int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!dragging_ || !canvas || QPoint(x, y) == last_)
        return;
    // The old print goes before the new one is drawn; the two usually overlap, and the other order
    // would wipe part of the new print.
    const QRect before = RestoreUnder(*canvas, last_.x(), last_.y());
    const QRect after = DrawStamp(*canvas, x, y);
    InvalidateCanvas(before | after);
    last_ = QPoint(x, y);
}

void CStampTool::OnButtonUp(unsigned, int x, int y) {
    if (!dragging_)
        return;
    // Cleared before the mouse is released, so an OnCancel arriving meanwhile finds no drag to
    // end.
    dragging_ = 0;
    ReleaseMouse();
    if (CBitmapDC* canvas = GetCanvasBitmap()) {
        RestoreUnder(*canvas, last_.x(), last_.y());
        DrawStamp(*canvas, x, y);
    }
    // The full-size copy is needed only while dragging; the next press makes a new one.
    saveUnder_.reset();
    InvalidateCanvas();
}

// Ends the drag as a normal release would, so the stamp stays on the canvas, at the cursor or,
// without a window, at the last point.
void CStampTool::OnCancel() {
    if (!dragging_)
        return;
    IPaintWindow* window = GetCurrentWindow();
    const QPoint at = window ? window->CursorPos() : last_;
    OnButtonUp(0, at.x(), at.y());
}

} // namespace plandra
