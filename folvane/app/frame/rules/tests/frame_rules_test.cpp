/*
 * Pins down the frame's rules at their boundaries: screen widths around 1024, wheel steps around
 * 120, and positions at both ends of a bar. The functions depend on their arguments alone, so the
 * cases need no window or set-up and can run in any order.
 */
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/editor/rules/command_ids.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(FrameRules, TheFrameTakesTheWorkAreaOnlyOnAScreenOf1024OrLess) {
    const FrameRect work{0, 0, 1024, 740};
    // The comparison is strict: 1024 still takes the work area, while 1025 gets the fixed size
    // even though that is higher than the 700 available.
    EXPECT_EQ(FramePlacement(1024, work), work);
    EXPECT_EQ(FramePlacement(1025, {0, 0, 1025, 700}), (FrameRect{0, 0, 1024, 768}));
    EXPECT_EQ(FramePlacement(1280, {0, 24, 1280, 1024}), (FrameRect{0, 0, 1024, 768}));
    // A panel at the top: the frame still starts at (0, 0), the area's size.
    EXPECT_EQ(FramePlacement(1024, {0, 30, 1024, 768}), (FrameRect{0, 0, 1024, 738}));
}

TEST(FrameRules, AChoiceRunsItsSaveCommand) {
    EXPECT_EQ(SaveCommandForChoice(0, false), kCmdSaveLocal);
    EXPECT_EQ(SaveCommandForChoice(100, false), kCmdSaveServer);
    // Choice 200 counts only when overwriting was offered; the same choice gives a command below.
    EXPECT_EQ(SaveCommandForChoice(200, false), std::nullopt);
    EXPECT_EQ(SaveCommandForChoice(0, true), kCmdSaveLocal);
    EXPECT_EQ(SaveCommandForChoice(100, true), kCmdSaveServer);
    EXPECT_EQ(SaveCommandForChoice(200, true), kCmdOverwrite);
    EXPECT_EQ(SaveCommandForChoice(77, true), std::nullopt);
    EXPECT_EQ(SaveCommandForChoice(-1, true), std::nullopt);
}

TEST(FrameRules, OnlyATeacherOnTheServerGetsTheTeachersPageBar) {
    EXPECT_EQ(PageBarTableFor(true, false), PageBarTable::Teacher);
    // Standing alone outweighs teacher mode.
    EXPECT_EQ(PageBarTableFor(true, true), PageBarTable::Pupil);
    EXPECT_EQ(PageBarTableFor(false, false), PageBarTable::Pupil);
    EXPECT_EQ(PageBarTableFor(false, true), PageBarTable::Pupil);
}

TEST(FrameRules, WheelTurnsScrollByLineOrPageUntilTheEnd) {
    const ScrollState middle{0, 1000, 300, 200};
    const ScrollState top{0, 1000, 300, 0};
    // 700 is the last position, 1000 less the page of 300, so scrolling down from here gives
    // nothing.
    const ScrollState bottom{0, 1000, 300, 700};
    struct Case {
        int delta;
        ScrollState bar;
        std::optional<ScrollCode> code;
    };
    // 120 is still a line and 121 already a page; the sign only sets the direction.
    const Case cases[] = {
        {0, middle, std::nullopt},
        {120, middle, ScrollCode::LineUp},
        {121, middle, ScrollCode::PageUp},
        {240, middle, ScrollCode::PageUp},
        {-120, middle, ScrollCode::LineDown},
        {-240, middle, ScrollCode::PageDown},
        {120, top, std::nullopt},
        {-120, top, ScrollCode::LineDown},
        {-120, bottom, std::nullopt},
        {240, bottom, ScrollCode::PageUp},
        // Everything shown: no way to go.
        {-120, {0, 200, 300, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WheelScrollCode(c.delta, c.bar), c.code) << c.delta << " at " << c.bar.position;
    }
}

TEST(FrameRules, ScrollingStaysInTheRange) {
    const ScrollState bar{0, 1000, 300, 200};
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::LineDown, 0, 216), 416);
    // 200 - 216 is -16, held to the minimum.
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::LineUp, 0, 216), 0);
    // Half the page of 300 is 150, so the position goes from 200 to 350, and to 50 the other way.
    // The line length of 216 plays no part.
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::PageDown, 0, 216), 350);
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::PageUp, 0, 216), 50);
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::Bottom, 0, 216), 700);
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::Top, 0, 216), 0);
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::ThumbTrack, 650, 216), 650);
    // A thumb position past the end is held to 700, like Bottom.
    EXPECT_EQ(ScrolledPosition(bar, ScrollCode::ThumbPosition, 9000, 216), 700);
    // A page larger than the range: the top.
    EXPECT_EQ(ScrolledPosition({0, 100, 300, 0}, ScrollCode::LineDown, 0, 216), 0);
}

} // namespace
} // namespace folvane
