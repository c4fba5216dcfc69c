#include "simulations/science/solvend/engine/circuit_analyzer.h"
#include "simulations/science/solvend/engine/circuit_error.h"
#include "simulations/science/solvend/engine/circuit_solver.h"
#include "simulations/science/solvend/tests/board_notation.h"
#include "simulations/science/solvend/tests/circuit_cases.h"

#include "platform/message_box.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace solvend {
namespace {

using testing::BoardCase;
using testing::DescribeBoard;
using testing::LoadBoard;

double ValueOf(const CircuitCell& cell, char field) {
    switch (field) {
    case 'i':
        return cell.m_i;
    case 'v':
        return cell.m_v;
    default:
        return cell.m_r;
    }
}

void ExpectCase(const BoardCase& c) {
    CCircuitBoard board;
    LoadBoard(board, c.rows);
    SCOPED_TRACE(std::string(c.name) + "\n" + DescribeBoard(board));
    CCircuitSolver solver(&board);
    SetCircuitError(ERR_NONE);
    const bool ok = solver.Run();
    EXPECT_EQ(ok, c.error == ERR_NONE);
    if (c.error != ERR_NONE) {
        EXPECT_EQ(GetCircuitError(), c.error);
    }
    for (const auto& reading : c.readings) {
        SCOPED_TRACE(::testing::Message()
                     << "cell (" << reading.column << ", " << reading.row << ") " << reading.field);
        EXPECT_NEAR(ValueOf(*board.Cell(reading.column, reading.row), reading.field), reading.value,
                    1e-9);
    }
}

TEST(CircuitSolver, ComputesCurrentsAndVoltagesOfEachBoard) {
    for (const BoardCase& c : testing::SolvedCases())
        ExpectCase(c);
}

TEST(CircuitSolver, RefusesEachBadBoardWithItsError) {
    for (const BoardCase& c : testing::RefusedCases())
        ExpectCase(c);
}

// The texts as the program shows them, line feeds included.
const std::map<int, std::string>& ExpectedTexts() {
    static const std::map<int, std::string> texts = {
        {61220, "[メモリが足りません]"
                "\n\n他に起動しているソフトがある場合はそのソフトを終了させてから実行しましょう。"},
        {61221,
         "[回路の解析に失敗しました]\n\n回路解析中にエラーが発生したため解析を中断しました。"},
        {61222, "[電池がつながっていません]\n\n電流がながれるように電池をつなげましょう。"},
        {61223, "[導線がつながっていません]\n\n導線がきれているところをつなぎましょう。"},
        {61224, "[このプログラムでは解析できません]\n\nもうすこしかんたんな回路にしましょう。"},
        {61225, "[電池がばらばらにつながっています]\n\n電池は１つの場所にまとめてつなぎましょう。"},
        {61226, "[電池の＋と－が合っていません]\n\n電池の＋と－があうようにつなぎましょう。"},
        {61227, "[並列につながれている電池の電圧（電池の数）が違います]"
                "\n\n電圧（電池の数）があうようにつなぎましょう。"},
        {61228, "[電池の＋と－が直接つながれています "
                "（ショートしています）]\n\n電池の＋と－のあいだには抵抗をつなぎましょう。"},
        {61229,
         "[電流計が並列につながれています]\n\nはかりたいところに電流計を直列につなぎましょう。"},
        {61230, "[電圧計が直列につながれています]"
                "\n\nはかりたいところをはさんで電圧計を並列につなぎましょう。"},
        {61231,
         "[スイッチがつながれていません]\n\nスイッチを電気のながれるところにつなぎましょう。"},
        {61232, "[抵抗がつながれていません]\n\n回路の中に最低１つ抵抗をつなぎましょう。"},
        {61233, "[タイマーの設定に失敗しました]"},
    };
    return texts;
}

struct RecordedBoxes {
    std::vector<platform::MessageBoxRequest> boxes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return static_cast<int>(platform::BoxOk);
    }};
};

TEST(CircuitSolver, RefusalShowsTheFixedTextInAnOkBox) {
    for (const BoardCase& c : testing::RefusedCases()) {
        SCOPED_TRACE(c.name);
        CCircuitBoard board;
        LoadBoard(board, c.rows);
        CCircuitSolver solver(&board);
        ASSERT_FALSE(solver.Run());
        RecordedBoxes recorded;
        ShowCircuitError();
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(platform::cp932ToUtf8(recorded.boxes[0].text), ExpectedTexts().at(c.error));
        EXPECT_EQ(recorded.boxes[0].buttons, platform::BoxButtons::Ok);
    }
}

