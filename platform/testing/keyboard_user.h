#pragma once
// A user of the keyboard alone: keys through the X server (x_input.h), and
// after each where the focus went, as a screen reader tells it (the focused
// node of the program's accessible tree). Library platform_testing_atspi
// with platform_testing_xinput.
//
//   XInput input;
//   KeyboardUser user(pid, input);
//   ASSERT_TRUE(user.pressUntil(XK_Tab, "tree", "フォルダーツリー"));
//   ASSERT_TRUE(user.pressUntil(XK_Down, "tree item", "校内共有のフォルダ"));
//   user.press(XK_Return);

#include "platform/testing/atspi_desktop.h"
#include "platform/testing/x_input.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::test_support {

class KeyboardUser {
public:
    KeyboardUser(qint64 pid, XInput& input) : pid_(pid), input_(input) {}

    // Where the focus is now, once something has it.
    std::optional<AccessibleNode> focus() const;
    // One key (a keysym: XK_Tab, XK_Return), sent without waiting for anything.
    void press(unsigned long keysym, bool shift = false);
    // The key again and again, each time until the focus moved, until it is
    // on a node of that role and name; at most `presses` times. The node,
    // or nothing with a test failure naming where the focus went instead.
    std::optional<AccessibleNode> pressUntil(unsigned long keysym, std::string_view role,
                                             std::string_view name, int presses = 20,
                                             bool shift = false);

private:
    qint64 pid_;
    XInput& input_;
};

} // namespace platform::test_support
