#pragma once
// The base of every drawing tool: the virtual operations the engine's hook
// calls, the helpers reading the engine, and the rubber band that the line,
// arrow and shape tools share. The band is drawn into the canvas itself
// with the not-xor raster operation, so drawing it twice gives the pixels
// back.

#include "plandra/paint/bitmap_dc.h"
#include "plandra/paint/paint_types.h"

namespace plandra {

class CPaintManager;

class CPaintTool {
public:
    explicit CPaintTool(CPaintManager* manager) : manager_(manager) {}
    virtual ~CPaintTool() = default;
    CPaintTool(const CPaintTool&) = delete;
    CPaintTool& operator=(const CPaintTool&) = delete;

    virtual void DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color);
    virtual QPoint ConstrainPoint(int x1, int y1, int x2, int y2);
    virtual void OnSetCursor(IPaintWindow* window);
    virtual void OnMouseMove(unsigned flags, int x, int y);
    virtual void OnLButtonDown(unsigned flags, int x, int y) { OnButtonDown(flags, x, y); }
    virtual void OnLButtonUp(unsigned flags, int x, int y) { OnButtonUp(flags, x, y); }
    virtual void OnRButtonDown(unsigned flags, int x, int y) { OnButtonDown(flags, x, y); }
    virtual void OnRButtonUp(unsigned flags, int x, int y) { OnButtonUp(flags, x, y); }
    virtual void OnButtonDown(unsigned flags, int x, int y);
    virtual void OnButtonUp(unsigned flags, int x, int y);
    virtual void OnLButtonDblClk(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void OnKeyDown(unsigned /*key*/, unsigned /*repeat*/, unsigned /*keyFlags*/) {}
    virtual void OnTimer() {}
    // The engine calls it before another window becomes current.
    virtual void OnCancel() {}
    // When the tool becomes current.
    virtual void OnActivate() {}
    // When another tool becomes current, before an undo and when a window
    // is detached.
    virtual void OnDeactivate() {}

    bool IsDragging() const { return dragging_ != 0; }

protected:
    IPaintWindow* GetCurrentWindow() const;
    CBitmapDC* GetCanvasBitmap() const;
    int GetPenWidth() const;
    ColorRef GetColor() const;
    void SetColor(ColorRef color);
    ColorRef GetBackColor() const;
    void SetBackColor(ColorRef color);
    // Invalidates the rectangle, or the whole window for none, of the
    // current window, without erasing.
    void InvalidateCanvas(const QRect* rect = nullptr);
    void InvalidateCanvas(const QRect& rect) { InvalidateCanvas(&rect); }
    // The drawing colour, or the background colour with the right button.
    ColorRef StrokeColor(unsigned flags) const;
    void CaptureMouse();
    void ReleaseMouse();
    void SetModified();
    void SaveUndoState();
    void SetCursor(IPaintWindow* window, int cursor);
    // The end of the band for the mouse at (x, y): constrained with Shift.
    QPoint BandEnd(unsigned flags, int x, int y);
    // Draws the band from the start to end under not-xor: once shows it,
    // once more removes it.
    void XorBand(CBitmapDC& canvas, const QPoint& end);

    CPaintManager* manager_;
    int dragging_ = 0;
    QPoint last_;
    QPoint start_;
};

// The rectangle spanned by two points, both included.
QRect NormalizedRect(int x1, int y1, int x2, int y2);
QRect NormalizedRect(const QPoint& a, const QPoint& b);
// A rectangle grown by n pixels on every side.
QRect Grown(const QRect& rect, int n);
// The point's own pixel grown by n on every side.
QRect PointRect(int x, int y, int n);
// Whether the point lies in the rectangle, its right and bottom edges left
// out.
bool PtInRect(const QRect& rect, const QPoint& point);

} // namespace plandra
