// The drawing tools on a canvas, driven through the engine's message hook.

#include "engine_fixture.h"

#include "plandra/paint/dib_image.h"
#include "plandra/paint/drawing_tools.h"

#include <cmath>

namespace plandra::test {
namespace {

class ToolsTest : public EngineTest {
protected:
    // The canvas after the same drag with the tool, drawn on a white page.
    QImage DrawnBy(int bit, const std::vector<QPoint>& points, unsigned flags = 0) {
        // This fill goes straight to the bitmap and not through a tool, so each call starts on a
        // blank page and the ink counted afterwards belongs to its own drag.
        Canvas().FillRect(QRect(0, 0, 400, 300), kWhite);
        engine.SelectTool(bit);
        Drag(points, flags);
        // The copy keeps a result intact when the next call wipes the canvas.
        return Canvas().Image().copy();
    }
};

TEST_F(ToolsTest, ConstrainedLinesAndShapes) {
    CLineTool line(&engine);
    CShapeTool shape(&engine, 0);
    struct Case {
        CPaintTool* tool;
        QPoint end;      // from (100, 100)
        QPoint expected; // the constrained end
    } cases[] = {
        {&line, {130, 140}, {100, 140}},  {&line, {140, 140}, {140, 100}},
        {&line, {60, 90}, {60, 100}},     {&line, {95, 30}, {100, 30}},
        {&shape, {150, 80}, {120, 80}},   {&shape, {70, 160}, {70, 130}},
        {&shape, {100, 100}, {100, 100}}, {&shape, {40, 45}, {45, 45}},
    };
    // A line keeps the axis with the longer distance: (130, 140) is 30 across and 40 down, so x
    // goes back to 100. Equal distances keep the horizontal one. A shape takes the shorter
    // distance for both axes and keeps each sign: (150, 80) is 50 right and 20 up, which gives
    // (120, 80), and no distance at all stays at the start.
    for (const Case& c : cases)
        EXPECT_EQ(c.tool->ConstrainPoint(100, 100, c.end.x(), c.end.y()), c.expected)
            << c.end.x() << "," << c.end.y();
}

TEST_F(ToolsTest, ShiftLineDraggedDownRightEndsStraightBelow) {
    DrawnBy(kToolLine, {{100, 100}, {120, 130}, {130, 140}}, MK_SHIFT);
    EXPECT_EQ(Pixel(100, 138), kBlack);
    EXPECT_EQ(Pixel(130, 140), kWhite);
    // The pen is 5 wide, and the bound allows 2 pixels more for how the stroke's edges are
    // rounded.
    EXPECT_TRUE(InkBounds().width() <= 5 + 2) << "a vertical stroke only";
    DrawnBy(kToolLine, {{100, 100}, {140, 140}}, MK_SHIFT);
    EXPECT_EQ(Pixel(138, 100), kBlack) << "a tie gives a horizontal segment";
    EXPECT_TRUE(InkBounds().height() <= 5 + 2);
}

TEST_F(ToolsTest, ShiftRectangleIsTheSquareOfTheShorterSide) {
    // A pen one pixel wide makes the outline's bounds exact.
    engine.penWidth = 1;
    DrawnBy(kToolRectangle, {{100, 100}, {150, 80}}, MK_SHIFT);
    // The square from (100, 100) to (120, 80): its outline covers x 100 to
    // 119 and y 80 to 99.
    EXPECT_EQ(InkBounds(), QRect(QPoint(100, 80), QPoint(119, 99)));
    EXPECT_EQ(Pixel(110, 80), kBlack);
    EXPECT_EQ(Pixel(110, 90), kWhite) << "an outline only";
}

TEST_F(ToolsTest, TheRubberBandLeavesNoTrace) {
    // A drag wandering about ends as the same stroke as a straight one.
    const std::pair<int, std::vector<QPoint>> tools[] = {
        {kToolLine, {{50, 60}, {300, 250}, {10, 10}, {200, 100}}},
        {kToolRectangle, {{50, 60}, {300, 250}, {10, 10}, {200, 100}}},
        {kToolEllipse, {{50, 60}, {300, 250}, {60, 70}, {200, 100}}},
        {kToolArrow, {{50, 60}, {300, 250}, {60, 70}, {200, 100}}},
        {kToolFilledEllipse, {{50, 60}, {300, 250}, {60, 70}, {200, 100}}},
    };
    for (const auto& [bit, path] : tools) {
        // The two drags share their first and last points, so the pictures can differ only by
        // something the points in between left behind.
        const QImage wandering = DrawnBy(bit, path);
        const QImage straight = DrawnBy(bit, {path.front(), path.back()});
        EXPECT_EQ(wandering, straight) << bit;
        // Two blank canvases would also be equal, so the tool must have left some ink.
        EXPECT_GT(InkCount(), 0) << bit;
    }
}

TEST_F(ToolsTest, ArrowHeadStrokesAreThreePenWidthsLong) {
    engine.penWidth = 20;
    DrawnBy(kToolArrow, {{200, 150}, {200, 150}});
    EXPECT_EQ(InkCount(), 0) << "an arrow without length draws nothing";

    // Pointing right from (50, 150) to (250, 150): the heads run back from
    // the tip at 0.785 rad either side, 60 px long.
    DrawnBy(kToolArrow, {{50, 150}, {250, 150}});
    // Three times the pen width of 20.
    const double h = 60;
    for (const double angle : {M_PI + 0.785, M_PI - 0.785}) {
        // The cast cuts towards zero: 60 * cos(pi + 0.785) is about -42.4, so endX is 208. The
        // sine gives about -42.4 too, so this stroke ends at (208, 108), above the shaft because y
        // grows downwards, and the other ends at (208, 192).
        const int endX = 250 + static_cast<int>(h * std::cos(angle));
        const int endY = 150 + static_cast<int>(h * std::sin(angle));
        EXPECT_EQ(Pixel(endX, endY), kBlack) << angle;
        // Beyond the round end of the stroke there is no ink.
        const int farX = 250 + static_cast<int>((h + 14) * std::cos(angle));
        // The pen's radius is 10, so a point 14 past the end of the stroke, here (198, 98) for the
        // first angle, lies clear of its round cap.
        const int farY = 150 + static_cast<int>((h + 14) * std::sin(angle));
        EXPECT_EQ(Pixel(farX, farY), kWhite) << angle;
    }
}

TEST_F(ToolsTest, AFreeLineClickLeavesARoundDot) {
    engine.penWidth = 20;
    // A single point makes a press and a release with no move between them, so the dot has to come
    // from those two alone.
    DrawnBy(kToolFreeLine, {{100, 100}});
    EXPECT_EQ(Pixel(100, 100), kBlack);
    EXPECT_EQ(Pixel(91, 100), kBlack);
    EXPECT_EQ(Pixel(100, 108), kBlack);
    // The corners of the square around it stay white.
    EXPECT_EQ(Pixel(91, 91), kWhite);
    // The radius is 10. The corner points lie 9 and 8 pixels away on both axes, about 12.7 and
    // 11.3 in a straight line, so a round dot misses them where a square one would cover them.
    EXPECT_EQ(Pixel(108, 108), kWhite);
    const QRect bounds = InkBounds();
    EXPECT_LE(bounds.width(), 21);
    EXPECT_GE(bounds.width(), 19);
    EXPECT_EQ(engine.IsModified(), 1);
}

TEST_F(ToolsTest, AFreeLineFollowsTheMouseInTheStrokeColour) {
    engine.SetColor(kRed);
    DrawnBy(kToolFreeLine, {{20, 20}, {200, 20}, {200, 200}});
    EXPECT_EQ(Pixel(100, 20), kRed);
    EXPECT_EQ(Pixel(200, 100), kRed);
    // This point lies on the straight line from the first point to the last, so white here shows
    // that the stroke went round by the corner.
    EXPECT_EQ(Pixel(100, 100), kWhite);
}

TEST_F(ToolsTest, FloodFillFillsTheEnclosedArea) {
    engine.penWidth = 1;
    DrawnBy(kToolRectangle, {{100, 100}, {200, 200}});
    engine.SetColor(kRed);
    engine.SelectTool(kToolFill);
    Click(150, 150);
    EXPECT_EQ(Pixel(150, 150), kRed);
    // The outline runs from 100 to 199, so this pixel sits in the innermost corner of the area:
    // the fill reaches right up to the edge.
    EXPECT_EQ(Pixel(101, 198), kRed);
    EXPECT_EQ(Pixel(100, 150), kBlack) << "the outline stops it";
    EXPECT_EQ(Pixel(50, 50), kWhite);
    engine.Undo();
    EXPECT_EQ(Pixel(150, 150), kWhite);
}

TEST_F(ToolsTest, ColourPickTakesThePixelForTheButton) {
    Canvas().FillRect(QRect(0, 0, 10, 10), 0x123456);
    engine.SelectTool(kToolColorPick);
    // Choosing the tool has already sent a notification, which must not count among the two
    // expected from the clicks.
    notes.received.clear();
    Click(5, 5);
    EXPECT_EQ(engine.GetColor(), 0x123456u);
    Click(300, 200);
    EXPECT_EQ(engine.GetColor(), kWhite);
    EXPECT_EQ(notes.received.size(), 2u);
    // The right button picks the background colour, and the drawing colour stays out of it.
    Send(PaintMsg::RButtonDown, 0, 5, 5);
    EXPECT_EQ(engine.GetBackColor(), 0x123456u);
    EXPECT_EQ(engine.IsModified(), 0) << "picking draws nothing";
    EXPECT_FALSE(engine.CanUndo());
}

TEST_F(ToolsTest, EraserBringsBackTheBackgroundOrPaintsWhite) {
    CBitmapDC photo;
    photo.Create(400, 300);
    photo.FillRect(QRect(0, 0, 400, 300), 0x00FF00);
    Canvas().FillRect(QRect(0, 0, 400, 300), kRed);
    engine.penWidth = engine.eraserWidth = 20;
    engine.SelectTool(kToolEraser);

    engine.SetBackground(&photo);
    Drag({{50, 50}, {150, 50}, {150, 150}});
    EXPECT_EQ(Pixel(100, 50), 0x00FF00u);
    EXPECT_EQ(Pixel(150, 100), 0x00FF00u);
    // This point is 50 pixels from both legs of the drag, so the eraser has restored its path and
    // not the whole background.
    EXPECT_EQ(Pixel(100, 100), kRed);
    EXPECT_EQ(engine.IsModified(), 1);

    // Without a background the eraser has nothing to bring back and paints white.
    engine.SetBackground(nullptr);
    Drag({{50, 250}, {350, 250}});
    EXPECT_EQ(Pixel(200, 250), kWhite);
    EXPECT_EQ(Pixel(200, 200), kRed);
    engine.Undo();
    EXPECT_EQ(Pixel(200, 250), kRed);
}

TEST_F(ToolsTest, AirbrushSpraysWithinItsRadiusWithoutMarkingTheCanvas) {
    engine.SetColor(kRed);
    engine.SelectTool(kToolAirbrush);
    Send(PaintMsg::LButtonDown, MK_LBUTTON, 100, 100);
    ASSERT_EQ(engine.GetTimerWindow()->TimerId(), 1);
    // The ticks are called by hand, so the test doesn't depend on real time.
    for (int tick = 0; tick < 20; ++tick)
        engine.OnTimerTick();
    Send(PaintMsg::MouseMove, MK_LBUTTON, 300, 200);
    engine.OnTimerTick();
    Send(PaintMsg::LButtonUp, 0, 300, 200);
    EXPECT_EQ(engine.GetTimerWindow()->TimerId(), 0);
    engine.OnTimerTick();

    int near100 = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            if (Pixel(x, y) != kRed)
                continue;
            // The two spray centres are 200 pixels apart across, so x alone tells which one a red
            // pixel belongs to.
            const QPoint centre = x < 200 ? QPoint(100, 100) : QPoint(300, 200);
            const int dx = x - centre.x();
            const int dy = y - centre.y();
            // Comparing squares avoids a root: the distance from the centre must be under 12.
            ASSERT_LT(dx * dx + dy * dy, 12 * 12) << x << "," << y;
            near100 += x < 200;
        }
    EXPECT_GT(near100, 20);
    // Spraying leaves the modified flag alone, yet the stroke can still be undone.
    EXPECT_EQ(engine.IsModified(), 0);
    EXPECT_TRUE(engine.CanUndo());
}

class StampToolTest : public ToolsTest {
protected:
    StampToolTest() {
        // A 20 x 10 magenta-keyed stamp with a blue 10 x 4 bar.
        CBitmapDC picture;
        picture.Create(20, 10);
        picture.FillRect(QRect(0, 0, 20, 10), 0xFF00FF);
        picture.FillRect(QRect(5, 3, 10, 4), kBlue);
        auto dib = std::make_unique<CDibImage>();
        picture.ToDib(*dib);
        // The move hands the picture over to the stamp, so dib is empty from here on.
        stamp.Attach(std::move(dib));
        stamp.SetTransparent(1, 0xFF00FF);
        EXPECT_EQ(engine.SetStamp(stamp), 1);
        engine.SelectTool(kToolStamp);
    }
    QRect Blue() { return Bounds(Canvas(), kBlue); }
    CStampImage stamp;
};

TEST_F(StampToolTest, TheStampLandsOnceWhereTheButtonIsReleased) {
    Canvas().FillRect(QRect(0, 0, 400, 300), 0x00FF00);
    Drag({{100, 100}, {150, 120}, {190, 130}, {200, 100}});
    // Centred on (200, 100): the stamp's top left is (190, 95).
    EXPECT_EQ(Blue(), QRect(195, 98, 10, 4));
    EXPECT_EQ(Pixel(191, 96), 0x00FF00u) << "the magenta is left out";
    EXPECT_EQ(engine.IsModified(), 1);
    engine.Undo();
    EXPECT_TRUE(Blue().isNull());
}

TEST_F(StampToolTest, ADifferentWindowBecomingCurrentDropsTheStampWhereTheCursorIs) {
    Send(PaintMsg::LButtonDown, MK_LBUTTON, 100, 100);
    Send(PaintMsg::MouseMove, MK_LBUTTON, 120, 100);
    // The last move was at (120, 100), but the stamp must land at the cursor position the window
    // reports. Centred on (300, 200) its top left is (290, 195), which puts the bar at (295, 198).
    window.cursorPos = QPoint(300, 200);
    FakeWindow other(QSize(50, 50));
    engine.SetCurrentWindow(&other);
    EXPECT_EQ(Blue(), QRect(295, 198, 10, 4));
    EXPECT_FALSE(window.captured);
}

} // namespace
} // namespace plandra::test
