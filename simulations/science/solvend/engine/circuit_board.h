#pragma once
// The circuit board: 9 by 7 cells, each holding one part code, the side marks
// that the analyser's maze-style searches leave on the cells, and the walker
// that follows wires from one part to the next.

#include <array>
#include <cstdint>
#include <string>

namespace simulations::solvend {

// Directions are bits; a set of sides is their OR.
enum : int { DIR_LEFT = 1, DIR_DOWN = 2, DIR_RIGHT = 4, DIR_UP = 8 };
constexpr int ALL_SIDES = 15;

constexpr int kMinColumn = 0;
constexpr int kMinRow = 0;
constexpr int kMaxColumn = 8;
constexpr int kMaxRow = 6;
constexpr int kColumns = kMaxColumn + 1;
constexpr int kRows = kMaxRow + 1;
constexpr int kCellCount = kColumns * kRows;
constexpr int kCellPixels = 64;
// A walk gives up after this many cell moves.
constexpr int kMaxWalkMoves = 200;

// Part codes.
enum : int {
    CODE_EMPTY = 0,
    CODE_WIRE_VERTICAL = 1,
    CODE_WIRE_HORIZONTAL = 2,
    CODE_CORNER_RIGHT_DOWN = 3,
    CODE_CORNER_LEFT_DOWN = 4,
    CODE_CORNER_RIGHT_UP = 5,
    CODE_CORNER_LEFT_UP = 6,
    CODE_T_UP_RIGHT_DOWN = 7,
    CODE_T_UP_LEFT_DOWN = 8,
    CODE_T_LEFT_UP_RIGHT = 9,
    CODE_T_LEFT_DOWN_RIGHT = 10,
    CODE_SWITCH_H = 20,
    CODE_BATTERY_LEFT = 21,
    CODE_BULB = 22,
    CODE_FAN = 23,
    CODE_MAGNET = 24,
    CODE_BUZZER = 25,
    CODE_VOLTMETER_H = 26,
    CODE_AMMETER_H = 27,
    CODE_RESISTOR10_H = 28,
    CODE_RESISTOR20_H = 29,
    CODE_RESISTOR30_H = 30,
    CODE_RESISTOR40_H = 31,
    CODE_SWITCH_V = 60,
    CODE_BATTERY_UP = 62,
    CODE_BATTERY_RIGHT = 63,
    CODE_BATTERY_DOWN = 64,
    CODE_VOLTMETER_V = 65,
    CODE_AMMETER_V = 66,
    CODE_RESISTOR10_V = 67,
    CODE_RESISTOR20_V = 68,
    CODE_RESISTOR30_V = 69,
    CODE_RESISTOR40_V = 70,
};

// Clockwise order is up, right, down, left; 0 for anything but one direction.
int ClockwiseNext(int dir);
int OppositeDir(int dir);
constexpr bool IsSingleDir(int dir) {
    return dir == DIR_LEFT || dir == DIR_DOWN || dir == DIR_RIGHT || dir == DIR_UP;
}

// What the part-code table says of a code.
int StaticClosedSides(int code);
int RotateCode(int code);
double PartResistance(int code);
double PartVoltage(int code);
// Palette help string id of a code, 0 for none.
int PartTextId(int code);

bool IsPlainWire(int code);
bool IsJunction(int code);
bool IsBattery(int code);
bool IsMeter(int code);
bool IsVoltmeter(int code);
bool IsAmmeter(int code);
bool IsResistive(int code);
bool IsSwitch(int code);

struct CellPoint {
    int x = 0; // column
    int y = 0; // row
    friend bool operator==(const CellPoint&, const CellPoint&) = default;
};

constexpr CellPoint kNoPartner{-99, -99};

struct CircuitCell {
    int m_code = CODE_EMPTY;
    int m_x = 0;
    int m_y = 0;
    int m_visited = 0;
    int m_loop = 0;
    int m_partnerX = kNoPartner.x;
    int m_partnerY = kNoPartner.y;
    std::string m_label;
    int m_exitA = 0;
    int m_exitB = 0;
    int m_entrySide = 0;
    double m_r = 0.0;
    double m_i = 0.0;
    double m_v = 0.0;
    std::uint8_t m_usedSides = 0;
    std::uint8_t m_closedSides = ALL_SIDES;

