/*
 * Computes the currents and voltages of a board without the analyser's walks, as one system of
 * linear equations. The sides of all cells are first merged into electrical nodes, then each part
 * adds its conductance or source to the matrix, and the solved potentials give the magnitudes for
 * resistive parts and voltmeters. A second grouping, without the voltmeters, decides which meters
 * have both leads on a circuit with a dry cell. The merging has to be complete before nodes are
 * numbered, and the grouping before a cell is marked in it.
 */
#include "simulations/science/solvend/tests/nodal_reference.h"

#include <cmath>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace simulations::solvend::test_support {

namespace {

constexpr double kSmallResistance = 1e-4; // switches, ammeters, dry cells
// Without it a part of the board that has no path to ground would make the matrix singular and
// Solve would divide by zero.
constexpr double kLeak = 1e-6;            // to ground from every node, so floating parts solve

// Groups numbers that belong together. The root stands for its group, and find shortens the path
// on the way, so a root may change with each join and must not be kept across one.
struct UnionFind {
    explicit UnionFind(int n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); }
    void join(int a, int b) { parent[find(a)] = find(b); }
    std::vector<int> parent;
};

constexpr int kDirs[4] = {DIR_LEFT, DIR_DOWN, DIR_RIGHT, DIR_UP};

// Gives the position of the side in kDirs; anything that is not left, down or right counts as up.
int SideIndex(int dir) {
    return dir == DIR_LEFT ? 0 : dir == DIR_DOWN ? 1 : dir == DIR_RIGHT ? 2 : 3;
}
// Four consecutive numbers belong to each cell: the right side of cell 10 is 10 * 4 + 2 = 42.
int Terminal(int cell, int dir) {
    return cell * 4 + SideIndex(dir);
}
int OpenMask(const CCircuitBoard& board, int cell) {
    return ALL_SIDES ^ StaticClosedSides(board.CellAt(cell)->m_code);
}

// The two open sides of a two-terminal part; false for anything else.
bool PartSides(const CCircuitBoard& board, int cell, int& a, int& b) {
    a = b = 0;
    for (int dir : kDirs)
        if (OpenMask(board, cell) & dir)
            (a == 0 ? a : b) = dir;
    // A piece of wire can have two open sides as well, so the code has to decide whether this is a
    // part.
    return board.CellAt(cell)->m_code >= CODE_SWITCH_H && a != 0 && b != 0;
}

// The plus side lies opposite the direction in the code's name. Callers ask only for dry cells, so
// the default stands for CODE_BATTERY_DOWN.
int PlusSide(int code) {
    switch (code) {
    case CODE_BATTERY_LEFT:
        return DIR_RIGHT;
    case CODE_BATTERY_UP:
        return DIR_DOWN;
    case CODE_BATTERY_RIGHT:
        return DIR_LEFT;
    default:
        return DIR_UP;
    }
}

// Gauss-Jordan elimination on n rows of n + 1 columns, the last holding the right-hand side. It
// works on its own copy and ends with a diagonal matrix, so each unknown is one division. The
// matrix must not be singular.
std::vector<double> Solve(std::vector<std::vector<double>> m) {
    const std::size_t n = m.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        // The largest entry left in the column becomes the pivot. The conductances range from 1e-6
        // to 1e4, and a tiny divisor would magnify rounding errors.
        for (std::size_t row = col + 1; row < n; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col]))
                pivot = row;
        std::swap(m[col], m[pivot]);
        for (std::size_t row = 0; row < n; ++row) {
            if (row == col || m[row][col] == 0.0)
                continue;
            const double f = m[row][col] / m[col][col];
            for (std::size_t k = col; k <= n; ++k)
                m[row][k] -= f * m[col][k];
        }
    }
    std::vector<double> x(n);
    for (std::size_t k = 0; k < n; ++k)
        x[k] = m[k][n] / m[k][k];
    return x;
}

} // namespace

