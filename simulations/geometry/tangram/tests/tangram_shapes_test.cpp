/*
 * Checks single tangram pieces without a window or board: their turns, centres, colours, drawing
 * calls and hit tests, and at the end the segment test that stands on its own. Pieces start from
 * the engine's start shapes, and results are compared with exact pixel coordinates, so a different
 * rounding in the engine shows up here. The tests share no state. The larger ones loop over a
 * table of named cases and put the name into the failure message.
 */
#include "simulations/geometry/tangram/engine/tangram_play.h"
#include "simulations/geometry/tangram/engine/tangram_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace simulations::tangram {
namespace {

// SetVertices also makes these points the base shape, which turns start from and Reset goes back
// to.
CTangramPiece StartPiece(int index) {
    CTangramPiece piece;
    piece.SetVertices(StartShape(index));
    return piece;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// At 45.5 degrees the parallelogram's offset (23, -67) becomes x = (23 + 67) * 100 / 143 = 62 and
// y = (23 - 67) * 100 / 143 = -30, both truncated, so vertex 0 lands on (417, 163). An exact 45
// would give 63 in x.
TEST(TangramPieceTest, TurnsSnapToTheirWindowsAndKeepTheBaseShape) {
    struct Case {
        const char* name;
        int piece;
        // The steps add up to one angle applied to the base shape, so rounding does not pile up:
        // 10, 20 and 15.5 end where a single 45.5 does.
        std::vector<double> steps; // degrees, added one after the other
        // Outside the snap windows the expected values need each product truncated before the sum:
        // at 50 degrees x is 14 + 51 = 65 and y is 17 - 43 = -26, giving (420, 167). Truncating
        // the sum would give 66 in x.
        PiecePoint vertex0;
    };
    // The parallelogram's centre is (355, 193), its vertex 0 (23, -67) from it;
    // the centre triangle's centre (318, 216), its vertex 0 (15, -45) from it.
    const Case cases[] = {
        {"parallelogram at 45.5: the 100/143 form, not an exact 45",
         kParallelogram,
         {45.5},
         {417, 163}},
        {"the same in three steps", kParallelogram, {10, 20, 15.5}, {417, 163}},
        {"back and forth", kParallelogram, {120, -74.5}, {417, 163}},
        {"225 as 45", kParallelogram, {225}, {417, 163}},
        {"-45", kParallelogram, {-45.5}, {325, 131}},
        {"91.5 snaps to a right angle", kParallelogram, {91.5}, {422, 216}},
        {"270", kParallelogram, {270}, {288, 170}},
        {"-90 as 270", kParallelogram, {-88.5}, {288, 170}},
        {"181", kParallelogram, {181}, {332, 260}},
        {"-1.5 is still the start", kParallelogram, {-1.5}, {378, 126}},
        {"360.5 is not snapped", kParallelogram, {360.5}, {377, 127}},
        {"50 takes the general row", kParallelogram, {50}, {420, 167}},
        {"a triangle at 45.5 takes the general row", 4, {45.5}, {360, 195}},
        {"a triangle at 2.5 too", 4, {2.5}, {333, 172}},
    };
    // The window around the start does not repeat after a full turn: -1.5 gives the start shape,
    // but 360.5 goes through the cosine, where 23 shrinks to 22 and x ends at 377 instead of 378.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTangramPiece piece = StartPiece(c.piece);
        double total = 0;
        for (double step : c.steps) {
            piece.Rotate(Radians(step));
            total += step;
        }
        EXPECT_EQ(piece.vertices()[0], c.vertex0);
        // The tolerance covers only the rounding of the summed radians. 225 degrees must stay 225
        // here, although vertex 0 lands where it does for 45.
        EXPECT_NEAR(piece.angle(), Radians(total), 1e-12) << "the angle is kept unreduced";
        // The closing point repeats vertex 0, so it has to follow each turn.
        EXPECT_EQ(piece.closedVertices().back(), piece.vertices()[0]);
        EXPECT_EQ(piece.baseVertices()[0], StartShape(c.piece)[0]);
    }
}

TEST(TangramPieceTest, ATurnIsAboutTheCurrentCentreAndDoesNotMoveIt) {
    CTangramPiece piece = StartPiece(kSquare); // centre (288, 261)
    // Vertex 0 lies 45 left of the centre. The move takes the centre to (188, 311), and the
    // quarter turn then puts the vertex 45 above it, at (188, 266).
    piece.Move(-100, 50);
    piece.Rotate(Radians(90));
    const std::vector<PiecePoint> expected = {{188, 266}, {143, 311}, {188, 356}, {233, 311}};
    EXPECT_EQ(std::vector<PiecePoint>(piece.vertices().begin(), piece.vertices().end()), expected);
    EXPECT_EQ(piece.centroid(), (PiecePoint{188, 311}));
    EXPECT_EQ(piece.bounds(), (PieceRect{143, 266, 233, 356}));
    // A handle reaches 7 to each side of its vertex: vertex 1 at (143, 311) gives 136 to 150 and
    // 304 to 318.
    EXPECT_EQ(piece.handles()[1], (PieceRect{136, 304, 150, 318}));

    // Reset undoes the move as well as the turn, because neither of them touches the base shape.
    piece.Reset();
    EXPECT_EQ(piece.vertices()[0], StartShape(kSquare)[0]);
    EXPECT_EQ(piece.angle(), 0);
}

TEST(TangramPieceTest, VerticesAreThreeOrFourAndTheCentreFollowsThePiecesRule) {
    CTangramPiece piece;
    const PiecePoint five[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    // A refused count returns -1 and leaves the piece empty, and an empty piece contains no point.
    EXPECT_EQ(piece.SetVertices(std::span(five, 2)), -1);
    EXPECT_EQ(piece.SetVertices(five), -1);
    EXPECT_EQ(piece.count(), 0);
    EXPECT_FALSE(piece.ContainsPoint(0, 0));

    // A triangle's centre is the truncated mean; a quadrilateral's the
    // midpoint of vertices 0 and 2, shifted (so rounded down).
    const PiecePoint triangle[] = {{-7, 10}, {0, 0}, {0, -1}};
    // The x sum is -7: truncating a third of it gives -2, where rounding down would give -3.
    EXPECT_EQ(piece.SetVertices(triangle), 3);
    EXPECT_EQ(piece.centroid(), (PiecePoint{-2, 3}));
    EXPECT_EQ(piece.baseCentre(), piece.centroid());
    const PiecePoint quad[] = {{-3, 5}, {0, 0}, {0, 0}, {0, 0}};
    // Here the rule differs: -3 shifted right by one is -2, where a truncating division would give
    // -1.
    EXPECT_EQ(piece.SetVertices(quad), 4);
    EXPECT_EQ(piece.centroid(), (PiecePoint{-2, 2}));
}

TEST(TangramPieceTest, ColoursShapeAndDrawModes) {
    CTangramPiece piece = StartPiece(2);
    EXPECT_EQ(piece.fillColor(), 0xFFFFFFu);
    EXPECT_EQ(piece.frameColor(), 0u);
    piece.SetFillColor(PaletteRgb(255, 0, 0));
    // Red sits in the lowest byte of a ColorRef, so its complement reads 0xFFFF00. The mask leaves
    // the top byte out of the comparison.
    EXPECT_EQ(piece.frameColor() & 0xFFFFFF, 0xFFFF00u) << "the complement of red: cyan";
    piece.Rotate(Radians(90));
    // A new shape starts afresh: the turn and the red fill are dropped, and the base shape is
    // replaced too.
    piece.SetShape(StartShape(0));
    EXPECT_EQ(piece.angle(), 0);
    EXPECT_EQ(piece.fillColor(), kPaletteWhite);
    EXPECT_EQ(piece.frameColor(), kPaletteBlack);
    EXPECT_EQ(piece.baseVertices()[1], (PiecePoint{378, 126}));

    // Keeps the order and sizes of the calls; colours are ignored, as the checks above cover them.
    struct Recorder : PieceSurface {
        std::vector<std::string> calls;
        void Polygon(std::span<const PiecePoint> v, ColorRef, ColorRef) override {
            calls.push_back("polygon " + std::to_string(v.size()));
        }
        void DottedOutline(std::span<const PiecePoint> v) override {
            calls.push_back("dotted " + std::to_string(v.size()));
        }
        void Ellipse(const PieceRect& box, ColorRef, ColorRef) override {
            calls.push_back("ellipse " + std::to_string(box.right - box.left));
        }
    } surface;
    // Handles mode draws the polygon first and then one ellipse per vertex, so the handles lie on
    // top.
    piece.SetDrawMode(DRAW_HANDLES);
    piece.Draw(surface);
    EXPECT_EQ(piece.drawMode(), DRAW_NORMAL) << "drawing resets the stored mode";
    // The dotted outline gets four points for a triangle, since its first point is repeated at the
    // end.
    piece.Draw(surface, DRAW_DOTTED);
    // 7 is drawn like the normal mode, as a plain polygon.
    piece.SetDrawMode(7);
    piece.Draw(surface);
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"polygon 3", "ellipse 14", "ellipse 14",
                                                       "ellipse 14", "dotted 4", "polygon 3"}));
}

