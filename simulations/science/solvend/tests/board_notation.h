#pragma once
// A small text notation for boards in tests: one string per row, one token
// per cell separated by spaces, missing cells empty.
//
//   .  empty      │ ─ wires      ┌ ┐ └ ┘ corners    ├ ┤ ┴ ┬ T joints
//   S s switch (horizontal, vertical)   B< B^ B> Bv dry cells 21, 62, 63, 64
//   R1..R4 r1..r4 resistors 10..40 Ω    V v voltmeters   A a ammeters
//   L bulb  F fan  M electromagnet  Z buzzer   #n any code n

#include "simulations/science/solvend/engine/circuit_board.h"

#include <string>
#include <vector>

namespace simulations::solvend::test_support {

using BoardRows = std::vector<std::string>;

// Fills the board (after ResetAll(0)); an unknown token throws
// std::invalid_argument naming it.
void LoadBoard(CCircuitBoard& board, const BoardRows& rows);
// The board in the same notation, for failure messages.
std::string DescribeBoard(const CCircuitBoard& board);

} // namespace simulations::solvend::test_support
