#pragma once
// The selection tool (bit 0x4000): lifts a rectangle of the picture, lets it
// be moved, stretched by eight handles or nudged with the arrow keys, and
// drops it back (commits) on a press outside it, a right press, a change of
// tool or window, an undo and the detaching of the window.

#include "plandra/paint/paint_tool.h"

#include <array>
#include <memory>

namespace plandra {

class CSelectTool : public CPaintTool {
public:
    explicit CSelectTool(CPaintManager* manager) : CPaintTool(manager) {}

    // The dotted rubber band, whatever the colour.
    void DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color) override;
    void OnSetCursor(IPaintWindow* window) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnLButtonDown(unsigned flags, int x, int y) override;
    void OnLButtonUp(unsigned flags, int x, int y) override;
    void OnRButtonDown(unsigned, int, int) override { Commit(); }
    void OnRButtonUp(unsigned, int, int) override {}
    void OnKeyDown(unsigned key, unsigned repeat, unsigned keyFlags) override;
    void OnCancel() override { Commit(); }
    void OnDeactivate() override { Commit(); }

    // Lifts the rectangle (any two corners); mode 1 whites out the hole.
    void Lift(const QRect& rect, int mode);
    void Commit();
    // -1 outside the selection grown by 5; 0 to 7 a handle; 8 inside.
    int HitTest(const QPoint& point) const;
    void Nudge(int dx, int dy);

    bool IsActive() const { return active_ != 0; }
    // Left, top, width, height of the floating picture.
    QRect Selection() const { return selection_; }
    int DragMode() const { return dragMode_; }

    // The eight 5 x 5 handles outside a rectangle, right/bottom exclusive.
    static std::array<QRect, 8> Handles(const QRect& rect);
    // The rectangle a drag of handle mode by (dx, dy) makes of rect; never
    // turned over, never below 5 x 5.
    static QRect ResizedRect(const QRect& rect, int mode, int dx, int dy);

private:
    void DrawSelection(const QRect& rect, bool withFrame);
    void RestoreAround(const QRect& rect);
    QRect DraggedRect(int x, int y) const;

    int active_ = 0;
    QRect selection_; // (left, top, width, height); all zero when none
    int dragMode_ = -1;
    QRect dragRect_;
    std::unique_ptr<CBitmapDC> background_;
    std::unique_ptr<CBitmapDC> floating_;
};

} // namespace plandra
