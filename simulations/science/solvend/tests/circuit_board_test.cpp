/*
 * Checks the board layer below the analysis: the part-code tables, the direction helpers, the
 * marks a walk leaves in a cell, and CCircuitBoard::Walk itself. The tests build on each other in
 * that order, since a walk uses closed sides from the table and adds used and closed marks to
 * them. Boards for the walk tests are written in the text notation and loaded with LoadBoard.
 */
#include "simulations/science/solvend/engine/circuit_board.h"
#include "simulations/science/solvend/tests/board_notation.h"

#include <gtest/gtest.h>

#include <vector>

namespace simulations::solvend {
namespace {

using test_support::LoadBoard;

// Expected properties of one part code.
struct PartRow {
    int code;
    // Bit mask of the sides without a connection: 1 left, 2 down, 4 right, 8 up. The corner ┌
    // (code 3) is closed up and left, so it has 8 + 1 = 9.
    int closed;
    double r;
    double v;
    // The code after a quarter turn clockwise; a part that looks the same in each position names
    // itself, as the bulb 22 does.
    int turnsInto;
    // Text id of the part's name, shared by the rotations of a part: 21, 62, 63 and 64 all have
    // 61246. The empty cell has 0.
    int text;
};

// The part-code table, row by row.
const std::vector<PartRow> kParts = {
    {0, 15, 0, 0, 0, 0},         {1, 5, 0, 0, 2, 61241},      {2, 10, 0, 0, 1, 61242},
    {3, 9, 0, 0, 4, 61243},      {4, 12, 0, 0, 6, 61243},     {5, 3, 0, 0, 3, 61243},
    {6, 6, 0, 0, 5, 61243},      {7, 1, 0, 0, 10, 61244},     {8, 4, 0, 0, 9, 61244},
    {9, 2, 0, 0, 7, 61244},      {10, 8, 0, 0, 8, 61244},     {20, 10, 0, 0, 60, 61245},
    {21, 10, 0, 1.5, 62, 61246}, {22, 10, 10, 0, 22, 61247},  {23, 10, 10, 0, 23, 61248},
    {24, 10, 10, 0, 24, 61249},  {25, 10, 10, 0, 25, 61250},  {26, 10, 0, 0, 65, 61251},
    {27, 10, 0, 0, 66, 61252},   {28, 10, 10, 0, 67, 61253},  {29, 10, 20, 0, 68, 61254},
    {30, 10, 30, 0, 69, 61255},  {31, 10, 40, 0, 70, 61256},  {60, 5, 0, 0, 20, 61245},
    {62, 5, 0, 1.5, 63, 61246},  {63, 10, 0, 1.5, 64, 61246}, {64, 5, 0, 1.5, 21, 61246},
    {65, 5, 0, 0, 26, 61251},    {66, 5, 0, 0, 27, 61252},    {67, 5, 10, 0, 28, 61253},
    {68, 5, 20, 0, 29, 61254},   {69, 5, 30, 0, 30, 61255},   {70, 5, 40, 0, 31, 61256},
};

// SCOPED_TRACE adds the code to a failure message, as the loop would otherwise hide which row
// failed.
TEST(CircuitParts, TableGivesClosedSidesValuesRotationAndText) {
    for (const PartRow& row : kParts) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(StaticClosedSides(row.code), row.closed);
        EXPECT_EQ(PartResistance(row.code), row.r);
        EXPECT_EQ(PartVoltage(row.code), row.v);
        EXPECT_EQ(RotateCode(row.code), row.turnsInto);
        EXPECT_EQ(PartTextId(row.code), row.text);
    }
}

TEST(CircuitParts, CodesOutsideTheTable) {
    // 20 to 59 and 63 horizontal, 60 to 62 and above 63 vertical.
    for (int code : {32, 40, 59})
        EXPECT_EQ(StaticClosedSides(code), 10) << code;
    // 61 lies between the vertical switch 60 and the dry cell 62 but names no part, yet it still
    // gets the closed sides of a vertical one.
    for (int code : {61, 71, 127})
        EXPECT_EQ(StaticClosedSides(code), 5) << code;
    // Codes that name no part connect nowhere.
    for (int code : {11, 15, 19, -1, -128})
        EXPECT_EQ(StaticClosedSides(code), 15) << code;
    // Codes that name no part must come through rotation unchanged and carry neither resistance
    // nor text, whichever sides they close.
    for (int code : {11, 19, 32, 61, 71, -5}) {
        EXPECT_EQ(RotateCode(code), code) << code;
        EXPECT_EQ(PartResistance(code), 0.0) << code;
        EXPECT_EQ(PartTextId(code), 0) << code;
    }
}

TEST(CircuitParts, KindsOfCodes) {
    // The range runs past both ends of the table and through its gaps (11 to 19, 32 to 59 and 61),
    // so a predicate with a bound off by one fails here.
    for (int code = -2; code <= 72; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsPlainWire(code), code >= 1 && code <= 6);
        EXPECT_EQ(IsJunction(code), code >= 7 && code <= 10);
        EXPECT_EQ(IsBattery(code), code == 21 || code == 62 || code == 63 || code == 64);
        EXPECT_EQ(IsVoltmeter(code), code == 26 || code == 65);
        EXPECT_EQ(IsAmmeter(code), code == 27 || code == 66);
        EXPECT_EQ(IsMeter(code), code == 26 || code == 27 || code == 65 || code == 66);
        EXPECT_EQ(IsResistive(code), (code >= 22 && code <= 25) || (code >= 28 && code <= 31) ||
                                         (code >= 67 && code <= 70));
        EXPECT_EQ(IsSwitch(code), code == 20 || code == 60);
    }
}

