#pragma once
// The circuit file (.cct): exactly 66 bytes, the magic "CCT" and one code
// byte per cell, the cell in column c and row r at offset 3 + c + 9 r (each
// row of the board is 9 consecutive bytes, top row first). Nothing else is
// kept: no switch state, no display style, no values.

#include "simulations/science/solvend/engine/circuit_board.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace simulations::solvend {

constexpr std::size_t kCircuitFileSize = 66;

// The codes a circuit file may hold: 0, 1 to 10, 20 to 31, 60 to 70.
constexpr bool IsCircuitFileCode(int code) {
    return code == 0 || (code >= 1 && code <= 10) || (code >= 20 && code <= 31) ||
           (code >= 60 && code <= 70);
}

// The low byte of each cell's code behind the magic.
std::array<std::uint8_t, kCircuitFileSize> EncodeCircuitFile(const CCircuitBoard& board);

enum class CircuitFileStatus {
    Ok,
    NoMagic,  // not a circuit file: ignored without a word
    TooShort, // fewer than 66 bytes
    BadCode,  // a byte (read as a signed char) that is no part code
};

struct CircuitFileContent {
    CircuitFileStatus status = CircuitFileStatus::NoMagic;
    std::array<int, kCellCount> codes{}; // cell index c + 9 r; filled only when Ok
};

// Reads the first 66 bytes; anything but Ok leaves the codes empty, so the
// board is never touched by a file that is refused.
CircuitFileContent DecodeCircuitFile(std::span<const std::uint8_t> bytes);

// The path a board is saved under: the chosen path, with ".cct" appended
// unless its extension is exactly "cct" (case counts: "kit.CCT" becomes
// "kit.CCT.cct").
std::string CircuitSavePath(const std::string& chosen);

} // namespace simulations::solvend
