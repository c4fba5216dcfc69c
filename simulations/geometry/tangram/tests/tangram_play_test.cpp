#include "simulations/geometry/tangram/engine/tangram_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace simulations::tangram {
namespace {

std::vector<PiecePoint> Points(std::span<const PiecePoint> s) {
    return {s.begin(), s.end()};
}

std::vector<PiecePoint> Shifted(std::span<const PiecePoint> s, int dx, int dy) {
    std::vector<PiecePoint> out;
    for (PiecePoint p : s)
        out.push_back({p.x + dx, p.y + dy});
    return out;
}

class TangramPlayTest : public ::testing::Test {
protected:
    TangramPlayTest() { pieces.SetStartShapes(); }
    TangramPieces pieces;
};

TEST_F(TangramPlayTest, TheStartSquareFitsTogetherWithoutCollisions) {
    for (int index : kPieceOrder) {
        SCOPED_TRACE(index);
        const CTangramPiece& p = pieces.Piece(index);
        EXPECT_TRUE(InsideCanvas(p.vertices()));
        if (IsTriangleIndex(index))
            pieces.triangleGhost().SetShape(p.vertices());
        const int own = IsTriangleIndex(index) ? index : index - kSquare;
        EXPECT_FALSE(pieces.Collides(p.centroid().x, p.centroid().y, p.vertices(), own));
    }
    EXPECT_EQ(Points(pieces.triangleGhost().vertices()), Points(pieces.triangles[4].vertices()));
    EXPECT_EQ(Points(pieces.quadrilateralGhost().vertices()),
              Points(pieces.quadrilaterals[0].vertices()));
}

TEST_F(TangramPlayTest, TheCanvasEdgesAreInside) {
    struct Case {
        PiecePoint p;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true},     {{576, 432}, true}, {{577, 10}, false},
                          {{10, 433}, false}, {{-1, 10}, false},  {{10, -1}, false}};
    for (const Case& c : cases) {
        const PiecePoint triangle[] = {{100, 100}, {200, 100}, c.p};
        EXPECT_EQ(InsideCanvas(triangle), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST_F(TangramPlayTest, TheLineWalkRunsFromTheMouseAndLeavesTheLastPointOut) {
    std::array<PiecePoint, kDragPoints> buffer{};
    EXPECT_EQ(WalkLine({3, 3}, {3, 3}, buffer), 0);
    ASSERT_EQ(WalkLine({0, 0}, {5, -2}, buffer), 5);
    EXPECT_EQ(buffer[0], (PiecePoint{0, 0}));
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(buffer[i].x, i);
        EXPECT_LE(std::abs(buffer[i].y - buffer[i - 1].y), 1);
    }
    // A long jump keeps the 100 points nearest the mouse.
    ASSERT_EQ(WalkLine({400, 300}, {250, 300}, buffer), kDragPoints);
    EXPECT_EQ(buffer[0], (PiecePoint{400, 300}));
    EXPECT_EQ(buffer[99], (PiecePoint{301, 300}));
}

// The small triangle at the bottom left, moved down off the square, dragged
// straight up by the mouse. It fits again where it started (touching the
// square and the large triangle) and overlaps them above that.
TEST_F(TangramPlayTest, ADragGoesAsFarAlongThePathAsThePieceFits) {
    struct Case {
        const char* name;
        int startOffset; // below the start shape
        int jump;        // mouse move, upwards
        int endOffset;
        bool ghost;
    };
    const Case cases[] = {
        {"free all the way", 100, 50, 50, false},
        {"into the square: stops at the last free point", 100, 120, 0, true},
        {"the free point is among the 100 nearest the mouse", 20, 100, 0, true},
        {"the free points lie further back: the piece stays", 20, 120, 20, true},
        {"down out of the canvas: as far as the edge", 100, -30, 126, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pieces.SetStartShapes();
        CTangramPiece& small = pieces.triangles[2];
        small.Move(0, c.startOffset);
        pieces.triangleGhost().SetShape(small.vertices());
        PiecePoint last{243, 290 + c.startOffset};
        const PiecePoint mouse{243, last.y - c.jump};
        EXPECT_EQ(pieces.Drag(2, mouse, last), c.ghost);
        EXPECT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, c.endOffset));
        EXPECT_EQ(last.y, 290 + c.endOffset);
        // The ghost shows where the mouse wanted the piece.
        EXPECT_EQ(Points(pieces.triangleGhost().vertices()),
                  Shifted(StartShape(2), 0, c.startOffset - c.jump));
    }
}

TEST_F(TangramPlayTest, AQuadrilateralDragsToo) {
    CTangramPiece& square = pieces.quadrilaterals[0];
    square.Move(0, 100); // below the triangles: free
    pieces.quadrilateralGhost().SetShape(square.vertices());
    PiecePoint last{288, 361};
    EXPECT_FALSE(pieces.Drag(kSquare, {238, 361}, last));
    EXPECT_EQ(Points(square.vertices()), Shifted(StartShape(kSquare), -50, 100));
    // Back, then straight up into its place and beyond: it stops in its
    // start place.
    EXPECT_FALSE(pieces.Drag(kSquare, {288, 361}, last));
    EXPECT_TRUE(pieces.Drag(kSquare, {288, 251}, last));
    EXPECT_EQ(Points(square.vertices()), Shifted(StartShape(kSquare), 0, 0));
}

TEST_F(TangramPlayTest, ATurnIsTakenOnlyWhereItFits) {
    // In the start square every turn runs into the neighbours.
    double start = std::atan2(-45.0, 15.0);
    EXPECT_TRUE(pieces.Turn(4, {333 + 30, 171}, start));
    EXPECT_EQ(Points(pieces.triangles[4].vertices()), Points(StartShape(4)));
    EXPECT_EQ(start, std::atan2(-45.0, 15.0)) << "the start angle waits";

    // Moved 60 down, the small triangle has room for a quarter turn (its
    // centre (243, 351)); the press is at its top vertex.
    CTangramPiece& small = pieces.triangles[2];
    small.Move(0, 60);
    start = std::atan2(321 - 351, 0);
    EXPECT_FALSE(pieces.Turn(2, {273, 351}, start));
    EXPECT_EQ(Points(small.vertices()),
              (std::vector<PiecePoint>{{228, 306}, {228, 396}, {273, 351}}));
    EXPECT_DOUBLE_EQ(start, 0);
    EXPECT_DOUBLE_EQ(small.angle(), std::numbers::pi / 2);
    // At the left edge a second quarter would take a vertex out of the
    // canvas.
    small.Move(-200, 0); // centre (43, 351)
    EXPECT_TRUE(pieces.Turn(2, {43, 371}, start));
    EXPECT_DOUBLE_EQ(small.angle(), std::numbers::pi / 2);
}

TEST_F(TangramPlayTest, APieceLaidOverASmallerOneCollidesThoughNoSidesCross) {
    // Away from the start square, the left large triangle brought over the
    // centre triangle so that the small one lies inside it, touching its
    // sides from within.
    CTangramPiece& small = pieces.triangles[4];
    small.Move(-240, 100); // (93, 271), (93, 361), (48, 316)
    CTangramPiece& ghost = pieces.triangleGhost();
    ghost.SetShape(Shifted(StartShape(1), -150, 100)); // (48, 226), (48, 406), (138, 316)
    EXPECT_FALSE(small.Overlaps(ghost.vertices()));
    EXPECT_TRUE(pieces.Collides(ghost.centroid().x, ghost.centroid().y, ghost.vertices(), 1));
    small.Move(240, -100);
    EXPECT_FALSE(pieces.Collides(ghost.centroid().x, ghost.centroid().y, ghost.vertices(), 1));
}

TEST_F(TangramPlayTest, ScatteringPutsTheTrianglesOnRandomFreeSlots) {
    // A scripted source: the middle slot and taken ones are drawn again.
    std::deque<int> draws = {4, 12, 8, 1, 2, 3, 13};
    pieces.Scatter([&] {
        const int r = draws.front();
        draws.pop_front();
        return r;
    });
    EXPECT_TRUE(draws.empty());
    const auto slots = TangramPieces::ScatterSlots();
    const int expected[] = {0, 1, 2, 3, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pieces.triangles[i].centroid(), slots[expected[i]]) << i;
    EXPECT_EQ(pieces.quadrilaterals[0].centroid(), slots[8]);
    EXPECT_EQ(pieces.quadrilaterals[1].centroid(), slots[7]);

    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        pieces.SetStartShapes();
        std::mt19937 random(seed);
        pieces.Scatter([&] { return static_cast<int>(random() >> 1); });
        std::set<int> used;
        for (int i = 0; i < 5; ++i) {
            const auto at = std::find(slots.begin(), slots.end(), pieces.triangles[i].centroid());
            ASSERT_NE(at, slots.end());
            const int slot = static_cast<int>(at - slots.begin());
            EXPECT_TRUE(slot != 4 && slot != 8) << slot;
            EXPECT_TRUE(used.insert(slot).second) << "slot " << slot << " twice";
        }
        EXPECT_EQ(pieces.quadrilaterals[0].centroid(), slots[8]);
        const CTangramPiece& parallelogram = pieces.quadrilaterals[1];
        const auto at = std::find(slots.begin(), slots.end(), parallelogram.centroid());
        if (at == slots.end()) {
            // It fitted nowhere and kept its place.
            EXPECT_EQ(Points(parallelogram.vertices()), Points(StartShape(kParallelogram)));
            continue;
        }
        EXPECT_FALSE(used.count(static_cast<int>(at - slots.begin())));
        for (const CTangramPiece& t : std::span(pieces.triangles).first(5))
            for (PiecePoint v : parallelogram.vertices())
                EXPECT_FALSE(t.ContainsPoint(v.x, v.y));
    }
}

} // namespace
} // namespace simulations::tangram
