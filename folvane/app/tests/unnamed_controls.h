// The controls of a window, read in-process as a screen reader meets them,
// that a user can act on and cannot hear named.

#pragma once

#include <QAccessible>
#include <QObject>

#include <string>
#include <vector>

namespace folvane::test {

// The nodes under node a user can act on (focusable, or with an action)
// that a reader cannot name, as "role path object", and the children whose
// face is missing or does not lead back to node.
inline void UnnamedControls(QAccessibleInterface* node, const std::string& path,
                            std::vector<std::string>& found) {
    const QAccessible::State state = node->state();
    if (state.invisible) {
        return;
    }
    const QAccessibleActionInterface* action = node->actionInterface();
    const bool actionable =
        state.focusable || (action != nullptr && !action->actionNames().isEmpty());
    if (actionable && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject* object = node->object();
        found.push_back(std::to_string(node->role()) + " " + path + " " +
                        (object != nullptr ? object->objectName().toStdString() : ""));
    }
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child == nullptr) {
            found.push_back("missing " + path + "/" + std::to_string(i));
            continue;
        }
        if (child->parent() != node) {
            found.push_back("stray parent " + path + "/" + std::to_string(i));
        }
        UnnamedControls(child, path + "/" + std::to_string(i), found);
    }
}

} // namespace folvane::test
