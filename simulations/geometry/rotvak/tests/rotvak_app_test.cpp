// The solids-of-revolution program driven by real mouse events: the tools,
// the arcs, the revolution and its arrows, the limit of 100 points.

#include "simulations/geometry/rotvak/app/rotvak_app.h"
#include "simulations/geometry/rotvak/view/rotvak_strings.h"

#include "simulations/geometry/shell/skin_bitmap.h"
#include "simulations/geometry/shell/testing/program_fixture.h"

#include "simulations/common/testing/timer_ticks.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace simulations::rotvak {
namespace {

using common::test_support::TimerTicks;

const QPoint atRevolve(538, 370), atClear(538, 410), atQuit(538, 450), atUp(537, 170),
    atLeft(491, 215), atAxis(537, 215), atPointTool(467, 323), atArcTool(513, 323),
    atMoveTool(563, 323), atRemove(609, 323);

class RotvakAppTest : public geometry::test_support::GeometryProgramTest<CRotvakApp> {
protected:
    bool StartRotvak() {
        return Start() && QTest::qWaitFor([this] { return view()->mode() == kPointTool; });
    }
    CRotvakView* view() { return app->view(); }
    void Click(QPoint at) {
        QTest::mouseMove(view(), at);
        QTest::mouseClick(view(), Qt::LeftButton, {}, at);
    }
    std::string HelpOver(QPoint at) {
        QTest::mouseMove(view(), at);
        return std::string(RotvakString(view()->helpText()));
    }
};

TEST_F(RotvakAppTest, ThePointToolPlacesPointsAndDragsSegments) {
    ASSERT_TRUE(StartRotvak());
    EXPECT_EQ(app->mainFrame()->windowTitle(), QStringLiteral("回転体ｼﾐｭﾚｰｼｮﾝ"));
    EXPECT_EQ(HelpOver(QPoint(300, 200)), "クリックで点，ドラッグで線をひいてください。");
    EXPECT_EQ(view()->cursor().shape(), Qt::CrossCursor);
    Click(QPoint(300, 200));
    RevolvedSolid& solid = view()->solid();
    ASSERT_EQ(solid.count, 1); // the release on the press point adds nothing
    // A drag: its start alone, then its end joined to it, also outside the area.
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(250, 300));
    QTest::mouseMove(view(), QPoint(350, 350));
    EXPECT_EQ(view()->state(), kDragging);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(445, 350));
    ASSERT_EQ(solid.count, 3);
    EXPECT_EQ(solid.profile[1].joined, 0);
    EXPECT_EQ(solid.profile[2].joined, 1);
    EXPECT_DOUBLE_EQ(solid.profile[2].x, 220);
    // The first point's red disc on the screen.
    EXPECT_EQ(view()->screen().pixelColor(300, 200), QColor(255, 0, 0));

    // Moving a point with the move tool.
    Click(atMoveTool);
    EXPECT_EQ(view()->mode(), kMoveTool);
    QTest::mouseMove(view(), QPoint(301, 201));
    EXPECT_EQ(view()->cursor().shape(), Qt::SizeAllCursor);
    QTest::mousePress(view(), Qt::LeftButton, {}, QPoint(301, 201));
    QTest::mouseMove(view(), QPoint(320, 180));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(330, 170));
    EXPECT_DOUBLE_EQ(solid.profile[0].x, 105);
    EXPECT_DOUBLE_EQ(solid.profile[0].y, -55);

    // The remove button takes the most recent point; clear takes them all.
    EXPECT_EQ(HelpOver(atRemove), "点を１つ消します。");
    Click(atRemove);
    EXPECT_EQ(solid.count, 2);
    Click(atClear);
    EXPECT_EQ(solid.count, 0);
    EXPECT_EQ(view()->mode(), kPointTool);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RotvakAppTest, TheArcToolClosesACircleNearItsStart) {
    ASSERT_TRUE(StartRotvak());
    Click(atArcTool);
    EXPECT_EQ(view()->mode(), kArcTool);
    EXPECT_EQ(HelpOver(QPoint(225, 225)), "クリックで中心を指定してください。");
    Click(QPoint(225, 225));
    EXPECT_EQ(HelpOver(QPoint(265, 225)), "クリックで弧の始点を指定してください。");
    Click(QPoint(265, 225));
    EXPECT_EQ(HelpOver(QPoint(266, 223)), "クリックで弧の終点を指定してください。");
    Click(QPoint(267, 223));
    RevolvedSolid& solid = view()->solid();
    ASSERT_EQ(solid.count, 39);
    // The end snapped to the start (up to the full turn taken as 6.2831854).
    EXPECT_NEAR(solid.profile[38].x, 40, 1e-3);
    EXPECT_NEAR(solid.profile[38].y, 0, 1e-3);
    // Removing takes the arc's last point.
    Click(atRemove);
    EXPECT_EQ(solid.count, 38);
}

