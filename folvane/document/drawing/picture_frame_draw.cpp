// Drawing a picture frame: its picture stretched over its box, the band of
// the frame being drawn on, or the frame of a selected one, or its border.

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/figure_helpers.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/selection_marks.h"

#include <QImage>
#include <QPainter>
#include <QPen>

namespace folvane {

namespace {

// The whole picture stretched into rect (left, top, width, height).
void drawPicture(QPainter& graphics, const PRIM_PICTURE& picture, const QRectF& rect) {
    const QImage pixels = picture.View();
    if (pixels.isNull()) {
        return;
    }
    // The platform that first drew these frames put the pixel centres on
    // whole coordinates and so asked for one pixel less.
    graphics.save();
    if (rect.width() != pixels.width() || rect.height() != pixels.height() ||
        graphics.worldTransform().type() > QTransform::TxTranslate) {
        graphics.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    graphics.drawImage(rect, pixels);
    graphics.restore();
}

} // namespace

void DrawObject(const PRIM_DRAW& frame, RenderTarget& target, const DrawParams& params) {
    if (!target.graphics) {
        return;
    }
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    const QRectF rect = ObjectBox(frame.prim, z);
    const ScopedWorldTransform world(g, ObjectWorldTransform(frame.prim, frame.transform, z));
    drawPicture(g, frame.picture, rect);
    g.setBrush(Qt::NoBrush);
    if (frame.prim.inUse && frame.prim.selected && !params.output) {
        if (frame.editMode) {
            // The band of the drawing target: white under red dashes.
            QPen white(QColor::fromRgba(0xFFFFFFFF));
            white.setWidthF(8.0);
            g.setPen(white);
            g.drawRect(rect.adjusted(-4, -4, 4, 4));
            for (int i = 0; i < 4; ++i) {
                QPen dashes(QColor::fromRgba(0xFFFF0000));
                dashes.setWidthF(1.0);
                dashes.setDashPattern({3, 1});
                dashes.setDashOffset(2.0 * i);
                g.setPen(dashes);
                g.drawRect(rect.adjusted(-i, -i, i, i));
            }
        } else {
            DrawSelectionFrame(g, frame.prim, z, params.cornerOnly, params.multiple);
        }
    } else if (frame.borderOn) {
        g.setPen(OutlinePen(frame.borderColour, static_cast<double>(frame.borderWidth)));
        g.drawRect(rect);
    }
}

} // namespace folvane
