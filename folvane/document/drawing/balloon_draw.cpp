// Drawing a balloon: its outline with the tail, its text inside the box,
// and the marks of a selected one (the tail's tip handle among them).

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/figure_helpers.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/selection_marks.h"

#include <QPainter>
#include <QPolygonF>

namespace folvane {

namespace {

constexpr float kBalloonHintPoints = 11.0f;

// 0 is left, 1 is centred, and any other value, damaged ones included, falls to the right.
int textAlignment(int32_t align) {
    const int horizontal =
        align == 0 ? Qt::AlignLeft : (align == 1 ? Qt::AlignHCenter : Qt::AlignRight);
    return horizontal | Qt::AlignVCenter | Qt::TextWordWrap;
}

} // namespace

// Paints in a fixed order: fill, text, then the line or selection marks, so that the outline stays
// on top. A target without a painter is skipped.
void DrawObject(const PRIM_BALLOON& balloon, RenderTarget& target, const DrawParams& params) {
    if (!target.graphics) {
        return;
    }
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    IntPoint points[PRIM_BALLOON::kOutlineEntries];
    IntPoint tip;
    const int n = balloon.GetOutline(z, points, tip);
    QPolygonF outline;
    for (int i = 0; i < n; ++i) {
        outline << QPointF(points[i].x, points[i].y);
    }

    // Stays in force to the end of the function, so everything below is drawn in the balloon's own
    // coordinates around its centre.
    const ScopedWorldTransform world(g, ObjectWorldTransform(balloon.prim, balloon.transform, z));
    if (n > 0) {
        g.setPen(Qt::NoPen);
        g.setBrush(ColorFromRef(balloon.fillColour));
        g.drawPolygon(outline, Qt::OddEvenFill);
        g.setBrush(Qt::NoBrush);
    }

    const QRectF box = ObjectBox(balloon.prim, z);
    // Leaves a tenth free on each side: a box of 200 by 100 at (-100, -50) gives text 160 by 80 at
    // (-80, -40).
    const QRectF textBox(box.x() + 0.1 * box.width(), box.y() + 0.1 * box.height(),
                         0.8 * box.width(), 0.8 * box.height());
    // Confines the clip to the text; without the restore it would also cut off the outline and
    // handles.
    g.save();
    g.setClipRect(textBox, Qt::IntersectClip);
    // For output an empty balloon takes this branch too, so the editing hint is never printed.
    if (!balloon.Text().empty() || params.output) {
        g.setFont(CardFont(balloon, z, balloon.fontSize));
        g.setPen(ColorFromRef(balloon.textColour));
        g.drawText(textBox, textAlignment(balloon.align), ToQString(balloon.Text()));
    } else {
        g.setFont(CardFont(balloon, z, kBalloonHintPoints));
        g.setPen(QColor::fromRgba(kEmptyCardHintArgb));
        g.drawText(textBox, textAlignment(balloon.align), ToQString(kEmptyTextHint));
    }
    g.restore();

    // An active brush would make the outline calls below fill over the text.
    g.setBrush(Qt::NoBrush);
    // The selection pen replaces the balloon's own line here, and output ignores the selection.
    if (balloon.prim.selected && balloon.prim.inUse && !params.output) {
        g.setPen(SelectionPen(balloon.prim, 2.0));
        if (n > 0) {
            g.drawPolygon(outline);
        }
        DrawHandles(g, balloon.prim, z, params.cornerOnly, params.multiple);
        if (!params.cornerOnly) {
            g.setPen(SelectionPen(balloon.prim, 2.0));
            DrawMarkSquare(g, QPointF(tip.x, tip.y));
        }
    } else if (n > 0) {
        g.setPen(OutlinePen(balloon.lineColour, balloon.lineWidth));
        g.drawPolygon(outline);
    }
}

} // namespace folvane
