#include "simulations/common/raster.h"

#include <gtest/gtest.h>

namespace simulations::common {
namespace {

QImage Stripes(int width, int height) {
    QImage image = MakeSurface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 5, (x + y) & 0xFF));
    return image;
}

TEST(CopySurface, KeepsItsOwnMemoryWhenTheSurfacesMatch) {
    const QImage src = Stripes(40, 30);
    QImage dest = MakeSurface(40, 30);
    const uchar* memory = dest.constBits();
    CopySurface(dest, src);
    EXPECT_EQ(dest, src);
    EXPECT_EQ(dest.constBits(), memory);
    EXPECT_NE(dest.constBits(), src.constBits()) << "a copy, not a share";
}

TEST(CopySurface, NeverWritesIntoAnotherHoldersPixels) {
    const QImage src = Stripes(40, 30);
    struct Case {
        const char* what;
        QImage dest;
    } cases[] = {
        {"shared with a third image", MakeSurface(40, 30)},
        {"of another size", MakeSurface(12, 9)},
        {"of another format", QImage(40, 30, QImage::Format_ARGB32)},
        {"null", QImage()},
    };
    for (Case& c : cases) {
        const QImage other = c.dest;
        const QImage before = other.copy();
        CopySurface(c.dest, src);
        EXPECT_EQ(c.dest, src) << c.what;
        EXPECT_EQ(c.dest.format(), QImage::Format_RGB32) << c.what;
        EXPECT_EQ(other, before) << c.what;
    }
}

} // namespace
} // namespace simulations::common
