/*
 * Builds the pens for outlines and selections and draws the small square mark.
 */
#include "folvane/document/drawing/figure_helpers.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/selection_marks.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace folvane {

QPen OutlinePen(uint32_t colorRef, double width) {
    QPen pen(ColorFromRef(colorRef));
    // Widths come from files: a damaged one must not ask for an absurd pen.
    constexpr double kWidest = 4096.0;
    // Negative widths become 0, which Qt draws as a one-pixel line; NaN or infinity becomes 1.
    pen.setWidthF(std::isfinite(width) ? std::clamp(width, 0.0, kWidest) : 1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPen SelectionPen(const PRIM& prim, double width) {
    QPen pen(QColor::fromRgba(SelectionArgb(prim)));
    pen.setWidthF(width);
    return pen;
}

void DrawMarkSquare(QPainter& graphics, QPointF centre) {
    const double x = centre.x();
    const double y = centre.y();
    // The first corner is repeated because a polyline does not close itself. The 6-unit side takes
    // no account of the zoom.
    const QPointF square[5] = {
        {x - 3, y - 3}, {x + 3, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}, {x - 3, y - 3}};
    graphics.drawPolyline(square, 5);
}

} // namespace folvane
