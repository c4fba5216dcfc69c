/*
 * Turns the JSON text of an accessible tree into AccessibleNode values, and searches and checks
 * that tree for tests. parseAccessibleTree() gives the root object to nodeOf(), which calls itself
 * for the children, so each node holds its whole subtree by value. The searches go depth first and
 * return pointers into that tree, which hold only while the root lives and its child vectors stay
 * unchanged. everyControlNamed() and expectAccessible() rest on these walks and add outline() to
 * their failures, so that a failed test shows the tree it met.
 */
#include "platform/testing/accessible_tree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>
#include <sstream>

namespace platform::test_support {
namespace {

// Roles a user acts on. Table cells are left out: a cell of a column that
// has nothing for its row (the size of a folder) is rightly empty; the
// rows' first cells are tree or list items.
const std::set<std::string, std::less<>>& actionableRoles() {
    // Built at the first call and kept, as actionable() asks for it at each node. The role "text"
    // is missing here because it counts only with certain states, which actionable() looks at
    // itself.
    static const std::set<std::string, std::less<>> roles{
        "push button",     "toggle button",    "check box",     "radio button", "menu item",
        "check menu item", "radio menu item",  "menu",          "combo box",    "spin button",
        "slider",          "scroll bar",       "page tab",      "link",         "list",
        "list box",        "list item",        "tree",          "tree table",   "tree item",
        "table",           "column header",    "row header",    "entry",        "password text",
        "tool bar",        "push button menu", "page tab list", "dial"};
    return roles;
}

// A key that is missing or holds no string gives an empty string, so a node without a "name" key
// counts as unnamed just like one whose name is empty.
std::string text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString().toStdString();
}

// A missing key gives an empty list; an element that is no string stays in the list as an empty
// one.
std::vector<std::string> texts(const QJsonObject& object, const char* key) {
    std::vector<std::string> out;
    for (const QJsonValue& value : object.value(QLatin1String(key)).toArray())
        out.push_back(value.toString().toStdString());
    return out;
}

// The path is taken by value because it is changed here as a working copy. An object's own "path"
// replaces the one counted by its caller, and its children count on from there: under a node with
// path [2, 0] the second child gets 2/0/1, unless it brings its own.
AccessibleNode nodeOf(const QJsonObject& object, std::vector<int> path) {
    if (object.contains(QLatin1String("path"))) {
        path.clear();
        for (const QJsonValue& index : object.value(QLatin1String("path")).toArray())
            path.push_back(index.toInt());
    }
    AccessibleNode node;
    node.role = text(object, "role");
    node.name = text(object, "name");
    node.description = text(object, "description");
    node.states = texts(object, "states");
    node.actions = texts(object, "actions");
    // Text and value are set only when their keys are there, so an empty text stays distinct from
    // none; expectAccessible() reports the two differently.
    if (object.contains(QLatin1String("text")))
        node.text = text(object, "text");
    if (object.contains(QLatin1String("value")))
        node.value = object.value(QLatin1String("value")).toDouble();
    const QJsonArray children = object.value(QLatin1String("children")).toArray();
    node.path = path;
    for (int index = 0; index < children.size(); ++index) {
        // The index is on the path only during the call and comes off again, so each sibling
        // starts from the parent's path.
        path.push_back(index);
        node.children.push_back(nodeOf(children.at(index).toObject(), path));
        path.pop_back();
    }
    return node;
}

// The indices {0, 2, 1} give "0/2/1", and the empty path of a root gives an empty string.
std::string pathText(const std::vector<int>& path) {
    std::string out;
    for (const int index : path)
        out += (out.empty() ? "" : "/") + std::to_string(index);
    return out;
}

// The list a combo box drops down is read as the combo box's, named by it.
bool comboBoxList(const AccessibleNode& node, const AccessibleNode* parent) {
    // Only a list directly under the combo box is excused; the items in it still need names.
    return parent != nullptr && parent->role == "combo box" && node.role == "list";
}

// The parent is passed down because a node holds no link to it; it is null for the root, which is
// checked like the rest.
void collectUnnamed(const AccessibleNode& node, const AccessibleNode* parent,
                    std::vector<const AccessibleNode*>& out) {
    if (node.actionable() && node.name.empty() && !comboBoxList(node, parent))
        out.push_back(&node);
    for (const AccessibleNode& child : node.children)
        collectUnnamed(child, &node, out);
}

// The walk goes on below a node that matches, so nested matches are all collected, a parent before
// its children.
void collect(const AccessibleNode& node, const std::function<bool(const AccessibleNode&)>& match,
             std::vector<const AccessibleNode*>& out) {
    if (match(node))
        out.push_back(&node);
    for (const AccessibleNode& child : node.children)
        collect(child, match, out);
}

} // namespace

