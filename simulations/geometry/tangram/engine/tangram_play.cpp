/*
 * Tries a dragged or turned placement on a ghost before the piece itself changes. Drag and Turn
 * copy the piece to the ghost of its kind, move or turn the copy, and ask InsideCanvas and
 * Collides about it; a refused placement leaves the piece as it was. The caller carries a gesture
 * from one message to the next in the last point or start angle it passes by reference. Start
 * shapes and Scatter place pieces without going through Collides.
 */
#include "simulations/geometry/tangram/engine/tangram_play.h"

#include <cmath>
#include <cstdlib>

namespace simulations::tangram {

namespace {

// Rows follow slotOf, not the piece index. A triangle row leaves its fourth point at (0, 0), which
// StartShape cuts off by returning a span of three.
constexpr PiecePoint kStartShapes[7][4] = {
    {{198, 126}, {378, 126}, {288, 216}},             // 0 large triangle (top)
    {{198, 126}, {198, 306}, {288, 216}},             // 1 large triangle (left)
    {{198, 306}, {288, 306}, {243, 261}},             // 2 small triangle (bottom left)
    {{288, 306}, {378, 216}, {378, 306}},             // 3 middle triangle (bottom right)
    {{333, 171}, {333, 261}, {288, 216}},             // 4 small triangle (centre)
    {{243, 261}, {288, 306}, {333, 261}, {288, 216}}, // 10 square
    {{378, 126}, {378, 216}, {333, 261}, {333, 171}}, // 11 parallelogram
};

// Expects a valid index: 10 gives 5 + 0 = 5 and 11 gives 5 + 1 = 6, the last two rows.
int slotOf(int index) {
    return IsTriangleIndex(index) ? index : kTriangleCount + (index - kSquare);
}

// The index Collides takes: quadrilaterals count from 0.
int collisionIndex(int index) {
    return IsTriangleIndex(index) ? index : index - kSquare;
}

} // namespace

std::span<const PiecePoint> StartShape(int index) {
    if (!IsTriangleIndex(index) && !IsQuadrilateralIndex(index))
        return {};
    return {kStartShapes[slotOf(index)], IsTriangleIndex(index) ? 3u : 4u};
}

bool InsideCanvas(std::span<const PiecePoint> vertices) {
    // Testing the vertices is enough because the pieces are convex: no side can reach further out
    // than its ends. An empty span passes.
    for (const PiecePoint& v : vertices)
        if (v.x < 0 || v.x > kCanvasWidth || v.y < 0 || v.y > kCanvasHeight)
            return false;
    return true;
}

int WalkLine(PiecePoint from, PiecePoint to, std::span<PiecePoint> buffer) {
    // Bresenham's walk; the end point is not visited.
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    PiecePoint p = from;
    int n = 0;
    // From (0, 0) to (3, 1) this writes (0, 0), (1, 0) and (2, 1), then stops on reaching the end.
    // Equal ends write nothing, and a full buffer cuts the walk short.
    while (!(p == to) && n < static_cast<int>(buffer.size())) {
        buffer[n++] = p;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            p.y += sy;
        }
    }
    return n;
}

void TangramPieces::SetStartShapes() {
    for (int i = 0; i < kTriangleCount; ++i)
        triangles[i].SetVertices(StartShape(i));
    quadrilaterals[0].SetVertices(StartShape(kSquare));
    quadrilaterals[1].SetVertices(StartShape(kParallelogram));
    triangleGhost().SetVertices(StartShape(4));
    quadrilateralGhost().SetVertices(StartShape(kSquare));
}

// Any index that is neither a triangle nor kSquare gives the parallelogram, so callers must pass a
// valid one.
CTangramPiece& TangramPieces::Piece(int index) {
    return IsTriangleIndex(index) ? triangles[index] : quadrilaterals[index == kSquare ? 0 : 1];
}

const CTangramPiece& TangramPieces::Piece(int index) const {
    return IsTriangleIndex(index) ? triangles[index] : quadrilaterals[index == kSquare ? 0 : 1];
}

CTangramPiece& TangramPieces::GhostFor(int index) {
    return IsTriangleIndex(index) ? triangleGhost() : quadrilateralGhost();
}

void TangramPieces::ResetAll() {
    for (int index : kPieceOrder)
        Piece(index).Reset();
}

bool TangramPieces::Collides(int cx, int cy, std::span<const PiecePoint> vertices, int index) {
    if (vertices.size() == 3) {
        for (int q = 0; q < 2; ++q)
            if (quadrilaterals[q].ContainsPoint(cx, cy) || quadrilaterals[q].Overlaps(vertices))
                return true;
        for (int j = 0; j < kTriangleCount; ++j) {
            if (j == index)
                continue;
            const CTangramPiece& other = triangles[j];
            // The centroid tests work both ways because Overlaps sees only crossing sides: a small
            // triangle lying wholly inside a larger one crosses nothing. The reverse test reads
            // the ghost, not the vertices passed in.
            if (other.ContainsPoint(cx, cy) ||
                triangleGhost().ContainsPoint(other.centroid().x, other.centroid().y) ||
                other.Overlaps(vertices))
                return true;
        }
        return false;
    }
    if (vertices.size() == 4) {
        const CTangramPiece& other = quadrilaterals[index == 0 ? 1 : 0];
        if (other.ContainsPoint(cx, cy) || other.Overlaps(vertices))
            return true;
        for (int j = 0; j < kTriangleCount; ++j)
            if (triangles[j].Overlaps(vertices) || triangles[j].ContainsPoint(cx, cy))
                return true;
    }
    return false;
}

