/*
 * Converts a board to and from the bytes of a circuit file and settles the name it is saved under.
 * Decoding checks the magic, then the length, then each code, and the first check that fails
 * decides the status.
 */
#include "simulations/science/solvend/engine/circuit_file.h"

#include <filesystem>

namespace simulations::solvend {

std::array<std::uint8_t, kCircuitFileSize> EncodeCircuitFile(const CCircuitBoard& board) {
    std::array<std::uint8_t, kCircuitFileSize> out{'C', 'C', 'T'};
    // The cell in column 2 of row 1 lands at 3 + 2 + 9 = 14.
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            out[3 + c + kColumns * r] = static_cast<std::uint8_t>(board.GetCode(c, r) & 0xFF);
    return out;
}

CircuitFileContent DecodeCircuitFile(std::span<const std::uint8_t> bytes) {
    CircuitFileContent content;
    // The size test comes first so that the three magic bytes exist before they are read.
    if (bytes.size() < 3 || bytes[0] != 'C' || bytes[1] != 'C' || bytes[2] != 'T') {
        content.status = CircuitFileStatus::NoMagic;
        return content;
    }
    if (bytes.size() < kCircuitFileSize) {
        content.status = CircuitFileStatus::TooShort;
        return content;
    }
    // Codes gather in a local array, so a bad last byte still leaves content.codes all zero.
    std::array<int, kCellCount> codes{};
    for (int i = 0; i < kCellCount; ++i) {
        // Byte 0xFF reads as -1 here and is refused.
        const int code = static_cast<signed char>(bytes[3 + i]);
        if (!IsCircuitFileCode(code)) {
            content.status = CircuitFileStatus::BadCode;
            return content;
        }
        codes[i] = code;
    }
    content.status = CircuitFileStatus::Ok;
    content.codes = codes;
    return content;
}

std::string CircuitSavePath(const std::string& chosen) {
    const std::string ext = std::filesystem::path(chosen).extension().string();
    if (ext == ".cct")
        return chosen;
    return chosen + ".cct";
}

} // namespace simulations::solvend