// Rotation has to form closed cycles. Each list holds the codes in clockwise order, so ├ ┬ ┤ ┴
// appears as 7, 10, 8, 9.
TEST(CircuitParts, RotationCycles) {
    const std::vector<std::vector<int>> cycles = {
        {7, 10, 8, 9}, {3, 4, 6, 5}, {21, 62, 63, 64}, {1, 2}, {20, 60}, {26, 65},
        {27, 66},      {28, 67},     {31, 70},         {22},   {23},     {24},
        {25},          {0},
    };
    for (const auto& cycle : cycles) {
        int code = cycle[0];
        // Four turns bring each cycle back to its start, because the lengths 1, 2 and 4 all divide
        // 4. For {26, 65} the codes seen are 65, 26, 65, 26.
        for (std::size_t turn = 1; turn <= 4; ++turn) {
            code = RotateCode(code);
            EXPECT_EQ(code, cycle[turn % cycle.size()]) << "from " << cycle[0] << " turn " << turn;
        }
    }
    CCircuitBoard board;
    board.SetCode(CODE_T_UP_RIGHT_DOWN, 4, 3);
    for (int turn = 0; turn < 3; ++turn)
        board.RotateCell(4, 3);
    // The fourth turn completes the circle, and RotateCell returns the code after turning.
    EXPECT_EQ(board.RotateCell(4, 3), CODE_T_UP_RIGHT_DOWN);
    // The closed sides must follow the code; a stale mask from the previous position would send
    // walks through the wrong side.
    EXPECT_EQ(board.Cell(4, 3)->m_closedSides, DIR_LEFT);
}

TEST(CircuitDirections, ClockwiseOppositeAndSingle) {
    EXPECT_EQ(ClockwiseNext(DIR_UP), DIR_RIGHT);
    EXPECT_EQ(ClockwiseNext(DIR_RIGHT), DIR_DOWN);
    EXPECT_EQ(ClockwiseNext(DIR_DOWN), DIR_LEFT);
    EXPECT_EQ(ClockwiseNext(DIR_LEFT), DIR_UP);
    EXPECT_EQ(OppositeDir(DIR_LEFT), DIR_RIGHT);
    EXPECT_EQ(OppositeDir(DIR_DOWN), DIR_UP);
    // 0 has no side bit, 3, 5 and 15 have several, and 16 lies outside the four side bits. The
    // helpers answer 0 for them instead of a wrong side.
    for (int dir : {0, 3, 5, 15, 16}) {
        EXPECT_EQ(ClockwiseNext(dir), 0) << dir;
        EXPECT_EQ(OppositeDir(dir), 0) << dir;
        EXPECT_FALSE(IsSingleDir(dir)) << dir;
    }
}

