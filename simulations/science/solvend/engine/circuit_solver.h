#pragma once
// Analyses every loop of the board that holds a dry cell and leaves the
// currents and voltages of its parts in the cells.

#include "simulations/science/solvend/engine/circuit_board.h"

#include <vector>

namespace simulations::solvend {

class CCircuitSolver {
public:
    explicit CCircuitSolver(CCircuitBoard* board) : m_pBoard(board) {}

    // TRUE when at least one loop was analysed and no loop was refused other
    // than for an open wire; on FALSE GetCircuitError() names the refusal.
    bool Run();

private:
    CCircuitBoard* m_pBoard;
    std::vector<CircuitCell*> m_batteries;
};

} // namespace simulations::solvend
