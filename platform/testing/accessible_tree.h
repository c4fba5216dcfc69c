#pragma once
// A program's accessible tree as a screen reader reads it from the AT-SPI
// bus (atspi_desktop.h reads it), and the checks every program's test makes
// of it. Library platform_testing_atspi.
//
//   const auto tree = readAccessibleTree(pid);
//   EXPECT_TRUE(everyControlNamed(*tree));
//   expectAccessible(*tree, {
//       {"push button", "ほぞん"},
//       {"check box", "ひな型として保存", {"checked"}},
//       {"push button", "いんさつ", {}, {"enabled"}},  // there, and disabled
//       {"text", "ファイル名", {}, {}, "授業.qvx"},      // and its text
//   });

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::test_support {

struct AccessibleNode {
    std::string role; // AT-SPI's role name: "push button", "check box", "frame"...
    std::string name;
    std::string description;
    std::vector<std::string> states;  // "checked", "enabled", "focused", "pressed"...
    std::optional<std::string> text;  // what its Text interface reads, when it has one
    std::vector<std::string> actions; // "Press", "Toggle", "SetFocus"...
    std::optional<double> value;      // its Value interface's current value
    std::vector<AccessibleNode> children;
    std::vector<int> path; // child indices from the application

    bool has(std::string_view state) const;
    // A control a user acts on (a button, box, menu item, edit, list, tree,
    // their items, a bar...), which must have a name.
    bool actionable() const;
    // The first node, depth first, for which match holds (this one included).
    const AccessibleNode* find(const std::function<bool(const AccessibleNode&)>& match) const;
    const AccessibleNode* find(std::string_view role, std::string_view name) const;
    std::vector<const AccessibleNode*>
    findAll(const std::function<bool(const AccessibleNode&)>& match) const;
    // The window (a child of the application) of that name.
    const AccessibleNode* window(std::string_view title) const;
    // One line: role 「name」 [states], and the text when there is one.
    std::string describe() const;
    // This node and those below it, indented, one a line (failure messages).
    std::string outline(int depth = 0) const;
};

// Parses what the reader prints; nothing when the text is no tree.
std::optional<AccessibleNode> parseAccessibleTree(std::string_view json);

// Passes when no actionable node below root lacks a name; otherwise names
// each with its path and the tree around it.
::testing::AssertionResult everyControlNamed(const AccessibleNode& root);

// One expected node: a node below the root with that role and name (both
// exactly), which has every state of `states` and none of `absentStates`,
// and whose text, when given, reads so.
struct ExpectedNode {
    std::string role;
    std::string name;
    std::vector<std::string> states = {};
    std::vector<std::string> absentStates = {};
    std::optional<std::string> text = {};
};

// A test failure (non-fatal) for each expected node that is not there as
// said, with the tree in the message.
void expectAccessible(const AccessibleNode& root, const std::vector<ExpectedNode>& expected);

} // namespace platform::test_support
