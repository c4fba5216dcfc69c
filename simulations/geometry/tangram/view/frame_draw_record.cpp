/*
 * Keeps the drawing calls of a frame's pieces in layers, so that a new frame repaints only what
 * differs from the last one. Record fills a layer, ChangedArea compares the layers with those of
 * the last frame and grows the area, and DrawOver restores the background there and replays the
 * calls that touch it. The last two both rely on Extent covering all pixels a call can paint.
 */
#include "simulations/geometry/tangram/view/frame_draw_record.h"

#include "simulations/geometry/tangram/view/tangram_tools.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace simulations::tangram {

namespace {

// Wider than any pen of the calls: 1-pixel pens on integer points.
constexpr int kPenMargin = 2;

// Takes the calls of one piece's Draw into a layer.
class RecordingSurface : public PieceSurface {
public:
    // Recording replaces the layer's earlier calls; Add clears each slot when it is taken again.
    explicit RecordingSurface(FrameLayer& layer) : m_layer(layer) { m_layer.count = 0; }
    void Polygon(std::span<const PiecePoint> vertices, ColorRef frame, ColorRef fill) override {
        FrameOp& op = Add(FrameOp::kPolygon, vertices);
        op.frame = frame;
        op.fill = fill;
    }
    void DottedOutline(std::span<const PiecePoint> closedVertices) override {
        Add(FrameOp::kDotted, closedVertices);
    }
    void Ellipse(const PieceRect& box, ColorRef frame, ColorRef fill) override {
        FrameOp& op = Add(FrameOp::kEllipse, {});
        op.box = box;
        op.frame = frame;
        op.fill = fill;
    }

private:
    // The points are copied, so the record stays as it was when the piece moves later. Clearing
    // the slot first keeps colours or a box of an earlier call out of the new one. Points beyond
    // the slot's capacity are dropped.
    FrameOp& Add(FrameOp::Kind kind, std::span<const PiecePoint> points) {
        FrameOp& op = m_layer.ops[static_cast<std::size_t>(m_layer.count++)];
        op = FrameOp{};
        op.kind = kind;
        op.count = static_cast<std::uint8_t>(std::min(points.size(), op.points.size()));
        std::copy_n(points.begin(), op.count, op.points.begin());
        return op;
    }

    FrameLayer& m_layer;
};

QPolygon PolygonOf(const FrameOp& op) {
    QPolygon polygon;
    polygon.reserve(op.count);
    for (int i = 0; i < op.count; ++i)
        polygon << QPoint(op.points[i].x, op.points[i].y);
    return polygon;
}

// With GDI's outline rules: a shape's box leaves out its right and bottom
// edges.
void Draw(QPainter& painter, const FrameOp& op) {
    // The painter keeps its pen and brush between calls, so each case sets both.
    switch (op.kind) {
    case FrameOp::kPolygon:
        painter.setPen(QPen(QColor(ToRgb(op.frame)), 1));
        painter.setBrush(QColor(ToRgb(op.fill)));
        painter.drawPolygon(PolygonOf(op));
        break;
    case FrameOp::kDotted:
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A polyline does not close itself; the recorded points already end with the first one.
        painter.drawPolyline(PolygonOf(op));
        break;
    case FrameOp::kEllipse:
        painter.setPen(QPen(QColor(ToRgb(op.frame)), 1));
        painter.setBrush(QColor(ToRgb(op.fill)));
        // Qt's 1-pixel outline adds one pixel to the size: a box from 136 to 150 gets width 13 and
        // covers 136 to 149.
        painter.drawEllipse(QRect(op.box.left, op.box.top, op.box.right - op.box.left - 1,
                                  op.box.bottom - op.box.top - 1));
        break;
    }
}

void AddExtents(QRegion& area, const FrameLayer& layer) {
    for (int i = 0; i < layer.count; ++i)
        area += layer.ops[static_cast<std::size_t>(i)].Extent();
}

} // namespace

// For points (198, 126), (378, 126) and (288, 216) this gives 196 to 380 across and 124 to 218
// down, both ends included.
QRect FrameOp::Extent() const {
    if (kind == kEllipse)
        return QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom))
            .adjusted(-kPenMargin, -kPenMargin, kPenMargin, kPenMargin);
    // An empty rectangle adds nothing to a region and touches none.
    if (count == 0)
        return {};
    int left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom))
        .adjusted(-kPenMargin, -kPenMargin, kPenMargin, kPenMargin);
}

void FrameDrawRecord::Record(int layer, const CTangramPiece& piece, int mode) {
    RecordingSurface surface(m_layers[static_cast<std::size_t>(layer)]);
    piece.Draw(surface, mode);
}

QRegion FrameDrawRecord::ChangedArea(const FrameDrawRecord& last, QRegion changed,
                                     const QRect& bounds) const {
    for (int i = 0; i < kLayers; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (m_layers[index] == last.m_layers[index])
            continue;
        // The old extents are needed to wipe the piece from its former place, the new ones to show
        // it.
        AddExtents(changed, last.m_layers[index]);
        AddExtents(changed, m_layers[index]);
    }
    changed &= bounds;
    // Until every call that touches the area lies inside it.
    for (bool grown = !changed.isEmpty(); grown;) {
        grown = false;
        for (const FrameLayer& layer : m_layers) {
            for (int i = 0; i < layer.count; ++i) {
                // Clipping to the bounds keeps the grown area inside them too.
                const QRect extent = layer.ops[static_cast<std::size_t>(i)].Extent() & bounds;
                // The second test ends the loop: an extent already covered no longer counts as
                // growth, so each further pass must have covered at least one more call.
                if (changed.intersects(extent) && !QRegion(extent).subtracted(changed).isEmpty()) {
                    // DrawOver paints a touching call whole and sets no clip. If part of it stayed
                    // outside the area, it would paint over later layers there that are not
                    // redrawn.
                    changed += extent;
                    grown = true;
                }
            }
        }
    }
    return changed;
}

// Outside the area the target must still hold the last frame, since nothing is painted there.
void FrameDrawRecord::DrawOver(QImage& target, const QImage& picture, const QRegion& area) const {
    if (area.isEmpty())
        return;
    QPainter painter(&target);
    // Source mode replaces the old pixels outright, even where the picture is transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : area)
        painter.drawImage(rect.topLeft(), picture, rect);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Layers are replayed from the first to the last, so later ones end up on top.
    for (const FrameLayer& layer : m_layers)
        for (int i = 0; i < layer.count; ++i) {
            const FrameOp& op = layer.ops[static_cast<std::size_t>(i)];
            if (area.intersects(op.Extent()))
                Draw(painter, op);
        }
}

} // namespace simulations::tangram
