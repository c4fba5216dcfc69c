// The cube drawn into the back buffer: the nine visible edges solid, the
// three round the hidden corner dotted, the section blue, the points red.

#include "simulations/geometry/merovan/view/cube_picture.h"

#include "simulations/common/raster.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace simulations::merovan {
namespace {

// A skin whose face is grey and whose point cells are the mask (black disc
// on white) and the image (red disc on black), as the real skin has them.
QImage TestSkin() {
    QImage skin = common::MakeSurface(640, 521);
    skin.fill(QColor(200, 200, 200));
    QPainter p(&skin);
    p.fillRect(0, 511, 7, 7, Qt::white);
    p.fillRect(7, 511, 7, 7, Qt::black);
    p.fillRect(1, 512, 5, 5, Qt::black);
    p.fillRect(8, 512, 5, 5, Qt::red);
    return skin;
}

QPoint Mid(const CubeModel& model, int edge) {
    const EdgePoint p = PointOnEdge(model.displayCorners, edge, 0.5);
    return {static_cast<int>(std::lround(p.x)) + kDrawCentre,
            static_cast<int>(std::lround(p.y)) + kDrawCentre};
}

// The black pixels within two pixels of the point.
int BlackAround(const QImage& image, QPoint at) {
    int black = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            black += image.pixelColor(at.x() + dx, at.y() + dy) == QColor(Qt::black) ? 1 : 0;
        }
    }
    return black;
}

TEST(CubePictureTest, VisibleEdgesAreSolidAndHiddenOnesDotted) {
    const QImage skin = TestSkin();
    QImage back = common::MakeSurface(640, 480);
    CubeModel model;
    model.ResetCube();
    ComposePanel(back, skin, kNoButton, 0);
    DrawCube(back, skin, model);
    const int hidden = model.HiddenCorner();
    int solid = 0, dotted = 0;
    for (int e = 0; e < 12; ++e) {
        const bool isHidden = kCubeEdges[e][0] == hidden || kCubeEdges[e][1] == hidden;
        const int black = BlackAround(back, Mid(model, e));
        if (isHidden) {
            // A 1-pixel dotted line crosses the 5 by 5 square at most once.
            EXPECT_LE(black, 5) << e;
            EXPECT_GE(black, 1) << e;
            ++dotted;
        } else {
            EXPECT_GE(black, 8) << e; // 2 pixels wide
            ++solid;
        }
    }
    EXPECT_EQ(solid, 9);
    EXPECT_EQ(dotted, 3);
    // Inside the silhouette the back faces are white over the grey face.
    EXPECT_EQ(back.pixelColor(225, 225), QColor(Qt::white));
    EXPECT_EQ(back.pixelColor(25, 25), QColor(200, 200, 200));
}

TEST(CubePictureTest, TheSectionIsBlueAndThePointsRed) {
    const QImage skin = TestSkin();
    QImage back = common::MakeSurface(640, 480);
    CubeModel model;
    model.ResetCube();
    model.picked = {PointOnEdge(model.corners, 0, 0.5), PointOnEdge(model.corners, 9, 0.5),
                    PointOnEdge(model.corners, 11, 0.5)};
    model.pickedCount = 3;
    model.ComputeSection();
    ASSERT_EQ(model.section.count, 6); // the regular hexagon
    ComposePanel(back, skin, kNoButton, 3);
    DrawCube(back, skin, model);
    EXPECT_EQ(back.pixelColor(225, 225), QColor(0, 0, 255));
    for (int i = 0; i < 3; ++i) {
        const EdgePoint& p = model.displayPicked[i];
        EXPECT_EQ(back.pixelColor(static_cast<int>(p.x) + kDrawCentre,
                                  static_cast<int>(p.y) + kDrawCentre),
                  QColor(Qt::red))
            << i;
    }
}

} // namespace
} // namespace simulations::merovan
