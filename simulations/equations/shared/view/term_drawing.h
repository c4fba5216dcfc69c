#pragma once
// Terms drawn glyph by glyph from the glyph sheet, and measured by the same
// walk without drawing. A pen position is the top-left corner of a glyph
// cell, y growing downwards; each call returns where the pen stands after
// the term, so that a composite term lays its children out one after
// another. Fractions stack their parts around a bar; exponents and powers of
// X are set small and 4 pixels higher.

#include "simulations/equations/engine/exp.h"

#include "simulations/common/rle_bitmap.h"

#include <QImage>
#include <QPoint>
#include <QRect>

namespace simulations::equations {

// The resources of both programs.
enum ResourceId : int {
    IDR_EDITOR_SKIN = 107,   // RLEFILE, 580 by 577
    IDR_GLYPH_SHEET = 108,   // RLEFILE, 520 by 60
    IDB_PREVIOUS_PAGE = 137, // BITMAP, the slot dialog's page buttons
    IDB_NEXT_PAGE = 138,
};

// The process-wide glyph sheet (a gap of 3 pixels after a normal glyph) and
// the editor's skin; the view loads them at its first update.
common::CRleBitmap& GlyphSheet();
common::CRleBitmap& EditorSkin();

// Draws the term onto the surface with the pen at pen; fraction bars in
// black. Returns the end point.
QPoint DrawTerm(const common::CRleBitmap& glyphs, QImage& surface, const CExp& term, QPoint pen);
// The same walk: unites every glyph box and each fraction's bar box into
// *box (which the caller starts empty) and returns the same end point.
QPoint MeasureTerm(const common::CRleBitmap& glyphs, const CExp& term, QPoint pen, QRect* box);

// The bar of a fraction of width w whose pen stands at (x, y).
inline QRect FractionBarBox(int x, int y, int w) {
    return QRect(x, y + 7, w, 1);
}

} // namespace simulations::equations