bool TangramPieces::Drag(int index, PiecePoint mouse, PiecePoint& last) {
    CTangramPiece& piece = Piece(index);
    CTangramPiece& ghost = GhostFor(index);
    const int own = collisionIndex(index);
    // The walk runs from the mouse back to the piece, so the first point that fits is the one
    // nearest the mouse. If the mouse has not moved there are no points and the piece stays.
    const int points = WalkLine(mouse, last, m_path);
    const auto fits = [&] {
        return InsideCanvas(ghost.vertices()) &&
               !Collides(ghost.centroid().x, ghost.centroid().y, ghost.vertices(), own);
    };

    ghost.SetCurrentVertices(piece.vertices());
    ghost.Move(mouse.x - last.x, mouse.y - last.y);
    // The ghost's base centre serves as a note of the wanted position while the loop below reuses
    // the ghost for trials. Turn is not misled by it, since SetShape computes the base centre
    // afresh.
    ghost.setBaseCentre(ghost.centroid()); // where the mouse wants the piece
    const bool blocked = !fits();

    for (int k = 0; k < points; ++k) {
        const PiecePoint p = m_path[k];
        // Each trial starts again from the piece, as p - last is the whole offset and not a step
        // from the previous trial.
        ghost.SetCurrentVertices(piece.vertices());
        ghost.Move(p.x - last.x, p.y - last.y);
        if (!fits())
            continue;
        if (IsTriangleIndex(index))
            piece.Move(p.x - last.x, p.y - last.y);
        else
            piece.SetCurrentVertices(ghost.vertices());
        // Must change together with the piece, or the next message would apply the same offset
        // twice. When no point fits, both stay.
        last = p;
        break;
    }
    // Puts the ghost back at the mouse after the trials, so that a blocked drag can show it there.
    ghost.Move(ghost.baseCentre().x - ghost.centroid().x,
               ghost.baseCentre().y - ghost.centroid().y);
    return blocked;
}

bool TangramPieces::Turn(int index, PiecePoint mouse, double& startAngle) {
    CTangramPiece& piece = Piece(index);
    CTangramPiece& ghost = GhostFor(index);
    const PiecePoint c = piece.centroid();
    const double theta = std::atan2(mouse.y - c.y, mouse.x - c.x);
    const double delta = theta - startAngle;
    // The order matters: SetShape supplies the base shape and centre but zeroes the angle and
    // places the ghost at the base, so the placement and the angle are copied after it.
    ghost.SetShape(piece.baseVertices());
    ghost.SetCurrentVertices(piece.vertices());
    ghost.setAngle(piece.angle());
    ghost.Rotate(delta);
    if (!InsideCanvas(ghost.vertices()) ||
        Collides(ghost.centroid().x, ghost.centroid().y, ghost.vertices(), collisionIndex(index)))
        return true;
    // A turn that does not fit keeps the old start angle, so the piece
    // catches up once the mouse reaches a free direction.
    piece.Rotate(delta);
    startAngle = theta;
    return false;
}

std::array<PiecePoint, 9> TangramPieces::ScatterSlots() {
    return {{{100, 100},
             {100, 220},
             {100, 340},
             {290, 100},
             {290, 220},
             {290, 340},
             {480, 100},
             {480, 220},
             {480, 340}}};
}

void TangramPieces::Scatter(const std::function<int()>& rand) {
    const std::array<PiecePoint, 9> slots = ScatterSlots();
    std::array<bool, 9> taken{};
    taken[4] = true;
    for (int i = 0; i < kTriangleCount; ++i) {
        int r = 0;
        do {
            // Gives 0 to 7, so slot 8 never goes to a triangle. The five triangles take five of
            // the seven slots open to them, which leaves slot 8 and two others for the
            // quadrilaterals. The loop draws again until it hits a free slot.
            r = rand() % 8;
        } while (r < 0 || taken[r]);
        CTangramPiece& t = triangles[i];
        t.Move(slots[r].x - t.centroid().x, slots[r].y - t.centroid().y);
        taken[r] = true;
    }
    int q = 0;
    for (int s = 8; s >= 0 && q < 2; --s) {
        if (taken[s])
            continue;
        CTangramPiece& piece = quadrilaterals[q];
        const int dx = slots[s].x - piece.centroid().x;
        const int dy = slots[s].y - piece.centroid().y;
        piece.Move(dx, dy);
        bool onTriangle = false;
        for (int i = 0; i < kTriangleCount && !onTriangle; ++i)
            for (const PiecePoint& v : piece.vertices())
                onTriangle = onTriangle || triangles[i].ContainsPoint(v.x, v.y);
        if (onTriangle) {
            // Undoes the trial move before the next lower slot is tried. A slot refused for the
            // square is not offered to the parallelogram, as s only counts down.
            piece.Move(-dx, -dy);
            continue;
        }
        taken[s] = true;
        ++q;
    }
}

} // namespace simulations::tangram
