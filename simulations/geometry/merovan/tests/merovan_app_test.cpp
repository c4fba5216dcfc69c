// The cube-cutting program driven by real mouse events: the points, the cut,
// the arrows, the quit question and the start-up switches.

#include "simulations/geometry/merovan/app/merovan_app.h"
#include "simulations/geometry/merovan/view/cube_picture.h"
#include "simulations/geometry/merovan/view/merovan_strings.h"

#include "simulations/geometry/shell/skin_bitmap.h"
#include "simulations/geometry/shell/testing/program_fixture.h"

#include "simulations/common/testing/timer_ticks.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

namespace simulations::merovan {
namespace {

using common::test_support::TimerTicks;

class MerovanAppTest : public geometry::test_support::GeometryProgramTest<CMerovanApp> {
protected:
    bool StartMerovan() {
        return Start() && QTest::qWaitFor([this] { return view()->viewState() == kRunning; });
    }
    CMerovanView* view() { return app->view(); }
    void Click(QPoint at) {
        QTest::mouseMove(view(), at);
        QTest::mouseClick(view(), Qt::LeftButton, {}, at);
    }
    // The client point at t along the edge, as the cube is drawn now.
    QPoint OnEdge(int edge, double t) {
        view()->model().ComputeDisplayFrame();
        const EdgePoint p = PointOnEdge(view()->model().displayCorners, edge, t);
        return {static_cast<int>(std::lround(p.x)) + kDrawCentre,
                static_cast<int>(std::lround(p.y)) + kDrawCentre};
    }
    std::string Help() { return std::string(MerovanString(view()->helpText())); }
    QImage Skin() {
        return geometry::LoadSkinBitmap(common::ResourceModule(), kSkinResource, [](int) {}).image;
    }
};

const QPoint kCut(530, 370), kClear(530, 410), kQuit(530, 450), kLeft(490, 240),
    kGridCorner(25, 25);

TEST_F(MerovanAppTest, ThreePointsAndCutShowTheSection) {
    ASSERT_TRUE(StartMerovan());
    EXPECT_EQ(app->mainFrame()->windowTitle(), QStringLiteral("立方体切断ｼﾐｭﾚｰｼｮﾝ"));
    EXPECT_EQ(view()->size(), QSize(640, 480));
    const QImage skin = Skin();
    ASSERT_FALSE(skin.isNull());
    // Which skin cell the cut button shows: 0 pressed, 303 disabled, -1 the
    // face's own button.
    const auto cutShows = [&](int sx) {
        return view()->screen().copy(488, 355, 101, 31) ==
               (sx < 0 ? skin.copy(488, 355, 101, 31) : skin.copy(sx, 480, 101, 31));
    };

    // The help line asks for each point in turn; the cut button stays
    // disabled, and pressing it changes nothing, until three exist.
    const char* asks[] = {"１番目の点をクリックで指定してください。",
                          "２番目の点をクリックで指定してください。",
                          "３番目の点をクリックで指定してください。"};
    const std::pair<int, double> picks[] = {{4, 0.5}, {9, 0.5}, {2, 0.25}};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseMove(view(), kGridCorner);
        EXPECT_EQ(Help(), asks[i]);
        EXPECT_TRUE(cutShows(303));
        Click(kCut);
        EXPECT_FALSE(view()->sectionShown());
        Click(OnEdge(picks[i].first, picks[i].second));
        ASSERT_EQ(view()->model().pickedCount, i + 1);
        EXPECT_EQ(view()->model().picked[i].edge, picks[i].first);
    }
    QTest::mouseMove(view(), kGridCorner);
    EXPECT_EQ(Help(), "切断ボタンで切り口を表示してください。");
    EXPECT_TRUE(cutShows(-1)); // enabled
    // A fourth point is not taken.
    Click(OnEdge(0, 0.5));
    EXPECT_EQ(view()->model().pickedCount, 3);

    QTest::mouseMove(view(), kCut);
    EXPECT_EQ(Help(), "立方体を切断します。");
    QTest::mousePress(view(), Qt::LeftButton, {}, kCut);
    EXPECT_TRUE(view()->sectionShown());
    EXPECT_TRUE(cutShows(0)); // pressed
    QTest::mouseRelease(view(), Qt::LeftButton, {}, kCut);
    const CubeSection section = view()->model().section;
    ASSERT_GE(section.count, 3);
    // The polygon's centre is blue on the screen.
    CubeModel& model = view()->model();
    double cx = 0, cy = 0;
    for (int i = 0; i < section.count; ++i) {
        cx += model.displaySection[i].x / section.count;
        cy += model.displaySection[i].y / section.count;
    }
    EXPECT_EQ(view()->screen().pixelColor(static_cast<int>(cx) + 225, static_cast<int>(cy) + 225),
              QColor(0, 0, 255));
    // A second cut does nothing; the help over the grid is blank now.
    Click(kCut);
    EXPECT_EQ(view()->pressed(), kNoButton);
    QTest::mouseMove(view(), kGridCorner);
    EXPECT_EQ(view()->helpText(), 0);