TEST_F(RotvakAppTest, RevolvingShowsTheSolidAndTheArrowsTurnItOnRelease) {
    ASSERT_TRUE(StartRotvak());
    // Without points "回転" leaves the tool as it is.
    Click(atRevolve);
    EXPECT_EQ(view()->mode(), kPointTool);
    Click(QPoint(265, 195)); // (40, -30)
    Click(QPoint(225, 285));
    Click(atRevolve);
    ASSERT_EQ(view()->mode(), kRevolved);
    RevolvedSolid& solid = view()->solid();
    EXPECT_EQ(solid.tiltCount, 10);
    for (int j = 0; j < kRevolutionSteps; ++j) {
        EXPECT_NEAR(std::hypot(solid.mesh[j][0].x, solid.mesh[j][0].z), 40, 1e-9);
    }
    // Only the arrows across a vertical axis work, and only on release.
    Click(atLeft);
    EXPECT_EQ(solid.turnCount, 10);
    QTest::mousePress(view(), Qt::LeftButton, {}, atUp);
    EXPECT_EQ(view()->state(), kUpPressed);
    EXPECT_EQ(solid.tiltCount, 10);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, atUp);
    EXPECT_EQ(solid.tiltCount, 9);
    // Held: a step every tick from the eighth on, and one more on release.
    QTest::mousePress(view(), Qt::LeftButton, {}, atUp);
    EXPECT_TRUE(QTest::qWaitFor([&] { return solid.tiltCount < 9; }, 30000));
    QTest::mouseRelease(view(), Qt::LeftButton, {}, atUp);
    // A hold that went on, even one counting its seven ticks anew, would
    // have stepped by the eighth tick.
    const int released = solid.tiltCount;
    TimerTicks ticks(view());
    ASSERT_TRUE(ticks.WaitFor(8));
    EXPECT_EQ(solid.tiltCount, released);
    // The axis stays while the solid is shown; "回転" returns to the tool.
    Click(atAxis);
    EXPECT_EQ(solid.axis, kVerticalAxis);
    Click(atRevolve);
    EXPECT_EQ(view()->mode(), kPointTool);
    Click(atAxis);
    EXPECT_EQ(solid.axis, kHorizontalAxis);
}

TEST_F(RotvakAppTest, AboutAHorizontalAxisOnlyTheSidewaysArrowsTurn) {
    ASSERT_TRUE(StartRotvak());
    Click(atAxis);
    RevolvedSolid& solid = view()->solid();
    ASSERT_EQ(solid.axis, kHorizontalAxis);
    Click(QPoint(285, 265)); // (60, 40)
    Click(atRevolve);
    ASSERT_EQ(view()->mode(), kRevolved);
    EXPECT_NEAR(std::hypot(solid.mesh[20][0].y, solid.mesh[20][0].z), 40, 1e-9);
    Click(atUp);
    EXPECT_EQ(solid.tiltCount, 10);
    Click(atLeft);
    EXPECT_EQ(solid.turnCount, 11);
    // The up arrow shows its disabled image, the left one its face.
    const QImage skin =
        geometry::LoadSkinBitmap(common::ResourceModule(), kSkinResource, [](int) {}).image;
    EXPECT_EQ(view()->screen().copy(517, 149, 41, 41), skin.copy(41, 562, 41, 41));
    EXPECT_EQ(view()->screen().copy(471, 195, 41, 41), skin.copy(471, 195, 41, 41));
    // Clear released elsewhere keeps the drawing.
    Click(atRevolve);
    QTest::mousePress(view(), Qt::LeftButton, {}, atClear);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(solid.count, 1);
}

TEST_F(RotvakAppTest, AnArcAtTheLimitAddsItsStartAndSaysSoOnce) {
    ASSERT_TRUE(StartRotvak());
    RevolvedSolid& solid = view()->solid();
    for (int i = 0; i < 99; ++i) {
        solid.AddProfilePoint(30 + 4 * i, 60, 0);
    }
    Click(atArcTool);
    Click(QPoint(225, 225));
    Click(QPoint(265, 225));
    Click(QPoint(225, 185));
    EXPECT_EQ(solid.count, 100);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "これ以上点を置くことはできません。");
    Click(atPointTool);
    Click(QPoint(300, 300));
    EXPECT_EQ(solid.count, 100);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(RotvakAppTest, QuitAsksAndYesCloses) {
    ASSERT_TRUE(StartRotvak());
    EXPECT_EQ(HelpOver(atQuit), "終了します。");
    answers = {platform::BoxYes};
    Click(atQuit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->mainFrame()->isVisible(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "終了します。よろしいですか？");
    EXPECT_EQ(view()->mode(), kClosing);
}

} // namespace
} // namespace simulations::rotvak
