#pragma once
// The seven pieces on the canvas and the rules of laying them: no piece
// leaves the canvas or overlaps another, a drag follows the straight path of
// the mouse as far as the piece fits, a turn is taken only where the turned
// piece fits, and a puzzle scatters the pieces over the canvas.

#include "simulations/geometry/tangram/engine/tangram_shapes.h"

#include <array>
#include <functional>
#include <span>

namespace simulations::tangram {

inline constexpr int kCanvasWidth = 576;
inline constexpr int kCanvasHeight = 432;

// Piece indices: 0 to 4 the triangles, 10 the square, 11 the parallelogram.
inline constexpr int kTriangleCount = 5;
inline constexpr int kSquare = 10;
inline constexpr int kParallelogram = 11;
inline constexpr bool IsTriangleIndex(int index) {
    return index >= 0 && index < kTriangleCount;
}
inline constexpr bool IsQuadrilateralIndex(int index) {
    return index == kSquare || index == kParallelogram;
}
// The order pieces are looked for under the mouse: the triangles win,
// although the quadrilaterals are drawn above them.
inline constexpr std::array<int, 7> kPieceOrder = {0, 1, 2, 3, 4, kSquare, kParallelogram};

// The start shapes; together the square of side 180 at (198, 126).
std::span<const PiecePoint> StartShape(int index);

// Every vertex within 0..576 and 0..432, both ends included.
bool InsideCanvas(std::span<const PiecePoint> vertices);

// The points of the straight line from `from` towards `to`, `to` left out,
// as the platform's line walker gives them; at most buffer.size() of them,
// the ones nearest `from`. Returns how many were written.
int WalkLine(PiecePoint from, PiecePoint to, std::span<PiecePoint> buffer);

// At most this many positions are tried per mouse message.
inline constexpr int kDragPoints = 100;

class TangramPieces {
public:
    // Slots 0 to 4 the triangles, 5 the triangle ghost (the dotted outline
    // of a drag); quadrilaterals 0 the square, 1 the parallelogram, 2 the
    // quadrilateral ghost.
    std::array<CTangramPiece, 6> triangles;
    std::array<CTangramPiece, 3> quadrilaterals;

    // Gives all nine pieces their start shapes as base shapes; the ghosts
    // take those of pieces 4 and 10.
    void SetStartShapes();
    CTangramPiece& Piece(int index);
    const CTangramPiece& Piece(int index) const;
    CTangramPiece& GhostFor(int index);
    CTangramPiece& triangleGhost() { return triangles[5]; }
    CTangramPiece& quadrilateralGhost() { return quadrilaterals[2]; }
    // The seven pieces back to their base shapes (the ghosts stay).
    void ResetAll();

    // Whether a piece of `vertices` centred at (cx, cy) would run into
    // another piece. index is the piece's own: 0 to 4 for a triangle, 0 or 1
    // for the square or the parallelogram. The triangle ghost must hold the
    // placement being tested when a triangle is.
    bool Collides(int cx, int cy, std::span<const PiecePoint> vertices, int index);

    // One mouse message of a drag to N; last is where the drag took the
    // piece so far, and becomes where it is now. True when the mouse's
    // position itself does not fit: the ghost then shows it.
    bool Drag(int index, PiecePoint mouse, PiecePoint& last);
    // One mouse message of a turn about the centroid; the start angle moves
    // on with a turn that is taken. True when the turn does not fit.
    bool Turn(int index, PiecePoint mouse, double& startAngle);

    // Moves the pieces onto the nine scatter slots of a puzzle: the
    // triangles on random free slots (the middle one is never used), then
    // the square and the parallelogram on the free slots from the last one
    // down where no triangle holds one of their vertices. rand gives
    // non-negative integers.
    void Scatter(const std::function<int()>& rand);
    // The scatter slots, (100, 100) to (480, 340) in rows of three.
    static std::array<PiecePoint, 9> ScatterSlots();

private:
    std::array<PiecePoint, kDragPoints> m_path{};
};

} // namespace simulations::tangram
