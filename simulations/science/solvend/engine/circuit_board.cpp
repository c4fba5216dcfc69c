/*
 * Turns part codes into closed sides, resistance and voltage, and moves a walker over the grid
 * along plain wires. The closed sides a code implies are the base each cell starts from; walks
 * then add marks, and a side passed a second time joins the closed ones, so repeated searches run
 * out of paths. The junction queries read those same marks, so their answers depend on the walks
 * made since the last reset. Setting a code or resetting a cell in modes 0 to 2 rebuilds its
 * closed sides from the code.
 */
#include "simulations/science/solvend/engine/circuit_board.h"

namespace simulations::solvend {

namespace {

// Closed sides of the wire shapes, codes 0 to 10.
constexpr int kWireClosedSides[11] = {15, 5, 10, 9, 12, 3, 6, 1, 4, 2, 8};
constexpr int kHorizontalClosed = DIR_UP | DIR_DOWN;
constexpr int kVerticalClosed = DIR_LEFT | DIR_RIGHT;

// Rows grow downwards, so up is y - 1. Up is also the fallback for a value that is no single
// direction, so dir has to be checked beforehand, as Walk does.
CellPoint Neighbour(CellPoint p, int dir) {
    switch (dir) {
    case DIR_LEFT:
        return {p.x - 1, p.y};
    case DIR_DOWN:
        return {p.x, p.y + 1};
    case DIR_RIGHT:
        return {p.x + 1, p.y};
    default:
        return {p.x, p.y - 1};
    }
}

} // namespace

int ClockwiseNext(int dir) {
    switch (dir) {
    case DIR_UP:
        return DIR_RIGHT;
    case DIR_RIGHT:
        return DIR_DOWN;
    case DIR_DOWN:
        return DIR_LEFT;
    case DIR_LEFT:
        return DIR_UP;
    default:
        return 0;
    }
}

int OppositeDir(int dir) {
    switch (dir) {
    case DIR_LEFT:
        return DIR_RIGHT;
    case DIR_RIGHT:
        return DIR_LEFT;
    case DIR_UP:
        return DIR_DOWN;
    case DIR_DOWN:
        return DIR_UP;
    default:
        return 0;
    }
}

int StaticClosedSides(int code) {
    if (code >= 0 && code <= 10)
        return kWireClosedSides[code];
    // Code 63 is a horizontal part inside the range that starts at 60, so it must be caught before
    // the next test: it gives 10 (up and down closed), while 62 and 64 give 5.
    if ((code >= 20 && code <= 59) || code == CODE_BATTERY_RIGHT)
        return kHorizontalClosed;
    if (code >= 60)
        return kVerticalClosed;
    // Codes 11 to 19 and negative ones name no part: nothing connects.
    return ALL_SIDES;
}

// Makes a quarter turn clockwise. Corners, T pieces and dry cells return to their first code after
// four turns; straight wires, switches, meters and resistors after two.
int RotateCode(int code) {
    switch (code) {
    case CODE_WIRE_VERTICAL:
        return CODE_WIRE_HORIZONTAL;
    case CODE_WIRE_HORIZONTAL:
        return CODE_WIRE_VERTICAL;
    case CODE_CORNER_RIGHT_DOWN:
        return CODE_CORNER_LEFT_DOWN;
    case CODE_CORNER_LEFT_DOWN:
        return CODE_CORNER_LEFT_UP;
    case CODE_CORNER_RIGHT_UP:
        return CODE_CORNER_RIGHT_DOWN;
    case CODE_CORNER_LEFT_UP:
        return CODE_CORNER_RIGHT_UP;
    case CODE_T_UP_RIGHT_DOWN:
        return CODE_T_LEFT_DOWN_RIGHT;
    case CODE_T_UP_LEFT_DOWN:
        return CODE_T_LEFT_UP_RIGHT;
    case CODE_T_LEFT_UP_RIGHT:
        return CODE_T_UP_RIGHT_DOWN;
    case CODE_T_LEFT_DOWN_RIGHT:
        return CODE_T_UP_LEFT_DOWN;
    case CODE_SWITCH_H:
        return CODE_SWITCH_V;
    case CODE_BATTERY_LEFT:
        return CODE_BATTERY_UP;
    case CODE_VOLTMETER_H:
        return CODE_VOLTMETER_V;
    case CODE_AMMETER_H:
        return CODE_AMMETER_V;
    case CODE_SWITCH_V:
        return CODE_SWITCH_H;
    case CODE_BATTERY_UP:
        return CODE_BATTERY_RIGHT;
    case CODE_BATTERY_RIGHT:
        return CODE_BATTERY_DOWN;
    case CODE_BATTERY_DOWN:
        return CODE_BATTERY_LEFT;
    case CODE_VOLTMETER_V:
        return CODE_VOLTMETER_H;
    case CODE_AMMETER_V:
        return CODE_AMMETER_H;
    default:
        break;
    }
    // Both resistor ranges run in the same order, so keeping the offset keeps the ohms: 30 becomes
    // 30 - 28 + 67 = 69, still 30 ohms.
    if (code >= CODE_RESISTOR10_H && code <= CODE_RESISTOR40_H)
        return code - CODE_RESISTOR10_H + CODE_RESISTOR10_V;
    if (code >= CODE_RESISTOR10_V && code <= CODE_RESISTOR40_V)
        return code - CODE_RESISTOR10_V + CODE_RESISTOR10_H;
    // Bulb, fan, magnet and buzzer have one orientation only and come back unchanged, as do empty
    // cells and unknown codes.
    return code;
}

// The place in the resistor range gives the ohms: code 30 yields 10 * (30 - 28 + 1) = 30. Meters,
// switches and dry cells yield 0, so a zero does not tell a voltmeter from a plain conductor; the
// code has to be checked as well.
double PartResistance(int code) {
    if (code >= CODE_BULB && code <= CODE_BUZZER)
        return 10.0;
    if (code >= CODE_RESISTOR10_H && code <= CODE_RESISTOR40_H)
        return 10.0 * (code - CODE_RESISTOR10_H + 1);
    if (code >= CODE_RESISTOR10_V && code <= CODE_RESISTOR40_V)
        return 10.0 * (code - CODE_RESISTOR10_V + 1);
    return 0.0;
}

double PartVoltage(int code) {
    return IsBattery(code) ? 1.5 : 0.0;
}

int PartTextId(int code) {
    if (code == CODE_WIRE_VERTICAL)
        return 61241;
    if (code == CODE_WIRE_HORIZONTAL)
        return 61242;
    if (code >= CODE_CORNER_RIGHT_DOWN && code <= CODE_CORNER_LEFT_UP)
        return 61243;
    if (IsJunction(code))
        return 61244;
    if (IsSwitch(code))
        return 61245;
    if (IsBattery(code))
        return 61246;
    if (code >= CODE_BULB && code <= CODE_AMMETER_H)
        return 61247 + (code - CODE_BULB);
    if (code == CODE_VOLTMETER_V)
        return 61251;
    if (code == CODE_AMMETER_V)
        return 61252;
    if (code >= CODE_RESISTOR10_H && code <= CODE_RESISTOR40_H)
        return 61253 + (code - CODE_RESISTOR10_H);
    if (code >= CODE_RESISTOR10_V && code <= CODE_RESISTOR40_V)
        return 61253 + (code - CODE_RESISTOR10_V);
    return 0;
}

bool IsPlainWire(int code) {
    return code >= 1 && code <= 6;
}
bool IsJunction(int code) {
    return code >= 7 && code <= 10;
}
bool IsBattery(int code) {
    return code == CODE_BATTERY_LEFT || code == CODE_BATTERY_UP || code == CODE_BATTERY_RIGHT ||
           code == CODE_BATTERY_DOWN;
}
bool IsVoltmeter(int code) {
    return code == CODE_VOLTMETER_H || code == CODE_VOLTMETER_V;
}
bool IsAmmeter(int code) {
    return code == CODE_AMMETER_H || code == CODE_AMMETER_V;
}
bool IsMeter(int code) {
    return IsVoltmeter(code) || IsAmmeter(code);
}
bool IsResistive(int code) {
    return (code >= CODE_BULB && code <= CODE_BUZZER) ||
           (code >= CODE_RESISTOR10_H && code <= CODE_RESISTOR40_H) ||
           (code >= CODE_RESISTOR10_V && code <= CODE_RESISTOR40_V);
}
bool IsSwitch(int code) {
    return code == CODE_SWITCH_H || code == CODE_SWITCH_V;
}

void CircuitCell::SetCode(int code) {
    m_code = code;
    m_closedSides = static_cast<std::uint8_t>(StaticClosedSides(code));
}

void CircuitCell::Reset(int column, int row, int mode) {
    if (mode == 3) {
        m_usedSides = 0;
        return;
    }
    if (mode == 0)
        m_code = CODE_EMPTY;
    else if (mode == 1)
        m_r = m_i = m_v = 0.0;
    m_x = column;
    m_y = row;
    m_visited = 0;
    m_usedSides = 0;
    // Must follow the mode 0 change of the code. It also reopens sides that walks had closed,
    // which mode 3 leaves closed.
    m_closedSides = static_cast<std::uint8_t>(StaticClosedSides(m_code));
    setPartner(kNoPartner);
    m_loop = 0;
    m_label.clear();
    m_exitA = m_exitB = m_entrySide = 0;
}

// Example for side 4: the first pass sets it in m_usedSides, the second in m_closedSides, and
// CanEnter then refuses a third entry. The used bit stays set.
void CircuitCell::MarkSide(int dir) {
    if (dir == 0)
        return;
    if (m_usedSides & dir)
        m_closedSides = static_cast<std::uint8_t>(m_closedSides | dir);
    else
        m_usedSides = static_cast<std::uint8_t>(m_usedSides | dir);
}

// Counts a side as open only if it is neither closed nor used. Code 7 closes 1; with side 2 used
// the result is 15 ^ 3 = 12, right and up.
int CircuitCell::OpenSides() const {
    return ALL_SIDES ^ (m_closedSides | m_usedSides);
}

// dir is the direction of travel, so moving right enters through the left side. Used sides do not
// bar entry, only closed ones do.
bool CircuitCell::CanEnter(int dir) const {
    return (OppositeDir(dir) & m_closedSides) == 0;
}

// Leaves every side that is neither the entry nor closed, which for a plain wire is one side or 0.
// Code 3 closes 9; moving up enters by 2, so the exit is 15 ^ 11 = 4, right.
int CircuitCell::ExitAfterEntry(int dir) const {
    return ALL_SIDES ^ ((OppositeDir(dir) | m_closedSides) & ALL_SIDES);
}

// Takes the first two untouched sides clockwise from the entry side; a missing exit stays 0. Code
// 9 entered from the left gives a = up and b = right.
void CircuitCell::JunctionExits(int entry, int& a, int& b) const {
    a = b = 0;
    int side = entry;
    for (int turn = 0; turn < 4; ++turn) {
        side = ClockwiseNext(side);
        if (side == 0 || side == entry)
            return;
        if ((m_closedSides | m_usedSides) & side)
            continue;
        if (a == 0) {
            a = side;
        } else {
            b = side;
            return;
        }
    }
}

// Unlike JunctionExits this ignores used marks, so a side passed once may be chosen again. 0 means
// that every side but the entry is closed.
int CircuitCell::FirstOpenSideAfter(int entry) const {
    int side = entry;
    for (int turn = 0; turn < 4; ++turn) {
        side = ClockwiseNext(side);
        if (side == 0 || side == entry)
            return 0;
        if ((m_closedSides & side) == 0)
            return side;
    }
    return 0;
}

// MarkSide only adds bits to the closed sides, so the XOR with the sides closed by the code leaves
// those a second pass has closed.
bool CircuitCell::WasClosedByWalk(int dir) const {
    return (dir & (StaticClosedSides(m_code) ^ m_closedSides)) != 0;
}

CCircuitBoard::CCircuitBoard(int walkDisplay, WalkDisplay* display)
    : m_bWalkDisplay(walkDisplay), m_pDisplay(display) {
    ResetAll(0);
}

// The last cell, index 62, is returned with index already -1; a call with -1 returns null, so a
// loop may stop on either.
CircuitCell* CCircuitBoard::NextCell(int& index) {
    if (index < 0 || index >= kCellCount) {
        index = -1;
        return nullptr;
    }
    CircuitCell* cell = &m_cells[index];
    index = index + 1 < kCellCount ? index + 1 : -1;
    return cell;
}

void CCircuitBoard::ResetAll(int mode) {
    for (int column = kMinColumn; column <= kMaxColumn; ++column)
        for (int row = kMinRow; row <= kMaxRow; ++row)
            Cell(column, row)->Reset(column, row, mode);
}

int CCircuitBoard::RotateCell(int column, int row) {
    const int code = RotateCode(GetCode(column, row));
    SetCode(code, column, row);
    return code;
}

bool CCircuitBoard::Walk(CellPoint& pos, int& dir) {
    // Nothing connects through a side the part itself closes.
    if (!IsSingleDir(dir) || (StaticClosedSides(Cell(pos)->m_code) & dir))
        return false;
    // The caller's position is protected by these copies, but the marks are not rolled back: a
    // failed walk leaves its used and closed sides on the cells.
    CellPoint cur = pos;
    int d = dir;
    Cell(cur)->MarkSide(d);
    for (int move = 0; move < kMaxWalkMoves; ++move) {
        if (m_bWalkDisplay == 1 && m_pDisplay)
            m_pDisplay->showWalkStep(*this, *Cell(cur), d);
        const CellPoint next = Neighbour(cur, d);
        // Has to come before Cell(next), which does no bounds check.
        if (!InGrid(next.x, next.y))
            return false;
        ++m_walkMoves;
        CircuitCell* cell = Cell(next);
        if (!cell->CanEnter(d))
            return false;
        cell->MarkSide(OppositeDir(d));
        cur = next;
        // Example: leaving a dry cell at (2,3) to the right over a horizontal wire at (3,3) stops
        // at a bulb at (4,3), with dir still right. The wire has then used sides 1 | 4 = 5.
        if (!cell->IsPlainWire()) {
            pos = cur;
            dir = d;
            return true;
        }
        d = cell->ExitAfterEntry(d);
        // 0 here means the wire's far side was closed by earlier passes, so the walk ends.
        if (!IsSingleDir(d))
            return false;
        cell->MarkSide(d);
    }
    return false;
}

// Returns true for a junction even when no side is left; dir is then 0, which Walk refuses.
bool CCircuitBoard::TurnAtJunction(const CellPoint& pos, int& dir) {
    const CircuitCell* cell = Cell(pos);
    if (!cell->IsJunction())
        return false;
    dir = cell->FirstOpenSideAfter(OppositeDir(dir));
    return true;
}

bool CCircuitBoard::OpenSidesAt(const CellPoint& pos, int& sides) {
    const CircuitCell* cell = Cell(pos);
    if (!cell->IsJunction())
        return false;
    sides = cell->OpenSides();
    return true;
}

// Converts the travel direction into the entry side. The result is true whatever is found, so
// callers tell a dead end by a being 0.
bool CCircuitBoard::JunctionExitsAt(const CellPoint& pos, int dir, int& a, int& b) {
    Cell(pos)->JunctionExits(OppositeDir(dir), a, b);
    return true;
}

} // namespace simulations::solvend
