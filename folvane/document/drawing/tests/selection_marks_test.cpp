// The marks of a selected object: the frame in the colour of its lock.

#include "folvane/document/drawing/selection_marks.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(SelectionMarksTest, TheFrameIsDrawnInTheLockColour) {
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    PRIM prim;
    prim.InitWithRect({0, 0, 40, 40});
    {
        QPainter painter(&image);
        painter.translate(50, 50);
        DrawSelectionFrame(painter, prim, 1, false, false);
    }
    EXPECT_EQ(image.pixel(50, 30), qRgb(255, 0, 0)); // top edge, LOCK_NONE red
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
}

} // namespace
} // namespace folvane
