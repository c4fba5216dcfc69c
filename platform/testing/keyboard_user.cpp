#include "platform/testing/keyboard_user.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace platform::test_support {

std::optional<AccessibleNode> KeyboardUser::Focus() const {
    return waitForAccessibleFocus(pid_);
}

void KeyboardUser::Press(unsigned long keysym, bool shift) {
    if (shift)
        input_.ShiftDown(true);
    input_.KeyClick(keysym);
    if (shift)
        input_.ShiftDown(false);
}

std::optional<AccessibleNode> KeyboardUser::PressUntil(unsigned long keysym, std::string_view role,
                                                       std::string_view name, int presses,
                                                       bool shift) {
    std::optional<AccessibleNode> focus = Focus();
    std::string passed;
    for (int press = 0; press < presses; ++press) {
        if (focus && focus->role == role && focus->name == name)
            return focus;
        Press(keysym, shift);
        std::optional<AccessibleNode> moved =
            waitForAccessibleFocus(pid_, focus ? &*focus : nullptr, 5000);
        if (!moved) {
            ADD_FAILURE() << "the focus did not move from "
                          << (focus ? focus->describe() : std::string("nowhere")) << "; it passed\n"
                          << passed;
            return std::nullopt;
        }
        focus = std::move(moved);
        passed += "  " + focus->describe() + "\n";
    }
    if (focus && focus->role == role && focus->name == name)
        return focus;
    ADD_FAILURE() << "the focus never came to " << role << " \u300c" << name
                  << "\u300d; it passed\n"
                  << passed;
    return std::nullopt;
}

} // namespace platform::test_support
