// The freehand tools on a picture frame and their undo snapshots, driven
// as the edit window drives them: points in edit-window coordinates (the
// page 20 pixels in), a press, moves and a release.

#include "folvane/document/editing/draw_undo.h"
#include "folvane/document/page/page_data.h"

#include "folvane/document/testing/document_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace folvane {
namespace {

constexpr uint32_t kWhitePaper = 0x00FFFFFF;

// The pixels of a picture, row by row, with its size in front.
std::vector<uint8_t> pixelsOf(const PRIM_PICTURE& p) {
    p.Decode();
    std::vector<uint8_t> out = {static_cast<uint8_t>(p.width), static_cast<uint8_t>(p.width >> 8),
                                static_cast<uint8_t>(p.height),
                                static_cast<uint8_t>(p.height >> 8)};
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = p.pixels + y * PRIM_PICTURE::kStride;
        out.insert(out.end(), row, row + 3 * p.width);
    }
    return out;
}

int changedPixels(const PRIM_PICTURE& p, uint32_t from = kWhitePaper) {
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            n += p.GetPixel({static_cast<float>(x), static_cast<float>(y)}) != from ? 1 : 0;
        }
    }
    return n;
}

// A document whose first picture frame lies with its top-left corner at
// page (200, 150): picture (x, y) is edit-window (220 + x, 170 + y).
struct Canvas : DocumentFixture {
    PRIM_DRAW& frame = document->page().Slot<PRIM_DRAW>(0);
    DrawUndoState undo;
    const int32_t id = PRIM_DRAW::Identity(0);

    explicit Canvas(int32_t w = 400, int32_t h = 300) {
        undo.TakeBitmaps(pool);
        undo.Reset();
        frame.Init({200 + w / 2, 150 + h / 2, w, h}, w, h);
        frame.penColour = 0x000000;
    }
    int32_t tool(int32_t t, IntPoint current, IntPoint previous, IntPoint start, int32_t phase) {
        return ApplyFreehandTool(frame, undo, t, current, id, 1.0f, previous, start, phase);
    }
    // A press, the moves and the release of one drag.
    void drag(int32_t t, const std::vector<IntPoint>& points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int32_t phase =
                i == 0 ? DRAW_PHASE_PRESS
                       : (i + 1 == points.size() ? DRAW_PHASE_RELEASE : DRAW_PHASE_MOVE);
            tool(t, points[i], points[i == 0 ? 0 : i - 1], points[0], phase);
        }
    }
    void press(int32_t t, IntPoint at) { tool(t, at, at, at, DRAW_PHASE_PRESS); }
    // The frame becomes the target and n strokes follow: the picture
    // before the first and after each.
    std::vector<std::vector<uint8_t>> targetAndStrokes(int n) {
        undo.SetTargetFrame(&frame.picture, id);
        std::vector<std::vector<uint8_t>> states = {pixelsOf(frame.picture)};
        for (int stroke = 0; stroke < n; ++stroke) {
            drag(DRAW_TOOL_PENCIL, {{250 + 30 * stroke, 200}, {270 + 30 * stroke, 230}});
            states.push_back(pixelsOf(frame.picture));
        }
        return states;
    }
};

TEST(FreehandTest, APencilPressStampsItsMaskOnce) {
    Canvas c;
    c.undo.SetTargetFrame(&c.frame.picture, c.id);
    c.press(DRAW_TOOL_PENCIL, {320, 220});
    // Pen 0 has 23 cells; black over white leaves 1 of 255 in each channel.
    EXPECT_EQ(changedPixels(c.frame.picture), 23);
    EXPECT_EQ(c.frame.picture.GetPixel({101, 51}), 0x00010101u);
    EXPECT_EQ(c.undo.Count(), 1); // no snapshot before the release
    c.tool(DRAW_TOOL_PENCIL, {320, 220}, {320, 220}, {320, 220}, DRAW_PHASE_RELEASE);
    EXPECT_EQ(c.undo.Count(), 2);
    // A wider pen stamps more.
    Canvas wide;
    wide.frame.penWidth = 3;
    wide.press(DRAW_TOOL_PENCIL, {320, 220});
    EXPECT_GT(changedPixels(wide.frame.picture), 300);
}