    CellPoint position() const { return {m_x, m_y}; }
    CellPoint partner() const { return {m_partnerX, m_partnerY}; }
    void setPartner(CellPoint p) {
        m_partnerX = p.x;
        m_partnerY = p.y;
    }

    void SetCode(int code);
    // Modes: 0 empties the cell, 1 clears R, I and V, 2 keeps both (all
    // three then clear marks, labels and partner); 3 forgets used sides only.
    void Reset(int column, int row, int mode);

    // A side passed once is used, passed twice closed.
    void MarkSide(int dir);
    int OpenSides() const;
    bool CanEnter(int dir) const;
    int ExitAfterEntry(int dir) const;
    void JunctionExits(int entry, int& a, int& b) const;
    int FirstOpenSideAfter(int entry) const;
    bool WasClosedByWalk(int dir) const;

    bool IsPlainWire() const { return simulations::solvend::IsPlainWire(m_code); }
    bool IsJunction() const { return simulations::solvend::IsJunction(m_code); }
    bool IsBattery() const { return simulations::solvend::IsBattery(m_code); }
    bool IsMeter() const { return simulations::solvend::IsMeter(m_code); }
    bool IsVoltmeter() const { return simulations::solvend::IsVoltmeter(m_code); }
    bool IsAmmeter() const { return simulations::solvend::IsAmmeter(m_code); }
    bool IsResistive() const { return simulations::solvend::IsResistive(m_code); }
    bool IsSwitch() const { return simulations::solvend::IsSwitch(m_code); }
};

class CCircuitBoard;

// Shows each step of a walk (the program's debug display). Called before each
// move with the cell the walker stands on and the direction it leaves by.
class WalkDisplay {
public:
    virtual ~WalkDisplay() = default;
    virtual void showWalkStep(const CCircuitBoard& board, const CircuitCell& cell, int dir) = 0;
};

class CCircuitBoard {
public:
    // walkDisplay 1 shows every walk step on display (when one is given).
    explicit CCircuitBoard(int walkDisplay = 0, WalkDisplay* display = nullptr);

    // No bounds check: callers pass grid positions.
    CircuitCell* Cell(int column, int row) { return &m_cells[column + kColumns * row]; }
    const CircuitCell* Cell(int column, int row) const { return &m_cells[column + kColumns * row]; }
    CircuitCell* Cell(CellPoint p) { return Cell(p.x, p.y); }
    CircuitCell* CellAt(int index) { return &m_cells[index]; }
    const CircuitCell* CellAt(int index) const { return &m_cells[index]; }
    // Returns the cell at index and advances it; index becomes -1 after the last.
    CircuitCell* NextCell(int& index);

    void ResetAll(int mode);
    int GetCode(int column, int row) const { return Cell(column, row)->m_code; }
    void SetCode(int code, int column, int row) { Cell(column, row)->SetCode(code); }
    int RotateCell(int column, int row);

    // Follows wires from the part at pos out through side dir to the next cell
    // that is not a plain wire; pos and dir change only on success.
    bool Walk(CellPoint& pos, int& dir);
    bool TurnAtJunction(const CellPoint& pos, int& dir);
    bool OpenSidesAt(const CellPoint& pos, int& sides);
    bool JunctionExitsAt(const CellPoint& pos, int dir, int& a, int& b);

    int walkDisplay() const { return m_bWalkDisplay; }
    // Cell moves made by all walks so far (for tests and the benchmark).
    long long walkMoves() const { return m_walkMoves; }

    static bool InGrid(int column, int row) {
        return column >= kMinColumn && column <= kMaxColumn && row >= kMinRow && row <= kMaxRow;
    }

private:
    int m_bWalkDisplay;
    WalkDisplay* m_pDisplay;
    std::array<CircuitCell, kCellCount> m_cells;
    long long m_walkMoves = 0;
};

// Pixel geometry of the 64-pixel cells.
inline CellPoint CellOfPixel(int x, int y) {
    return {x / kCellPixels, y / kCellPixels};
}
inline CellPoint PixelOfCell(int column, int row) {
    return {kCellPixels * column, kCellPixels * row};
}
inline CellPoint SnapToCell(int x, int y) {
    return {x / kCellPixels * kCellPixels, y / kCellPixels * kCellPixels};
}

} // namespace simulations::solvend