NodalResult NodalAnalysis(const CCircuitBoard& board) {
    UnionFind terminals(kCellCount * 4);
    for (int cell = 0; cell < kCellCount; ++cell) {
        const int x = cell % kColumns;
        const int y = cell / kColumns;
        // Two neighbours touch only if both are open towards each other. Looking right and down is
        // enough to meet each shared edge once.
        if (x < kMaxColumn && (OpenMask(board, cell) & DIR_RIGHT) &&
            (OpenMask(board, cell + 1) & DIR_LEFT))
            terminals.join(Terminal(cell, DIR_RIGHT), Terminal(cell + 1, DIR_LEFT));
        if (y < kMaxRow && (OpenMask(board, cell) & DIR_DOWN) &&
            (OpenMask(board, cell + kColumns) & DIR_UP))
            terminals.join(Terminal(cell, DIR_DOWN), Terminal(cell + kColumns, DIR_UP));
        const int code = board.CellAt(cell)->m_code;
        // Within a wire or joint the open sides are one node. The two sides of a part stay apart,
        // since a voltage can stand between them.
        if (IsPlainWire(code) || IsJunction(code)) {
            int first = -1;
            for (int dir : kDirs)
                if (OpenMask(board, cell) & dir) {
                    if (first < 0)
                        first = Terminal(cell, dir);
                    else
                        terminals.join(first, Terminal(cell, dir));
                }
        }
    }
    std::map<int, int> nodeOf;
    // emplace leaves an existing entry alone, so a group keeps the number of its first terminal
    // and the numbers run from 0 without gaps.
    for (int t = 0; t < kCellCount * 4; ++t)
        nodeOf.emplace(terminals.find(t), static_cast<int>(nodeOf.size()));
    const int n = static_cast<int>(nodeOf.size());
    auto node = [&](int cell, int dir) { return nodeOf.at(terminals.find(Terminal(cell, dir))); };

    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
    for (int k = 0; k < n; ++k)
        m[k][k] += kLeak;
    // Adds a conductance g between nodes p and q. If both are the same node the four terms cancel,
    // so a short-circuited part has no effect.
    auto conductance = [&](int p, int q, double g) {
        m[p][p] += g;
        m[q][q] += g;
        m[p][q] -= g;
        m[q][p] -= g;
    };
    UnionFind driven(n); // nodes joined by anything but voltmeters
    for (int cell = 0; cell < kCellCount; ++cell) {
        int a = 0;
        int b = 0;
        if (!PartSides(board, cell, a, b))
            continue;
        const int code = board.CellAt(cell)->m_code;
        const int p = node(cell, a);
        const int q = node(cell, b);
        // A voltmeter takes no current, and it must not join two circuits into one group either.
        if (IsVoltmeter(code))
            continue;
        driven.join(p, q);
        if (IsResistive(code)) {
            conductance(p, q, 1.0 / PartResistance(code));
        } else if (IsBattery(code)) {
            // A 1.5 V source with a small series resistance, as its Norton form.
            const int plus = node(cell, PlusSide(code));
            const int minus = node(cell, OppositeDir(PlusSide(code)));
            conductance(plus, minus, 1.0 / kSmallResistance);
            // The source drives 1.5 / 1e-4 = 15000 A into the plus node and out of the minus node;
            // all but the load current returns through the small resistance beside it.
            m[plus][n] += PartVoltage(code) / kSmallResistance;
            m[minus][n] -= PartVoltage(code) / kSmallResistance;
        } else {
            conductance(p, q, 1.0 / kSmallResistance);
        }
    }
    // This needs a pass of its own: a later join could give a group another root, and the mark
    // would be left on the old one.
    std::vector<bool> hasCell(n, false);
    for (int cell = 0; cell < kCellCount; ++cell) {
        int a = 0;
        int b = 0;
        if (PartSides(board, cell, a, b) && IsBattery(board.CellAt(cell)->m_code))
            hasCell[driven.find(node(cell, a))] = true;
    }

    const std::vector<double> potential = Solve(std::move(m));
    NodalResult result;
    for (int cell = 0; cell < kCellCount; ++cell) {
        int a = 0;
        int b = 0;
        if (!PartSides(board, cell, a, b))
            continue;
        const int code = board.CellAt(cell)->m_code;
        const int p = node(cell, a);
        const int q = node(cell, b);
        const double volts = std::fabs(potential[p] - potential[q]);
        if (IsResistive(code))
            result.current[cell] = volts / PartResistance(code);
        // Both leads must be in the same group and that group must have a dry cell. Otherwise the
        // entry stays empty, which is different from a reading of 0 V.
        if (IsVoltmeter(code) && driven.find(p) == driven.find(q) && hasCell[driven.find(p)])
            result.voltmeter[cell] = volts;
    }
    return result;
}

} // namespace simulations::solvend::test_support