TEST(FreehandTest, LinesAndArrowsAppearAtTheRelease) {
    for (const int32_t t : {DRAW_TOOL_LINE, DRAW_TOOL_ARROW}) {
        Canvas c;
        c.press(t, {250, 200});
        c.tool(t, {350, 300}, {250, 200}, {250, 200}, DRAW_PHASE_MOVE);
        EXPECT_EQ(changedPixels(c.frame.picture), 0) << t;
        c.tool(t, {350, 300}, {350, 300}, {250, 200}, DRAW_PHASE_RELEASE);
        EXPECT_GT(changedPixels(c.frame.picture), 100) << t;
        EXPECT_NE(c.frame.picture.GetPixel({81, 81}), kWhitePaper) << t; // midway along
    }
}

TEST(FreehandTest, AStraightUpArrowHasASymmetricHead) {
    Canvas c;
    c.drag(DRAW_TOOL_ARROW, {{420, 400}, {420, 250}}); // picture x 200, from y 230 up to 80
    // Across the rows of the head, the marks reach as far to each side of
    // the shaft (which the sample rounding puts on column 201).
    int left = 400;
    int right = 0;
    for (int y = 80; y < 110; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (c.frame.picture.GetPixel({static_cast<float>(x), static_cast<float>(y)}) !=
                kWhitePaper) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GE(right - left, 24);
    EXPECT_LE(std::abs((201 - left) - (right - 201)), 1) << left << " " << right;
}

TEST(FreehandTest, APictureSmallerThanItsFrameIsResampledFirst) {
    Canvas c(320, 240);
    // The frame was resized on the page to 640 x 480 about its top-left.
    c.frame.prim.cx = 200 + 320;
    c.frame.prim.cy = 150 + 240;
    c.frame.prim.width = 640;
    c.frame.prim.height = 480;
    c.press(DRAW_TOOL_PENCIL, {220 + 500, 170 + 400});
    EXPECT_EQ(c.frame.picture.width, 640);
    EXPECT_EQ(c.frame.picture.height, 480);
    EXPECT_EQ(c.frame.picture.GetPixel({501, 401}), 0x00010101u); // under the mouse
}

TEST(FreehandTest, LocksDropperEraserAndFill) {
    Canvas moveLocked;
    moveLocked.frame.prim.lock = LOCK_MOVE;
    moveLocked.press(DRAW_TOOL_PENCIL, {320, 220});
    EXPECT_EQ(changedPixels(moveLocked.frame.picture), 23);
    Canvas fullLocked;
    fullLocked.frame.prim.lock = LOCK_FULL;
    fullLocked.press(DRAW_TOOL_PENCIL, {320, 220});
    fullLocked.press(DRAW_TOOL_FILL, {320, 220});
    EXPECT_EQ(changedPixels(fullLocked.frame.picture), 0);

    Canvas c;
    uint8_t* pixel = c.frame.picture.pixels + 30 * PRIM_PICTURE::kStride + 40 * 3;
    pixel[0] = 0x33; // blue
    pixel[2] = 0x11; // red
    EXPECT_EQ(c.tool(DRAW_TOOL_DROPPER, {260, 200}, {}, {}, DRAW_PHASE_PRESS), 0x0033FF11);
    EXPECT_EQ(c.tool(DRAW_TOOL_DROPPER, {10, 10}, {}, {}, DRAW_PHASE_PRESS), 0); // off the picture
    EXPECT_EQ(changedPixels(c.frame.picture), 1);

    // The eraser blends white in; a fill gives the region the pen's colour.
    Canvas erased;
    erased.frame.penColour = 0x0000FF; // red
    erased.press(DRAW_TOOL_FILL, {320, 220});
    EXPECT_EQ(changedPixels(erased.frame.picture, 0x000000FF), 0);
    EXPECT_EQ(erased.tool(DRAW_TOOL_ERASER, {320, 220}, {320, 220}, {}, DRAW_PHASE_PRESS),
              static_cast<int32_t>(kWhitePaper));
    EXPECT_EQ(erased.frame.picture.GetPixel({101, 51}), 0x00FDFDFEu); // red 254, 253, 253
    EXPECT_EQ(changedPixels(erased.frame.picture, 0x000000FF), 24 * 24);
}

TEST(FreehandTest, ThreeStepsBackAndForth) {
    Canvas c;
    const std::vector<std::vector<uint8_t>> states = c.targetAndStrokes(3);
    EXPECT_EQ(c.undo.Count(), 4);
    const auto step = [&c](int32_t t) { c.press(t, {0, 0}); };
    step(DRAW_TOOL_REDO); // right after a push: nothing
    EXPECT_EQ(pixelsOf(c.frame.picture), states[3]);
    for (int back = 2; back >= 0; --back) {
        step(DRAW_TOOL_UNDO);
        EXPECT_EQ(pixelsOf(c.frame.picture), states[static_cast<std::size_t>(back)]) << back;
    }
    step(DRAW_TOOL_UNDO); // a fourth undo does nothing
    EXPECT_EQ(pixelsOf(c.frame.picture), states[0]);
    step(DRAW_TOOL_REDO);
    EXPECT_EQ(pixelsOf(c.frame.picture), states[1]);
    // A new stroke now drops the pictures a redo could reach.
    c.drag(DRAW_TOOL_PENCIL, {{400, 400}, {410, 410}});
    const std::vector<uint8_t> latest = pixelsOf(c.frame.picture);
    step(DRAW_TOOL_REDO);
    EXPECT_EQ(pixelsOf(c.frame.picture), latest);
    step(DRAW_TOOL_UNDO);
    EXPECT_EQ(pixelsOf(c.frame.picture), states[1]);
    step(DRAW_TOOL_UNDO);
    EXPECT_EQ(pixelsOf(c.frame.picture), states[0]);
}

TEST(FreehandTest, AFifthStrokeDropsTheOldestSnapshot) {
    Canvas c;
    const std::vector<std::vector<uint8_t>> states = c.targetAndStrokes(4);
    EXPECT_EQ(c.undo.Count(), 4);
    for (int i = 0; i < 5; ++i) {
        c.press(DRAW_TOOL_UNDO, {0, 0});
    }
    EXPECT_EQ(pixelsOf(c.frame.picture), states[1]); // three steps at most
}

TEST(FreehandTest, UndoBelongsToTheTargetFrame) {
    Canvas c;
    PRIM_DRAW& other = c.document->page().Slot<PRIM_DRAW>(1);
    other.Init({100, 100, 50, 50}, 50, 50);
    c.undo.SetTargetFrame(&c.frame.picture, c.id);
    c.drag(DRAW_TOOL_PENCIL, {{250, 200}, {260, 200}});
    const auto onOther = [&](int32_t t, IntPoint at, int32_t phase) {
        ApplyFreehandTool(other, c.undo, t, at, PRIM_DRAW::Identity(1), 1.0f, at, at, phase);
    };
    const std::vector<uint8_t> before = pixelsOf(other.picture);
    onOther(DRAW_TOOL_UNDO, {0, 0}, DRAW_PHASE_PRESS);
    EXPECT_EQ(pixelsOf(other.picture), before);
    EXPECT_NE(changedPixels(c.frame.picture), 0);
    // Undo and redo act at the press only.
    c.tool(DRAW_TOOL_UNDO, {0, 0}, {0, 0}, {0, 0}, DRAW_PHASE_RELEASE);
    EXPECT_NE(changedPixels(c.frame.picture), 0);

    // Another frame as the target starts afresh; without a picture the
    // first snapshot is 32 x 32 white.
    c.undo.SetTargetFrame(nullptr, PRIM_DRAW::Identity(1));
    EXPECT_EQ(c.undo.Count(), 1);
    onOther(DRAW_TOOL_PENCIL, {130, 130}, DRAW_PHASE_RELEASE);
    EXPECT_EQ(c.undo.Count(), 2);
    onOther(DRAW_TOOL_UNDO, {0, 0}, DRAW_PHASE_PRESS);
    EXPECT_EQ(other.picture.width, 32);
    EXPECT_EQ(other.picture.height, 32);
    EXPECT_EQ(changedPixels(other.picture), 0);
}

} // namespace
} // namespace folvane
