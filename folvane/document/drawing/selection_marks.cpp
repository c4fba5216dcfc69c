/*
 * Draws the marks of a selected object as unfilled outlines. Both drawing functions take their
 * geometry from FrameAt and their colour from SelectionArgb, through a pen two units wide.
 * DrawSelectionFrame strokes the frame and then passes on to DrawHandles, which can also be called
 * alone; each restores the painter state it changes.
 */
#include "folvane/document/drawing/selection_marks.h"

#include <QPainter>
#include <QPen>
#include <QPoint>

namespace folvane {

namespace {

void drawSquare(QPainter& graphics, int32_t l, int32_t t, int32_t r, int32_t b) {
    // The first corner is repeated as a fifth point because drawPolyline does not close its line.
    const QPoint outline[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    graphics.drawPolyline(outline, 5);
}

QPen framePen(const PRIM& prim) {
    QPen pen(QColor::fromRgba(SelectionArgb(prim)));
    pen.setWidthF(2.0);
    return pen;
}

} // namespace

uint32_t SelectionArgb(const PRIM& prim) {
    // The group is tested first, so a grouped object is opaque magenta even under LOCK_FULL.
    if (prim.groupId != 0) {
        return 0xFFFF00FF;
    }
    switch (prim.lock) {
    case LOCK_FULL:
        return 0x40FF0000;
    case LOCK_MOVE:
        return 0x80FF0000;
    default:
        return 0xFFFF0000;
    }
}

void DrawSelectionFrame(QPainter& graphics, const PRIM& prim, float zoom, bool cornerOnly,
                        bool multiple) {
    const SelectionFrame f = prim.FrameAt(zoom);
    graphics.save();
    graphics.setPen(framePen(prim));
    graphics.setBrush(Qt::NoBrush);
    drawSquare(graphics, f.left, f.top, f.right, f.bottom);
    graphics.restore();
    DrawHandles(graphics, prim, zoom, cornerOnly, multiple);
}

void DrawHandles(QPainter& graphics, const PRIM& prim, float zoom, bool cornerOnly, bool multiple) {
    if (multiple) {
        return;
    }
    const SelectionFrame f = prim.FrameAt(zoom);
    graphics.save();
    graphics.setPen(framePen(prim));
    graphics.setBrush(Qt::NoBrush);
    if (cornerOnly) {
        // A square of side 6 centred on the frame's bottom right corner.
        drawSquare(graphics, f.right - 3, f.bottom - 3, f.right + 3, f.bottom + 3);
    } else {
        HandleSquare squares[8];
        const int n = HandleSquares(f, squares);
        for (int i = 0; i < n; ++i) {
            drawSquare(graphics, squares[i].left, squares[i].top, squares[i].right,
                       squares[i].bottom);
        }
    }
    graphics.restore();
}

} // namespace folvane