TEST(CircuitSolver, EveryErrorIdHasItsTextAndOthersShowNoBox) {
    for (const auto& [id, text] : ExpectedTexts()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(platform::cp932ToUtf8(CircuitErrorText(id)), text);
    }
    RecordedBoxes recorded;
    for (int id : {0, 61219, 61234}) {
        SetCircuitError(id);
        ShowCircuitError();
    }
    EXPECT_TRUE(recorded.boxes.empty());
}

TEST(CircuitSolver, ValuesOfAnEarlierLoopStayWhenALaterOneIsRefused) {
    CCircuitBoard board;
    // The first loop is fine; the second has no switch.
    LoadBoard(board, {"┌ R1 ─ ┐", "└ B< S ┘", ". . . .", "┌ R1 ─ ┐", "└ B< ─ ┘"});
    CCircuitSolver solver(&board);
    EXPECT_FALSE(solver.Run());
    EXPECT_EQ(GetCircuitError(), ERR_NO_SWITCH);
    EXPECT_NEAR(board.Cell(1, 0)->m_i, 0.15, 1e-9);
}

TEST(CircuitSolver, RunClearsTheValuesOfTheRunBefore) {
    CCircuitBoard board;
    LoadBoard(board, {"┌ R1 ─ ┐", "└ B< S ┘"});
    CCircuitSolver solver(&board);
    ASSERT_TRUE(solver.Run());
    board.SetCode(CODE_EMPTY, 3, 0); // open the loop
    EXPECT_FALSE(solver.Run());
    EXPECT_EQ(GetCircuitError(), ERR_OPEN_WIRE);
    EXPECT_EQ(board.Cell(1, 0)->m_i, 0.0);
    EXPECT_EQ(board.Cell(1, 0)->m_r, 0.0);
}

// Where the tree walk starts, from the labels of the resistive parts.
struct StartCase {
    const char* name;
    testing::BoardRows rows;
    CellPoint battery;
    std::vector<std::string> labels;
    std::string prefix;
    CellPoint start;
    int startDir;
};

TEST(CircuitAnalyzer, LabelsChooseWhereTheTreeWalkStarts) {
    const std::vector<StartCase> cases = {
        {"single loop starts at the dry cell",
         {"┌ R1 ─ ┐", "└ B< S ┘"},
         {1, 1},
         {"a"},
         "",
         {1, 1},
         DIR_LEFT},
        {"voltmeter across a resistor: first T joint, leaving by the resistor's side",
         {"┌ ─ R1 ─ ┐", "├ ─ V  ─ ┤", "└ B< S ─ ┘"},
         {1, 2},
         {"A0a"},
         "A0",
         {0, 1},
         DIR_UP},
        {"nested pairs: the outer junction through its entry side",
         {"┌ ─ R1 ─ ┐", "├ ─ R1 ─ ┤", "├ ─ R4 ─ ┤", "└ B< S ─ ┘"},
         {1, 3},
         {"A0A0a", "A0A0b", "A0b"},
         "A0",
         {0, 2},
         DIR_DOWN},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCircuitBoard board;
        LoadBoard(board, c.rows);
        board.ResetAll(1);
        CCircuitAnalyzer analyzer(&board);
        ASSERT_EQ(analyzer.AnalyzeFrom(board.Cell(c.battery)), 1) << GetCircuitError();
        EXPECT_EQ(analyzer.trace().labels, c.labels);
        EXPECT_EQ(analyzer.trace().prefix, c.prefix);
        EXPECT_EQ(analyzer.trace().treeStart, c.start);
        EXPECT_EQ(analyzer.trace().treeStartDir, c.startDir);
    }
}

TEST(CircuitAnalyzer, SideBranchesRecordWhereTheyJoinTheLoop) {
    CCircuitBoard board;
    LoadBoard(board, {"┌ ─ R1 ─ ┐", "├ ─ R4 ─ ┤", "└ B< S ─ ┘"});
    board.ResetAll(1);
    CCircuitAnalyzer analyzer(&board);
    ASSERT_EQ(analyzer.AnalyzeFrom(board.Cell(1, 2)), 1);
    // Partners are cleared by the next reset only.
    EXPECT_EQ(board.Cell(0, 1)->partner(), (CellPoint{4, 1}));
    EXPECT_EQ(board.Cell(4, 1)->partner(), (CellPoint{0, 1}));
}

} // namespace
} // namespace solvend
