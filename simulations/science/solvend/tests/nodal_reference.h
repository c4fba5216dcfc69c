#pragma once
// An independent reference for the analyser: plain nodal analysis of the
// whole board (switches, ammeters and dry cells with a tiny resistance,
// voltmeters open), so tests can check the analyser's results on any board
// it accepts.

#include "simulations/science/solvend/engine/circuit_board.h"

#include <array>
#include <optional>

namespace simulations::solvend::test_support {

struct NodalResult {
    // Current through each resistive part, in amperes (magnitude).
    std::array<double, kCellCount> current{};
    // Voltage across each voltmeter (magnitude); empty when a lead is not
    // connected to a circuit that a dry cell drives.
    std::array<std::optional<double>, kCellCount> voltmeter{};
};

NodalResult NodalAnalysis(const CCircuitBoard& board);

} // namespace simulations::solvend::test_support
