// Every simulation as a screen reader reads it through the AT-SPI bus: its
// window by its title, every control it draws or has named in Japanese with
// its role, a drawn button pressed by the reader's action doing what a click
// does; and as a user of the keyboard alone meets it: every control that can
// be pressed reached by Tab and the arrows, and in some a road of real keys
// through the program's own work. One accessibility desktop for the whole
// suite; each program is started once.

#include "platform/testing/atspi_desktop.h"
#include "platform/testing/keyboard_user.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/x_input.h"

#include <X11/keysym.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace simulations::common::test_support {
namespace {

namespace ts = platform::test_support;
using ts::AccessibleNode;

// Once a node of that role and name has the states; its tree then.
std::optional<AccessibleNode> WaitForNode(qint64 pid, const ts::ExpectedNode& expected) {
    std::optional<AccessibleNode> tree;
    const bool found = QTest::qWaitFor(
        [&] {
            tree = ts::readAccessibleTree(pid);
            const AccessibleNode* node = tree ? tree->find(expected.role, expected.name) : nullptr;
            return node != nullptr &&
                   std::all_of(expected.states.begin(), expected.states.end(),
                               [&](const std::string& s) { return node->has(s); }) &&
                   std::none_of(expected.absentStates.begin(), expected.absentStates.end(),
                                [&](const std::string& s) { return node->has(s); }) &&
                   (!expected.text || node->text == expected.text);
        },
        15000);
    EXPECT_TRUE(found) << expected.role << " \u300c" << expected.name << "\u300d never came; "
                       << (tree ? tree->outline() : std::string("no tree"));
    return found ? tree : std::nullopt;
}

bool Usable(const AccessibleNode& node) {
    return node.has("enabled") && node.has("showing");
}

// The keys of a pupil: real key presses into the program's window, and
// where the focus went as a screen reader hears it.
struct KeyRoad {
    qint64 pid;
    ts::XInput& input;
    ts::KeyboardUser& user;
    // The focus comes to that node with the key, pressed at most `presses`
    // times.
    void To(unsigned long key, const char* role, const char* name, int presses = 1) {
        ASSERT_TRUE(user.pressUntil(key, role, name, presses));
    }
    // The focus to that drawn control as a pupil moves it there: Tab to the
    // group that holds it (where the keys come to the control they were on
    // last), Home, and the right arrow along the group.
    void ToControl(const char* role, const char* name) {
        const std::optional<AccessibleNode> tree = ts::readAccessibleTree(pid);
        ASSERT_TRUE(tree);
        const AccessibleNode* target = tree->find(role, name);
        ASSERT_NE(target, nullptr) << tree->outline();
        ASSERT_FALSE(target->path.empty());
        const std::vector<int> group(target->path.begin(), target->path.end() - 1);
        const auto inGroup = [&](const AccessibleNode& node) {
            return node.path.size() == target->path.size() &&
                   std::equal(group.begin(), group.end(), node.path.begin());
        };
        std::optional<AccessibleNode> at = user.focus();
        ASSERT_TRUE(at);
        for (int tabs = 0; tabs < 40 && !inGroup(*at); ++tabs) {
            user.press(XK_Tab);
            at = ts::waitForAccessibleFocus(pid, &*at);
            ASSERT_TRUE(at) << "Tab did not move the focus";
        }
        ASSERT_TRUE(inGroup(*at)) << "Tab never came to the group of " << name;
        const AccessibleNode* first =
            tree->find([&](const AccessibleNode& n) { return inGroup(n) && Usable(n); });
        if (first != nullptr && at->path != first->path && at->path != target->path) {
            user.press(XK_Home);
            at = ts::waitForAccessibleFocus(pid, &*at);
            ASSERT_TRUE(at) << "Home did not move the focus";
        }
        ASSERT_TRUE(user.pressUntil(XK_Right, role, name, 40));
    }
    // A key whose work the program does; then the node is so.
    void Press(unsigned long key, const ts::ExpectedNode& then) {
        user.press(key);
        ASSERT_TRUE(WaitForNode(pid, then));
    }
    // A window of the program (a dialog it opened) as a reader finds it:
    // every control named, and these among them.
    void Window(const char* title, const std::vector<ts::ExpectedNode>& controls) {
        const std::optional<AccessibleNode> tree = ts::waitForAccessibleWindow(pid, title);
        ASSERT_TRUE(tree);
        const AccessibleNode* window = tree->window(title);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(ts::everyControlNamed(*window));
        ts::expectAccessible(*window, controls);
    }
    // The keys back in the program's window once its dialog closed, as a
    // window manager gives them (the test's screen runs none).
    void Back(const char* title) {
        ASSERT_TRUE(input.focus(static_cast<pid_t>(pid), title));
        ASSERT_TRUE(user.focus());
    }
    // The keys of a text; then the node is so.
    void Type(const char* text, const ts::ExpectedNode& then) {
        input.type(QString::fromUtf8(text));
        ASSERT_TRUE(WaitForNode(pid, then));
    }
};

struct Program {
    const char* file;
    const char* title;
    std::vector<ts::ExpectedNode> controls;
    // A drawn control the reader presses, and how it is then.
    ts::ExpectedNode press = {};
    ts::ExpectedNode pressed = {};
    // A road of keys through the program's work.
    std::function<void(KeyRoad&)> road = {};
};

std::ostream& operator<<(std::ostream& out, const Program& program) {
    return out << program.file;
}

const AccessibleNode* NodeAt(const AccessibleNode& root, const std::vector<int>& path) {
    const AccessibleNode* node = &root;
    for (const int index : path) {
        if (index < 0 || index >= static_cast<int>(node->children.size()))
            return nullptr;
        node = &node->children[static_cast<std::size_t>(index)];
    }
    return node;
}

// Tab from stop to stop once round the window and, in each group of drawn
// controls it comes to (a panel of them), the right arrow to the group's
// end, each key moving the focus to the next control that can be pressed.
// The paths of the nodes the keys came to.
std::set<std::vector<int>> WalkByTheKeys(qint64 pid, ts::XInput& input, ts::KeyboardUser& user,
                                         const AccessibleNode& application) {
    std::set<std::vector<int>> reached;
    // The pupil chooses the window, as a window manager lets a user.
    if (!QTest::qWaitFor([&] { return input.focus(static_cast<pid_t>(pid)); }, 15000)) {
        ADD_FAILURE() << "the window was never shown";
        return reached;
    }
    // Where the focus is first: on a control, or on the window itself.
    std::optional<AccessibleNode> at = ts::waitForAccessibleFocus(pid, nullptr, 1000);
    if (!at)
        at = AccessibleNode{};
    const auto next = [&](unsigned long key) {
        user.press(key);
        std::optional<AccessibleNode> moved = ts::waitForAccessibleFocus(pid, &*at);
        if (!moved)
            ADD_FAILURE() << "the key did not move the focus from " << at->describe();
        return moved;
    };
    for (int stop = 0; stop < 40; ++stop) {
        std::optional<AccessibleNode> moved = next(XK_Tab);
        if (!moved)
            return reached;
        at = std::move(moved);
        if (!reached.insert(at->path).second)
            return reached; // round
        if (at->path.empty())
            continue;
        const AccessibleNode* group =
            NodeAt(application, std::vector<int>(at->path.begin(), at->path.end() - 1));
        if (group == nullptr || group->role != "panel")
            continue;
        for (std::size_t i = static_cast<std::size_t>(at->path.back()) + 1;
             i < group->children.size(); ++i) {
            const AccessibleNode& sibling = group->children[i];
            if (!Usable(sibling))
                continue;
            moved = next(XK_Right);
            if (!moved)
                return reached;
            EXPECT_EQ(moved->path, sibling.path)
                << moved->describe() << " instead of " << sibling.describe();
            at = std::move(moved);
            reached.insert(at->path);
        }
    }
    ADD_FAILURE() << "Tab came round to no stop again";
    return reached;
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

    // The keyboard alone reaches every control that can be pressed.
    ts::XInput input(desktop->display());
    ASSERT_TRUE(input.ok());
    input.setSettle(0);
    ts::KeyboardUser pupil(program.processId(), input);
    const std::set<std::vector<int>> reached =
        WalkByTheKeys(program.processId(), input, pupil, *tree);
    std::ostringstream missed;
    for (const AccessibleNode* node : window->findAll([](const AccessibleNode& n) {
             return n.actionable() && Usable(n) && n.role != "scroll bar";
         })) {
        if (!reached.contains(node->path))
            missed << "  " << node->describe() << "\n";
    }
    EXPECT_EQ(missed.str(), "") << "not reached by the keys";
    if (expected.road) {
        KeyRoad road{program.processId(), input, pupil};
        expected.road(road);
        if (::testing::Test::HasFatalFailure())
            return;
    }

    if (expected.press.name.empty())
        return;
    const std::optional<AccessibleNode> now = ts::readAccessibleTree(program.processId());
    ASSERT_TRUE(now);
    const AccessibleNode* control = now->find(expected.press.role, expected.press.name);
    ASSERT_NE(control, nullptr) << now->outline();
    // Its one action: Press, or Toggle for a box.
    ASSERT_EQ(control->actions.size(), 1u) << control->describe();
    ASSERT_TRUE(ts::doAccessibleAction(program.processId(), *control, control->actions.front()));
    // The program does the click once the reader's request is answered.
    WaitForNode(program.processId(), expected.pressed);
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
    ::testing::Values(
        Program{"tarnis1",
                "１次方程式解法ｼﾐｭﾚｰｼｮﾝ",
                {{"push button", "方程式編集", {"enabled"}},
                 {"push button", "保存", {}, {"enabled"}},
                 {"text", "方程式", {}, {}, ""}},
                {},
                {},
                // The editor by Enter, the equation typed, OK by
                // Enter: it shows as a text, and its solution
                // line by line.
                [](KeyRoad& road) {
                    road.To(XK_Tab, "push button", "方程式編集", 20);
                    road.Press(XK_space, {"text", "式", {"focused"}});
                    road.Window(
                        "方程式の編集",
                        {{"push button", "ｘ"}, {"push button", "分数"}, {"push button", "OK"}});
                    road.Type("2x=4", {"text", "式", {}, {}, "2X=4"});
                    road.Press(XK_Return, {"text", "方程式", {}, {}, "2X=4"});
                    road.Back("１次方程式解法ｼﾐｭﾚｰｼｮﾝ");
                    road.To(XK_Tab, "push button", "自動解法", 20);
                    road.Press(XK_space, {"label", "X=2"});
                    // The saved equations: each panel a radio button
                    // named by its number and equation, one chosen by
                    // Tab and Space; the pages turned by buttons named
                    // for a reader.
                    road.To(XK_Tab, "push button", "読み込み", 20);
                    road.user.press(XK_space);
                    road.Window("方程式の読み込み", {{"push button", "前のページ"},
                                                     {"push button", "次のページ"},
                                                     {"push button", "閉じる"}});
                    const std::optional<AccessibleNode> tree =
                        ts::waitForAccessibleWindow(road.pid, "方程式の読み込み");
                    ASSERT_TRUE(tree);
                    const AccessibleNode* first = tree->find([](const AccessibleNode& n) {
                        return n.role == "radio button" && n.name.starts_with("1. ");
                    });
                    ASSERT_NE(first, nullptr) << tree->outline();
                    const std::string name = first->name;
                    road.To(XK_Tab, "radio button", name.c_str(), 10);
                    road.Press(XK_space, {"radio button", name, {"checked"}});
                    road.user.press(XK_Escape);
                }},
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
                {"check box", "点", {"checked"}},
                // Another form from the list by Enter and the
                // arrows, and a number typed into its field.
                [](KeyRoad& road) {
                    road.ToControl("push button", "式の種類");
                    road.Press(XK_Return, {"list item", "y = ax + b", {"showing"}});
                    road.To(XK_Down, "list item", "y = ax + b", 3);
                    road.Press(XK_Return, {"spin button", "ｂ", {"enabled"}});
                    road.ToControl("spin button", "ａ");
                    road.user.press(XK_Return);
                    road.Type("3", {"push button", "グラフ y=x"});
                    road.Press(XK_Return, {"push button", "グラフ y=3x"});
                }},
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
                 {"check box", "ぬりつぶし"}},
                {},
                {},
                // A pen's size by Space.
                [](KeyRoad& road) {
                    road.ToControl("radio button", "ペン（ふとさ13）");
                    road.Press(XK_space, {"radio button", "ペン（ふとさ13）", {"checked"}});
                }},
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
                {"radio button", "点・線"},
                {"radio button", "点・線", {"checked"}},
                // The other tool by the arrow and Space (the
                // reader then chooses the first again).
                [](KeyRoad& road) {
                    road.ToControl("radio button", "円・弧");
                    road.Press(XK_space, {"radio button", "円・弧", {"checked"}});
                }},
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
                {"push button", "記号", {"checked"}},
                // A cell by the palette, Tab and the arrows:
                // the battery taken by Enter and put down.
                [](KeyRoad& road) {
                    road.ToControl("push button", "乾電池 （１．５Ｖ）");
                    road.user.press(XK_Return);
                    road.ToControl("push button", "１行２列 空き");
                    road.Press(XK_Return, {"push button", "１行２列 乾電池 （１．５Ｖ）"});
                }}),
    [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.file); });

} // namespace
} // namespace simulations::common::test_support
