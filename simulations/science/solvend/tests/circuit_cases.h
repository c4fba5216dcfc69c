/*
 * Supplies two tables of boards drawn in the text notation, one that the solver must analyse and
 * one that it must refuse. A solved case lists readings expected in single cells after the run; a
 * refused case names the error id instead. A test loads the rows, runs the solver and compares, so
 * a new circuit needs only a new entry.
 */
#pragma once
// Boards with their expected analysis, shared by the solver and crash tests.

#include "simulations/science/solvend/engine/circuit_error.h"
#include "simulations/science/solvend/tests/board_notation.h"

#include <vector>

namespace simulations::solvend::test_support {

// A value the analysis must leave in the cell at (column, row).
struct Reading {
    // Counted from 0 in tokens, not characters, so the spaces that line up a drawing don't shift
    // it.
    int column;
    int row;
    char field; // 'i' current, 'v' voltage, 'r' resistance
    // In amperes, volts or ohms, depending on the field.
    double value;
};

// One board and the outcome of analysing it.
struct BoardCase {
    const char* name;
    BoardRows rows;
    // For a refusal, the id that GetCircuitError gives after Run has returned false.
    int error; // ERR_NONE: Run succeeds
    // Only cells worth checking are listed; refused cases leave this empty.
    std::vector<Reading> readings;
};

// The readings follow from Ohm's law with 1.5 V for each dry cell and 10 ohm for each of L, F, M
// and Z. For 10 and 40 ohm in parallel the total is 8 ohm, so 1.5 / 8 = 0.1875 A flows and splits
// into 0.15 and 0.0375 A. On the full board the branches of 100, 30, 60 and 30 ohm at 3 V take
// 0.03, 0.1, 0.05 and 0.1 A; the ammeter among the dry cells reads half of that 0.28 A. Voltmeters
// add no current.
inline const std::vector<BoardCase>& SolvedCases() {
    static const std::vector<BoardCase> cases = {
        {"one loop: ammeter reads the loop current",
         {"┌ R1 A ┐", "│ .  . │", "└ B< S ┘"},
         ERR_NONE,
         {{2, 0, 'i', 0.15}, {1, 0, 'v', 1.5}, {1, 0, 'i', 0.15}, {2, 2, 'i', 0.15}}},
        {"10 and 40 ohm in parallel make 8 ohm",
         {"┌ ─ R1 ─ ┐", "├ ─ R4 ─ ┤", "└ B< S A ┘"},
         ERR_NONE,
         {{3, 2, 'i', 0.1875}, {2, 0, 'i', 0.15}, {2, 1, 'i', 0.0375}, {2, 1, 'v', 1.5}}},
        {"two cells in series drive 0.3 A through 10 ohm",
         {"┌ R1 B> ┐", "└ B< S  ┘"},
         ERR_NONE,
         {{1, 0, 'i', 0.3}, {1, 0, 'v', 3.0}, {2, 1, 'i', 0.3}}},
        {"two equal cells in parallel: ammeter in one cell branch reads half",
         {"┌ A  B< ─ ┐", "├ ─  B< ─ ┤", "└ R1 S  A ┘"},
         ERR_NONE,
         {{1, 0, 'i', 0.075}, {3, 2, 'i', 0.15}, {1, 2, 'v', 1.5}}},
        {"two 10 ohm in parallel, the pair parallel to 40 ohm",
         {"┌ ─ R1 ─ ┐", "├ ─ R1 ─ ┤", "├ ─ R4 ─ ┤", "└ B< S ─ ┘"},
         ERR_NONE,
         {{2, 0, 'i', 0.15}, {2, 1, 'i', 0.15}, {2, 2, 'i', 0.0375}, {2, 3, 'i', 0.3375}}},
        {"voltmeter across a resistor reads its voltage",
         {"┌ ─ R2 ─ ┐", "├ ─ V  ─ ┤", "└ B< S A ┘"},
         ERR_NONE,
         {{2, 1, 'v', 1.5}, {2, 0, 'i', 0.075}, {3, 2, 'i', 0.075}}},
        {"voltmeter across one of two resistors in series",
         {"┌ ─ R1 ─ ┐", "├ ─ V  ─ ┤", "│ . .  . r3", "└ B< S ─ ┘"},
         ERR_NONE,
         {{2, 1, 'v', 0.375}, {2, 0, 'i', 0.0375}, {2, 0, 'v', 0.375}, {4, 2, 'v', 1.125}}},
        {"voltmeter across the dry cells reads their sum",
         {"┌ B< B< ┐", "├ ─  V  ┤", "└ R3 S  ┘"},
         ERR_NONE,
         {{2, 1, 'v', 3.0}, {1, 2, 'i', 0.1}}},
        {"loads and resistors in series add up",
         {"┌ L  F  M  Z  ┐", "│ .  .  .  .  │", "└ B< B< S  R4 ┘"},
         ERR_NONE,
         {{1, 0, 'i', 0.0375}, {4, 2, 'v', 1.5}, {3, 0, 'v', 0.375}}},
        {"vertical parts on a loop",
         {"┌ ─ ┐", "B^ . r1", "s  . a", "└ ─ ┘"},
         ERR_NONE,
         {{2, 2, 'i', 0.15}, {2, 1, 'v', 1.5}}},
        {"two separate circuits are both analysed",
         {"┌ R1 ─ ┐ ┌ R3 ─ ┐", "└ B< S ┘ └ B> S ┘"},
         ERR_NONE,
         {{1, 0, 'i', 0.15}, {5, 0, 'i', 0.05}, {6, 1, 'i', 0.05}}},
        {"a third cell on an open wire is skipped when another loop succeeds",
         {"┌ R1 ─ .", "└ B< S ┘", ". . . .", "┌ R1 ─ ┐", "└ B< S ┘"},
         ERR_NONE,
         {{1, 3, 'i', 0.15}}},
        {"full board: four load branches, two parallel pairs of cells in series",
         {"┌ R1 ─ R2 ─ R3 ─ R4 ┐", "├ ─  R1 ─ A  ─ R2 ─ ┤", "├ ─  ─  ─ V  ─ ─  ─ ┤",
          "├ ─  R4 ─ L  ─ F  ─ ┤", "├ ─  M  ─ Z  ─ R1 ─ ┤", "├ B< ─  B< ─ A  ─  ─ ┤",
          "└ B< ─  B< S  ─ ─  ─ ┘"},
         ERR_NONE,
         {{7, 0, 'i', 0.03},
          {7, 0, 'v', 1.2},
          {4, 1, 'i', 0.1},
          {4, 2, 'v', 3.0},
          {2, 3, 'i', 0.05},
          {6, 4, 'v', 1.0},
          {5, 5, 'i', 0.14}}},
        {"three equal cells in parallel share the current",
         {"┌ ─ B< ─ ┐", "├ A B< ─ ┤", "├ ─ B< ─ ┤", "└ R1 S ─ ┘"},
         ERR_NONE,
         {{1, 1, 'i', 0.05}, {1, 3, 'i', 0.15}}},
        {"a pair nested inside one branch of another",
         {"┌ ─ R1 ─ ┐", "│ ┌ R2 ┐ │", "├ ┤ .  ├ ┤", "└ B< S ─ ┘"},
         ERR_NONE,
         {{2, 0, 'i', 0.15}, {2, 1, 'i', 0.075}, {2, 3, 'i', 0.225}}},
        {"a wire across a resistor in series with another takes its current",
         {"┌ R1 ┬ R2 ┐", "│ .  └ ─  ┤", "└ B< S ─  ┘"},
         ERR_NONE,
         {{1, 0, 'i', 0.15}, {3, 0, 'i', 0.0}, {3, 0, 'v', 0.0}}},
        {"two switches in parallel beside one of two parallel cells",
         {"┌ ─ ┬ S ┬ B< ─ ┐", "│ . └ S ┘ .  . │", "├ ─ ─ ─ ─ B< A ┤", "└ R1 S ─ ─ ─ ─ ┘"},
         ERR_NONE,
         {{6, 2, 'i', 0.075}, {1, 3, 'i', 0.15}}},
        {"a dead end off a junction is ignored",
         {"┌ R1 ─ ┐", "├ ─  . │", "└ B< S ┘"},
         ERR_NONE,
         {{1, 0, 'i', 0.15}}},
    };
    // The list is built on the first call and lives until the program ends, so references to its
    // cases stay valid.
    return cases;
}

// Several boards differ from a solved one in a single detail, which shows where the limit lies.
// Dry cells in the upper and lower row of a loop must point opposite ways to add up, so B< in both
// is a polarity error while B> above B< gives 3 V. A wire beside the only resistor is a short
// circuit, but beside one of two in series it is accepted. Two dry cells in series against one in
// parallel fail because 3 V meets 1.5 V.
inline const std::vector<BoardCase>& RefusedCases() {
    static const std::vector<BoardCase> cases = {
        {"no dry cell", {"┌ R1 ┐", "└ S  ┘"}, ERR_NO_BATTERY, {}},
        {"open wire", {"┌ R1 . ┐", "└ B< S ┘"}, ERR_OPEN_WIRE, {}},
        {"cell facing the board edge", {"B< R1 S"}, ERR_OPEN_WIRE, {}},
        {"no resistor", {"┌ ─ ─ ┐", "└ B< S ┘"}, ERR_NO_RESISTOR, {}},
        {"no switch", {"┌ R1 ─ ┐", "└ B< ─ ┘"}, ERR_NO_SWITCH, {}},
        {"plain wire parallel to the resistor",
         {"┌ ─ R1 ─ ┐", "├ ─ ─  ─ ┤", "└ B< S ─ ┘"},
         ERR_SHORT_CIRCUIT,
         {}},
        {"cells facing each other", {"┌ R1 B< ┐", "└ B< S  ┘"}, ERR_POLARITY, {}},
        {"one cell against two in parallel",
         {"┌ B< B< ┐", "├ ─  B< ┤", "└ R1 S  ┘"},
         ERR_PARALLEL_VOLTAGE,
         {}},
        {"a branch without a cell parallel to the cells",
         {"┌ ─ B< ─ ┐", "├ ─ ─  ─ ┤", "└ R1 S ─ ┘"},
         ERR_SHORT_CIRCUIT,
         {}},
        {"ammeter alone in a branch",
         {"┌ ─ R1 ─ ┐", "├ ─ A  ─ ┤", "└ B< S ─ ┘"},
         ERR_AMMETER_PARALLEL,
         {}},
        {"voltmeter in series", {"┌ R1 V ┐", "└ B< S ┘"}, ERR_VOLTMETER_SERIES, {}},
        {"voltmeters alone on both sides of a pair",
         {"┌ ─ V ─ ┐", "├ ─ V ─ ┤", "└ B< S R1 ┘"},
         ERR_VOLTMETER_SERIES,
         {}},
        {"a branch joining another loop",
         {"┌ R1 ┬ R2 ┐", "├ R3 ┴ R4 ┤", "└ B< S  ─ ┘"},
         ERR_TOO_COMPLEX,
         {}},
        {"a load among parallel cells",
         {"┌ R1 B< ─ ┐", "├ ─  B< ─ ┤", "└ R1 S  ─ ┘"},
         ERR_TOO_COMPLEX,
         {}},
    };
    return cases;
}

} // namespace simulations::solvend::test_support
