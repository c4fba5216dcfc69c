// Every simulation as a screen reader reads it through the AT-SPI bus: its
// window by its title, every control it draws or has named in Japanese with
// its role, and a drawn button pressed by the reader's action doing what a
// click does. One accessibility desktop for the whole suite; each program is
// started once.

#include "platform/testing/atspi_desktop.h"
#include "platform/testing/temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace simulations::common::test_support {
namespace {

namespace ts = platform::test_support;
using ts::AccessibleNode;

struct Program {
    const char* file;
    const char* title;
    std::vector<ts::ExpectedNode> controls;
    // A drawn control the reader presses, and how it is then.
    ts::ExpectedNode press = {};
    ts::ExpectedNode pressed = {};
};

std::ostream& operator<<(std::ostream& out, const Program& program) {
    return out << program.file;
}

// A program started on the suite's accessibility desktop, as a launcher
// starts it.
class OnAccessibilityDesktop {
protected:
    static void StartDesktop() { desktop = new ts::AccessibilityDesktop(1024, 768); }
    static void StopDesktop() {
        delete desktop;
        desktop = nullptr;
    }
    void Start(const char* file) {
        ASSERT_EQ(desktop->error(), "");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [variable, value] : desktop->clientEnvironment())
            environment.insert(QString::fromStdString(variable), QString::fromStdString(value));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           QString::fromStdString(runtime.path()));
        environment.remove(QStringLiteral("VALTO_MSGBOX_ANSWERS"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(QString::fromStdString(folder.path()));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString::fromLocal8Bit(std::getenv("VALTO_BINARY_DIR")) + "/bin/" +
                      QString::fromUtf8(file));
        ASSERT_TRUE(program.waitForStarted());
    }
    void Stop() {
        program.kill();
        program.waitForFinished(15000);
    }

    static ts::AccessibilityDesktop* desktop;
    ts::TempDir folder{"simulation"};
    ts::TempDir runtime{"simulation-run"};
    QProcess program;
};

ts::AccessibilityDesktop* OnAccessibilityDesktop::desktop = nullptr;

class SimulationAccessibility : public ::testing::TestWithParam<Program>,
                                public OnAccessibilityDesktop {
protected:
    static void SetUpTestSuite() { StartDesktop(); }
    static void TearDownTestSuite() { StopDesktop(); }
    void SetUp() override { Start(GetParam().file); }
    void TearDown() override { Stop(); }
};

class SimulationQuitQuestion : public ::testing::Test, public OnAccessibilityDesktop {
protected:
    static void SetUpTestSuite() { StartDesktop(); }
    static void TearDownTestSuite() { StopDesktop(); }
    void TearDown() override { Stop(); }
};

TEST_P(SimulationAccessibility, EveryControlIsNamedWithItsRole) {
    const Program& expected = GetParam();
    const auto tree = ts::waitForAccessibleWindow(program.processId(), expected.title);
    ASSERT_TRUE(tree);
    const AccessibleNode* window = tree->window(expected.title);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ts::everyControlNamed(*window));
    ts::expectAccessible(*window, expected.controls);
    if (expected.press.name.empty())
        return;
    const AccessibleNode* control = window->find(expected.press.role, expected.press.name);
    ASSERT_NE(control, nullptr) << window->outline();
    // Its one action: Press, or Toggle for a box.
    ASSERT_EQ(control->actions.size(), 1u) << control->describe();
    ASSERT_TRUE(ts::doAccessibleAction(program.processId(), *control, control->actions.front()));
    // The program does the click once the reader's request is answered.
    std::optional<AccessibleNode> after;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            after = ts::readAccessibleTree(program.processId());
            const AccessibleNode* node =
                after ? after->find(expected.pressed.role, expected.pressed.name) : nullptr;
            return node != nullptr &&
                   std::all_of(expected.pressed.states.begin(), expected.pressed.states.end(),
                               [&](const std::string& s) { return node->has(s); });
        },
        15000))
        << (after ? after->outline() : std::string("no tree"));
}

// The quit question of a drawn program, a box of Qt's: named by the
// program's caption, its buttons in Japanese, answered No by the reader.

