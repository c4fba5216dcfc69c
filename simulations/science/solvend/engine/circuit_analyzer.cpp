// Loop search, branch labels and the circuit tree. Every search is a chain
// of board walks that marks the sides it passes (once used, twice closed), so
// no search passes a side more than twice; each is bounded by kMaxWalks.

#include "simulations/science/solvend/engine/circuit_analyzer.h"

#include "simulations/science/solvend/engine/circuit_error.h"

#include <algorithm>
#include <new>

namespace simulations::solvend {

namespace {

// The count starts afresh for each call, so a nested LabelWalk or BranchWalk has its own 200
// walks. Using them up ends the search with ERR_ANALYSIS_FAILED.
constexpr int kMaxWalks = 200;
// The split number is stored in a label as one character, '0' + splits. With at most 16 splits it
// runs from '0' to '?', below 'A' in ASCII, so ChooseStart can tell numbers from branch letters. A
// limit of 18 would let split 17 produce 'A'.
constexpr int kMaxSplitsPerWalk = 16;

// Keeps the order of first arrival, which UnwindTo and IsOnCurrentLoop rely on when they cut or
// split a list at one cell.
template <typename T> void AppendUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

int StartDirection(int code) {
    switch (code) {
    case CODE_BATTERY_LEFT:
        return DIR_LEFT;
    case CODE_BATTERY_UP:
        return DIR_UP;
    case CODE_BATTERY_RIGHT:
        return DIR_RIGHT;
    case CODE_BATTERY_DOWN:
        return DIR_DOWN;
    default:
        return 0;
    }
}

// The direction of travel that passes a dry cell from minus to plus.
int ReferenceDirection(int code) {
    switch (code) {
    case CODE_BATTERY_LEFT:
        return DIR_RIGHT;
    case CODE_BATTERY_UP:
        return DIR_DOWN;
    case CODE_BATTERY_RIGHT:
        return DIR_LEFT;
    case CODE_BATTERY_DOWN:
        return DIR_UP;
    default:
        return 0;
    }
}

} // namespace

// Runs the stages in a fixed order: loops, start point, tree, then the electrical values. The tree
// lives only during the call; after a failed stage its nodes stay until the next call frees them.
// m_trace is kept in both cases.
int CCircuitAnalyzer::AnalyzeFrom(CircuitCell* battery) {
    FreeNodes();
    m_pBoard->ResetAll(2);
    m_loopJunctions.clear();
    m_walked.clear();
    m_trace = Trace{};

    CellPoint p = battery->position();
    int d = StartDirection(battery->m_code);
    if (!FindLoops(p, d))
        return 0;
    // May move p and d from the dry cell to a split junction deeper in the circuit, so the trace
    // records them only afterwards.
    if (!ChooseStart(p, d))
        return 0;
    m_trace.treeStart = p;
    m_trace.treeStartDir = d;
    if (!BuildTree(p, d))
        return 0;
    if (!CollectSources() || !SumSourceVoltage() || !ReduceResistance() || !ComputeCurrents() ||
        !SetMeterValues())
        return 0;
    FreeNodes();
    return 1;
}

// The first walk must close a loop through the dry cell. After that each junction with an open
// side starts one more walk, until none is left. m_nLoop is 0 during the first walk and 1 for the
// first branch, and TakeJunction stamps that number on the junctions it meets.
int CCircuitAnalyzer::FindLoops(CellPoint p, int d) {
    m_nLoop = 0;
    if (!FirstWalk(p, d)) {
        SetCircuitError(ERR_OPEN_WIRE);
        return 0;
    }
    m_nLoop += 1;
    while (CircuitCell* junction = FindOpenLoopJunction()) {
        if (!ExploreJunction(junction))
            return 0;
        m_nLoop += 1;
    }
    return 1;
}

// Scans from the front every time, because ExploreJunction closes sides and also adds and removes
// list entries between calls.
CircuitCell* CCircuitAnalyzer::FindOpenLoopJunction() {
    for (CircuitCell* cell : m_loopJunctions)
        if (cell->OpenSides() != 0)
            return cell;
    return nullptr;
}

// Follows the wire from part to part until it returns to the start. A dead end does not end the
// search: the walk turns round and tries the next open side of the junction it comes back to. It
// fails once it is stuck at the start itself.
int CCircuitAnalyzer::FirstWalk(CellPoint start, int startDir) {
    m_walked.clear();
    m_pBoard->Cell(start)->m_visited = 1;
    CellPoint cur = start;
    int d = startDir;
    for (int walk = 0; walk < kMaxWalks; ++walk) {
        if (!m_pBoard->Walk(cur, d)) {
            if (cur == start)
                return 0;
            BackOut(cur, d);
            continue;
        }
        // A walk that left by DIR_LEFT and arrives travelling DIR_RIGHT has come back through the
        // side it left by, so it was turned round and closed no loop. Any other arrival direction
        // is a real loop.
        if (cur == start)
            return d != OppositeDir(startDir) ? 1 : 0;
        CircuitCell* cell = m_pBoard->Cell(cur);
        if (cell->IsJunction()) {
            // The walk has met its own path, either by crossing it or by coming back from a dead
            // end. With junctions J1, J2, J3 listed and J2 met again, the list is cut to J1, and
            // TakeJunction then puts J2 back at the end.
            if (cell->m_visited == 1)
                UnwindTo(cell);
            TakeJunction(cell, cur, d);
        }
        MarkArrival(cell);
    }
    SetCircuitError(ERR_ANALYSIS_FAILED);
    return 0;
}

// Follows one open side of a junction already on a loop. It succeeds when the side is a dead end,
// when the walk returns to the same junction, or when it joins a junction of an earlier loop,
// which makes the two partners.
int CCircuitAnalyzer::ExploreJunction(CircuitCell* junction) {
    // Starting empty keeps UnwindTo from clearing m_visited on dry cells that belong to loops
    // already accepted.
    m_walked.clear();
    // Marks where the older junctions end: whatever is appended behind it belongs to this walk.
    // The list cannot be empty here, since junction was taken from it.
    const CircuitCell* last = m_loopJunctions.back();
    const CellPoint start = junction->position();
    int d = 0;
    if (!m_pBoard->OpenSidesAt(start, d)) {
        SetCircuitError(ERR_ANALYSIS_FAILED);
        return 0;
    }
    CellPoint cur = start;
    for (int walk = 0; walk < kMaxWalks; ++walk) {
        if (!m_pBoard->Walk(cur, d)) {
            if (cur == start) {
                // Without closing this side, FindOpenLoopJunction would offer it again.
                junction->MarkSide(d); // a dead end right at the junction
                return 1;
            }
            BackOut(cur, d);
            continue;
        }
        if (cur == start) {
            // A branch that ends where it began joins no second junction, so no partner is set.
            // Removing the junction keeps it from being explored again.
            m_loopJunctions.erase(
                std::find(m_loopJunctions.begin(), m_loopJunctions.end(), junction));
            return 1;
        }
        CircuitCell* cell = m_pBoard->Cell(cur);
        if (cell->IsJunction()) {
            if (cell->m_visited == 1) {
                if (!IsOnCurrentLoop(cell, last)) {
                    // The branch joins a loop found before.
                    if (junction->m_loop != cell->m_loop) {
                        // Both ends of a branch must carry the same loop number. A branch from a
                        // junction of loop 0 to one of loop 1 bridges two branches, which nested
                        // groups cannot express.
                        SetCircuitError(ERR_TOO_COMPLEX);
                        return 0;
                    }
                    // LabelWalk and BranchWalk read the partner to know where a branch ends, so it
                    // is set in both directions: either junction may be reached first.
                    junction->setPartner(cell->position());
                    cell->setPartner(junction->position());
                    return 1;
                }
                UnwindTo(cell);
            }
            TakeJunction(cell, cur, d);
        }
        MarkArrival(cell);
    }
    SetCircuitError(ERR_ANALYSIS_FAILED);
    return 0;
}

void CCircuitAnalyzer::BackOut(const CellPoint& cur, int& d) {
    // Close the side that led nowhere and go back (at a junction: on through
    // the next open side clockwise).
    CircuitCell* cell = m_pBoard->Cell(cur);
    // The side must be closed before the turn below, or the junction could choose it again.
    cell->MarkSide(d);
    d = OppositeDir(d);
    if (cell->IsJunction())
        m_pBoard->TurnAtJunction(cur, d);
}

void CCircuitAnalyzer::TakeJunction(CircuitCell* junction, const CellPoint& cur, int& d) {
    AppendUnique(m_loopJunctions, junction);
    m_pBoard->TurnAtJunction(cur, d);
    junction->m_loop = m_nLoop;
}

void CCircuitAnalyzer::MarkArrival(CircuitCell* cell) {
    cell->m_visited = 1;
    AppendUnique(m_walked, cell);
}

// Drops the cell and what was met after it from both lists. The cell itself goes too, so callers
// add it again with TakeJunction and MarkArrival.
void CCircuitAnalyzer::UnwindTo(CircuitCell* cell) {
    auto junction = std::find(m_loopJunctions.begin(), m_loopJunctions.end(), cell);
    m_loopJunctions.erase(junction, m_loopJunctions.end());
    auto walked = std::find(m_walked.begin(), m_walked.end(), cell);
    // A dry cell met only on a loop given up may be analysed on its own later.
    for (auto it = walked; it != m_walked.end(); ++it)
        if ((*it)->IsBattery())
            (*it)->m_visited = 0;
    m_walked.erase(walked, m_walked.end());
}

// Relies on list order. With J1, J2 listed before the walk and J3 added by it, last is J2 and only
// J3 counts as current.
bool CCircuitAnalyzer::IsOnCurrentLoop(const CircuitCell* cell, const CircuitCell* last) const {
    const auto lastAt = std::find(m_loopJunctions.begin(), m_loopJunctions.end(), last);
    if (lastAt == m_loopJunctions.end())
        return false;
    return std::find(lastAt + 1, m_loopJunctions.end(), cell) != m_loopJunctions.end();
}

// Moves the start to the innermost split that holds all resistive parts, so that the tree is
// rooted there. If a resistive part lies outside every split, p and d stay at the dry cell.
int CCircuitAnalyzer::ChooseStart(CellPoint& p, int& d) {
    m_pBoard->ResetAll(3);
    CircuitCell* start = m_pBoard->Cell(p);
    start->m_exitA = d;
    start->m_exitB = 0;
    start->m_entrySide = 0;
    start->m_label.clear();
    CellPoint walker = p;
    if (!LabelWalk(walker, d, 1, start))
        return 0;
    m_trace.labels = m_labels;
    if (m_labels.empty()) {
        SetCircuitError(ERR_NO_RESISTOR);
        return 0;
    }

    // The longest common start of the labels names the innermost split that
    // holds every resistive part.
    std::string prefix = m_labels.front().substr(0, m_labels.front().size() - 1);
    // Labels "A0a" and "A0b" start with prefix "A0" and keep it, naming one split. "A0A0a" and
    // "A0A1b" shrink from "A0A0" to "A0A", which names a branch with several splits.
    for (std::size_t i = 1; i < m_labels.size(); ++i) {
        const std::string& label = m_labels[i];
        const std::size_t shorter = std::min(prefix.size(), label.size());
        std::size_t same = 0;
        while (same < shorter && prefix[same] == label[same])
            ++same;
        prefix.resize(same);
    }
    m_trace.prefix = prefix;
    if (prefix.empty()) {
        DeleteLabels();
        return 1;
    }

    bool fa = false;
    bool fb = false;
    const char lastChar = prefix.back();
    // The prefix ends in a branch letter, so the resistive parts lie in different splits of that
    // branch. Adding '0' picks its first split: "A0A" becomes "A0A0".
    if (lastChar == 'A' || lastChar == 'B') {
        fa = fb = true;
        prefix += '0';
    } else if (lastChar == 'a') {
        fa = true;
        prefix.pop_back();
    } else if (lastChar == 'b') {
        fb = true;
        prefix.pop_back();
    } else {
        // The prefix names a split. The letter after it shows which of its branches hold resistive
        // parts: "A0a" and "A0b" set both flags, "A0b" alone sets only fb.
        for (const std::string& label : m_labels) {
            if (label.size() <= prefix.size())
                continue;
            const char next = label[prefix.size()];
            if (next == 'A' || next == 'a')
                fa = true;
            if (next == 'B' || next == 'b')
                fb = true;
        }
    }

    int index = 0;
    while (CircuitCell* cell = m_pBoard->NextCell(index)) {
        if (!cell->IsJunction() || cell->m_label.empty() || cell->m_label != prefix)
            continue;
        p = cell->position();
        // With parts in both branches the walk leaves by the entry side and meets the split as a
        // whole at the far end. With parts in one branch it leaves straight into that one.
        if (fa && fb)
            d = cell->m_entrySide;
        else if (fa)
            d = cell->m_exitA;
        else if (fb)
            d = cell->m_exitB;
    }
    DeleteLabels();
    return 1;
}

// Walks one branch and leaves p on its end: the partner junction, or the starting cell itself when
// that is no junction. Splits on the way get a label and are walked recursively. All resistive
// parts directly on the branch share one lower-case label.
int CCircuitAnalyzer::LabelWalk(CellPoint& p, int d, int which, const CircuitCell* parent) {
    const CircuitCell* here = m_pBoard->Cell(p);
    const CellPoint end = here->IsJunction() ? here->partner() : p;
    int splits = 0;
    bool labelled = false;
    for (int walk = 0; walk < kMaxWalks; ++walk) {
        if (!m_pBoard->Walk(p, d)) {
            SetCircuitError(ERR_ANALYSIS_FAILED);
            return 0;
        }
        if (p == end)
            return 1;
        CircuitCell* cell = m_pBoard->Cell(p);
        if (cell->IsJunction()) {
            int a = 0;
            int b = 0;
            m_pBoard->JunctionExitsAt(p, d, a, b);
            // Two open exits make a split; with just one, the junction is passed like a bend in
            // the wire.
            if (a != 0 && b != 0) {
                cell->m_exitA = a;
                cell->m_exitB = b;
                cell->m_entrySide = OppositeDir(d);
                if (splits >= kMaxSplitsPerWalk) {
                    SetCircuitError(ERR_TOO_COMPLEX);
                    return 0;
                }
                // The second split on branch A of split "A0" gets "A0" + 'A' + '1', that is
                // "A0A1".
                cell->m_label =
                    parent->m_label + (which == 1 ? 'A' : 'B') + static_cast<char>('0' + splits);
                ++splits;
                CellPoint first = p;
                CellPoint second = p;
                LabelWalk(first, a, 1, cell);
                LabelWalk(second, b, 2, cell);
                // Both branches end on the partner junction. Their sides there are used by now, so
                // the side still open is the way on.
                p = second;
                if (!m_pBoard->OpenSidesAt(p, d)) {
                    SetCircuitError(ERR_ANALYSIS_FAILED);
                    return 0;
                }
                if (p == end)
                    return 1;
            } else if (a != 0) {
                d = a;
            } else if (b != 0) {
                d = b;
            }
        } else if (cell->IsResistive() && !labelled) {
            m_labels.push_back(parent->m_label + (which == 1 ? 'a' : 'b'));
            labelled = true;
        }
    }
    SetCircuitError(ERR_ANALYSIS_FAILED);
    return 0;
}

// Builds the series and parallel tree from the chosen start. The board is reset first because the
// label walk has used up the sides. A circuit without a switch among m_elements is refused.
int CCircuitAnalyzer::BuildTree(CellPoint p, int d) {
    m_pBoard->ResetAll(3);
    m_pRoot = NewGroup(nullptr);
    if (!m_pRoot) {
        SetCircuitError(ERR_NO_MEMORY);
        return 0;
    }
    m_bPolarityMismatch = 0;
    m_nPolarity = 0;
    if (!BranchWalk(p, d, 1, m_pRoot))
        return 0;
    for (const BranchElement* element : m_elements)
        if (element->m_pCell->IsSwitch())
            return 1;
    SetCircuitError(ERR_NO_SWITCH);
    return 0;
}

// Adds the parts of one branch to the group in walking order, so each branch list is a series
// chain. A split becomes one child group in that chain, and its two branches are filled by
// recursion.
int CCircuitAnalyzer::BranchWalk(CellPoint& p, int d, int which, BranchGroup* group) {
    const CircuitCell* here = m_pBoard->Cell(p);
    // ChooseStart may put the root on a junction, yet the root walk must go all the way round to
    // p. Only deeper groups stop at the partner.
    const CellPoint end = (group->m_depth == 1 || !here->IsJunction()) ? p : here->partner();
    for (int walk = 0; walk < kMaxWalks; ++walk) {
        if (!m_pBoard->Walk(p, d)) {
            SetCircuitError(ERR_ANALYSIS_FAILED);
            return 0;
        }
        CircuitCell* cell = m_pBoard->Cell(p);
        if (p == end) {
            if (!cell->IsJunction()) {
                // The part that closes the root walk: in the tree, not in m_elements.
                BranchElement* element = NewElement();
                if (!element) {
                    SetCircuitError(ERR_NO_MEMORY);
                    return 0;
                }
                element->m_which = which;
                element->m_pCell = cell;
                AddToBranch(group, element, which);
                LoadElectrical(cell);
                if (!CheckPolarity(p, d))
                    m_bPolarityMismatch = 1;
            }
            return 1;
        }
        if (cell->IsJunction()) {
            int a = 0;
            int b = 0;
            m_pBoard->JunctionExitsAt(p, d, a, b);
            if (a != 0 && b != 0) {
                BranchGroup* child = NewGroup(group);
                if (!child) {
                    SetCircuitError(ERR_NO_MEMORY);
                    return 0;
                }
                child->m_which = which;
                AddToBranch(group, child, which);
                CellPoint first = p;
                CellPoint second = p;
                // Any failure inside a branch ends the whole build, and the error set deeper down
                // is left in place.
                if (!BranchWalk(first, a, 1, child) || !BranchWalk(second, b, 2, child))
                    return 0;
                p = second;
                if (!m_pBoard->OpenSidesAt(p, d)) {
                    SetCircuitError(ERR_ANALYSIS_FAILED);
                    return 0;
                }
                if (p == end)
                    return 1;
            } else if (a != 0) {
                d = a;
            } else if (b != 0) {
                d = b;
            }
            continue;
        }
        BranchElement* element = NewElement();
        if (!element) {
            SetCircuitError(ERR_NO_MEMORY);
            return 0;
        }
        element->m_which = which;
        element->m_pParent = group;
        element->m_pCell = cell;
        LoadElectrical(cell);
        AddToBranch(group, element, which);
        // A reversed dry cell is only noted; the walk goes on and the tree is still completed.
        if (!CheckPolarity(p, d))
            m_bPolarityMismatch = 1;
        m_elements.push_back(element);
    }
    SetCircuitError(ERR_ANALYSIS_FAILED);
    return 0;
}

// The first dry cell fixes the sense, 1 for minus to plus and 2 for the reverse, and later ones
// must match. CODE_BATTERY_LEFT passed in DIR_RIGHT sets 1; CODE_BATTERY_UP then passed in DIR_UP
// runs plus to minus and returns false.
bool CCircuitAnalyzer::CheckPolarity(CellPoint p, int d) {
    const CircuitCell* cell = m_pBoard->Cell(p);
    if (!cell->IsBattery())
        return true;
    const int reference = ReferenceDirection(cell->m_code);
    if (m_nPolarity == 0) {
        m_nPolarity = d == reference ? 1 : 2;
        return true;
    }
    if (d == reference && m_nPolarity == 2)
        return false;
    if (d == OppositeDir(reference) && m_nPolarity == 1)
        return false;
    return true;
}

// m_nodes owns the group; the returned pointer and those in the tree are valid until FreeNodes.
// Running out of memory gives nullptr, which callers report as ERR_NO_MEMORY. The root has depth
// 1, a value BranchWalk tests.
BranchGroup* CCircuitAnalyzer::NewGroup(BranchGroup* parent) {
    try {
        auto group = std::make_unique<BranchGroup>();
        group->m_pParent = parent;
        group->m_depth = parent ? parent->m_depth + 1 : 1;
        BranchGroup* result = group.get();
        m_nodes.push_back(std::move(group));
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BranchElement* CCircuitAnalyzer::NewElement() {
    try {
        auto element = std::make_unique<BranchElement>();
        BranchElement* result = element.get();
        m_nodes.push_back(std::move(element));
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CCircuitAnalyzer::AddToBranch(BranchGroup* group, BranchNode* node, int which) {
    group->m_branch[which == 1 ? 0 : 1].push_back(node);
}

// Sets all three values anew, so nothing from an earlier analysis of the same cell remains.
void CCircuitAnalyzer::LoadElectrical(CircuitCell* cell) {
    cell->m_r = PartResistance(cell->m_code);
    cell->m_i = 0.0;
    cell->m_v = PartVoltage(cell->m_code);
}

// Clears the plain pointers before the nodes they refer to. Results meant to outlast the analysis
// must therefore not be kept in the tree.
void CCircuitAnalyzer::FreeNodes() {
    m_elements.clear();
    m_sources.clear();
    m_pRoot = nullptr;
    m_nodes.clear();
    DeleteLabels();
}

} // namespace simulations::solvend
