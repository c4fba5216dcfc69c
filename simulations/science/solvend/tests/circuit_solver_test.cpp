/*
 * Runs the analysis on boards written as text and compares the values left in the cells, the error
 * id and the reported message with the tables of cases. CCircuitSolver is used for whole boards;
 * CCircuitAnalyzer is driven directly where its trace or the junction partners are of interest,
 * and then the test resets the board itself. The error id is shared state outside the solver, so a
 * test sets it or runs the solver before reading it.
 */
#include "simulations/science/solvend/engine/circuit_analyzer.h"
#include "simulations/science/solvend/engine/circuit_error.h"
#include "simulations/science/solvend/engine/circuit_solver.h"
#include "simulations/science/solvend/tests/board_notation.h"
#include "simulations/science/solvend/tests/circuit_cases.h"
#include "simulations/science/solvend/tests/error_texts.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace simulations::solvend {
namespace {

using test_support::BoardCase;
using test_support::DescribeBoard;
using test_support::LoadBoard;

// Picks the quantity a table reading names; a letter other than i or v reads m_r.
double ValueOf(const CircuitCell& cell, char field) {
    switch (field) {
    case 'i':
        return cell.m_i;
    case 'v':
        return cell.m_v;
    default:
        return cell.m_r;
    }
}

// Serves both tables. Readings are checked after a refusal too, so a refused case can also state
// the values it expects to find in the cells.
void ExpectCase(const BoardCase& c) {
    CCircuitBoard board;
    LoadBoard(board, c.rows);
    SCOPED_TRACE(std::string(c.name) + "\n" + DescribeBoard(board));
    CCircuitSolver solver(&board);
    // The id outlives a solver, so one left by the case before could otherwise pass for the result
    // of this run.
    SetCircuitError(ERR_NONE);
    const bool ok = solver.Run();
    EXPECT_EQ(ok, c.error == ERR_NONE);
    if (c.error != ERR_NONE) {
        EXPECT_EQ(GetCircuitError(), c.error);
    }
    for (const auto& reading : c.readings) {
        SCOPED_TRACE(::testing::Message()
                     << "cell (" << reading.column << ", " << reading.row << ") " << reading.field);
        EXPECT_NEAR(ValueOf(*board.Cell(reading.column, reading.row), reading.field), reading.value,
                    1e-9);
    }
}

TEST(CircuitSolver, ComputesCurrentsAndVoltagesOfEachBoard) {
    for (const BoardCase& c : test_support::SolvedCases())
        ExpectCase(c);
}

TEST(CircuitSolver, RefusesEachBadBoardWithItsError) {
    for (const BoardCase& c : test_support::RefusedCases())
        ExpectCase(c);
}

TEST(CircuitSolver, RefusalReportsTheFixedTextToTheSink) {
    for (const BoardCase& c : test_support::RefusedCases()) {
        SCOPED_TRACE(c.name);
        CCircuitBoard board;
        LoadBoard(board, c.rows);
        CCircuitSolver solver(&board);
        ASSERT_FALSE(solver.Run());
        // The sink is created only after Run has ended: the id stays behind, and ShowCircuitError
        // fetches the text for it later.
        test_support::RecordingErrorSink sink;
        ShowCircuitError(sink);
        ASSERT_EQ(sink.texts.size(), 1u);
        EXPECT_EQ(platform::cp932ToUtf8(sink.texts[0]),
                  test_support::ExpectedErrorTexts().at(c.error));
    }
}

TEST(CircuitSolver, EveryErrorIdHasItsTextAndOthersReportNothing) {
    for (const auto& [id, text] : test_support::ExpectedErrorTexts()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(platform::cp932ToUtf8(CircuitErrorText(id)), text);
    }
    test_support::RecordingErrorSink sink;
    // None of these has a text: 0 is no error id of the table, and the other two border on its
    // first and last entry.
    for (int id : {0, 61219, 61234}) {
        SetCircuitError(id);
        ShowCircuitError(sink);
    }
    EXPECT_TRUE(sink.texts.empty());
}

TEST(CircuitSolver, ValuesOfAnEarlierLoopStayWhenALaterOneIsRefused) {
    CCircuitBoard board;
    // The first loop is fine; the second has no switch.
    LoadBoard(board, {"┌ R1 ─ ┐", "└ B< S ┘", ". . . .", "┌ R1 ─ ┐", "└ B< ─ ┘"});
    CCircuitSolver solver(&board);
    EXPECT_FALSE(solver.Run());
    EXPECT_EQ(GetCircuitError(), ERR_NO_SWITCH);
    // 1.5 V across 10 ohms gives 0.15 A. The refusal of the second loop neither clears this value
    // nor keeps it from being stored.
    EXPECT_NEAR(board.Cell(1, 0)->m_i, 0.15, 1e-9);
}

TEST(CircuitSolver, RunClearsTheValuesOfTheRunBefore) {
    CCircuitBoard board;
    LoadBoard(board, {"┌ R1 ─ ┐", "└ B< S ┘"});
    CCircuitSolver solver(&board);
    ASSERT_TRUE(solver.Run());
    // Cell (3, 0) is the upper right corner, so the wire now ends at (2, 0) and at (3, 1).
    board.SetCode(CODE_EMPTY, 3, 0); // open the loop
    EXPECT_FALSE(solver.Run());
    EXPECT_EQ(GetCircuitError(), ERR_OPEN_WIRE);
    // The second run is refused, yet the 0.15 A of the first is gone: old values are cleared even
    // when no new ones follow.
    EXPECT_EQ(board.Cell(1, 0)->m_i, 0.0);
    EXPECT_EQ(board.Cell(1, 0)->m_r, 0.0);
}

// Where the tree walk starts, from the labels of the resistive parts.
struct StartCase {
    const char* name;
    test_support::BoardRows rows;
    CellPoint battery;
    std::vector<std::string> labels;
    // In the three cases this is what the labels have in common once the last letter of each is
    // taken off: A0A0a, A0A0b and A0b leave A0A0, A0A0 and A0, which share A0.
    std::string prefix;
    CellPoint start;
    int startDir;
};

TEST(CircuitAnalyzer, LabelsChooseWhereTheTreeWalkStarts) {
    const std::vector<StartCase> cases = {
        {"single loop starts at the dry cell",
         {"┌ R1 ─ ┐", "└ B< S ┘"},
         {1, 1},
         {"a"},
         "",
         {1, 1},
         DIR_LEFT},
        {"voltmeter across a resistor: first T joint, leaving by the resistor's side",
         {"┌ ─ R1 ─ ┐", "├ ─ V  ─ ┤", "└ B< S ─ ┘"},
         {1, 2},
         {"A0a"},
         "A0",
         {0, 1},
         DIR_UP},
        {"nested pairs: the outer junction through its entry side",
         {"┌ ─ R1 ─ ┐", "├ ─ R1 ─ ┤", "├ ─ R4 ─ ┤", "└ B< S ─ ┘"},
         {1, 3},
         {"A0A0a", "A0A0b", "A0b"},
         "A0",
         {0, 2},
         DIR_DOWN},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCircuitBoard board;
        LoadBoard(board, c.rows);
        // CCircuitSolver is not involved here, so the board has to be reset before the analyzer
        // walks it.
        board.ResetAll(1);
        CCircuitAnalyzer analyzer(&board);
        ASSERT_EQ(analyzer.AnalyzeFrom(board.Cell(c.battery)), 1) << GetCircuitError();
        // The order counts as well: the labels are compared as a whole list, not as a set.
        EXPECT_EQ(analyzer.trace().labels, c.labels);
        EXPECT_EQ(analyzer.trace().prefix, c.prefix);
        EXPECT_EQ(analyzer.trace().treeStart, c.start);
        EXPECT_EQ(analyzer.trace().treeStartDir, c.startDir);
    }
}

TEST(CircuitAnalyzer, SideBranchesRecordWhereTheyJoinTheLoop) {
    CCircuitBoard board;
    // The branch through R4 meets the loop at the joints (0, 1) and (4, 1), so each of the two
    // must name the other as its partner.
    LoadBoard(board, {"┌ ─ R1 ─ ┐", "├ ─ R4 ─ ┤", "└ B< S ─ ┘"});
    board.ResetAll(1);
    CCircuitAnalyzer analyzer(&board);
    ASSERT_EQ(analyzer.AnalyzeFrom(board.Cell(1, 2)), 1);
    // Partners are cleared by the next reset only.
    EXPECT_EQ(board.Cell(0, 1)->partner(), (CellPoint{4, 1}));
    EXPECT_EQ(board.Cell(4, 1)->partner(), (CellPoint{0, 1}));
}

} // namespace
} // namespace simulations::solvend
