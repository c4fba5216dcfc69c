// Every board of the tables, with each part turned through its rotations
// and with each single part taken away, and random changes of them: the
// analysis always ends, with a known refusal or with the currents and
// voltages that a plain nodal analysis of the board gives.

#include "simulations/science/solvend/engine/circuit_error.h"
#include "simulations/science/solvend/engine/circuit_solver.h"
#include "simulations/science/solvend/tests/board_notation.h"
#include "simulations/science/solvend/tests/circuit_cases.h"
#include "simulations/science/solvend/tests/nodal_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

namespace simulations::solvend {
namespace {

// Generous bound on the cell moves of one analysis: every search is capped
// at 200 walks of at most 200 moves.
constexpr long long kMaxMovesPerRun = 10'000'000;

void ExpectSaneRun(CCircuitBoard& board) {
    CCircuitSolver solver(&board);
    SetCircuitError(ERR_NONE);
    const long long before = board.walkMoves();
    const bool ok = solver.Run();
    EXPECT_LT(board.walkMoves() - before, kMaxMovesPerRun) << test_support::DescribeBoard(board);
    if (!ok) {
        const int error = GetCircuitError();
        EXPECT_TRUE(error >= ERR_NO_MEMORY && error <= ERR_NO_RESISTOR)
            << error << "\n"
            << test_support::DescribeBoard(board);
        return;
    }
    const test_support::NodalResult reference = test_support::NodalAnalysis(board);
    for (int index = 0; index < kCellCount; ++index) {
        const CircuitCell* cell = board.CellAt(index);
        ASSERT_TRUE(std::isfinite(cell->m_i) && std::isfinite(cell->m_v))
            << "cell " << index << "\n"
            << test_support::DescribeBoard(board);
        std::optional<double> expected;
        double actual = 0.0;
        if (cell->IsResistive()) {
            expected = reference.current[index];
            actual = std::fabs(cell->m_i);
        } else if (cell->IsVoltmeter()) {
            expected = reference.voltmeter[index];
            actual = std::fabs(cell->m_v);
        }
        if (expected) {
            ASSERT_NEAR(actual, *expected, 1e-3 + 0.01 * *expected)
                << "cell (" << cell->m_x << ", " << cell->m_y << ")\n"
                << test_support::DescribeBoard(board);
        }
    }
}

std::vector<test_support::BoardRows> AllBoards() {
    std::vector<test_support::BoardRows> boards;
    for (const auto* cases : {&test_support::SolvedCases(), &test_support::RefusedCases()})
        for (const auto& c : *cases)
            boards.push_back(c.rows);
    return boards;
}

TEST(CircuitCrash, EveryRotationAndRemovalOfEveryCell) {
    for (const auto& rows : AllBoards()) {
        CCircuitBoard board;
        test_support::LoadBoard(board, rows);
        for (int index = 0; index < kCellCount; ++index) {
            CircuitCell* cell = board.CellAt(index);
            const int code = cell->m_code;
            if (code == CODE_EMPTY)
                continue;
            for (int turn = 0; turn < 4; ++turn) {
                board.RotateCell(cell->m_x, cell->m_y);
                ExpectSaneRun(board);
            }
            board.SetCode(CODE_EMPTY, cell->m_x, cell->m_y);
            ExpectSaneRun(board);
            board.SetCode(code, cell->m_x, cell->m_y);
        }
    }
}

TEST(CircuitCrash, RandomChangesOfTheTableBoards) {
    const std::vector<int> codes = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 20, 60, 21,
                                    62, 63, 64, 22, 26, 27, 28, 31, 65, 66, 67, 70, 11, -3};
    const auto boards = AllBoards();
    std::mt19937 random(9);
    std::uniform_int_distribution<std::size_t> pickBoard(0, boards.size() - 1);
    std::uniform_int_distribution<std::size_t> pickCode(0, codes.size() - 1);
    std::uniform_int_distribution<int> pickCell(0, 4 * kColumns - 1); // the rows in use
    std::uniform_int_distribution<int> pickCount(1, 4);
    int solved = 0;
    for (int round = 0; round < 3000; ++round) {
        CCircuitBoard board;
        test_support::LoadBoard(board, boards[pickBoard(random)]);
        for (int change = pickCount(random); change > 0; --change)
            board.CellAt(pickCell(random))->SetCode(codes[pickCode(random)]);
        ExpectSaneRun(board);
        solved += GetCircuitError() == ERR_NONE;
    }
    EXPECT_GT(solved, 0); // the changes leave some circuits working
}

} // namespace
} // namespace simulations::solvend
