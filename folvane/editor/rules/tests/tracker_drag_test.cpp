#include "folvane/editor/rules/tracker_drag.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(TrackerDragTest, WindowPointsGoThroughMarginZoomAndInverse) {
    PrimTransform t;
    PrimTransform::Rotate(t, 90);
    FloatPoint result;
    // Window (20 + 2*(100+0), 20 + 2*(50+10)) at zoom 2 is page (100, 60):
    // 10 below the origin (100, 50), which the inverse turn puts 10 to the right.
    WindowToObjectPoint(t, {220, 140}, result, 100, 50, 2);
    EXPECT_FLOAT_EQ(result.x, 110);
    EXPECT_NEAR(result.y, 50, 1e-4);
}

} // namespace
} // namespace folvane
