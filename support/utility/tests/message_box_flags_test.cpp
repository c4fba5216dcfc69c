// Message-box flags from the names a page gives, and the box they make.

#include "support/utility/message_box_flags.h"

#include <gtest/gtest.h>

namespace support::utility {
namespace {

TEST(MessageBoxFlags, NamesAreSplitAtBarsAndOred) {
    // 0x2000, the task-modal bit, is in each result, even with no name matched. The first row adds
    // 4, 0x20 and 0x100 to it and gives 0x2124. OKCANCEL (1) with YESNO (4) gives 5, the value of
    // RETRYCANCEL.
    const struct {
        const char* names;
        std::uint32_t flags;
    } cases[] = {
        {"MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2", 0x2124},
        {"MB_YESNO | MB_ICONQUESTION", 0x2000}, // no trimming: neither name matches
        {"MB_OKCANCEL|MB_YESNO", 0x2005},       // no test of the combination
        {"", 0x2000},
        {"mb_yesno", 0x2000},
        {"MB_YESNO|", 0x2004},
        {"|MB_ICONSTOP||MB_UNKNOWN", 0x2010},
        {"MB_SYSTEMMODAL|MB_TOPMOST|MB_SERVICE_NOTIFICATION_NT3X", 0x43000},
        {"MB_ICONWARNING|MB_ICONEXCLAMATION|MB_HELP", 0x6030},
        {"MB_RETRYCANCEL|MB_RIGHT|MB_RTLREADING|MB_SETFOREGROUND", 0x192005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        EXPECT_EQ(MessageBoxFlagsFromNames(c.names), c.flags);
    }
    // A single overlong name is treated like an unknown one.
    EXPECT_EQ(MessageBoxFlagsFromNames(std::string(300, 'M')), 0x2000u);
}

TEST(MessageBoxFlags, TheBoxOfTheFlags) {
    // 0x2124 is taken apart by hex digit: 4 buttons, 0x20 icon, and 0x100 as the default button's
    // index 1, counted from zero.
    const auto look = MessageBoxLookOf(0x2124);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->buttons, 4);
    EXPECT_EQ(look->icon, 0x20);
    EXPECT_EQ(look->defaultButton, 1);
    // Button sets above 5, icons above 0x40 and a default button above 0x300 make no box.
    for (const std::uint32_t none : {0x6u, 0x7u, 0xFu, 0x50u, 0x70u, 0x400u}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(MessageBoxLookOf(none | kMbTaskModal));
    }
}

} // namespace
} // namespace support::utility