bool AccessibleNode::has(std::string_view state) const {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// A "text" node that is neither editable nor focusable is only read, so it may go without a name.
bool AccessibleNode::actionable() const {
    if (actionableRoles().count(role) != 0)
        return true;
    // An edit: Qt gives its line and text edits the role "text".
    return role == "text" && (has("editable") || has("focusable"));
}

const AccessibleNode*
AccessibleNode::find(const std::function<bool(const AccessibleNode&)>& match) const {
    if (match(*this))
        return this;
    // A match deep inside an earlier child wins over a later child that matches itself.
    for (const AccessibleNode& child : children) {
        if (const AccessibleNode* found = child.find(match))
            return found;
    }
    return nullptr;
}

const AccessibleNode* AccessibleNode::find(std::string_view role, std::string_view name) const {
    return find([&](const AccessibleNode& n) { return n.role == role && n.name == name; });
}

std::vector<const AccessibleNode*>
AccessibleNode::findAll(const std::function<bool(const AccessibleNode&)>& match) const {
    std::vector<const AccessibleNode*> out;
    collect(*this, match, out);
    return out;
}

// Looks at direct children only, so it has to be called on the application's node; of two windows
// with the same title the first is returned.
const AccessibleNode* AccessibleNode::window(std::string_view title) const {
    for (const AccessibleNode& child : children) {
        if (child.name == title)
            return &child;
    }
    return nullptr;
}

std::string AccessibleNode::describe() const {
    std::ostringstream out;
    out << (role.empty() ? "?" : role) << " \u300c" << name << "\u300d";
    if (!states.empty()) {
        out << " [";
        for (std::size_t i = 0; i < states.size(); ++i)
            out << (i ? " " : "") << states[i];
        out << "]";
    }
    // The text is left out when it only repeats the name, and cut at 80 bytes so that a long
    // document does not fill the message.
    if (text && !text->empty() && *text != name)
        out << " text \"" << text->substr(0, 80) << "\"";
    return out.str();
}

std::string AccessibleNode::outline(int depth) const {
    // The depth sets only the indent, two spaces a level, and must not be negative; the path
    // printed is the node's own, even when the outline starts at an inner node.
    std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + pathText(path) +
                      ": " + describe() + "\n";
    for (const AccessibleNode& child : children)
        out += child.outline(depth + 1);
    return out;
}

std::optional<AccessibleNode> parseAccessibleTree(std::string_view json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    // Valid JSON with an array at the top is refused too, while an empty object passes and gives a
    // node with empty fields.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return nodeOf(document.object(), {});
}

::testing::AssertionResult everyControlNamed(const AccessibleNode& root) {
    std::vector<const AccessibleNode*> unnamed;
    collectUnnamed(root, nullptr, unnamed);
    if (unnamed.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << unnamed.size() << " control(s) without a name:\n";
    for (const AccessibleNode* node : unnamed)
        failure << "  " << pathText(node->path) << ": " << node->describe() << "\n";
    return failure << "in the tree\n" << root.outline();
}

void expectAccessible(const AccessibleNode& root, const std::vector<ExpectedNode>& expected) {
    for (const ExpectedNode& want : expected) {
        // Only the first node with this role and name is checked, so where several share both, the
        // states and text of the later ones have no effect.
        const AccessibleNode* node = root.find(want.role, want.name);
        if (node == nullptr) {
            ADD_FAILURE() << "no " << want.role << " \u300c" << want.name << "\u300d in\n"
                          << root.outline();
            // With no node there is nothing to ask for states, but the remaining expectations are
            // still checked and reported in the same run.
            continue;
        }
        for (const std::string& state : want.states)
            EXPECT_TRUE(node->has(state)) << node->describe() << " is not " << state;
        for (const std::string& state : want.absentStates)
            EXPECT_FALSE(node->has(state)) << node->describe() << " is " << state;
        if (want.text) {
            EXPECT_EQ(node->text.value_or("<no text>"), *want.text) << node->describe();
        }
    }
}

} // namespace platform::test_support
