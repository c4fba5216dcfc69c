#include "simulations/science/solvend/engine/circuit_solver.h"

#include "simulations/science/solvend/engine/circuit_analyzer.h"
#include "simulations/science/solvend/engine/circuit_error.h"

#include <algorithm>
#include <memory>
#include <new>

namespace simulations::solvend {

namespace {

CircuitCell* FirstUnvisited(const std::vector<CircuitCell*>& cells) {
    for (CircuitCell* cell : cells)
        if (cell->m_visited == 0)
            return cell;
    return nullptr;
}

} // namespace

bool CCircuitSolver::Run() {
    m_pBoard->ResetAll(1);
    m_batteries.clear();
    int index = 0;
    while (CircuitCell* cell = m_pBoard->NextCell(index))
        if (cell->IsBattery())
            m_batteries.push_back(cell);
    if (m_batteries.empty()) {
        SetCircuitError(ERR_NO_BATTERY);
        return false;
    }

    bool ok = false;
    for (CircuitCell* battery = FirstUnvisited(m_batteries); battery;
         battery = FirstUnvisited(m_batteries)) {
        std::unique_ptr<CCircuitAnalyzer> analyzer;
        try {
            analyzer = std::make_unique<CCircuitAnalyzer>(m_pBoard);
        } catch (const std::bad_alloc&) {
            SetCircuitError(ERR_NO_MEMORY);
            return false;
        }
        const int result = analyzer->AnalyzeFrom(battery);
        // Never analyse the same dry cell twice, even when its loop search
        // left it unmarked.
        std::erase(m_batteries, battery);
        if (result == 1) {
            ok = true;
        } else {
            m_pBoard->ResetAll(2);
            // Only a dry cell on an open wire lets the next one be tried.
            if (GetCircuitError() != ERR_OPEN_WIRE)
                return false;
        }
        // Dry cells already covered by this loop.
        std::erase_if(m_batteries, [](const CircuitCell* cell) { return cell->m_visited == 1; });
    }
    if (ok)
        return true;
    SetCircuitError(ERR_OPEN_WIRE);
    return false;
}

} // namespace simulations::solvend
