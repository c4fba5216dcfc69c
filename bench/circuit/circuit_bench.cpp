// Time per analysis of a full circuit board (every one of the 63 cells in
// use: four parallel load branches, a voltmeter, ammeters and two parallel
// pairs of dry cells in series), beside the floor of the same work in the
// same run: the analysis of the least closed circuit (a cell, a switch and a
// resistor), what every click pays whatever the board holds. Goal: an
// analysis (a click on the board) under 1 ms.
//
// Usage: bench_circuit [runs]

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

// The least closed circuit.
const solvend::test_support::BoardRows kLeastBoard = {"┌ R1 ─ ┐", "└ B< S ┘"};

struct Measured {
    int error = 0;
    double microseconds = 0;
};

Measured Measure(const char* name, const solvend::test_support::BoardRows& rows, int runs,
                 double floor) {
    solvend::CCircuitBoard board;
    solvend::test_support::LoadBoard(board, rows);
    solvend::CCircuitSolver solver(&board);
    int error = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < runs; ++run)
        error = solver.Run() ? 0 : solvend::GetCircuitError();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double microseconds = std::chrono::duration<double, std::micro>(elapsed).count() / runs;
    std::printf("%-28s result %5d  %8.2f us per analysis  %6lld cell moves per analysis", name,
                error, microseconds, board.walkMoves() / runs);
    if (floor > 0) {
        std::printf("  ratio %.1f", microseconds / floor);
    }
    std::printf("\n");
    return {error, microseconds};
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    std::printf("circuit analysis, %d runs each\n", runs);
    const Measured floor = Measure("floor: the least circuit", kLeastBoard, runs, 0);
    const int solved = Measure("full board", kFullBoard, runs, floor.microseconds).error;
    Measure("top branch a dead end", kOpenBoard, runs, floor.microseconds);
    std::printf("goal: an analysis (a click on the board) under 1 ms\n");
    return solved == 0 && floor.error == 0 ? 0 : 1;
}