    // Turning keeps the section on its edges; clear removes everything.
    Click(kLeft);
    EXPECT_EQ(view()->model().section.count, section.count);
    Click(kClear);
    EXPECT_FALSE(view()->sectionShown());
    EXPECT_EQ(view()->model().pickedCount, 0);
    EXPECT_EQ(view()->model().section.count, 0);
    EXPECT_TRUE(cutShows(303));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MerovanAppTest, AClickAwayFromTheEdgesRecordsNothing) {
    ASSERT_TRUE(StartMerovan());
    Click(kGridCorner);
    Click(QPoint(225, 225));
    EXPECT_EQ(view()->model().pickedCount, 0);
    // Two points on one edge, and a third there is refused.
    Click(OnEdge(4, 0.2));
    Click(OnEdge(4, 0.8));
    Click(OnEdge(4, 0.5));
    EXPECT_EQ(view()->model().pickedCount, 2);
    Click(OnEdge(10, 0.5));
    EXPECT_EQ(view()->model().pickedCount, 3);
    // Two on edge 4 and one on the opposite edge: the diagonal rectangle.
    Click(kCut);
    EXPECT_EQ(view()->model().section.count, 4);
}

TEST_F(MerovanAppTest, AHeldArrowTurnsOnceAndThenWithEveryTickFromTheEighth) {
    ASSERT_TRUE(StartMerovan());
    const double start = view()->model().corners[0].x;
    const auto beta = [this] { return view()->model().corners[0].beta; };
    std::vector<double> beforeTicks;
    TimerTicks ticks(view(), [&] { beforeTicks.push_back(beta()); });
    QTest::mousePress(view(), Qt::LeftButton, {}, kLeft);
    EXPECT_EQ(view()->pressed(), kLeftArrow);
    const double once = beta();
    EXPECT_NE(view()->model().corners[0].x, start);
    // Seven ticks pass before the cube turns again; the eighth turns it.
    ASSERT_TRUE(ticks.WaitFor(8));
    for (int tick = 1; tick <= 7; ++tick)
        EXPECT_EQ(beforeTicks[tick], once) << "turned at tick " << tick;
    EXPECT_NE(beta(), once) << "the eighth tick turns it";
    QTest::mouseRelease(view(), Qt::LeftButton, {}, kLeft);
    EXPECT_EQ(view()->pressed(), kNoButton);
    // A hold that went on, even one counting its seven ticks anew, would
    // have turned it by the eighth.
    const double released = beta();
    ASSERT_TRUE(ticks.WaitFor(8));
    EXPECT_EQ(beta(), released);
}

TEST_F(MerovanAppTest, QuitAsksAndOnlyYesCloses) {
    ASSERT_TRUE(StartMerovan());
    // Released outside the button: nothing.
    QTest::mousePress(view(), Qt::LeftButton, {}, kQuit);
    EXPECT_EQ(view()->pressed(), kQuitButton);
    QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(300, 300));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(view()->pressed(), kNoButton);

    answers = {platform::BoxNo};
    Click(kQuit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }));
    EXPECT_EQ(LastBoxText(), "終了します。よろしいですか？");
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_EQ(view()->viewState(), kRunning);
    Click(OnEdge(4, 0.5));
    EXPECT_EQ(view()->model().pickedCount, 1);

    answers = {platform::BoxYes};
    Click(kQuit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->mainFrame()->isVisible(); }));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(view()->viewState(), kClosing);
    EXPECT_EQ(view()->pressed(), kClosedButton);
}

TEST_F(MerovanAppTest, TheOutsideCloseRequestClosesWithoutTheQuestion) {
    ASSERT_TRUE(StartMerovan());
    EXPECT_EQ(app->mainFrame()->OnRequestClose(0x1234), 0);
    QApplication::processEvents();
    EXPECT_TRUE(app->mainFrame()->isVisible());
    EXPECT_EQ(app->m_bCloseRequested, 0);
    EXPECT_EQ(app->mainFrame()->OnRequestClose(0xCDCD), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->mainFrame()->isVisible(); }));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MerovanAppTest, TheSharedMutexRefusesASecondSimulationUnlessAllowed) {
    ASSERT_TRUE(StartMerovan());
    const char* argv[] = {"merovan"};
    second = std::make_unique<CMerovanApp>();
    EXPECT_FALSE(second->InitInstance(1, argv));
    EXPECT_EQ(second->mainFrame(), nullptr);
    std::ofstream(work.path() + "/Roverad.ini") << "[INIT]\nALLOW_DUP=1\n[WINDOW]\nTOPMOST=1\n";
    second = std::make_unique<CMerovanApp>();
    ASSERT_TRUE(second->InitInstance(1, argv));
    EXPECT_TRUE(second->mainFrame()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(second->mainFrame()->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace
} // namespace simulations::merovan
