// Currents and voltages of the circuit tree: dry cells out of the root's
// series list, their voltage, the load resistance by the series and parallel
// rules, and the current and voltage of every part and meter.
//
// In a group of dry cells each cell counts as one unit of internal
// resistance, only to share the current among its branches.

#include "simulations/science/solvend/engine/circuit_analyzer.h"

#include "simulations/science/solvend/engine/circuit_error.h"

namespace simulations::solvend {

namespace {

const BranchGroup* AsGroup(const BranchNode* node) {
    return node->m_kind == NODE_GROUP ? static_cast<const BranchGroup*>(node) : nullptr;
}
// The casts rely on m_kind, which the constructors of the two node types fix for the node's
// lifetime.
BranchGroup* AsGroup(BranchNode* node) {
    return node->m_kind == NODE_GROUP ? static_cast<BranchGroup*>(node) : nullptr;
}
// Valid only for an element; callers rule out a group with AsGroup first.
CircuitCell* CellOf(BranchNode* node) {
    return static_cast<BranchElement*>(node)->m_pCell;
}

// Marks an ammeter inside a group of dry cells until its reading is set.
constexpr double kSourceAmmeter = -1.0;

} // namespace

bool GroupHasBattery(const BranchGroup* group) {
    for (const auto& branch : group->m_branch)
        for (const BranchNode* node : branch) {
            if (const BranchGroup* child = AsGroup(node)) {
                if (GroupHasBattery(child))
                    return true;
            } else if (static_cast<const BranchElement*>(node)->m_pCell->IsBattery()) {
                return true;
            }
        }
    return false;
}

// Splits the root's series list, keeping the order within each part. A group with a dry cell at
// any depth moves as a whole, so a load inside it is later refused by GroupVoltage. This must
// precede ReduceResistance, which rejects a dry cell left among the loads.
int CCircuitAnalyzer::CollectSources() {
    std::vector<BranchNode*> loads;
    for (BranchNode* node : m_pRoot->m_branch[0]) {
        const BranchGroup* group = AsGroup(node);
        const bool source = group ? GroupHasBattery(group) : CellOf(node)->IsBattery();
        (source ? m_sources : loads).push_back(node);
    }
    m_pRoot->m_branch[0] = std::move(loads);
    return 1;
}

// Series voltages add up: two single cells of 1.5 and a parallel group of 1.5 give 4.5. The sum
// goes on top of the root's m_v, which therefore has to start at 0.
int CCircuitAnalyzer::SumSourceVoltage() {
    for (BranchNode* node : m_sources) {
        if (BranchGroup* group = AsGroup(node)) {
            double weight = 0.0;
            if (!GroupVoltage(group, weight))
                return 0;
            m_pRoot->m_v += group->m_v;
        } else {
            m_pRoot->m_v += CellOf(node)->m_v;
        }
    }
    return 1;
}

// Works from the innermost groups outwards. It sets the group's voltage and each branch's share of
// the current, and hands the parent a weight, the group's internal resistance in units of one dry
// cell.
int CCircuitAnalyzer::GroupVoltage(BranchGroup* group, double& weight) {
    const bool root = group == m_pRoot;
    double volts[2] = {0.0, 0.0};
    double units[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        const auto& branch = group->m_branch[k];
        for (BranchNode* node : branch) {
            if (BranchGroup* child = AsGroup(node)) {
                double childWeight = 0.0;
                if (!GroupVoltage(child, childWeight))
                    return 0;
                volts[k] += child->m_v;
                if (!root)
                    units[k] += childWeight;
                continue;
            }
            CircuitCell* cell = CellOf(node);
            if (cell->IsVoltmeter()) {
                if (branch.size() != 1) {
                    SetCircuitError(ERR_VOLTMETER_SERIES);
                    return 0;
                }
                group->m_bVoltmeterOnly[k] = 1;
            } else if (cell->IsAmmeter()) {
                if (branch.size() == 1) {
                    SetCircuitError(ERR_AMMETER_PARALLEL);
                    return 0;
                }
                // The current is not known yet; SetMeterValues looks for this mark and replaces it
                // with the reading.
                cell->m_i = kSourceAmmeter;
            } else if (cell->IsBattery()) {
                volts[k] += cell->m_v;
                if (!root)
                    units[k] += 1.0;
            } else if (!cell->IsSwitch()) {
                SetCircuitError(ERR_TOO_COMPLEX); // a load among parallel dry cells
                return 0;
            }
        }
        group->m_values[k].v = volts[k];
    }

    // A voltmeter branch carries no current, so the other branch gives the voltage and takes the
    // full share of 1. This has to be settled before the voltages are compared, since the
    // voltmeter's branch sums to 0 and would look like a short circuit.
    if (group->m_bVoltmeterOnly[0]) {
        if (group->m_bVoltmeterOnly[1]) {
            SetCircuitError(ERR_VOLTMETER_SERIES);
            return 0;
        }
        group->m_v = volts[1];
        weight = units[1];
        group->m_values[1].r = 1.0;
        return 1;
    }
    if (group->m_bVoltmeterOnly[1]) {
        group->m_v = volts[0];
        weight = units[0];
        group->m_values[0].r = 1.0;
        return 1;
    }
    // Parallel branches must agree exactly; multiples of 1.5 are exact in a double, so no
    // tolerance is needed. 3.0 against 1.5 is a voltage error, 1.5 against 0 (a branch of
    // switches) a short circuit.
    if (volts[0] != volts[1]) {
        SetCircuitError(volts[0] != 0.0 && volts[1] != 0.0 ? ERR_PARALLEL_VOLTAGE
                                                           : ERR_SHORT_CIRCUIT);
        return 0;
    }
    group->m_v = volts[0];
    if (root)
        return 1;
    const double total = units[0] + units[1];
    if (total == 0.0) {
        // Two branches without a dry cell (switches only): no weight, even shares.
        weight = 0.0;
        group->m_values[0].r = group->m_values[1].r = 0.5;
        return 1;
    }
    // The parallel rule, with shares inverse to the units. One cell beside a group of two parallel
    // cells has units 1 and 0.5: the weight is 0.5 / 1.5 = 1/3 and the shares are 1/3 and 2/3, so
    // each of the three cells carries a third.
    weight = units[0] * units[1] / total;
    group->m_values[0].r = units[1] / total;
    group->m_values[1].r = units[0] / total;
    return 1;
}

int CCircuitAnalyzer::ReduceResistance() {
    if (!GroupResistance(m_pRoot))
        return 0;
    // Checked after the reduction, so an error in the layout of the loads is reported in
    // preference to the polarity.
    if (m_bPolarityMismatch) {
        SetCircuitError(ERR_POLARITY);
        return 0;
    }
    return 1;
}

// Reduces inner groups first, then adds each branch in series and joins the two in parallel. The
// branch sums and voltmeter flags it stores are what DistributeCurrent reads later.
int GroupResistance(BranchGroup* group) {
    double ohms[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        const auto& branch = group->m_branch[k];
        for (BranchNode* node : branch) {
            if (BranchGroup* child = AsGroup(node)) {
                if (!GroupResistance(child))
                    return 0;
                ohms[k] += child->m_r;
                continue;
            }
            const CircuitCell* cell = CellOf(node);
            if (cell->IsVoltmeter()) {
                if (branch.size() != 1) {
                    SetCircuitError(ERR_VOLTMETER_SERIES);
                    return 0;
                }
                group->m_bVoltmeterOnly[k] = 1;
            } else if (cell->IsAmmeter()) {
                if (branch.size() == 1) {
                    SetCircuitError(ERR_AMMETER_PARALLEL);
                    return 0;
                }
            } else if (cell->IsBattery()) {
                SetCircuitError(ERR_TOO_COMPLEX); // a dry cell among the loads
                return 0;
            } else {
                ohms[k] += cell->m_r;
            }
        }
        group->m_values[k].r = ohms[k];
    }

    // Branches of 10 and 40 ohms give 400 / 50 = 8. A zero sum needs the cases below, because it
    // can mean a voltmeter, a short or the root's unused branch.
    if (ohms[0] != 0.0 && ohms[1] != 0.0) {
        group->m_r = ohms[0] * ohms[1] / (ohms[0] + ohms[1]);
        return 1;
    }
    // Depth 1 is the root, whose second branch is empty: its resistance is the plain series sum.
    if (group->m_depth == 1) {
        group->m_r = ohms[0];
    } else if (group->m_bVoltmeterOnly[0]) {
        if (group->m_bVoltmeterOnly[1]) {
            SetCircuitError(ERR_VOLTMETER_SERIES);
            return 0;
        }
        // The voltmeter counts as an open branch, so the group has the resistance of the other
        // one.
        group->m_r = ohms[1];
    } else if (group->m_bVoltmeterOnly[1]) {
        group->m_r = ohms[0];
    } else {
        group->m_r = 0.0; // a branch without resistance shorts the group
    }
    return 1;
}

// Needs the root's voltage and resistance in place. The zero test guards the division; 3.0 volts
// over 30 ohms give 0.1 amperes.
int CCircuitAnalyzer::ComputeCurrents() {
    if (m_pRoot->m_r == 0.0) {
        SetCircuitError(ERR_SHORT_CIRCUIT);
        return 0;
    }
    m_pRoot->m_i = m_pRoot->m_v / m_pRoot->m_r;
    return DistributeCurrent(m_pRoot);
}

// Works from the root inwards: the caller sets a group's m_i and m_v, and the branch resistances
// come from GroupResistance. Only loads are reached, since CollectSources took the dry cells out
// of the root.
int CCircuitAnalyzer::DistributeCurrent(BranchGroup* group) {
    const double voltage = group->m_v;
    const double current = group->m_i;
    const double r0 = group->m_values[0].r;
    const double r1 = group->m_values[1].r;
    const bool meterOnly0 = group->m_bVoltmeterOnly[0] != 0;
    const bool meterOnly1 = group->m_bVoltmeterOnly[1] != 0;
    double v0 = voltage;
    double v1 = voltage;
    double i0 = 0.0;
    double i1 = 0.0;
    if (r0 == 0.0 && r1 == 0.0) {
        if (meterOnly0) {
            v0 = v1 = 0.0;
            i1 = current;
        } else if (meterOnly1) {
            v0 = v1 = 0.0;
            i0 = current;
        } else {
            // Ohm's law cannot divide the current between two branches without resistance, so each
            // gets half.
            i0 = i1 = current * 0.5;
        }
    } else if (r0 == 0.0) {
        v0 = 0.0;
        // A zero sum has two opposite meanings. For a voltmeter the other branch carries the
        // current; for a bare conductor this branch takes all of it and the other gets neither
        // current nor voltage.
        if (meterOnly0) {
            i1 = v1 / r1;
        } else {
            i0 = current;
            v1 = 0.0;
        }
    } else if (r1 == 0.0) {
        // In the root the zero belongs to the unused branch and is no short, so the whole voltage
        // stays on branch 0.
        if (group->m_depth == 1) {
            i0 = v0 / r0;
        } else {
            v1 = 0.0;
            if (meterOnly1) {
                i0 = v0 / r0;
            } else {
                i1 = current;
                v0 = 0.0;
            }
        }
    } else {
        // Example: 0.5 amperes into 10 and 40 ohms in parallel (8 ohms together) give 4 volts,
        // hence 0.4 and 0.1 amperes.
        i0 = v0 / r0;
        i1 = v1 / r1;
    }
    group->m_values[0].i = i0;
    group->m_values[0].v = v0;
    group->m_values[1].i = i1;
    group->m_values[1].v = v1;

    for (int k = 0; k < 2; ++k) {
        const double branchCurrent = group->m_values[k].i;
        for (BranchNode* node : group->m_branch[k]) {
            if (BranchGroup* child = AsGroup(node)) {
                // The child's current and voltage must be set before the recursion, which starts
                // from them.
                child->m_i = branchCurrent;
                child->m_v = child->m_r != 0.0 ? branchCurrent * child->m_r : 0.0;
                DistributeCurrent(child);
            } else {
                CircuitCell* cell = CellOf(node);
                // This is also the final reading of an ammeter among the loads. The voltage
                // written for a voltmeter is provisional and is replaced by SetMeterValues.
                cell->m_i = branchCurrent;
                cell->m_v = branchCurrent * cell->m_r;
            }
        }
    }
    return 1;
}

// Runs last, as it needs the branch voltages and the root current from DistributeCurrent and
// ComputeCurrents.
int CCircuitAnalyzer::SetMeterValues() {
    for (BranchElement* element : m_elements) {
        CircuitCell* cell = element->m_pCell;
        const BranchGroup* parent = element->m_pParent;
        if (cell->IsVoltmeter()) {
            if (parent)
                cell->m_v = element->m_which == 1 ? parent->m_values[1].v : parent->m_values[0].v;
        } else if (cell->IsAmmeter() && cell->m_i == kSourceAmmeter) {
            double share = 1.0;
            const BranchNode* child = element;
            for (const BranchGroup* group = parent; group && group->m_depth > 1;
                 group = group->m_pParent) {
                // Multiplies the shares on the way up to the root, with child always the node held
                // by the current group. An ammeter with share 1/2 inside a group with share 2/3
                // gets 1/3; at a root current of 0.3 it reads 0.1.
                share *= child->m_which == 1 ? group->m_values[0].r : group->m_values[1].r;
                child = group;
            }
            cell->m_i = share * m_pRoot->m_i;
        }
    }
    return 1;
}

} // namespace simulations::solvend
