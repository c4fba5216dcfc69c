#pragma once
// Analysis of the loop through one dry cell: the loop and side-branch
// searches, the labels that choose where the tree walk starts, the
// series-parallel circuit tree, and its currents and voltages.

#include "simulations/science/solvend/engine/circuit_board.h"

#include <memory>
#include <string>
#include <vector>

namespace simulations::solvend {

struct BranchGroup;

enum : int { NODE_GROUP = 1, NODE_ELEMENT = 2 };

struct BranchNode {
    explicit BranchNode(int kind) : m_kind(kind) {}
    virtual ~BranchNode() = default;
    const int m_kind;
    int m_which = 1; // branch of the parent that holds this node: 1 or 2
    BranchGroup* m_pParent = nullptr;
};

// One branch of a group. In a group of dry cells r is the branch's share of
// the current and v the sum of its cell voltages.
struct BranchValues {
    double r = 0.0;
    double i = 0.0;
    double v = 0.0;
};

// A parallel pair of series branches; the root uses branch 0 only.
struct BranchGroup : BranchNode {
    BranchGroup() : BranchNode(NODE_GROUP) {}
    int m_depth = 1;
    double m_r = 0.0;
    double m_i = 0.0;
    double m_v = 0.0;
    BranchValues m_values[2];
    std::vector<BranchNode*> m_branch[2];
    int m_bVoltmeterOnly[2] = {0, 0};
};

struct BranchElement : BranchNode {
    BranchElement() : BranchNode(NODE_ELEMENT) {}
    CircuitCell* m_pCell = nullptr;
};

class CCircuitAnalyzer {
public:
    explicit CCircuitAnalyzer(CCircuitBoard* board) : m_pBoard(board) {}
    ~CCircuitAnalyzer() { FreeNodes(); }
    CCircuitAnalyzer(const CCircuitAnalyzer&) = delete;
    CCircuitAnalyzer& operator=(const CCircuitAnalyzer&) = delete;

    // 1 on success (values written into the cells), 0 with the error set.
    int AnalyzeFrom(CircuitCell* battery);

    // Where the tree walk started and the labels that chose it.
    struct Trace {
        std::vector<std::string> labels;
        std::string prefix;
        CellPoint treeStart;
        int treeStartDir = 0;
    };
    const Trace& trace() const { return m_trace; }

private:
    // Paths and circuit tree.
    int FindLoops(CellPoint p, int d);
    int FirstWalk(CellPoint start, int startDir);
    int ExploreJunction(CircuitCell* junction);
    void BackOut(const CellPoint& cur, int& d);
    void TakeJunction(CircuitCell* junction, const CellPoint& cur, int& d);
    void MarkArrival(CircuitCell* cell);
    void UnwindTo(CircuitCell* cell);
    bool IsOnCurrentLoop(const CircuitCell* cell, const CircuitCell* last) const;
    CircuitCell* FindOpenLoopJunction();
    int ChooseStart(CellPoint& p, int& d);
    int LabelWalk(CellPoint& p, int d, int which, const CircuitCell* parent);
    void DeleteLabels() { m_labels.clear(); }
    int BuildTree(CellPoint p, int d);
    int BranchWalk(CellPoint& p, int d, int which, BranchGroup* group);
    bool CheckPolarity(CellPoint p, int d);
    BranchGroup* NewGroup(BranchGroup* parent);
    BranchElement* NewElement();
    static void AddToBranch(BranchGroup* group, BranchNode* node, int which);
    static void LoadElectrical(CircuitCell* cell);
    void FreeNodes();

    // Currents and voltages.
    int CollectSources();
    int SumSourceVoltage();
    int GroupVoltage(BranchGroup* group, double& weight);
    int ReduceResistance();
    int ComputeCurrents();
    int DistributeCurrent(BranchGroup* group);
    int SetMeterValues();

    CCircuitBoard* m_pBoard;
    std::vector<CircuitCell*> m_loopJunctions;
    std::vector<BranchElement*> m_elements;
    std::vector<std::unique_ptr<BranchNode>> m_nodes;
    std::vector<BranchNode*> m_sources;
    std::vector<std::string> m_labels;
    std::vector<CircuitCell*> m_walked;
    BranchGroup* m_pRoot = nullptr;
    int m_nLoop = 0;
    int m_nPolarity = 0;
    int m_bPolarityMismatch = 0;
    Trace m_trace;
};

bool GroupHasBattery(const BranchGroup* group);
int GroupResistance(BranchGroup* group);

} // namespace simulations::solvend
