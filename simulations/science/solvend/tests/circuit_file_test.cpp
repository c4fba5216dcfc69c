/*
 * Pins down the saved form of a circuit: a three-byte magic, then one byte for each cell, row
 * after row. A board goes through the encoder and back, hand-made byte strings check what the
 * decoder accepts or refuses, and the last test covers the name a file is saved under.
 */
#include "simulations/science/solvend/engine/circuit_file.h"

#include "simulations/science/solvend/tests/board_notation.h"

#include <gtest/gtest.h>

#include <vector>

namespace simulations::solvend {
namespace {

// Builds a file of the right length, 3 + 63 = 66 bytes. The codes given fill the first cells and
// zeros the others, so a case needs to name only the cells it is about.
std::vector<std::uint8_t> fileOf(const std::vector<int>& codes) {
    std::vector<std::uint8_t> bytes = {'C', 'C', 'T'};
    for (int i = 0; i < kCellCount; ++i)
        bytes.push_back(
            static_cast<std::uint8_t>(i < static_cast<int>(codes.size()) ? codes[i] : 0));
    return bytes;
}

TEST(CircuitFile, CodesStandColumnByColumnInRowsOfNine) {
    CCircuitBoard board;
    test_support::LoadBoard(board, {
                                       "┌ S ┐",
                                       "B^ . A",
                                       "└ R1 ┘",
                                   });
    // The far corner: cell 8 + 9 * 6 = 62 is written to byte 3 + 62 = 65, the last of the 66.
    board.SetCode(CODE_RESISTOR40_V, 8, 6);
    const auto bytes = EncodeCircuitFile(board);
    ASSERT_EQ(bytes.size(), 66u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "CCT");
    EXPECT_EQ(bytes[3 + 1], CODE_SWITCH_H);             // column 1, row 0
    EXPECT_EQ(bytes[3 + 0 + 9 * 1], CODE_BATTERY_UP);   // column 0, row 1
    EXPECT_EQ(bytes[3 + 2 + 9 * 1], CODE_AMMETER_H);    // column 2, row 1
    EXPECT_EQ(bytes[3 + 1 + 9 * 2], CODE_RESISTOR10_H); // column 1, row 2
    EXPECT_EQ(bytes[65], CODE_RESISTOR40_V);            // the last cell

    const CircuitFileContent back = DecodeCircuitFile(bytes);
    ASSERT_EQ(back.status, CircuitFileStatus::Ok);
    for (int i = 0; i < kCellCount; ++i)
        EXPECT_EQ(back.codes[i], board.CellAt(i)->m_code) << "cell " << i;
}

TEST(CircuitFile, RefusedFilesGiveNoCodes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        CircuitFileStatus status;
    };
    std::vector<std::uint8_t> foreign = fileOf({1, 2});
    // Only the case of one letter differs, so the magic has to match exactly.
    foreign[0] = 'c';
    std::vector<std::uint8_t> shortFile = fileOf({1, 2, 3});
    // The magic survives the cut, so it is the length that gets this file refused.
    shortFile.resize(40);
    std::vector<std::uint8_t> longer = fileOf({22, 23, 24, 25, 61});
    // 0x85 is refused as a cell code in another case below; a file that is accepted with it as
    // byte 67 shows that reading ends at 66.
    longer.push_back(0x85);
    const Case cases[] = {
        {"another program's 66 bytes", foreign, CircuitFileStatus::NoMagic},
        {"empty", {}, CircuitFileStatus::NoMagic},
        {"only the magic", {'C', 'C', 'T'}, CircuitFileStatus::TooShort},
        {"40 bytes", shortFile, CircuitFileStatus::TooShort},
        {"byte 0x85", fileOf({1, 0x85}), CircuitFileStatus::BadCode},
        {"code 11", fileOf({11}), CircuitFileStatus::BadCode},
        {"code 19", fileOf({0, 0, 19}), CircuitFileStatus::BadCode},
        {"code 32", fileOf({32}), CircuitFileStatus::BadCode},
        {"code 59", fileOf({59}), CircuitFileStatus::BadCode},
        {"code 71", fileOf({71}), CircuitFileStatus::BadCode},
        {"every code the program writes", fileOf({0, 1, 10, 20, 31, 60, 70, 62, 63, 64}),
         CircuitFileStatus::Ok},
        {"bytes past 66 are not read", longer, CircuitFileStatus::Ok},
    };
    for (const Case& c : cases) {
        const CircuitFileContent content = DecodeCircuitFile(c.bytes);
        EXPECT_EQ(content.status, c.status) << c.name;
        if (c.status != CircuitFileStatus::Ok) {
            // A refusal leaves no partial result: in the case {1, 0x85} the valid 1 before the bad
            // byte must not come through either.
            for (int code : content.codes)
                EXPECT_EQ(code, 0) << c.name;
        }
    }
    // The fifth byte after the magic, so the surplus byte did not shift the cells either.
    EXPECT_EQ(DecodeCircuitFile(longer).codes[4], 61);
}

TEST(CircuitFile, SavePathGetsTheExtensionUnlessItIsExactlyCct) {
    // The comparison respects case, so .CCT gets a second extension, and a .cct in a directory
    // name does not count as the file's own.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/kit.CCT", "/d/kit.CCT.cct"}, {"/d/kit.cct", "/d/kit.cct"},
        {"/d/kit.txt", "/d/kit.txt.cct"}, {"/d/kit", "/d/kit.cct"},
        {"/d.cct/kit", "/d.cct/kit.cct"}, {"/d/回路.cct", "/d/回路.cct"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(CircuitSavePath(chosen), saved);
}

} // namespace
} // namespace simulations::solvend