// The question a drawn quit button asks is Qt's box: named by the
// program's caption, its buttons in Japanese, and answered No by the reader
// the program goes on.
TEST_F(SimulationQuitQuestion, IsReadAndAnsweredThroughTheBus) {
    Start("merovan");
    const char* title = "立方体切断ｼﾐｭﾚｰｼｮﾝ";
    const auto tree = ts::waitForAccessibleWindow(program.processId(), title);
    ASSERT_TRUE(tree);
    const AccessibleNode* quit = tree->find("push button", "終了");
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(ts::doAccessibleAction(program.processId(), *quit, "Press"));
    std::optional<AccessibleNode> asked;
    const auto box = [&]() -> const AccessibleNode* {
        for (const AccessibleNode& window : asked->children) {
            if (window.role == "alert" || window.role == "dialog")
                return &window;
        }
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            asked = ts::readAccessibleTree(program.processId());
            return asked && box() != nullptr;
        },
        15000));
    const AccessibleNode& question = *box();
    EXPECT_EQ(question.name, title);
    EXPECT_TRUE(ts::everyControlNamed(question));
    ts::expectAccessible(question, {{"push button", "はい(Y)"}, {"push button", "いいえ(N)"}});
    const AccessibleNode* no = question.find([](const AccessibleNode& n) {
        return n.role == "push button" && n.name.rfind("いいえ", 0) == 0;
    });
    ASSERT_NE(no, nullptr) << question.outline();
    ASSERT_TRUE(ts::doAccessibleAction(program.processId(), *no, "Press"));
    std::optional<AccessibleNode> answered;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            answered = ts::readAccessibleTree(program.processId());
            return answered && answered->children.size() == 1;
        },
        15000));
    EXPECT_EQ(program.state(), QProcess::Running) << "No keeps it open";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SimulationAccessibility,
    ::testing::Values(Program{"tarnis1",
                              "１次方程式解法ｼﾐｭﾚｰｼｮﾝ",
                              {{"push button", "方程式編集", {"enabled"}},
                               {"push button", "保存", {}, {"enabled"}},
                               {"text", "方程式", {}, {}, ""}}},
                      Program{"tarnis2",
                              "１次方程式応用解法ｼﾐｭﾚｰｼｮﾝ",
                              {{"push button", "問題編集", {"enabled"}}, {"text", "方程式"}}},
                      Program{"zorlan",
                              "中学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ",
                              {{"push button", "式の種類"},
                               {"spin button", "ａ", {"enabled"}},
                               // unused by the first form: greyed
                               {"spin button", "ｂ", {}, {"enabled"}},
                               {"check box", "線", {"checked"}},
                               {"push button", "おわり"}},
                              {"check box", "点"},
                              {"check box", "点", {"checked"}}},
                      Program{"quenby",
                              "２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ",
                              {{"spin button", "ｃ", {"enabled"}}, {"push button", "もどす"}}},
                      Program{"tavrel",
                              "三角関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ",
                              {{"spin button", "θ幅"}, {"check box", "グラフを残す"}}},
                      Program{"pimbit",
                              "小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ",
                              {{"radio button", "ｘの１目盛り 1", {"checked"}},
                               {"radio button", "ｙの１目盛り 100", {}, {"checked"}},
                               {"push button", "ａを増やす"}},
                              {"radio button", "ｙの１目盛り 10"},
                              {"radio button", "ｙの１目盛り 10", {"checked"}}},
                      Program{"tangram",
                              "タングラム",
                              {{"push button", "えをけす"},
                               {"push button", "１つけす", {}, {"enabled"}},
                               {"text", "さくひんめい", {"editable"}},
                               {"check box", "ぬりつぶし"}}},
                      Program{"merovan",
                              "立方体切断ｼﾐｭﾚｰｼｮﾝ",
                              {{"push button", "左に回す", {"enabled"}},
                               // no three points yet
                               {"push button", "切断", {}, {"enabled"}},
                               {"push button", "終了", {"enabled"}}}},
                      Program{"rotvak",
                              "回転体ｼﾐｭﾚｰｼｮﾝ",
                              {{"radio button", "点・線", {"checked"}},
                               {"push button", "クリア", {}, {"enabled"}},
                               {"check box", "回転", {}, {"checked", "enabled"}}},
                              {"radio button", "円・弧"},
                              {"radio button", "円・弧", {"checked"}}},
                      Program{"Brevik",
                              "食物連鎖シミュレーション",
                              {{"push button", "スタート"}, {"scroll bar", "横スクロールバー"}}},
                      Program{"solvend",
                              "電気回路ｼﾐｭﾚｰｼｮﾝ",
                              {{"push button", "導線 （たて）"},
                               {"push button", "導線 （カーブ）１"},
                               {"push button", "導線 （カーブ）４"},
                               {"push button", "抵抗 （４０Ω）"},
                               {"push button", "記号", {}, {"checked"}}},
                              {"push button", "記号"},
                              {"push button", "記号", {"checked"}}}),
    [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.file); });

} // namespace
} // namespace simulations::common::test_support
