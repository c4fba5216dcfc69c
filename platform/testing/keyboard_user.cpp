/*
 * Drives a program by key presses and checks through its accessible tree where each one took the
 * focus. pressUntil builds on focus for the starting node and on press for each step, and waits
 * for a move before it presses again, so keys do not run ahead of the focus.
 */
#include "platform/testing/keyboard_user.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace platform::test_support {

std::optional<AccessibleNode> KeyboardUser::focus() const {
    return waitForAccessibleFocus(pid_);
}

void KeyboardUser::press(unsigned long keysym, bool shift) {
    if (shift)
        input_.shiftDown(true);
    input_.keyClick(keysym);
    if (shift)
        input_.shiftDown(false);
}

// The node is checked before each press, so a focus already on the target costs no key, and once
// more after the last: with presses at 3, up to four nodes are compared. Role and name must both
// match exactly.
std::optional<AccessibleNode> KeyboardUser::pressUntil(unsigned long keysym, std::string_view role,
                                                       std::string_view name, int presses,
                                                       bool shift) {
    std::optional<AccessibleNode> current = focus();
    std::string passed;
    for (int pressed = 0; pressed < presses; ++pressed) {
        if (current && current->role == role && current->name == name)
            return current;
        press(keysym, shift);
        // Passing the node just left lets the wait tell a move from the old focus; null means
        // nothing had it yet.
        std::optional<AccessibleNode> moved =
            waitForAccessibleFocus(pid_, current ? &*current : nullptr, 5000);
        if (!moved) {
            ADD_FAILURE() << "the focus did not move from "
                          << (current ? current->describe() : std::string("nowhere"))
                          << "; it passed\n"
                          << passed;
            return std::nullopt;
        }
        current = std::move(moved);
        passed += "  " + current->describe() + "\n";
    }
    if (current && current->role == role && current->name == name)
        return current;
    ADD_FAILURE() << "the focus never came to " << role << " \u300c" << name
                  << "\u300d; it passed\n"
                  << passed;
    return std::nullopt;
}

} // namespace platform::test_support