// NextCell moves the index it is given by reference and returns null after the last cell. Cells
// come row by row: the one with count 10 is in column 1 of row 1.
TEST(CircuitBoard, CellsInRowOrderAndPixels) {
    CCircuitBoard board;
    int index = 0;
    int count = 0;
    while (CircuitCell* cell = board.NextCell(index)) {
        EXPECT_EQ(cell->m_x, count % 9);
        EXPECT_EQ(cell->m_y, count / 9);
        EXPECT_EQ(cell, board.Cell(count % 9, count / 9));
        ++count;
    }
    EXPECT_EQ(count, 63);
    // The index ends at -1, so a loop that wants to run again has to start from 0.
    EXPECT_EQ(index, -1);
    // Cells are 64 pixels wide and high, so (575, 447) is the last pixel of the 9 by 7 board.
    EXPECT_EQ(CellOfPixel(575, 447), (CellPoint{8, 6}));
    EXPECT_EQ(PixelOfCell(3, 2), (CellPoint{192, 128}));
    // Snapping rounds down to the cell's corner, not to the nearest one: 63 becomes 0, not 64.
    EXPECT_EQ(SnapToCell(130, 63), (CellPoint{128, 0}));
}

// Pins what each reset mode keeps. Mode 0 empties the cell's code but leaves its resistance, mode
// 1 keeps the code and zeroes the resistance, and mode 2 keeps both and clears the marks of the
// walk. Mode 3 forgets the used sides alone. CCircuitSolver::Run starts with mode 1 and uses mode
// 2 after a failed analysis.
TEST(CircuitCell, ResetModes) {
    // Fills the cell with values that differ from a fresh one, so a field the reset skips shows
    // up.
    auto prepared = [] {
        CircuitCell cell;
        cell.SetCode(CODE_T_UP_RIGHT_DOWN);
        cell.m_r = 10;
        cell.m_i = 0.5;
        cell.m_v = 5;
        cell.m_visited = 1;
        cell.m_loop = 3;
        cell.setPartner({2, 2});
        cell.m_label = "A0";
        cell.m_exitA = cell.m_exitB = cell.m_entrySide = DIR_UP;
        cell.MarkSide(DIR_UP);
        cell.MarkSide(DIR_UP);   // closed by the walk
        cell.MarkSide(DIR_DOWN); // used
        return cell;
    };
    struct Row {
        int mode;
        int code;
        double r;
        bool marksCleared;
    };
    for (const Row& row : std::vector<Row>{{0, CODE_EMPTY, 10, true},
                                           {1, CODE_T_UP_RIGHT_DOWN, 0, true},
                                           {2, CODE_T_UP_RIGHT_DOWN, 10, true},
                                           {3, CODE_T_UP_RIGHT_DOWN, 10, false}}) {
        SCOPED_TRACE(row.mode);
        CircuitCell cell = prepared();
        cell.Reset(4, 5, row.mode);
        EXPECT_EQ(cell.m_code, row.code);
        EXPECT_EQ(cell.m_r, row.r);
        EXPECT_EQ(cell.m_usedSides, 0);
        if (row.marksCleared) {
            EXPECT_EQ(cell.position(), (CellPoint{4, 5}));
            EXPECT_EQ(cell.m_closedSides, StaticClosedSides(row.code));
            EXPECT_EQ(cell.partner(), kNoPartner);
            EXPECT_EQ(cell.m_visited, 0);
            EXPECT_EQ(cell.m_loop, 0);
            EXPECT_TRUE(cell.m_label.empty());
            // Sides are positive bits, so the sum is 0 just when all three fields are 0.
            EXPECT_EQ(cell.m_exitA + cell.m_exitB + cell.m_entrySide, 0);
        } else {
            // Left is closed by the T joint itself and up by the second mark; mode 3 keeps both
            // and drops only the used down side.
            EXPECT_EQ(cell.m_closedSides, DIR_LEFT | DIR_UP);
            EXPECT_EQ(cell.m_label, "A0");
            EXPECT_EQ(cell.m_visited, 1);
        }
    }
}

