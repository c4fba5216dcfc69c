// Time per analysis of a full circuit board (every one of the 63 cells in
// use: four parallel load branches, a voltmeter, ammeters and two parallel
// pairs of dry cells in series).
//
// Usage: bench_circuit [runs]

#include "bench/baseline.h"
#include "simulations/science/solvend/engine/circuit_error.h"
#include "simulations/science/solvend/engine/circuit_solver.h"
#include "simulations/science/solvend/tests/board_notation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

namespace solvend = simulations::solvend;

const solvend::test_support::BoardRows kFullBoard = {
    "┌ R1 ─ R2 ─ R3 ─ R4 ┐",  "├ ─  R1 ─ A  ─ R2 ─ ┤", "├ ─  ─  ─ V  ─ ─  ─ ┤",
    "├ ─  R4 ─ L  ─ F  ─ ┤",  "├ ─  M  ─ Z  ─ R1 ─ ┤", "├ B< ─  B< ─ A  ─  ─ ┤",
    "└ B< ─  B< S  ─ ─  ─ ┘",
};

// The same board with one resistor turned: the top branch becomes a dead end
// that the loop search walks into and back out of.
const solvend::test_support::BoardRows kOpenBoard = {
    "┌ R1 ─ R2 ─ R3 ─ r4 ┐",  "├ ─  R1 ─ A  ─ R2 ─ ┤", "├ ─  ─  ─ V  ─ ─  ─ ┤",
    "├ ─  R4 ─ L  ─ F  ─ ┤",  "├ ─  M  ─ Z  ─ R1 ─ ┤", "├ B< ─  B< ─ A  ─  ─ ┤",
    "└ B< ─  B< S  ─ ─  ─ ┘",
};

int Measure(const char* name, const solvend::test_support::BoardRows& rows, int runs) {
    solvend::CCircuitBoard board;
    solvend::test_support::LoadBoard(board, rows);
    solvend::CCircuitSolver solver(&board);
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < runs; ++run)
        error = solver.Run() ? 0 : solvend::GetCircuitError();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double microseconds = std::chrono::duration<double, std::micro>(elapsed).count() / runs;
    std::printf("%-28s result %5d  %8.2f us per analysis  %6lld cell moves per analysis\n", name,
                error, microseconds, board.walkMoves() / runs);
    return error;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    std::printf("circuit analysis, %d runs each\n", runs);
    const double baseline = bench::ReferenceSortMs();
    std::printf("baseline: reference sort of a million integers %.2f ms\n", baseline);
    const int solved = Measure("full board", kFullBoard, runs);
    Measure("top branch a dead end", kOpenBoard, runs);
    std::printf("goal: an analysis (a click on the board) under 1 ms, 1/%.0f of the baseline\n",
                baseline);
    return solved == 0 ? 0 : 1;
}
