#include "folvane/app/frame/rules/capture_tracker.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(CaptureTrackerTest, BandStopsAtTheLargestPictureInEveryDirection) {
    struct Case {
        int toX, toY;
        FrameRect normalized;
    };
    // From a press at (1500, 1200) on a large screen.
    const Case cases[] = {
        {1600, 1300, {1500, 1200, 1600, 1300}}, // within the limits
        {3000, 1250, {1500, 1200, 2780, 1250}}, // right: 1280 wide
        // Left and up: as wide or high as that, the press edge following.
        {100, 1250, {100, 1200, 1380, 1250}},
        {1550, 2500, {1500, 1200, 1550, 2224}}, // down: 1024 high
        {1550, 10, {1500, 10, 1550, 1034}},
        {3000, 2500, {1500, 1200, 2780, 2224}}, // both at once
        {1500 + 1279, 1201, {1500, 1200, 2779, 1201}},
    };
    for (const Case& c : cases) {
        CmyRectTracker tracker;
        tracker.Begin(1500, 1200);
        tracker.Track(c.toX, c.toY);
        EXPECT_EQ(tracker.NormalizedRect(), c.normalized) << c.toX << ", " << c.toY;
        EXPECT_LE(tracker.NormalizedRect().Width(), CmyRectTracker::kMaxWidth);
        EXPECT_LE(tracker.NormalizedRect().Height(), CmyRectTracker::kMaxHeight);
    }
}

TEST(CaptureTrackerTest, BandDraggedPastTheLimitAndBackFollowsTheMouse) {
    CmyRectTracker tracker;
    tracker.Begin(100, 100);
    tracker.Track(2000, 200);
    EXPECT_EQ(tracker.NormalizedRect().Width(), 1280);
    tracker.Track(300, 200);
    EXPECT_EQ(tracker.NormalizedRect(), (FrameRect{100, 100, 300, 200}));
}

} // namespace
} // namespace folvane
