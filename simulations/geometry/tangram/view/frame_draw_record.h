#pragma once
// The pieces' part of a board frame: every drawing call over the picture, in
// stacking order, kept from one frame to the next so that a frame redraws
// only where it differs from the one before.
//
// A changed area is grown until every call that touches it lies inside it.
// The picture restored there and the calls that touch it drawn again, in
// order and unclipped, then give exactly the pixels a whole redraw gives:
// each pixel of the area gets the picture and every call over it, and no
// call reaches outside.

#include "simulations/geometry/tangram/engine/tangram_shapes.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cstdint>

namespace simulations::tangram {

// One drawing call, as a PieceSurface receives it.
struct FrameOp {
    enum Kind : std::uint8_t { kPolygon, kDotted, kEllipse };
    Kind kind = kPolygon;
    std::uint8_t count = 0; // points used
    std::array<PiecePoint, CTangramPiece::kMaxVertices + 1> points{};
    PieceRect box;
    ColorRef frame = 0;
    ColorRef fill = 0;
    friend bool operator==(const FrameOp&, const FrameOp&) = default;

    // The pixels the call may touch (its 1-pixel pens included).
    QRect Extent() const;
};

// The calls of one piece: its polygon and up to four handles, or a ghost's
// dotted outline.
struct FrameLayer {
    std::array<FrameOp, 1 + CTangramPiece::kMaxVertices> ops{};
    int count = 0;
    friend bool operator==(const FrameLayer& a, const FrameLayer& b) {
        return a.count == b.count &&
               std::equal(a.ops.begin(), a.ops.begin() + a.count, b.ops.begin());
    }
};

class FrameDrawRecord {
public:
    // The seven pieces in drawing order, the selected piece once more on
    // top with its handles, and the two ghosts.
    static constexpr int kLayers = 10;

    // The layer's calls: what the piece draws in that mode.
    void Record(int layer, const CTangramPiece& piece, int mode);
    void Clear(int layer) { m_layers[static_cast<std::size_t>(layer)].count = 0; }

    // Where this frame differs from `last`, with `changed` (picture changes)
    // added, grown as the header says, within `bounds`.
    QRegion ChangedArea(const FrameDrawRecord& last, QRegion changed, const QRect& bounds) const;
    // The picture copied into the target over the area, then every call
    // that touches the area.
    void DrawOver(QImage& target, const QImage& picture, const QRegion& area) const;

private:
    std::array<FrameLayer, kLayers> m_layers{};
};

} // namespace simulations::tangram
