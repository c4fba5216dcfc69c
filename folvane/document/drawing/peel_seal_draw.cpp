// Drawing a peel seal: the card with its dog-ear, its text or the hint of
// an empty one, and the handles of a selected one. An opened seal is left
// out of output.

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/selection_marks.h"

#include <QPainter>
#include <QPen>

namespace folvane {

namespace {

// Draws a seal from back to front: the filled card, the text or hint clipped to the box, the
// outline, then the handles. All of it uses the object's box at the zoom, under one world
// transform that has to stay in force until the handles are drawn. While editing, an opened seal
// looks the same as a closed one.
constexpr float kSealHintPoints = 12.0f;

} // namespace

void DrawObject(const PRIM_LABEL& seal, RenderTarget& target, const DrawParams& params) {
    if (!target.graphics || (params.output && seal.opened)) {
        return;
    }
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    const QRectF box = ObjectBox(seal.prim, z);
    const float L = static_cast<float>(box.x());
    const float T = static_cast<float>(box.y());
    const float W = static_cast<float>(box.width());
    const float H = static_cast<float>(box.height());
    // The ear is worked out from the zoomed size. The fill and the outline must share it, or the
    // lines would leave the edge of the card.
    const FloatPoint ear = PRIM_LABEL::DogEar(W, H);

    const ScopedWorldTransform world(g, ObjectWorldTransform(seal.prim, seal.transform, z));
    const QPointF card[6] = {{L + ear.x, T}, {L + W, T},     {L + W, T + H},
                             {L, T + H},     {L, T + ear.y}, {L + ear.x, T}};
    g.setPen(Qt::NoPen);
    g.setBrush(ColorFromRef(seal.fillColour));
    g.drawPolygon(card, 6);
    g.setBrush(Qt::NoBrush);

    const int align = Qt::AlignCenter | Qt::TextWordWrap;
    // The clip has to end before the outline is drawn: its pen straddles the edge of the box, and
    // the outer half would be cut off.
    g.save();
    g.setClipRect(box, Qt::IntersectClip); // text stays inside its box
    if (!seal.Text().empty()) {
        g.setFont(CardFont(seal, z, seal.fontSize));
        g.setPen(ColorFromRef(seal.textColour));
        g.drawText(box, align, ToQString(seal.Text()));
    } else if (!params.output) {
        g.setFont(CardFont(seal, z, kSealHintPoints));
        g.setPen(QColor::fromRgba(kEmptyCardHintArgb));
        g.drawText(box, align, ToQString(kEmptyTextHint));
    }
    g.restore();

    // The first six points repeat the card; the last two draw the flap inside the cut corner.
    const QPointF outline[8] = {
        {L + ear.x, T}, {L + W, T},     {L + W, T + H},         {L, T + H},
        {L, T + ear.y}, {L + ear.x, T}, {L + ear.x, T + ear.y}, {L, T + ear.y}};
    g.setPen(QPen(ColorFromRef(seal.lineColour), 1.0));
    g.drawPolyline(outline, 8);

    if (seal.prim.selected && seal.prim.inUse && !params.output) {
        DrawHandles(g, seal.prim, z, params.cornerOnly, params.multiple);
    }
}

} // namespace folvane