// A side goes through two stages: the first MarkSide makes it used, the second closes it.
// OpenSides leaves out both, while CanEnter still accepts a used side.
TEST(CircuitCell, SideMarks) {
    CircuitCell cell;
    cell.SetCode(CODE_T_UP_RIGHT_DOWN); // left closed
    // Marking no direction must change nothing.
    cell.MarkSide(0);
    EXPECT_EQ(cell.OpenSides(), DIR_UP | DIR_RIGHT | DIR_DOWN);
    cell.MarkSide(DIR_DOWN);
    EXPECT_EQ(cell.m_usedSides, DIR_DOWN);
    EXPECT_EQ(cell.OpenSides(), DIR_UP | DIR_RIGHT);
    EXPECT_TRUE(cell.CanEnter(DIR_UP));     // entering through the used down side
    // CanEnter takes the direction of travel, so moving right enters through the left side.
    EXPECT_FALSE(cell.CanEnter(DIR_RIGHT)); // the left side is closed
    EXPECT_FALSE(cell.WasClosedByWalk(DIR_DOWN));
    cell.MarkSide(DIR_DOWN);
    EXPECT_TRUE(cell.WasClosedByWalk(DIR_DOWN));
    EXPECT_FALSE(cell.WasClosedByWalk(DIR_LEFT)); // closed by the part itself
    EXPECT_FALSE(cell.CanEnter(DIR_UP));
    // Used sides count for the exits, not for the exit after an entry.
    cell.MarkSide(DIR_UP);
    // Moving left enters through the right side. Left and down are closed by now, so up is the one
    // exit left although it is already used.
    EXPECT_EQ(cell.ExitAfterEntry(DIR_LEFT), DIR_UP);
}

// Here the argument is the side to start from, and the search goes clockwise from it.
// JunctionExits skips closed and used sides, FirstOpenSideAfter skips only closed ones.
TEST(CircuitCell, JunctionExitsAndFirstOpenSideTurnClockwise) {
    CircuitCell cell;
    cell.SetCode(CODE_T_LEFT_DOWN_RIGHT); // up closed
    int a = -1;
    int b = -1;
    cell.JunctionExits(DIR_DOWN, a, b);
    EXPECT_EQ(a, DIR_LEFT);
    EXPECT_EQ(b, DIR_RIGHT);
    // Clockwise after left comes up, which is closed, then right and down.
    cell.JunctionExits(DIR_LEFT, a, b);
    EXPECT_EQ(a, DIR_RIGHT);
    EXPECT_EQ(b, DIR_DOWN);
    cell.MarkSide(DIR_RIGHT);
    cell.JunctionExits(DIR_LEFT, a, b);
    EXPECT_EQ(a, DIR_DOWN);
    // With right used, one exit remains, and the second is reported as 0.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(cell.FirstOpenSideAfter(DIR_LEFT), DIR_RIGHT); // used counts as open
    cell.MarkSide(DIR_RIGHT);
    EXPECT_EQ(cell.FirstOpenSideAfter(DIR_LEFT), DIR_DOWN);
    cell.MarkSide(DIR_DOWN);
    cell.MarkSide(DIR_DOWN);
    // Left is still open here, but the starting side is not offered as a result.
    EXPECT_EQ(cell.FirstOpenSideAfter(DIR_LEFT), 0);
    EXPECT_EQ(cell.FirstOpenSideAfter(0), 0);
}

// One call of Walk: the start, the direction it leaves in, and the position and direction expected
// afterwards.
struct WalkCase {
    const char* name;
    test_support::BoardRows rows;
    CellPoint from;
    int dir;
    bool ok;
    // Equal to the start when the walk fails, since a failed walk must not move its arguments.
    CellPoint to;
    int toDir;
};

// Walk follows plain wires and corners until it reaches another part or a T joint. In the first
// case it leaves the dry cell at (0, 2) upwards, turns right at the corner (0, 0) and stops on the
// resistor at (2, 0), now heading right.
TEST(CircuitBoard, WalksFollowWiresToTheNextPart) {
    const std::vector<WalkCase> cases = {
        {"along a wire that turns with its corners",
         {"┌ ─ R1", "│ . .", "B^ . ."},
         {0, 2},
         DIR_UP,
         true,
         {2, 0},
         DIR_RIGHT},
        {"into the closed side of a T joint",
         {"B< ─ ├"},
         {0, 0},
         DIR_RIGHT,
         false,
         {0, 0},
         DIR_RIGHT},
        {"a T joint entered through an open side",
         {"B> ─ ┤"},
         {0, 0},
         DIR_RIGHT,
         true,
         {2, 0},
         DIR_RIGHT},
        {"from a cell towards the board edge",
         {"B< ─ S"},
         {0, 0},
         DIR_LEFT,
         false,
         {0, 0},
         DIR_LEFT},
        {"from a cell onto an empty cell", {". B< ."}, {1, 0}, DIR_LEFT, false, {1, 0}, DIR_LEFT},
        {"onto a horizontal part from above",
         {"Bv", "│", "S"},
         {0, 0},
         DIR_DOWN,
         false,
         {0, 0},
         DIR_DOWN},
        {"onto a vertical part from above",
         {"Bv", "│", "s"},
         {0, 0},
         DIR_DOWN,
         true,
         {0, 2},
         DIR_DOWN},
        {"a wire that leads into the wrong side of a corner",
         {"B> ┌ R1"},
         {0, 0},
         DIR_RIGHT,
         false,
         {0, 0},
         DIR_RIGHT},
        {"out through a side the part closes",
         {"S", "│", "R1"},
         {0, 0},
         DIR_DOWN,
         false,
         {0, 0},
         DIR_DOWN},
        {"no direction", {"B< ─ S"}, {0, 0}, 0, false, {0, 0}, 0},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each case, because a walk leaves marks that would change the next one.
        CCircuitBoard board;
        LoadBoard(board, c.rows);
        CellPoint pos = c.from;
        int dir = c.dir;
        EXPECT_EQ(board.Walk(pos, dir), c.ok);
        EXPECT_EQ(pos, c.to);
        EXPECT_EQ(dir, c.toDir);
    }
}