// Sides on the left and top count as inside, while the greatest x and the bottom edge do not.
TEST(TangramPieceTest, PointsInsideNearAndOutside) {
    const CTangramPiece top = StartPiece(0);     // (198, 126), (378, 126), (288, 216)
    const CTangramPiece square = StartPiece(10); // (243, 261), (288, 306), (333, 261), (288, 216)
    struct Case {
        const char* name;
        const CTangramPiece& piece;
        PiecePoint p;
        bool inside;
    };
    // The square's upper left side runs where x + y = 504: (265, 239) lies on it and is inside,
    // (264, 239) sums to 503 and is out.
    const Case cases[] = {
        {"inside", top, {300, 130}, true},
        {"on the top side", top, {288, 126}, true},
        {"on the greatest x", top, {378, 126}, false},
        {"beyond a slanted side", top, {210, 200}, false},
        {"the lowest vertex lies on the bottom edge", top, {288, 216}, false},
        {"centre of the square", square, {288, 261}, true},
        {"on a slanted side of the square", square, {265, 239}, true},
        {"just outside it", square, {264, 239}, false},
        {"the square's greatest x", square, {333, 261}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.piece.ContainsPoint(c.p.x, c.p.y), c.inside) << c.name;

    // Within sqrt(175) of vertex (198, 126), whether inside the piece or not.
    EXPECT_TRUE(top.IsNearVertex(198 + 13, 126 + 1));
    // The squared distance is 13 * 13 + 1 = 170, within 175; the next check has 169 + 9 = 178 and
    // fails.
    EXPECT_TRUE(top.IsNearVertex(198 - 13, 126 - 1));
    EXPECT_FALSE(top.IsNearVertex(198 + 13, 126 + 3));
    // This point is inside the piece, but its nearest vertex is 45 away.
    EXPECT_FALSE(top.IsNearVertex(288, 171));
}

TEST(TangramPieceTest, OnlyCrossingSidesOverlap) {
    // The table below keeps a span of this piece's vertices, so the piece must outlive the loop
    // and not move again.
    CTangramPiece moved = StartPiece(4);
    moved.Move(10, 0);
    const PiecePoint insideTheSquare[] = {{280, 250}, {296, 250}, {288, 270}};
    const PiecePoint line[] = {{0, 0}, {1, 1}};
    struct Case {
        const char* name;
        int piece;
        std::span<const PiecePoint> other;
        bool overlaps;
    };
    // The small triangle crosses no side of the square; its hit comes from the square's diagonal,
    // and must come out the same whichever piece is asked.
    const Case cases[] = {
        {"sharing a side", 0, StartShape(1), false},
        {"touching at a vertex", 2, StartShape(3), false},
        {"the square and the triangles around it", 10, StartShape(1), false},
        {"the centre triangle beside the parallelogram", 4, StartShape(11), false},
        {"the centre triangle pushed into it", kParallelogram, moved.vertices(), true},
        {"inside the square, across its diagonal", 10, insideTheSquare, true},
        {"the same seen from the triangle", -1, StartShape(10), true},
        {"two points are no piece", 10, line, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTangramPiece piece;
        if (c.piece < 0)
            piece.SetVertices(insideTheSquare);
        else
            piece = StartPiece(c.piece);
        EXPECT_EQ(piece.Overlaps(c.other), c.overlaps);
    }

    struct Segments {
        const char* name;
        PiecePoint p1, p2, q1, q2;
        bool cross;
    };
    // Only a crossing within both segments counts; touching ends and shared lines do not, which
    // lets pieces lie side by side. The far case needs products such as 200000 * 200000 = 4e10,
    // too large for 32 bits.
    const Segments segments[] = {
        {"an X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"a T", {0, 0}, {10, 0}, {5, 0}, {5, 10}, false},
        {"one line, overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        {"a shared end", {0, 0}, {10, 10}, {10, 10}, {20, 0}, false},
        {"apart", {0, 0}, {10, 10}, {11, 0}, {20, 5}, false},
        {"far coordinates",
         {-100000, -100000},
         {100000, 100000},
         {-100000, 100000},
         {100000, -100000},
         true},
    };
    for (const Segments& s : segments)
        EXPECT_EQ(SegmentsCross(s.p1, s.p2, s.q1, s.q2), s.cross) << s.name;
}

} // namespace
} // namespace simulations::tangram