TEST(CircuitBoard, WalkMarksEverySidePassed) {
    CCircuitBoard board;
    LoadBoard(board, {"B> ─ ┐", ". . r1"});
    CellPoint pos{0, 0};
    int dir = DIR_RIGHT;
    ASSERT_TRUE(board.Walk(pos, dir));
    EXPECT_EQ(pos, (CellPoint{2, 1}));
    EXPECT_EQ(dir, DIR_DOWN);
    // The start gets only the side it was left by, and the last cell below only the side it was
    // entered by; cells in between get both.
    EXPECT_EQ(board.Cell(0, 0)->m_usedSides, DIR_RIGHT);
    EXPECT_EQ(board.Cell(1, 0)->m_usedSides, DIR_LEFT | DIR_RIGHT);
    EXPECT_EQ(board.Cell(2, 0)->m_usedSides, DIR_LEFT | DIR_DOWN);
    EXPECT_EQ(board.Cell(2, 1)->m_usedSides, DIR_UP);
    // Back the same way: every side passed twice is closed.
    dir = DIR_UP;
    ASSERT_TRUE(board.Walk(pos, dir));
    EXPECT_EQ(pos, (CellPoint{0, 0}));
    EXPECT_TRUE(board.Cell(1, 0)->WasClosedByWalk(DIR_LEFT | DIR_RIGHT));
    // The wire closes up and down by itself, and the two passes closed left and right, so nothing
    // is open.
    EXPECT_EQ(board.Cell(1, 0)->m_closedSides, ALL_SIDES);
    dir = DIR_RIGHT;
    // The dry cell's right side was passed on the way out and back, so it is closed to a third
    // walk.
    EXPECT_FALSE(board.Walk(pos, dir));
}

// Stores copies of position and direction, since the cell it is shown goes on changing during the
// walk.
class RecordingDisplay : public WalkDisplay {
public:
    struct Step {
        CellPoint cell;
        int dir;
    };
    void showWalkStep(const CCircuitBoard&, const CircuitCell& cell, int dir) override {
        steps.push_back({cell.position(), dir});
    }
    std::vector<Step> steps;
};

TEST(CircuitBoard, WalkDisplayShowsEachMoveOnlyWhenOn) {
    for (int on : {0, 1}) {
        RecordingDisplay display;
        CCircuitBoard board(on, &display);
        LoadBoard(board, {"B> ─ ┐", ". . s"});
        CellPoint pos{0, 0};
        int dir = DIR_RIGHT;
        ASSERT_TRUE(board.Walk(pos, dir));
        // The display is attached in both rounds; the first constructor argument alone decides
        // whether it is called.
        if (on == 0) {
            EXPECT_TRUE(display.steps.empty());
            continue;
        }
        // A step is shown for each cell being left: the dry cell, the wire and the corner, but not
        // the switch where the walk ends. ASSERT stops the test before the indexing below could
        // run past the list.
        ASSERT_EQ(display.steps.size(), 3u);
        EXPECT_EQ(display.steps[0].cell, (CellPoint{0, 0}));
        EXPECT_EQ(display.steps[0].dir, DIR_RIGHT);
        EXPECT_EQ(display.steps[2].cell, (CellPoint{2, 0}));
        // The corner is shown with the direction it is left in, after the turn.
        EXPECT_EQ(display.steps[2].dir, DIR_DOWN);
    }
}

} // namespace
} // namespace simulations::solvend
